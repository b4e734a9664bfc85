"""The income statement, read afresh from its rules."""

from decimal import Decimal

import common

NAME = "income"
GROUPS = True
FIELDS = ["title", "grp_by", "grp_txt", "grp_val", "trade_dt", "symbol", "position", "crit_bus_org",
          "crit_bus_org_desc", "crit_date_desc", "crit_profit_center", "crit_trade_type", "crit_symbol",
          "crit_symbol_mo", "crit_symbol_yr", "crit_position", "crit_num_traded_opt", "crit_num_traded",
          "crit_num_traded_desc", "summary_by", "num_traded", "dol_PL", "cum_PL", "dol_PL_contract",
          "cum_PL_contract", "perc_profits", "perc_losses", "profit_factor", "total_profit_factor",
          "crit_summary_title", "crit_summary_desc"]


def expected(trades, criteria, group, extra, dataset):
    chosen = common.select(trades, criteria)
    individual = group == "trades"
    rows = []
    win = loss = win_sum = loss_sum = 0
    total_win = total_loss = total_win_sum = total_loss_sum = 0
    pos_rows = neg_rows = 0
    cum = cum_contracts = 0
    win_pc = loss_pc = avg_win = avg_loss = 0
    t_win_pc = t_loss_pc = t_avg_win = t_avg_loss = 0
    for row, members in common.groups(chosen, criteria, group, "Income Statement"):
        for t in members:
            p = t.profit or Decimal(0)
            if p > 0:
                win += 1
                total_win += 1
                win_sum += common.whole(p)
            elif p < 0:
                loss += 1
                total_loss += 1
                loss_sum += common.whole(p)
        dol = row["dol_PL"]
        if dol > 0:
            pos_rows += dol
        elif dol < 0:
            neg_rows += dol
        if individual:
            total_win_sum, total_loss_sum = pos_rows, neg_rows
        else:
            if win_sum > 0:
                total_win_sum += win_sum
            if loss_sum < 0:
                total_loss_sum += loss_sum
        cum_contracts += row["num_traded"]
        if win or loss:
            win_pc = common.rounded(win / (win + loss) * 100)
            loss_pc = common.rounded(loss / (win + loss) * 100)
        if total_win or total_loss:
            t_win_pc = common.rounded(total_win / (total_win + total_loss) * 100)
            t_loss_pc = common.rounded(total_loss / (total_win + total_loss) * 100)
        ws, ls = (total_win_sum, total_loss_sum) if individual else (win_sum, loss_sum)
        if win:
            avg_win = common.rounded(ws / win)
        if loss:
            avg_loss = common.rounded(ls / loss)
        if total_win:
            t_avg_win = common.rounded(total_win_sum / total_win)
        if total_loss:
            t_avg_loss = common.rounded(total_loss_sum / total_loss)
        row["cum_PL"] = None
        row["profit_factor"] = abs((win_pc * avg_win) / (loss_pc * avg_loss)) if loss_pc > 0 and avg_loss < 0 else None
        row["total_profit_factor"] = (abs((t_win_pc * t_avg_win) / (t_loss_pc * t_avg_loss))
                                      if t_loss_pc > 0 and t_avg_loss < 0 else None)
        cum += dol
        row["cum_PL"] = cum
        row["dol_PL_contract"] = common.rounded(dol / row["num_traded"]) if row["num_traded"] > 0 else None
        row["cum_PL_contract"] = common.rounded(cum / cum_contracts) if cum_contracts > 0 else None
        if not individual:
            win = loss = win_sum = loss_sum = 0
        rows.append(row)
    for row in rows:
        row["perc_profits"] = common.rounded(row["dol_PL"] / pos_rows * 100) if row["dol_PL"] > 0 else None
        row["perc_losses"] = common.rounded(row["dol_PL"] / neg_rows * 100) if row["dol_PL"] < 0 else None
        row["crit_summary_title"] = row["summary_by"] + " Income Statement"
        row["crit_summary_desc"] = row["summary_by"] + " Summary Time Period"
    return rows
