#pragma once

#include "Database.h"
#include "Rows.h"

#include <QDate>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olv::data {

/// How the trade finder compares the number of contracts.
enum class CountComparison
{
    Equal,
    Less,
    Greater,
    NotEqual
};

/// "=", "<", ">" and "<>" as the finder offers them. Only the first character counts,
/// except that exactly "<>" means not equal; any other text compares nothing.
std::optional<CountComparison> countComparisonFromText(const QString& text);

/// The trade finder's restriction of the trade list: every filled criterion must hold.
/// It is run as a statement with bound parameters, so no choice of the user ever
/// becomes SQL text.
struct TradeFinderCriteria
{
    struct NumTraded
    {
        CountComparison compare = CountComparison::Equal;
        int number = 1;
        friend bool operator==(const NumTraded&, const NumTraded&) = default;
    };

    std::optional<RowId> profit_center_id;
    std::optional<RowId> trade_type_id;
    std::optional<RowId> symbol_id;
    std::optional<int> expire_month;
    std::optional<int> expire_year;
    std::optional<QString> position;
    std::optional<NumTraded> num_traded;
    std::optional<QDate> start; ///< from the start of this day
    std::optional<QDate> stop;  ///< to the end of this day

    friend bool operator==(const TradeFinderCriteria&, const TradeFinderCriteria&) = default;
};

/// The active trades of one work area, newest day first and, within a day, the
/// highest id first; with criteria, only the matching ones.
std::vector<TradeRow> loadTradeList(const Database& db, WorkArea area,
                                    const std::optional<TradeFinderCriteria>& criteria = std::nullopt);

/// Adds a trade (its id in the row is ignored) and returns the id the database gave it.
RowId insertTrade(const Database& db, const TradeRow& trade);
/// Puts a trade into a profit center; a membership that exists already stays single.
void linkProfitCenter(const Database& db, RowId profitCenterId, RowId tradeId);

/// Writes 'YYYY-MM-DD HH:MM:SS' into out and returns a view of it: TradeDateTime::toText
/// without a QString, for loops over a million trades.
std::string_view formatTradeDateTime(const TradeDateTime& when, char (&out)[19]);

/// Adds many trades through statements prepared once, for imports of thousands of rows
/// where preparing per row would dominate. Writes nothing on its own: run it inside the
/// caller's Transaction so that an import stays all or nothing. Throws DatabaseError.
class TradeWriter
{
public:
    explicit TradeWriter(const Database& db);

    /// As insertTrade: the id in the row is ignored; returns the new id.
    RowId insert(const TradeRow& trade);
    /// As linkProfitCenter.
    void linkProfitCenter(RowId profitCenterId, RowId tradeId);

private:
    const Database& m_db;
    Statement m_insert;
    Statement m_link;
};

/// Walks the active trades of a work area one at a time, oldest day first and by id
/// within a day (the order they were entered in), with the codes of their trade type
/// and symbol and the names of their active profit centers: what an export writes.
/// Only the current trade is held, so memory does not grow with the journal.
class TradeExportCursor
{
public:
    TradeExportCursor(const Database& db, WorkArea area);

    /// Moves to the next trade; false when done. Throws DatabaseError.
    bool next();
    const TradeRow& trade() const { return m_trade; }
    /// Codes as stored (UTF-8), empty for a trade without type or symbol; valid until next().
    std::string_view typeCode() const { return m_typeCode; }
    std::string_view symbolCode() const { return m_symbolCode; }
    /// Names of the trade's active profit centers in byte order; valid until next().
    const std::vector<std::string_view>& profitCenters() const { return m_profitCenters; }

private:
    Statement m_query;
    TradeRow m_trade;
    std::string_view m_typeCode;
    std::string_view m_symbolCode;
    std::string m_names; // the profit center names as the query joined them
    std::vector<std::string_view> m_profitCenters;
};

} // namespace olv::data
