#pragma once

#include "Rows.h"

#include <QDate>

#include <optional>
#include <vector>

namespace olv::data {

class Database;

/// How the trade finder compares the number of contracts.
enum class CountComparison { Equal, Less, Greater, NotEqual };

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

} // namespace olv::data
