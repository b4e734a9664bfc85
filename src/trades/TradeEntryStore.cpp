/*
 * Writes and reads the trade window's trades through statements whose values are all bound. save
 * runs the inserts, the updates and the profit-center link and unlink statements inside one
 * transaction, and hands new ids back to the caller only after the commit. softDelete only changes
 * the status. The read queries take the active trades of one work area within a whole day, using
 * the text bounds from dayStart and dayEnd. Locked rows are protected by the "locked = 0"
 * condition together with a check of m_db.changes() after each update.
 */
#include "TradeEntryStore.h"

namespace olv::trades {

using data::RowId;
using data::Statement;

namespace {

// Whole days: a trade may carry a time of day, which must not move it out of its day.
QString dayStart(const QDate& day)
{
    // The bounds are compared with trade_dt as stored text, so they come from the same toText that
    // bindTradeColumns uses for updates.
    return data::TradeDateTime{day, 0}.toText();
}
QString dayEnd(const QDate& day)
{
    // 24 * 3600 - 1 = 86399, the last second of the day, so a trade at 23:59:59 still falls inside
    // the inclusive range.
    return data::TradeDateTime{day, 24 * 3600 - 1}.toText();
}

// Parameters 1 to 17 follow the column order of the UPDATE in save, and 18 is left for the
// trade_id of its WHERE clause. Adding a column here means changing the statement text and the
// bind(18, ...) in save together.
void bindTradeColumns(Statement& s, const data::TradeRow& t)
{
    s.bind(1, t.trade_type_id).bind(2, t.symbol_id).bind(3, t.trade_dt.toText()).bind(4, t.trade_position);
    s.bind(5, t.expire_month).bind(6, t.expire_year).bind(7, t.trade_num).bind(8, t.entry_price);
    s.bind(9, t.exit_price).bind(10, t.commision).bind(11, t.slippage).bind(12, t.margin).bind(13, t.profit);
    s.bind(14, t.capital).bind(15, t.percent_capital).bind(16, t.comment).bind(17, t.status);
}

} // namespace

void TradeEntryStore::save(std::vector<TradeChange>& changes) const
{
    // Nothing is committed unless the whole loop finishes. An exception leaves tx without its
    // commit, and the ids are not written back.
    data::Transaction tx(m_db);
    // The work area is written on insert only: a trade never moves to another one.
    Statement update(m_db,
                     "UPDATE trade SET trade_type_id = ?, symbol_id = ?, trade_dt = ?, trade_position = ?, "
                     "expire_month = ?, expire_year = ?, trade_num = ?, entry_price = ?, exit_price = ?, "
                     "commision = ?, slippage = ?, margin = ?, profit = ?, capital = ?, percent_capital = ?, "
                     "comment = ?, status = ? WHERE trade_id = ? AND locked = 0");
    // Prepared once for the batch and reset after each use. OR IGNORE skips a pair that the
    // table's constraints reject instead of failing the save.
    Statement link(m_db,
                   "INSERT OR IGNORE INTO profit_center_trades (profit_center_id, trade_id) VALUES (?, ?)");
    Statement unlink(m_db, "DELETE FROM profit_center_trades WHERE profit_center_id = ? AND trade_id = ?");
    // The ids are collected here and not written into changes during the loop, so a throw partway
    // through leaves the caller's trade_ids untouched.
    std::vector<RowId> ids;
    ids.reserve(changes.size());
    for (const TradeChange& change : changes) {
        RowId id = change.trade.trade_id;
        if (id == 0) {
            data::TradeRow fresh = change.trade;
            // A new row is always inserted unlocked, whatever the caller's row says.
            fresh.locked = false;
            id = data::insertTrade(m_db, fresh);
        } else {
            bindTradeColumns(update, change.trade);
            update.bind(18, id);
            update.execute();
            update.reset();
            // changes() is 0 when the trade is locked (excluded by "locked = 0") or gone. Throwing
            // abandons the transaction, so the earlier rows of the batch are undone as well.
            if (m_db.changes() != 1) {
                throw data::DatabaseError("trade " + std::to_string(id) + " is locked or no longer exists");
            }
        }
        for (const auto& [profitCenter, member] : change.memberships) {
            // Each listed center is linked or unlinked by its flag. Centers that are not listed
            // are left alone.
            Statement& s = member ? link : unlink;
            s.bind(1, profitCenter).bind(2, id).execute();
            s.reset();
        }
        ids.push_back(id);
    }
    tx.commit();
    // Reached only after the commit. Example: changes with ids {0, 42, 0} become {new id, 42, new
    // id}.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i].trade.trade_id = ids[i];
    }
}

void TradeEntryStore::softDelete(RowId tradeId) const
{
    Statement s(m_db, "UPDATE trade SET status = 'DELETED' WHERE trade_id = ? AND locked = 0");
    s.bind(1, tradeId).execute();
    if (m_db.changes() != 1) {
        throw data::DatabaseError("trade " + std::to_string(tradeId) + " is locked or no longer exists");
    }
}

std::vector<RowId> TradeEntryStore::memberships(RowId tradeId) const
{
    Statement s(m_db, "SELECT profit_center_id FROM profit_center_trades WHERE trade_id = ?");
    s.bind(1, tradeId);
    std::vector<RowId> ids;
    while (s.step()) {
        ids.push_back(s.getInt64(0));
    }
    return ids;
}

std::vector<std::optional<Currency>> TradeEntryStore::capitalsOn(data::WorkArea area, const QDate& day) const
{
    // GROUP BY gives one row per distinct capital, with all NULL capitals in a single group. ORDER
    // BY MIN(trade_id) lists each capital by its earliest trade: trades 5:20000, 7:25000 and
    // 9:20000 give 20000, 25000.
    Statement s(m_db, "SELECT capital FROM trade WHERE status = 'ACTIVE' AND work_area = ? AND trade_dt >= ? "
                      "AND trade_dt <= ? GROUP BY capital ORDER BY MIN(trade_id)");
    s.bind(1, data::workAreaText(area)).bind(2, dayStart(day)).bind(3, dayEnd(day));
    std::vector<std::optional<Currency>> capitals;
    while (s.step()) {
        capitals.push_back(s.getOptCurrency(0));
    }
    return capitals;
}

std::optional<RowId> TradeEntryStore::firstTradeOn(data::WorkArea area, const QDate& day) const
{
    Statement s(m_db,
                "SELECT trade_id FROM trade WHERE status = 'ACTIVE' AND work_area = ? AND trade_dt >= ? "
                "AND trade_dt <= ? ORDER BY trade_id DESC LIMIT 1");
    s.bind(1, data::workAreaText(area)).bind(2, dayStart(day)).bind(3, dayEnd(day));
    if (!s.step()) {
        return std::nullopt;
    }
    return s.getInt64(0);
}

QString ProfitCenterFieldName(const QString& name)
{
    QString field = name;
    // Only the space character is replaced. left(31) returns a shorter name whole.
    field.replace(QLatin1Char(' '), QLatin1Char('_'));
    return field.left(31);
}

} // namespace olv::trades
