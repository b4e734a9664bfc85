"""What every report shares, read afresh from the rules and written independently of the
program: which trades a set of criteria takes, in which order, how they fall into groups,
and the common fields every output row starts with.

Criteria are a dict with any of the keys of the command line's options (without the
dashes): profit-center, trade-type, symbol, expire-month, expire-year, position,
num-traded (e.g. ">2"), from, to (YYYY-MM-DD); group is passed apart.
"""

import datetime as dt
from decimal import Decimal, ROUND_HALF_EVEN

GROUPS = ["trades", "day", "week", "month", "year"]
CAPTIONS = {"trades": "Individual Trades", "day": "Trade Date", "week": "Week", "month": "Month", "year": "Year"}
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def whole(amount):
    """An amount to whole dollars, an exact half to the even dollar."""
    return int(Decimal(amount).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def rounded(value):
    """A quotient (a float, as the program divides) to the nearest whole number, halves to even."""
    return int(Decimal(value).quantize(Decimal(1), rounding=ROUND_HALF_EVEN))


def criteria_args(criteria, group=None):
    args = []
    for key, value in criteria.items():
        args += ["--" + key, str(value)]
    if group is not None:
        args += ["--group", group]
    return args


def select(trades, criteria):
    """The trades the criteria take, oldest day first, ids in order within a day."""
    def keep(t):
        c = criteria
        if "profit-center" in c and c["profit-center"] not in t.profit_centers:
            return False
        if "trade-type" in c and t.trade_type != c["trade-type"]:
            return False
        if "symbol" in c and t.symbol != c["symbol"]:
            return False
        if "expire-month" in c and t.expire_month != int(c["expire-month"]):
            return False
        if "expire-year" in c and t.expire_year != int(c["expire-year"]):
            return False
        if "position" in c and t.position != c["position"]:
            return False
        if "num-traded" in c:
            text = c["num-traded"]
            op = "<>" if text.startswith("<>") else text[0]
            n = int(text[len(op):])
            ok = {"=": t.trade_num == n, "<": t.trade_num < n, ">": t.trade_num > n, "<>": t.trade_num != n}[op]
            if not ok:
                return False
        # A date bound takes whole days, whatever the time of day of the trades.
        if "from" in c and t.day < dt.date.fromisoformat(c["from"]):
            return False
        if "to" in c and t.day > dt.date.fromisoformat(c["to"]):
            return False
        return True
    return sorted((t for t in trades if keep(t)), key=lambda t: (t.day, t.trade_id))


def week_of_year(day):
    """Weeks run Sunday to Saturday; week 1 is the one holding 1 January."""
    jan1 = dt.date(day.year, 1, 1)
    jan1_offset = (jan1.weekday() + 1) % 7  # days since the Sunday before or on 1 January
    return (day.toordinal() - jan1.toordinal() + jan1_offset) // 7 + 1


def group_key(trade, group, individual_label="Trade Date"):
    """grp_by, grp_txt, grp_val of a trade."""
    d = trade.day
    doy = d.timetuple().tm_yday
    if group == "day":
        return "Trade Date", "%s %02d, %d" % (MONTHS[d.month - 1], d.day, d.year), d.year * 1000 + doy
    if group == "week":
        sunday = d - dt.timedelta(days=(d.weekday() + 1) % 7)
        saturday = sunday + dt.timedelta(days=6)
        text = "%s - %s" % (sunday.strftime("%m/%d/%Y"), saturday.strftime("%m/%d/%Y"))
        return "Week", text, d.year * 100 + week_of_year(d)
    if group == "month":
        return "Month", "%s %d" % (MONTHS[d.month - 1], d.year), d.year * 100 + d.month
    if group == "year":
        return "Year", str(d.year), d.year
    return individual_label, d.strftime("%m/%d/%Y"), int("%d%08d" % (d.year * 1000 + doy, trade.trade_id))


def short_date(d):
    """The en_US short date: 3/1/05."""
    return "%d/%d/%02d" % (d.month, d.day, d.year % 100)


def description(criteria, group, area="Actual"):
    """The criteria texts every row carries."""
    c = criteria
    if "from" in c and "to" in c:
        dates = "Trade Dates %s through %s" % (short_date(dt.date.fromisoformat(c["from"])),
                                                short_date(dt.date.fromisoformat(c["to"])))
    elif "from" in c:
        dates = "Trade Dates since " + short_date(dt.date.fromisoformat(c["from"]))
    elif "to" in c:
        dates = "Trade Dates through " + short_date(dt.date.fromisoformat(c["to"]))
    else:
        dates = "ALL Trade Dates"
    if "num-traded" in c:
        text = c["num-traded"]
        op = "<>" if text.startswith("<>") else text[0]
        opt, num = op, text[len(op):]
    else:
        opt, num = "", "ALL"
    year = "ALL"
    if "expire-year" in c:
        year = "20" + str(c["expire-year"]).rjust(2, "0")[-2:]
    return {
        "crit_bus_org": area,
        "crit_bus_org_desc": area + " Business Organization",
        "crit_date_desc": dates,
        "crit_profit_center": c.get("profit-center", "ALL"),
        "crit_trade_type": c.get("trade-type", "ALL"),
        "crit_symbol": c.get("symbol", "ALL"),
        "crit_symbol_mo": MONTHS[int(c["expire-month"]) - 1] if "expire-month" in c else "ALL",
        "crit_symbol_yr": year,
        "crit_position": c.get("position", "ALL"),
        "crit_num_traded_opt": opt,
        "crit_num_traded": num,
        "crit_num_traded_desc": opt + num,
        "summary_by": CAPTIONS[group],
    }


def groups(trades, criteria, group, title, individual_label="Trade Date"):
    """The group-break walk: yields (row, trades of the row), the row holding the common
    fields in their order (title .. summary_by, num_traded, dol_PL)."""
    desc = description(criteria, group)
    current = None
    members = []
    for t in trades:
        by, text, value = group_key(t, group, individual_label)
        if current is not None and current["grp_val"] == value:
            members.append(t)
            continue
        if current is not None:
            yield _finish(current, members)
        current = {"title": title, "grp_by": by, "grp_txt": text, "grp_val": value,
                   "trade_dt": t.when.strftime("%Y-%m-%d %H:%M:%S"),
                   "symbol": "ALL" if group != "trades" and desc["crit_symbol"] == "ALL" else t.symbol,
                   "position": "ALL" if group != "trades" and desc["crit_position"] == "ALL" else t.position}
        current.update(desc)
        members = [t]
    if current is not None:
        yield _finish(current, members)


def _finish(row, members):
    row["num_traded"] = sum(t.trade_num for t in members)
    row["dol_PL"] = sum(whole(t.profit or 0) for t in members)
    return row, members
