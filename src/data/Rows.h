#pragma once

#include "WorkArea.h"
#include "common/Currency.h"

#include <QDate>
#include <QString>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>

namespace olv::data {

using RowId = std::int64_t;

inline const QString statusActive = QStringLiteral("ACTIVE");
inline const QString statusDeleted = QStringLiteral("DELETED");

struct TradeTypeRow
{
    RowId trade_type_id = 0;
    QString type_code;
    QString description;
    QString status = statusActive;
    bool locked = false;
    WorkAreaFlags flags;
};

struct SymbolRow
{
    RowId symbol_id = 0;
    std::optional<RowId> trade_type_id;
    QString symbol_code;
    QString symbol;
    std::optional<Currency> valuation;      ///< money per full point per contract
    std::optional<Currency> initial_margin; ///< money per contract
    std::optional<Currency> slippage;       ///< price points per contract
    QString quoted_in;
    QString status = statusActive;
    bool locked = false;
    WorkAreaFlags flags;
};

struct ProfitCenterRow
{
    RowId profit_center_id = 0;
    QString name;
    QString description;
    QString status = statusActive;
    bool locked = false;
    WorkAreaFlags flags;
};

/// The single preference row. The per-work-area defaults are held in arrays indexed
/// by WorkArea; their columns are actual_type_id, practice_type_id, hypo_type_id, ...
struct PreferenceRow
{
    RowId preference_id = 0;
    std::optional<Currency> rt_commision; ///< round-turn commission per contract
    std::optional<QString> neg_stat_color;
    std::optional<int> display_limit;
    std::optional<int> report_limit;
    std::array<std::optional<RowId>, 4> type_id;
    std::array<std::optional<RowId>, 4> symbol_id;
    std::array<std::optional<int>, 4> symbol_mo;
    std::array<std::optional<int>, 4> symbol_yr;
};

struct StatsLocatorRow
{
    RowId statistic_id = 0;
    QString statistic;
    QString report;
};

/// A trade's date and time of day as stored: 'YYYY-MM-DD HH:MM:SS'. Lists and reports
/// compare whole days only.
struct TradeDateTime
{
    QDate date;
    int secondsOfDay = 0;

    friend bool operator==(const TradeDateTime&, const TradeDateTime&) = default;
    friend std::strong_ordering operator<=>(const TradeDateTime& a, const TradeDateTime& b)
    {
        if (auto byDay = a.date.toJulianDay() <=> b.date.toJulianDay(); byDay != 0) {
            return byDay;
        }
        return a.secondsOfDay <=> b.secondsOfDay;
    }
    /// 'YYYY-MM-DD HH:MM:SS'
    QString toText() const;
    /// Accepts 'YYYY-MM-DD' and 'YYYY-MM-DD HH:MM:SS'; nullopt for anything else.
    static std::optional<TradeDateTime> fromText(std::string_view text);
    static std::optional<TradeDateTime> fromText(const QString& text);
};

/// One closed trade. The list of a work area holds a million of these, so the
/// position text is shared between rows rather than copied.
struct TradeRow
{
    RowId trade_id = 0;
    WorkArea work_area = WorkArea::Actual;
    std::optional<RowId> trade_type_id;
    std::optional<RowId> symbol_id;
    TradeDateTime trade_dt;
    QString trade_position; ///< "Sell" is short; anything else is long
    std::optional<int> expire_month;
    std::optional<int> expire_year;
    std::optional<int> trade_num;
    std::optional<Currency> entry_price;
    std::optional<Currency> exit_price;
    std::optional<Currency> commision;
    std::optional<Currency> slippage;
    std::optional<Currency> margin;
    std::optional<Currency> profit;
    std::optional<Currency> capital;
    std::optional<double> percent_capital;
    QString comment;
    QString status = statusActive;
    bool locked = false;

    bool isShort() const { return trade_position == QLatin1String("Sell"); }
};

/// The two position texts the program offers; any stored text other than "Sell" is long.
inline const QString positionBuy = QStringLiteral("Buy");
inline const QString positionSell = QStringLiteral("Sell");

} // namespace olv::data
