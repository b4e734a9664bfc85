/*
 * Writes the list windows' working copies back to the symbol, trade_type and profit_center tables,
 * and performs the soft deletes with their cascades. Each public function opens a Transaction,
 * prepares its statements once and then, for each row, binds, executes and resets the same
 * Statement so it can be reused. commit is always the last step, so a throw from any statement
 * skips it. Trade types and profit centers share writeNamedRows, since their rows differ only in
 * the code column and the id column. Deletes set status to 'DELETED' instead of removing rows, and
 * clearDefault drops a matching default only from the preference columns of the current work area.
 */
#include "ReferenceStore.h"

#include "data/Database.h"

#include <string>

namespace olv::reference {

using data::Database;
using data::RowId;
using data::Statement;
using data::Transaction;
using data::WorkAreaFlags;

namespace {

// Binds the four work-area flags to consecutive placeholders from first on, in the column order
// actual, practice, hypothetical, prior_trades that every INSERT and UPDATE text here uses. For
// symbols first is 9 (placeholders 9–12); for named rows it is 4 (4–7).
void bindFlags(Statement& s, int first, const WorkAreaFlags& flags)
{
    s.bind(first, flags.actual).bind(first + 1, flags.practice).bind(first + 2, flags.hypothetical);
    s.bind(first + 3, flags.prior_trades);
}

// Clears one default column of the preference row when it holds id. The column name
// is built from the work area's fixed prefix, never from input.
void clearDefault(const Database& db, std::optional<data::WorkArea> area, const char* kind, RowId id)
{
    // With no current work area there is no preference column to clear, so no statement is run.
    if (!area) {
        return;
    }
    const std::string column = std::string(data::workAreaPreferencePrefix(*area)) + kind;
    // The WHERE on the same column turns the update into a no-op when the default names some other
    // row.
    Statement s(db, "UPDATE preference SET " + column + " = NULL WHERE " + column + " = ?");
    s.bind(1, id).execute();
}

void markTradesDeleted(Statement& trades, RowId symbolId)
{
    trades.bind(1, symbolId).execute();
    // The reset lets deleteTradeType rebind this one prepared statement for each symbol in its
    // loop.
    trades.reset();
}

} // namespace

void writeSymbolChanges(const Database& db, const std::vector<SymbolChange>& changes)
{
    Transaction tx(db);
    // locked is the literal 0 in the text, not a placeholder, so the bound values run 1–12.
    Statement insert(db, "INSERT INTO symbol (trade_type_id, symbol_code, symbol, valuation, initial_margin, "
                         "slippage, quoted_in, status, locked, actual, practice, hypothetical, prior_trades) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)");
    Statement update(db,
                     "UPDATE symbol SET trade_type_id = ?, symbol_code = ?, symbol = ?, valuation = ?, "
                     "initial_margin = ?, slippage = ?, quoted_in = ?, status = ?, actual = ?, practice = ?, "
                     "hypothetical = ?, prior_trades = ? WHERE symbol_id = ?");
    for (const SymbolChange& change : changes) {
        const data::SymbolRow& row = change.row;
        // Both statements share placeholders 1–12 in the same order; only the update has a 13th,
        // for the id.
        Statement& s = change.kind == SymbolChange::Kind::Insert ? insert : update;
        s.bind(1, row.trade_type_id).bind(2, row.symbol_code).bind(3, row.symbol).bind(4, row.valuation);
        s.bind(5, row.initial_margin).bind(6, row.slippage).bind(7, row.quoted_in).bind(8, row.status);
        bindFlags(s, 9, row.flags);
        if (change.kind == SymbolChange::Kind::Update) {
            s.bind(13, row.symbol_id);
        }
        s.execute();
        // Without the reset, the statement could not be bound and executed again for the next
        // change.
        s.reset();
    }
    tx.commit();
}

namespace {

// Trade types and profit centers have the same shape: a code or name, a description,
// the status and the work-area flags. Table and column names are constants of this
// file, never input.
template <typename Change, typename Code, typename Id>
void writeNamedRows(const Database& db, const std::string& table, const std::string& codeColumn,
                    const std::string& idColumn, const std::vector<Change>& changes, Code code, Id id)
{
    Transaction tx(db);
    // Seven placeholders: code, description, status and the four flags; locked is the literal 0.
    Statement insert(db, "INSERT INTO " + table + " (" + codeColumn +
                             ", description, status, locked, actual, practice, hypothetical, prior_trades) "
                             "VALUES (?, ?, ?, 0, ?, ?, ?, ?)");
    // Eight placeholders, the id last, so the flags land on 4–7 in both texts.
    Statement update(db, "UPDATE " + table + " SET " + codeColumn +
                             " = ?, description = ?, status = ?, actual = ?, practice = ?, hypothetical = ?, "
                             "prior_trades = ? WHERE " +
                             idColumn + " = ?");
    for (const Change& change : changes) {
        const bool inserting = change.kind == Change::Kind::Insert;
        Statement& s = inserting ? insert : update;
        // The code and id callables supply the field that differs per row type, e.g. type_code for
        // trade types and name for profit centers.
        s.bind(1, code(change.row)).bind(2, change.row.description).bind(3, change.row.status);
        bindFlags(s, 4, change.row.flags);
        if (!inserting) {
            s.bind(8, id(change.row));
        }
        s.execute();
        s.reset();
    }
    tx.commit();
}

} // namespace

void writeTradeTypeChanges(const Database& db, const std::vector<TradeTypeChange>& changes)
{
    writeNamedRows(
        db, "trade_type", "type_code", "trade_type_id", changes,
        [](const data::TradeTypeRow& row) { return row.type_code; },
        [](const data::TradeTypeRow& row) { return row.trade_type_id; });
}

void writeProfitCenterChanges(const Database& db, const std::vector<ProfitCenterChange>& changes)
{
    writeNamedRows(
        db, "profit_center", "name", "profit_center_id", changes,
        [](const data::ProfitCenterRow& row) { return row.name; },
        [](const data::ProfitCenterRow& row) { return row.profit_center_id; });
}

void deleteSymbol(const Database& db, RowId symbolId, std::optional<data::WorkArea> current)
{
    Transaction tx(db);
    // No work-area condition is applied, so the trades of every work area on this symbol are
    // marked.
    Statement trades(db, "UPDATE trade SET status = 'DELETED' WHERE symbol_id = ?");
    markTradesDeleted(trades, symbolId);
    Statement symbol(db, "UPDATE symbol SET status = 'DELETED' WHERE symbol_id = ?");
    symbol.bind(1, symbolId).execute();
    // kind "symbol_id" is appended to the work area's prefix to name the default-symbol column.
    clearDefault(db, current, "symbol_id", symbolId);
    tx.commit();
}

TradeTypeDeletion deleteTradeType(const Database& db, RowId tradeTypeId,
                                  std::optional<data::WorkArea> current)
{
    TradeTypeDeletion result;
    Transaction tx(db);
    {
        // The ids are collected in their own scope, so this SELECT is finished before any update
        // runs. ORDER BY gives the id order that TradeTypeDeletion promises, and the ACTIVE filter
        // leaves already-deleted symbols untouched.
        Statement symbols(db, "SELECT symbol_id FROM symbol WHERE status = 'ACTIVE' AND trade_type_id = ? "
                              "ORDER BY symbol_id");
        symbols.bind(1, tradeTypeId);
        while (symbols.step()) {
            result.symbols.push_back(symbols.getInt64(0));
        }
    }
    Statement trades(db, "UPDATE trade SET status = 'DELETED' WHERE symbol_id = ?");
    Statement symbol(db, "UPDATE symbol SET status = 'DELETED' WHERE symbol_id = ?");
    // For each symbol its trades are marked first and then the symbol itself; both statements are
    // reused through reset.
    for (RowId symbolId : result.symbols) {
        markTradesDeleted(trades, symbolId);
        symbol.bind(1, symbolId).execute();
        symbol.reset();
    }
    Statement type(db, "UPDATE trade_type SET status = 'DELETED' WHERE trade_type_id = ?");
    type.bind(1, tradeTypeId).execute();
    // Only the default trade type column is cleared; the default symbol, month and year of the
    // work area are not touched.
    clearDefault(db, current, "type_id", tradeTypeId);
    tx.commit();
    return result;
}

void deleteProfitCenter(const Database& db, RowId profitCenterId)
{
    // One statement: SQLite makes it atomic without an explicit transaction.
    Statement s(db, "UPDATE profit_center SET status = 'DELETED' WHERE profit_center_id = ?");
    // No trade rows are updated, so trades linked to this profit center keep their status.
    s.bind(1, profitCenterId).execute();
}

} // namespace olv::reference
