#pragma once

#include "data/Database.h"
#include "data/Rows.h"
#include "data/TradeStore.h"
#include "data/WorkArea.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

namespace olv::reporting {

/// How the trades are gathered into report rows; the order is that of the choices on
/// the summary page, and the index (0 to 4) is what the value formats call the group
/// index.
enum class GroupBy
{
    Trades = 0,
    Day = 1,
    Week = 2,
    Month = 3,
    Year = 4
};

/// The caption of a group choice as the summary page shows it and `summary_by` holds it:
/// "Individual Trades", "Trade Date", "Week", "Month", "Year".
QString groupCaption(GroupBy group);
/// "trades", "day", "week", "month", "year" (the command line's --group) or nullopt.
std::optional<GroupBy> groupFromOption(const QString& text);

/// The choices of the two criteria pages (and of the command-line options). Every
/// empty member means "all". Ids are those of the reference rows; they are bound as
/// parameters, never written into SQL text.
struct ReportCriteria
{
    struct NumTraded
    {
        data::CountComparison compare = data::CountComparison::Equal;
        int number = 1;
        friend bool operator==(const NumTraded&, const NumTraded&) = default;
    };

    data::WorkArea workArea = data::WorkArea::Actual;
    std::optional<data::RowId> profit_center_id;
    std::optional<data::RowId> trade_type_id;
    std::optional<data::RowId> symbol_id;
    std::optional<int> expire_month; ///< 1..12
    std::optional<int> expire_year;  ///< as the trade stores it (2012, or 12)
    std::optional<QString> position;
    std::optional<NumTraded> num_traded;
    std::optional<QDate> start; ///< from 00:00:00 of this day
    std::optional<QDate> stop;  ///< to 23:59:59 of this day
    GroupBy group = GroupBy::Trades;

    friend bool operator==(const ReportCriteria&, const ReportCriteria&) = default;
};

/// "=", "<", ">", "<>": the text the comparison box shows.
QString comparisonText(data::CountComparison compare);

/// The criteria in words, as every report's page header prints them and as the common
/// row fields carry them (`crit_*`, `summary_by`). Fill it once per run with
/// describeCriteria, which looks the chosen ids up in the reference tables.
struct CriteriaDescription
{
    QString crit_bus_org;        ///< "Actual"
    QString crit_bus_org_desc;   ///< "Actual Business Organization"
    QString crit_date_desc;      ///< "ALL Trade Dates", "Trade Dates 3/1/05 through 3/31/05", ...
    QString crit_profit_center;  ///< "ALL" or the profit center's name
    QString crit_trade_type;     ///< "ALL" or the trade type's code
    QString crit_symbol;         ///< "ALL" or the symbol's code
    QString crit_symbol_mo;      ///< "ALL" or the short month name
    QString crit_symbol_yr;      ///< "ALL" or "20" + the last two digits of the year
    QString crit_position;       ///< "ALL" or the position
    QString crit_num_traded_opt; ///< the comparison text, empty without one
    QString crit_num_traded;     ///< "ALL" or the number
    QString crit_num_traded_desc;
    QString summary_by; ///< groupCaption of the group choice
};

/// Describes criteria for the page header and the common row fields. Dates are written
/// in the locale's short date format and the month as its short name. An id that is
/// not found in its table leaves its text empty (the run goes on). Throws DatabaseError.
CriteriaDescription describeCriteria(const data::Database& db, const ReportCriteria& criteria,
                                     const QLocale& locale = QLocale());

/// The expiry year as the reports print it: "20" followed by the last two digits of the
/// year text padded to two (5 -> "2005", 12 -> "2012", 2012 -> "2012", 1999 -> "2099").
/// The journal only holds contracts of this century, so the two digits are all that
/// tell years apart.
QString expiryYearText(int year);

} // namespace olv::reporting
