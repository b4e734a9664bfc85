/*
 * Reads and writes the trade table and its profit center links. Every read shares tradeColumns,
 * and readTrade decodes those first twenty columns by position, so the SELECTs here and the
 * decoder must change together. loadTradeList builds one SELECT with a condition for each filled
 * finder criterion, binds the values in the same order and sorts the decoded rows in memory.
 * insertTrade and linkProfitCenter prepare a statement on each call, while TradeWriter prepares
 * both once and resets them after each execute. TradeExportCursor steps one row at a time and
 * holds only the current trade, its codes and its profit center names.
 */
#include "TradeStore.h"

#include "Database.h"

#include <algorithm>
#include <string>

namespace olv::data {

namespace {

// Twenty columns whose positions 0 to 19 are the indices readTrade reads; the export query appends
// its own columns after them, starting at 20.
constexpr const char* tradeColumns =
    "t.trade_id, t.work_area, t.trade_type_id, t.symbol_id, t.trade_dt, t.trade_position, t.expire_month, "
    "t.expire_year, t.trade_num, t.entry_price, t.exit_price, t.commision, t.slippage, t.margin, t.profit, "
    "t.capital, t.percent_capital, t.comment, t.status, t.locked";

// The table's CHECK allows the four texts only; anything else is a damaged file, said
// as such rather than read as some work area.
WorkArea readWorkArea(std::string_view text)
{
    if (const std::optional<WorkArea> area = workAreaFromText(text)) {
        return *area;
    }
    throw DatabaseError("trade.work_area holds '" + std::string(text) + "', which is no work area");
}

// Decodes the current row of a statement whose first twenty columns are tradeColumns in order; an
// unparsable trade_dt leaves the default, and an unknown work area throws DatabaseError.
TradeRow readTrade(const Statement& s)
{
    TradeRow row;
    row.trade_id = s.getInt64(0);
    row.work_area = readWorkArea(s.getUtf8(1));
    row.trade_type_id = s.getOptInt64(2);
    row.symbol_id = s.getOptInt64(3);
    if (auto when = TradeDateTime::fromText(s.getUtf8(4))) {
        row.trade_dt = *when;
    }
    const std::string_view position = s.getUtf8(5);
    // Comparing the raw UTF-8 first lets the two usual positions reuse the shared constants
    // without building a QString per row; any other text is copied as stored.
    row.trade_position = position == std::string_view("Sell")  ? positionSell
                         : position == std::string_view("Buy") ? positionBuy
                                                               : s.getText(5);
    row.expire_month = s.getOptInt(6);
    row.expire_year = s.getOptInt(7);
    row.trade_num = s.getOptInt(8);
    row.entry_price = s.getOptCurrency(9);
    row.exit_price = s.getOptCurrency(10);
    row.commision = s.getOptCurrency(11);
    row.slippage = s.getOptCurrency(12);
    row.margin = s.getOptCurrency(13);
    row.profit = s.getOptCurrency(14);
    row.capital = s.getOptCurrency(15);
    row.percent_capital = s.getOptDouble(16);
    if (!s.isNull(17) && !s.getUtf8(17).empty()) {
        row.comment = s.getText(17);
    }
    // Only the exact text ACTIVE maps to statusActive; any other status is kept as its stored
    // text, and a null or empty comment above leaves the default.
    row.status = s.getUtf8(18) == std::string_view("ACTIVE") ? statusActive : s.getText(18);
    row.locked = s.getBool(19);
    return row;
}

} // namespace

// The first character decides unless the whole text is "<>": "<=" gives Less, ">=" gives Greater,
// "<>x" gives Less, and an empty text gives nullopt.
std::optional<CountComparison> countComparisonFromText(const QString& text)
{
    if (text.startsWith(QLatin1Char('<'))) {
        return text == QLatin1String("<>") ? CountComparison::NotEqual : CountComparison::Less;
    }
    if (text.startsWith(QLatin1Char('='))) {
        return CountComparison::Equal;
    }
    if (text.startsWith(QLatin1Char('>'))) {
        return CountComparison::Greater;
    }
    return std::nullopt;
}

std::vector<TradeRow> loadTradeList(const Database& db, WorkArea area,
                                    const std::optional<TradeFinderCriteria>& criteria)
{
    // The rows are read in table order and sorted here. Walking the day index instead
    // would visit the table pages in random order, and every page visit costs a
    // decryption: on a million trades the table scan plus sort is several times faster.
    // The unary + keeps the planner from choosing the index for the work area.
    std::string sql = std::string("SELECT ") + tradeColumns +
                      " FROM trade t WHERE t.status = 'ACTIVE' AND +t.work_area = ?";
    // Each filled criterion appends one condition with a named parameter after the positional work
    // area. The binding block below tests the criteria in this same order, so a new criterion must
    // be added at the same place in both.
    if (criteria) {
        if (criteria->profit_center_id) {
            // EXISTS keeps each trade at most once in the result, however many link rows match it.
            sql += " AND EXISTS (SELECT 1 FROM profit_center_trades p WHERE p.trade_id = t.trade_id"
                   " AND p.profit_center_id = :pc)";
        }
        if (criteria->trade_type_id) {
            sql += " AND t.trade_type_id = :type";
        }
        if (criteria->symbol_id) {
            sql += " AND t.symbol_id = :symbol";
        }
        if (criteria->expire_month) {
            sql += " AND t.expire_month = :month";
        }
        if (criteria->expire_year) {
            sql += " AND t.expire_year = :year";
        }
        if (criteria->position) {
            sql += " AND t.trade_position = :position";
        }
        if (criteria->num_traded) {
            switch (criteria->num_traded->compare) {
            case CountComparison::Equal:
                sql += " AND t.trade_num = :num";
                break;
            case CountComparison::Less:
                sql += " AND t.trade_num < :num";
                break;
            case CountComparison::Greater:
                sql += " AND t.trade_num > :num";
                break;
            case CountComparison::NotEqual:
                sql += " AND t.trade_num <> :num";
                break;
            }
        }
        // trade_dt is stored as fixed-width 'YYYY-MM-DD HH:MM:SS' text, so comparing the texts
        // orders like comparing the times.
        if (criteria->start) {
            sql += " AND t.trade_dt >= :start";
        }
        if (criteria->stop) {
            sql += " AND t.trade_dt <= :stop";
        }
    }

    Statement s(db, sql);
    s.bind(1, workAreaText(area));
    if (criteria) {
        int next = 2; // named parameters are numbered in the order they first appear
        if (criteria->profit_center_id) {
            s.bind(next++, *criteria->profit_center_id);
        }
        if (criteria->trade_type_id) {
            s.bind(next++, *criteria->trade_type_id);
        }
        if (criteria->symbol_id) {
            s.bind(next++, *criteria->symbol_id);
        }
        if (criteria->expire_month) {
            s.bind(next++, *criteria->expire_month);
        }
        if (criteria->expire_year) {
            s.bind(next++, *criteria->expire_year);
        }
        if (criteria->position) {
            s.bind(next++, *criteria->position);
        }
        if (criteria->num_traded) {
            s.bind(next++, criteria->num_traded->number);
        }
        // Whole days: the time of day a trade may carry never moves it out of range.
        if (criteria->start) {
            s.bind(next++, TradeDateTime{*criteria->start, 0}.toText());
        }
        if (criteria->stop) {
            // The stop day ends at second 86399, that is 23:59:59, so a trade at 18:30 on that day
            // still matches.
            s.bind(next++, TradeDateTime{*criteria->stop, 24 * 3600 - 1}.toText());
        }
    }
    std::vector<TradeRow> rows;
    while (s.step()) {
        rows.push_back(readTrade(s));
    }
    // Newest day first; within a day the highest id first, whatever the time of day.
    std::sort(rows.begin(), rows.end(), [](const TradeRow& a, const TradeRow& b) {
        // Julian days compare the date only, so two trades on one day order by id alone: id 9 at
        // 08:00 comes before id 7 at 17:00.
        const qint64 dayA = a.trade_dt.date.toJulianDay();
        const qint64 dayB = b.trade_dt.date.toJulianDay();
        return dayA != dayB ? dayA > dayB : a.trade_id > b.trade_id;
    });
    return rows;
}

// Prepares the statement on every call. trade_id is not bound, so the database assigns it, and the
// id is read back from the same connection right after execute.
RowId insertTrade(const Database& db, const TradeRow& trade)
{
    Statement s(
        db, "INSERT INTO trade (work_area, trade_type_id, symbol_id, trade_dt, trade_position, expire_month, "
            "expire_year, trade_num, entry_price, exit_price, commision, slippage, margin, profit, capital, "
            "percent_capital, comment, status, locked) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.bind(1, workAreaText(trade.work_area)).bind(2, trade.trade_type_id).bind(3, trade.symbol_id);
    s.bind(4, trade.trade_dt.toText()).bind(5, trade.trade_position).bind(6, trade.expire_month);
    s.bind(7, trade.expire_year)
        .bind(8, trade.trade_num)
        .bind(9, trade.entry_price)
        .bind(10, trade.exit_price);
    s.bind(11, trade.commision).bind(12, trade.slippage).bind(13, trade.margin).bind(14, trade.profit);
    s.bind(15, trade.capital).bind(16, trade.percent_capital).bind(17, trade.comment).bind(18, trade.status);
    s.bind(19, trade.locked);
    s.execute();
    return db.lastInsertId();
}

void linkProfitCenter(const Database& db, RowId profitCenterId, RowId tradeId)
{
    // OR IGNORE makes a repeated pair leave the existing membership in place instead of failing.
    Statement s(db, "INSERT OR IGNORE INTO profit_center_trades (profit_center_id, trade_id) VALUES (?, ?)");
    s.bind(1, profitCenterId).bind(2, tradeId).execute();
}

std::string_view formatTradeDateTime(const TradeDateTime& when, char (&out)[19])
{
    // put writes the last width decimal digits of value right to left, zero padded: month 3 with
    // width 2 gives "03".
    const auto put = [&out](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[at + i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    // One calendar conversion rather than one each for year, month and day.
    int year = 0;
    int month = 0;
    int day = 0;
    when.date.getDate(&year, &month, &day);
    // secondsOfDay 45296 splits into 45296 / 3600 = 12 hours, 754 % 60 = 34 minutes and 56
    // seconds, giving 12:34:56.
    const int s = when.secondsOfDay;
    put(0, year, 4);
    out[4] = '-';
    put(5, month, 2);
    out[7] = '-';
    put(8, day, 2);
    out[10] = ' ';
    put(11, s / 3600, 2);
    out[13] = ':';
    put(14, s / 60 % 60, 2);
    out[16] = ':';
    put(17, s % 60, 2);
    // sizeof out is 19 because out is a reference to the array; the view covers all of it and no
    // terminator is written.
    return std::string_view(out, sizeof out);
}

// Prepares both statements once against db; m_db is kept for lastInsertId, so db must outlive the
// writer.
TradeWriter::TradeWriter(const Database& db)
    : m_db(db),
      m_insert(
          db,
          "INSERT INTO trade (work_area, trade_type_id, symbol_id, trade_dt, trade_position, expire_month, "
          "expire_year, trade_num, entry_price, exit_price, commision, slippage, margin, profit, capital, "
          "percent_capital, comment, status, locked) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      m_link(db, "INSERT OR IGNORE INTO profit_center_trades (profit_center_id, trade_id) VALUES (?, ?)")
{
}

RowId TradeWriter::insert(const TradeRow& trade)
{
    char when[19];
    Statement& s = m_insert;
    // The work area's Latin-1 text is bound straight from the table, avoiding the QString that
    // workAreaText builds.
    s.bind(1, workAreaNames(trade.work_area).text).bind(2, trade.trade_type_id).bind(3, trade.symbol_id);
    s.bind(4, formatTradeDateTime(trade.trade_dt, when));
    // The two usual positions skip a text conversion; any other text is stored as it is.
    if (trade.trade_position == positionSell) {
        s.bind(5, "Sell");
    } else if (trade.trade_position == positionBuy) {
        s.bind(5, "Buy");
    } else {
        s.bind(5, trade.trade_position);
    }
    s.bind(6, trade.expire_month).bind(7, trade.expire_year).bind(8, trade.trade_num);
    s.bind(9, trade.entry_price)
        .bind(10, trade.exit_price)
        .bind(11, trade.commision)
        .bind(12, trade.slippage);
    s.bind(13, trade.margin).bind(14, trade.profit).bind(15, trade.capital).bind(16, trade.percent_capital);
    // An empty comment is stored as empty text; readTrade reads empty and null back alike.
    if (trade.comment.isEmpty()) {
        s.bind(17, "");
    } else {
        s.bind(17, trade.comment);
    }
    // Any status other than statusActive is stored as DELETED, whereas insertTrade stores the
    // status as given.
    s.bind(18, trade.status == statusActive ? std::string_view("ACTIVE") : std::string_view("DELETED"));
    s.bind(19, trade.locked);
    s.execute();
    // Reset returns the prepared statement to its start so the next call can bind and run it
    // again; every parameter is rebound on each call.
    s.reset();
    return m_db.lastInsertId();
}

void TradeWriter::linkProfitCenter(RowId profitCenterId, RowId tradeId)
{
    m_link.bind(1, profitCenterId).bind(2, tradeId).execute();
    m_link.reset();
}

// The ORDER BY is the trade_by_day index expression read backwards, so the walk needs
// no sort however many trades there are. The profit center names are joined with the
// unit separator, which no name typed into a field contains, and sorted here because
// group_concat promises no order.
TradeExportCursor::TradeExportCursor(const Database& db, WorkArea area)
    : m_query(db, std::string("SELECT ") + tradeColumns +
                      ", ty.type_code, sy.symbol_code, "
                      "(SELECT group_concat(p.name, char(31)) FROM profit_center_trades pt "
                      " JOIN profit_center p ON p.profit_center_id = pt.profit_center_id "
                      " WHERE pt.trade_id = t.trade_id AND p.status = 'ACTIVE') "
                      "FROM trade t "
                      "LEFT JOIN trade_type ty ON ty.trade_type_id = t.trade_type_id "
                      "LEFT JOIN symbol sy ON sy.symbol_id = t.symbol_id "
                      "WHERE t.status = 'ACTIVE' AND t.work_area = ? "
                      "ORDER BY substr(t.trade_dt, 1, 10), t.trade_id")
{
    m_query.bind(1, workAreaNames(area).text);
}

bool TradeExportCursor::next()
{
    // Cleared before stepping so that, once the walk ends, the cursor reports no profit centers
    // and, below, no codes.
    m_profitCenters.clear();
    if (!m_query.step()) {
        m_typeCode = m_symbolCode = {};
        return false;
    }
    m_trade = readTrade(m_query);
    // Columns 20 to 22 follow tradeColumns; a trade without type or symbol comes back from the
    // LEFT JOIN as NULL and is shown as an empty view.
    m_typeCode = m_query.isNull(20) ? std::string_view() : m_query.getUtf8(20);
    m_symbolCode = m_query.isNull(21) ? std::string_view() : m_query.getUtf8(21);
    if (!m_query.isNull(22)) {
        // The joined names are copied into m_names and cut at each unit separator, so A,
        // separator, B gives views A and B; a trade with no active profit center has NULL here and
        // keeps the list empty.
        m_names.assign(m_query.getUtf8(22));
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = m_names.find('\x1f', start);
            m_profitCenters.emplace_back(m_names.data() + start,
                                         (end == std::string::npos ? m_names.size() : end) - start);
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        // string_view ordering compares bytes, so the names come out in byte order, not by locale.
        std::sort(m_profitCenters.begin(), m_profitCenters.end());
    }
    return true;
}

} // namespace olv::data
