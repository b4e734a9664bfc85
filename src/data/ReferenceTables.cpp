/*
 * Reads and writes the reference tables (trade types, symbols, profit centers, the preference row
 * and the statistics locator) through prepared statements. Three of these tables end their column
 * lists with the same four work-area flag columns, which readFlags and bindFlags handle in one
 * fixed order. The preference table's 20 data columns come from preferenceColumns(), so the SELECT
 * and the INSERT share one order and one offset scheme. Loads step through the whole result into a
 * vector. Inserts return the id the database assigns.
 */
#include "ReferenceTables.h"

#include "Database.h"

#include <string>

namespace olv::data {

namespace {

// The order here must match the field order in readFlags and bindFlags, and the SET order in the
// update statements.
constexpr const char* flagColumns = "actual, practice, hypothetical, prior_trades";

// The first argument is the result column of "actual"; the other three flags follow it in the next
// columns.
WorkAreaFlags readFlags(const Statement& s, int first)
{
    return {s.getBool(first), s.getBool(first + 1), s.getBool(first + 2), s.getBool(first + 3)};
}

// The first argument is the 1-based parameter of "actual"; the other three flags take the next
// three parameters.
void bindFlags(Statement& s, int first, const WorkAreaFlags& flags)
{
    s.bind(first, flags.actual).bind(first + 1, flags.practice).bind(first + 2, flags.hypothetical);
    s.bind(first + 3, flags.prior_trades);
}

// Yields the 4 scalar columns followed by the 16 per-area ones, grouped by kind and ordered by
// area within each group, which is the same order UpdatePreference builds.
std::string preferenceColumns()
{
    std::string columns = "rt_commision, neg_stat_color, display_limit, report_limit";
    for (const char* kind : {"type_id", "symbol_id", "symbol_mo", "symbol_yr"}) {
        for (WorkArea area : allWorkAreas) {
            columns += std::string(", ") + workAreaPreferencePrefix(area) + kind;
        }
    }
    return columns;
}

} // namespace

std::vector<TradeTypeRow> loadTradeTypes(const Database& db)
{
    // Columns 0 to 4 are the row's own fields and columns 5 to 8 are the flags.
    Statement s(db, std::string("SELECT trade_type_id, type_code, description, status, locked, ") +
                        flagColumns + " FROM trade_type ORDER BY trade_type_id");
    std::vector<TradeTypeRow> rows;
    while (s.step()) {
        rows.push_back(
            {s.getInt64(0), s.getText(1), s.getText(2), s.getText(3), s.getBool(4), readFlags(s, 5)});
    }
    return rows;
}

std::vector<SymbolRow> loadSymbols(const Database& db)
{
    Statement s(
        db, std::string("SELECT symbol_id, trade_type_id, symbol_code, symbol, valuation, initial_margin, "
                        "slippage, quoted_in, status, locked, ") +
                flagColumns + " FROM symbol ORDER BY symbol_id");
    std::vector<SymbolRow> rows;
    while (s.step()) {
        // The reads match the nullable columns: the trade type and the three money columns may be
        // NULL and are read as optionals.
        rows.push_back({s.getInt64(0), s.getOptInt64(1), s.getText(2), s.getText(3), s.getOptCurrency(4),
                        s.getOptCurrency(5), s.getOptCurrency(6), s.getText(7), s.getText(8), s.getBool(9),
                        readFlags(s, 10)});
    }
    return rows;
}

std::vector<ProfitCenterRow> loadProfitCenters(const Database& db)
{
    Statement s(db, std::string("SELECT profit_center_id, name, description, status, locked, ") +
                        flagColumns + " FROM profit_center ORDER BY profit_center_id");
    std::vector<ProfitCenterRow> rows;
    while (s.step()) {
        rows.push_back(
            {s.getInt64(0), s.getText(1), s.getText(2), s.getText(3), s.getBool(4), readFlags(s, 5)});
    }
    return rows;
}

std::vector<PreferenceRow> loadPreferences(const Database& db)
{
    // Putting preference_id first at column 0 makes the 0-based result columns line up with
    // insertPreference's 1-based parameters. rt_commision is column 1 here and parameter 1 there.
    Statement s(db,
                "SELECT preference_id, " + preferenceColumns() + " FROM preference ORDER BY preference_id");
    std::vector<PreferenceRow> rows;
    while (s.step()) {
        PreferenceRow row;
        row.preference_id = s.getInt64(0);
        row.rt_commision = s.getOptCurrency(1);
        row.neg_stat_color = s.getOptText(2);
        row.display_limit = s.getOptInt(3);
        row.report_limit = s.getOptInt(4);
        // Area i reads its type, symbol, month and year from columns 5 + i, 9 + i, 13 + i and 17 +
        // i. For example, area 0 reads columns 5, 9, 13 and 17.
        for (std::size_t i = 0; i < 4; ++i) {
            const int at = 5 + static_cast<int>(i);
            row.type_id[i] = s.getOptInt64(at);
            row.symbol_id[i] = s.getOptInt64(at + 4);
            row.symbol_mo[i] = s.getOptInt(at + 8);
            row.symbol_yr[i] = s.getOptInt(at + 12);
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<StatsLocatorRow> loadStatsLocator(const Database& db)
{
    Statement s(db, "SELECT statistic_id, statistic, report FROM stats_locator ORDER BY statistic_id");
    std::vector<StatsLocatorRow> rows;
    while (s.step()) {
        rows.push_back({s.getInt64(0), s.getText(1), s.getText(2)});
    }
    return rows;
}

RowId insertTradeType(const Database& db, const TradeTypeRow& row)
{
    // There are eight placeholders: four fields plus four flags. The id is left out, so the
    // database assigns it.
    Statement s(db, std::string("INSERT INTO trade_type (type_code, description, status, locked, ") +
                        flagColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, row.type_code).bind(2, row.description).bind(3, row.status).bind(4, row.locked);
    bindFlags(s, 5, row.flags);
    s.execute();
    // The new id is read from the connection right after execute.
    return db.lastInsertId();
}

RowId insertSymbol(const Database& db, const SymbolRow& row)
{
    Statement s(
        db, std::string("INSERT INTO symbol (trade_type_id, symbol_code, symbol, valuation, initial_margin, "
                        "slippage, quoted_in, status, locked, ") +
                flagColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, row.trade_type_id).bind(2, row.symbol_code).bind(3, row.symbol).bind(4, row.valuation);
    s.bind(5, row.initial_margin).bind(6, row.slippage).bind(7, row.quoted_in).bind(8, row.status);
    s.bind(9, row.locked);
    bindFlags(s, 10, row.flags);
    s.execute();
    return db.lastInsertId();
}

RowId insertProfitCenter(const Database& db, const ProfitCenterRow& row)
{
    Statement s(db, std::string("INSERT INTO profit_center (name, description, status, locked, ") +
                        flagColumns + ") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, row.name).bind(2, row.description).bind(3, row.status).bind(4, row.locked);
    bindFlags(s, 5, row.flags);
    s.execute();
    return db.lastInsertId();
}

RowId insertPreference(const Database& db, const PreferenceRow& row)
{
    std::string placeholders = "?";
    // One "?" plus nineteen ", ?" gives the 20 placeholders for preferenceColumns().
    for (int i = 1; i < 20; ++i) {
        placeholders += ", ?";
    }
    Statement s(db, "INSERT INTO preference (" + preferenceColumns() + ") VALUES (" + placeholders + ")");
    s.bind(1, row.rt_commision)
        .bind(2, row.neg_stat_color)
        .bind(3, row.display_limit)
        .bind(4, row.report_limit);
    // This uses the same offsets as UpdatePreference, but without a trailing id.
    for (std::size_t i = 0; i < 4; ++i) {
        const int at = 5 + static_cast<int>(i);
        s.bind(at, row.type_id[i]).bind(at + 4, row.symbol_id[i]).bind(at + 8, row.symbol_mo[i]);
        s.bind(at + 12, row.symbol_yr[i]);
    }
    s.execute();
    return db.lastInsertId();
}

// No id is returned here, unlike the other inserts.
void insertStatsLocator(const Database& db, const QString& statistic, const QString& report)
{
    Statement s(db, "INSERT INTO stats_locator (statistic, report) VALUES (?, ?)");
    s.bind(1, statistic).bind(2, report).execute();
}

void updateTradeType(const Database& db, const TradeTypeRow& row)
{
    Statement s(db,
                "UPDATE trade_type SET type_code = ?, description = ?, status = ?, locked = ?, actual = ?, "
                "practice = ?, hypothetical = ?, prior_trades = ? WHERE trade_type_id = ?");
    s.bind(1, row.type_code).bind(2, row.description).bind(3, row.status).bind(4, row.locked);
    bindFlags(s, 5, row.flags);
    // The id follows the eight SET parameters.
    s.bind(9, row.trade_type_id);
    s.execute();
}

void updateSymbol(const Database& db, const SymbolRow& row)
{
    Statement s(db, "UPDATE symbol SET trade_type_id = ?, symbol_code = ?, symbol = ?, valuation = ?, "
                    "initial_margin = ?, slippage = ?, quoted_in = ?, status = ?, locked = ?, actual = ?, "
                    "practice = ?, hypothetical = ?, prior_trades = ? WHERE symbol_id = ?");
    s.bind(1, row.trade_type_id).bind(2, row.symbol_code).bind(3, row.symbol).bind(4, row.valuation);
    s.bind(5, row.initial_margin).bind(6, row.slippage).bind(7, row.quoted_in).bind(8, row.status);
    s.bind(9, row.locked);
    bindFlags(s, 10, row.flags);
    // The id follows the thirteen SET parameters.
    s.bind(14, row.symbol_id);
    s.execute();
}

} // namespace olv::data
