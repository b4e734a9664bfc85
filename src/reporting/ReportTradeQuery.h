#pragma once

#include "ReportCriteria.h"
#include "common/Currency.h"
#include "data/Database.h"
#include "data/Rows.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace olv::reporting {

/// One queried trade, packed: a report over a million trades holds them all at once
/// (they are sorted after reading), so texts that repeat (symbol code, position) are
/// kept once in ReportTrades and referred to by index, and missing values are bits
/// rather than std::optional.
struct ReportTrade
{
    enum Field : std::uint16_t
    {
        HasTradeNum = 1 << 0,
        HasProfit = 1 << 1,
        HasCapital = 1 << 2,
        HasCommision = 1 << 3,
        HasSlippage = 1 << 4,
        HasMargin = 1 << 5,
        HasEntryPrice = 1 << 6,
        HasExitPrice = 1 << 7,
        HasPercentCapital = 1 << 8,
        HasTradeType = 1 << 9,
        HasExpireMonth = 1 << 10,
        HasExpireYear = 1 << 11,
    };

    // 48 bytes: a million trades are held and reordered by day, so every byte counts
    // twice over.
    data::RowId trade_id = 0;
    Currency profit;
    Currency capital;
    std::int32_t julianDay = 0;    ///< the trade date as QDate's Julian day
    std::int32_t secondsOfDay = 0; ///< its time of day
    std::int32_t trade_num = 0;    ///< contracts; 0 when the trade has none
    std::uint32_t detailIndex = 0; ///< its ReportTradeDetail, when the query read them
    std::uint16_t symbolIndex = 0;
    std::uint16_t positionIndex = 0;
    std::uint16_t present = 0; ///< Field bits of the columns that are not NULL

    bool has(Field field) const { return (present & field) != 0; }
    QDate date() const { return QDate::fromJulianDay(julianDay); }
    data::TradeDateTime tradeDateTime() const { return {date(), secondsOfDay}; }
    /// The profit in whole dollars, halves to the even dollar (12.50 -> 12, 13.50 -> 14):
    /// every dollar figure of the reports is summed from these. 0 for a trade without profit.
    std::int64_t dollars() const { return profit.wholeUnits(); }
};

/// The columns of a trade that only some reports read (TradeColumns::All), kept apart
/// so that the trades of the other reports take half the memory.
struct ReportTradeDetail
{
    data::RowId trade_type_id = 0;
    Currency commision;
    Currency slippage;
    Currency margin;
    Currency entry_price;
    Currency exit_price;
    double percent_capital = 0;
    std::int16_t expire_month = 0;
    std::int16_t expire_year = 0;
};

/// Which columns of a trade the query reads, each a superset of the one before: every
/// column costs time per trade, so a report reads only what it uses. Results: id, date,
/// position, contracts, profit and symbol; Basic adds capital; All adds costs, prices,
/// percent of capital, trade type and expiry. Fields not read stay empty (their bits clear).
enum class TradeColumns
{
    Results,
    Basic,
    All
};

/// The trades a report reads, oldest day first and in id order within a day (the
/// order they were entered in, whatever their time of day).
static_assert(sizeof(ReportTrade) == 48);

class ReportTrades
{
public:
    std::vector<ReportTrade> rows;

    const QString& symbolCode(const ReportTrade& trade) const { return m_symbols.texts[trade.symbolIndex]; }
    const QString& position(const ReportTrade& trade) const { return m_positions.texts[trade.positionIndex]; }
    /// The trade's costs, prices, trade type and expiry; only after a query with
    /// TradeColumns::All (see ReportTrade::has for the ones that are NULL).
    const ReportTradeDetail& detail(const ReportTrade& trade) const { return m_details[trade.detailIndex]; }

private:
    friend ReportTrades queryReportTrades(const data::Database&, const ReportCriteria&, TradeColumns);

    // Texts kept once each. Lookups try the last hit first: consecutive trades mostly
    // share their symbol and position.
    struct Pool
    {
        std::vector<QString> texts;
        std::vector<std::string> utf8Texts;
        std::unordered_map<std::string, std::uint32_t> index;
        std::string last;
        std::uint16_t lastIndex = 0;
        /// The text's index; throws std::length_error past 65536 distinct texts.
        std::uint16_t intern(std::string_view utf8);
    };
    Pool m_symbols;
    Pool m_positions;
    std::vector<ReportTradeDetail> m_details;
};

/// Runs the report trade query: the active trades of the criteria's work area that
/// have a symbol and match every criterion that is set, with their symbol code. The
/// criteria are bound as parameters, so a text such as a position containing quotes is
/// compared as it stands and never changes the statement. The dates bound whole days:
/// the start day from its first second, the stop day to its last. Throws DatabaseError.
ReportTrades queryReportTrades(const data::Database& db, const ReportCriteria& criteria,
                               TradeColumns columns = TradeColumns::Basic);

/// A trade's group in a report: `grp_by`, `grp_txt` and `grp_val` as the rows carry
/// them. Trades with the same value form one row.
///
///   individual trades: "Trade Date", "03/01/2005", 2005060 followed by the id padded
///                      to eight digits (2005060 00000123 -> 200506000000123)
///   trade date:        "Trade Date", "Mar 01, 2005", 2005060 (year * 1000 + day of year)
///   week:              "Week", "02/27/2005 - 03/05/2005" (its Sunday and Saturday),
///                      200510 (year * 100 + week; weeks start on Sunday and week 1 is
///                      the one holding 1 January, so the days of a week that crosses
///                      the new year fall into two groups with the same text)
///   month:             "Month", "Mar 2005", 200503
///   year:              "Year", "2005", 2005
///
/// Dates are written with the locale's short month names and date separator.
class GroupKeys
{
public:
    GroupKeys(GroupBy group, const QLocale& locale, QString individualLabel = QStringLiteral("Trade Date"));

    GroupBy group() const { return m_group; }
    const QString& grpBy() const { return m_grpBy; }
    std::int64_t value(const ReportTrade& trade) const;
    /// The group's text; computed once per day and reused while the day stays the same.
    const QString& text(const ReportTrade& trade);

private:
    GroupBy m_group;
    QLocale m_locale;
    QString m_grpBy;
    QString m_separator;
    mutable std::int32_t m_keyDay = -1;
    mutable std::int64_t m_dayKey = 0;
    std::int32_t m_cachedDay = -1;
    QString m_cachedText;
};

/// Week of the year as the reports count it: weeks run Sunday to Saturday and week 1
/// is the one that holds 1 January (so 1 January is always in week 1 and 31 December
/// may be in week 53 or 54).
int weekOfYear(const QDate& date);

} // namespace olv::reporting
