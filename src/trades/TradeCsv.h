#pragma once

#include "common/Csv.h"
#include "data/Rows.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace olv::data {
class Database;
class TradeExportCursor;
} // namespace olv::data

namespace olv::trades {

/// The columns of the trades file, in the order an export writes them: first the ones
/// an import reads, then trade_id, work_area and locked, which an export adds. An
/// import accepts those three so that an exported file reads back as it is, but takes
/// nothing from them: the database gives new ids, the caller chooses the work area,
/// and an imported trade is never a locked sample row.
inline constexpr std::array<std::string_view, 20> tradeCsvColumns = {
    "trade_dt",    "trade_type",     "symbol",      "trade_position", "expire_month",
    "expire_year", "trade_num",      "entry_price", "exit_price",     "capital",
    "commision",   "slippage",       "margin",      "profit",         "percent_capital",
    "comment",     "profit_centers", "trade_id",    "work_area",      "locked"};

/// Turns the data records of a trades file into trade rows for one work area, checking
/// every field and filling the figures the file leaves empty.
///
/// Codes are matched as the reference windows keep them unique (MatchKey: letter case
/// of a-z ignored, first 31 characters) among the active rows; where two active rows
/// share a code, the one offered in the work area wins, then the older one. The symbol
/// must belong to the trade type of the row.
///
/// The five figures (commision, slippage, margin, profit, percent_capital) are taken as
/// given when the field has a value and computed by CalcTrade when the column is
/// missing or the field empty, from the symbol's contract terms and the preference's
/// round-turn commission, as the trade window does for a new trade. A given commission
/// enters the computed profit like a commission typed into the window; a given profit
/// with an empty share of capital gets the share of that profit. A given commission may
/// be zero (an export holds the zero commissions of simulated trades and must read
/// back); an empty one is refused while the preference's round-turn commission is
/// empty, rather than computed as 0.
///
/// Every fault throws CsvError naming the source, the record's line and the column by
/// its header name, e.g. "trades.csv, line 7, column symbol: unknown symbol 'XYZ' for
/// trade type 'Energy'".
class TradeCsvParser
{
public:
    /// Maps the header record and reads the active trade types and symbols and the
    /// round-turn commission. Throws CsvError for an unknown or repeated column or a
    /// missing one the import needs, DatabaseError when the tables cannot be read.
    TradeCsvParser(const data::Database& db, data::WorkArea area, const CsvRecord& header,
                   const QString& source);
    ~TradeCsvParser();
    TradeCsvParser(const TradeCsvParser&) = delete;
    TradeCsvParser& operator=(const TradeCsvParser&) = delete;

    /// The trade of one data record, status ACTIVE, not locked, in the parser's work
    /// area; valid until the next call.
    const data::TradeRow& parse(const CsvRecord& record);
    /// The profit center names of the record last parsed: split at ';', blanks around a
    /// name dropped, empty names skipped. Views into the record.
    const std::vector<std::string_view>& profitCenterNames() const;

    /// The header name of column `column` (counting from 1), or empty when out of range;
    /// lets a caller name the column of a CsvError the reader raised.
    QString columnName(int column) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

/// CsvColumns::fromHeader, with a column the header gets wrong named by its text there
/// ("column bogus: unknown column ...") rather than its number.
CsvColumns columnsOf(const CsvRecord& header, std::span<const std::string_view> known, const QString& source);

/// What an import added.
struct TradeImportSummary
{
    std::int64_t trades = 0;
    std::int64_t profitCentersCreated = 0;
};

/// Adds every trade of a trades file (header row first) to the work area in one
/// transaction: all of them or, after any error, none, with the database as it was.
/// A profit center named in the file that no active profit center matches is created,
/// offered in the work area only and not locked, as part of the same transaction.
/// Throws CsvError for bad input (the message names source, line and column),
/// CsvIoError when the file cannot be read and DatabaseError when writing fails.
TradeImportSummary importTradesCsv(const data::Database& db, data::WorkArea area, CsvReader& reader);

/// Writes the header (tradeCsvColumns) and one record per active trade of the work
/// area, oldest day first and in the order of entry within a day. Money is written in
/// the plain form of Currency::toString ("1002.75"), the share of capital as the
/// shortest text that reads back to the same double, dates as 'YYYY-MM-DD HH:MM:SS',
/// profit centers joined by ';' in byte order of their names, empty values as empty
/// fields. Reads one trade at a time, so memory does not grow with the journal.
/// Returns the number of trades written. The caller flushes the writer.
std::int64_t exportTradesCsv(const data::Database& db, data::WorkArea area, CsvWriter& writer);

/// Appends the fields of the cursor's current trade in tradeCsvColumns order and ends
/// the record.
void writeTradeCsvRecord(CsvWriter& writer, const data::TradeExportCursor& cursor);

} // namespace olv::trades
