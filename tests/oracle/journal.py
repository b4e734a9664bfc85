"""Random journals for the report oracle, made and read back through olvestra-cli.

A journal is a new database (`create --empty`) with a few trade types and symbols
(`import-symbols`) and random trades in the work area "Actual" plus a few in "Practice"
(`import-trades`). The trades are then read back with `export-trades`, so the oracle
computes from exactly what the journal holds (ids, stored amounts), not from what it
asked to import.

The random trades are chosen to reach the corners the reports care about: several
trades on one day entered out of time order, days with and without a time of day,
weeks across the turn of a year, profits of exactly half a dollar (rounding ties),
profits of 0 and of a few cents, one to five contracts, both positions, profit centers.
"""

import csv
import datetime as dt
import io
import os
import random
import subprocess
from decimal import Decimal

SYMBOLS = [
    # type_code, symbol_code, valuation, initial_margin, slippage
    ("FUT", "ES", "50", "12000", "0.25"),
    ("FUT", "NQ", "20", "17000", "0.25"),
    ("NRG", "CL", "1000", "6000", "0.01"),
]
PROFIT_CENTERS = ["Swing", "Scalp", "News 'A'"]


class Cli:
    """Runs olvestra-cli and returns its standard output; a failure raises with its message."""

    def __init__(self, path):
        self.path = path

    def __call__(self, *args, check=True):
        done = subprocess.run([self.path, *args], capture_output=True, text=True,
                              env={**os.environ, "LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"})
        if check and done.returncode != 0:
            raise RuntimeError("olvestra-cli %s: exit %d\n%s" % (" ".join(args), done.returncode, done.stderr))
        return done


def _random_profit(rng):
    kind = rng.random()
    if kind < 0.08:
        return Decimal("0")
    if kind < 0.16:
        # Exactly half a dollar: the whole-dollar rounding goes to the even dollar.
        return Decimal(rng.randint(-400, 400)) + Decimal("0.5")
    if kind < 0.22:
        return Decimal(rng.choice(["0.4", "-0.4", "0.75", "-0.25", "1.5", "-1.5", "2.5"]))
    cents = rng.randint(-250000, 300000)
    return Decimal(cents) / 100


def random_trades(rng, count):
    """Rows for the trades CSV of import-trades."""
    start = dt.date(2024, 11, 20)
    rows = []
    for _ in range(count):
        day = start + dt.timedelta(days=rng.randint(0, 500))
        if rng.random() < 0.2:
            when = day.isoformat()
        else:
            when = "%s %02d:%02d:%02d" % (day.isoformat(), rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59))
        type_code, symbol, valuation, margin, slippage = rng.choice(SYMBOLS)
        contracts = rng.randint(1, 5)
        entry = Decimal(rng.randint(400000, 600000)) / 100
        profit = _random_profit(rng)
        capital = rng.choice(["20000", "25000", "50000.40", "7500.50"]) if rng.random() < 0.9 else "10000"
        centers = ";".join(c for c in PROFIT_CENTERS if rng.random() < 0.3)
        rows.append({
            "trade_dt": when,
            "trade_type": type_code,
            "symbol": symbol,
            "trade_position": rng.choice(["Buy", "Sell"]),
            "expire_month": str(rng.randint(1, 12)),
            "expire_year": str(rng.choice([2024, 2025, 2026])),
            "trade_num": str(contracts),
            "entry_price": str(entry),
            "exit_price": str(entry + Decimal(rng.randint(-400, 400)) / 4),
            "capital": capital,
            "commision": str(Decimal("4.5") * contracts),
            "slippage": str(Decimal(slippage) * Decimal(valuation) * contracts),
            "margin": str(Decimal(margin) * contracts),
            "profit": str(profit),
            "percent_capital": "%.4f" % (rng.random() * 3),
            "comment": "",
            "profit_centers": centers,
        })
    # Entered in an order unlike the days, as a trader catching up would.
    rng.shuffle(rows)
    return rows


def _write_csv(path, header, rows):
    with open(path, "w", newline="") as f:
        w = csv.DictWriter(f, fieldnames=header)
        w.writeheader()
        w.writerows(rows)


def make_journal(cli, folder, seed, trades=60):
    """A new journal in `folder`; returns its path."""
    rng = random.Random(seed)
    db = os.path.join(folder, "journal-%d.db" % seed)
    cli("create", "--db", db, "--empty")
    symbols = os.path.join(folder, "symbols-%d.csv" % seed)
    _write_csv(symbols, ["type_code", "symbol_code", "symbol", "valuation", "initial_margin", "slippage",
                         "quoted_in", "actual", "practice", "hypothetical", "prior_trades"],
               [{"type_code": t, "symbol_code": s, "symbol": s + " future", "valuation": v, "initial_margin": m,
                 "slippage": sl, "quoted_in": "points", "actual": 1, "practice": 1, "hypothetical": 1,
                 "prior_trades": 1} for t, s, v, m, sl in SYMBOLS])
    cli("import-symbols", "--db", db, symbols)
    header = list(random_trades(rng, 1)[0].keys())
    for area, n in (("Actual", trades), ("Practice", max(3, trades // 10))):
        path = os.path.join(folder, "trades-%d-%s.csv" % (seed, area))
        _write_csv(path, header, random_trades(rng, n))
        cli("import-trades", "--db", db, "--work-area", area, path)
    return db


class Trade:
    """One exported trade with its values typed."""

    def __init__(self, row):
        self.row = row
        self.trade_id = int(row["trade_id"])
        text = row["trade_dt"]
        self.when = dt.datetime.strptime(text, "%Y-%m-%d %H:%M:%S") if len(text) > 10 else \
            dt.datetime.strptime(text, "%Y-%m-%d")
        self.day = self.when.date()
        self.trade_type = row["trade_type"]
        self.symbol = row["symbol"]
        self.position = row["trade_position"]
        self.expire_month = int(row["expire_month"]) if row["expire_month"] else None
        self.expire_year = int(row["expire_year"]) if row["expire_year"] else None
        self.trade_num = int(row["trade_num"]) if row["trade_num"] else 0
        dec = lambda k: Decimal(row[k]) if row[k] != "" else None
        self.profit = dec("profit")
        self.capital = dec("capital")
        self.commision = dec("commision")
        self.slippage = dec("slippage")
        self.margin = dec("margin")
        self.entry_price = dec("entry_price")
        self.exit_price = dec("exit_price")
        self.percent_capital = float(row["percent_capital"]) if row["percent_capital"] else None
        self.profit_centers = [c for c in row["profit_centers"].split(";") if c]


def export_trades(cli, db, area="Actual"):
    out = cli("export-trades", "--db", db, "--work-area", area).stdout
    return [Trade(r) for r in csv.DictReader(io.StringIO(out))]
