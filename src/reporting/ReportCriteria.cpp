/*
 * Turns a report's criteria into the words that page headers print and row fields carry, with
 * small helpers for group captions, the command-line group option, comparison signs and expiry
 * years. describeCriteria fills a CriteriaDescription in one pass. Unset choices become "ALL", and
 * each chosen id is looked up in its reference table with the id bound as a parameter.
 */
#include "ReportCriteria.h"

#include "data/global.h"

namespace olv::reporting {

namespace {

// The text that every unset criterion prints, shared by the id lookups and by the month, year,
// position and count fields.
const QString all = QStringLiteral("ALL");

// The single text column of the active row with this id, or empty when there is none:
// a criterion pointing at a row that vanished leaves its description empty.
QString lookupText(const data::Database& db, const char* sql, data::RowId id)
{
    data::Statement s(db, sql);
    s.bind(1, id);
    // Only the first row is read, and a NULL name gives an empty text just as a missing row does.
    return s.step() ? s.getOptText(0).value_or(QString()) : QString();
}

} // namespace

QString groupCaption(GroupBy group)
{
    switch (group) {
    case GroupBy::Trades:
        return QStringLiteral("Individual Trades");
    case GroupBy::Day:
        return QStringLiteral("Trade Date");
    case GroupBy::Week:
        return QStringLiteral("Week");
    case GroupBy::Month:
        return QStringLiteral("Month");
    case GroupBy::Year:
        return QStringLiteral("Year");
    }
    return {};
}

std::optional<GroupBy> groupFromOption(const QString& text)
{
    // The list order must match the enum values 0 to 4, because the found index is cast straight
    // to GroupBy. The match is exact and case-sensitive, so "Day" gives nullopt.
    static const QStringList names = {"trades", "day", "week", "month", "year"};
    const qsizetype index = names.indexOf(text);
    return index < 0 ? std::nullopt : std::optional(static_cast<GroupBy>(index));
}

QString comparisonText(data::CountComparison compare)
{
    switch (compare) {
    case data::CountComparison::Equal:
        return QStringLiteral("=");
    case data::CountComparison::Less:
        return QStringLiteral("<");
    case data::CountComparison::Greater:
        return QStringLiteral(">");
    case data::CountComparison::NotEqual:
        return QStringLiteral("<>");
    }
    return {};
}

QString expiryYearText(int year)
{
    // Worked: 5 gives "5", padded to "05", so "2005". For 2012 the padding does nothing and
    // right(2) keeps "12", giving "2012".
    const QString text = QString::number(year).rightJustified(2, QLatin1Char('0'));
    return QStringLiteral("20") + text.right(2);
}

CriteriaDescription describeCriteria(const data::Database& db, const ReportCriteria& criteria,
                                     const QLocale& locale)
{
    CriteriaDescription d;
    d.crit_bus_org = data::workAreaText(criteria.workArea);
    d.crit_bus_org_desc = d.crit_bus_org + QStringLiteral(" Business Organization");

    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    // Each combination of start and stop being present gets its own phrase; with neither set there
    // is no date limit.
    if (criteria.start && criteria.stop) {
        d.crit_date_desc = QStringLiteral("Trade Dates ") + locale.toString(*criteria.start, dateFormat) +
                           QStringLiteral(" through ") + locale.toString(*criteria.stop, dateFormat);
    } else if (criteria.start) {
        d.crit_date_desc =
            QStringLiteral("Trade Dates since ") + locale.toString(*criteria.start, dateFormat);
    } else if (criteria.stop) {
        d.crit_date_desc =
            QStringLiteral("Trade Dates through ") + locale.toString(*criteria.stop, dateFormat);
    } else {
        d.crit_date_desc = QStringLiteral("ALL Trade Dates");
    }

    // An id is looked up only when it is chosen, so a chosen id whose row is gone yields an empty
    // text, not "ALL".
    d.crit_profit_center = criteria.profit_center_id
                               ? lookupText(db, "SELECT name FROM profit_center WHERE profit_center_id = ?",
                                            *criteria.profit_center_id)
                               : all;
    d.crit_trade_type = criteria.trade_type_id
                            ? lookupText(db, "SELECT type_code FROM trade_type WHERE trade_type_id = ?",
                                         *criteria.trade_type_id)
                            : all;
    d.crit_symbol = criteria.symbol_id ? lookupText(db, "SELECT symbol_code FROM symbol WHERE symbol_id = ?",
                                                    *criteria.symbol_id)
                                       : all;
    d.crit_symbol_mo = criteria.expire_month ? data::MonthText(criteria.expire_month, locale) : all;
    d.crit_symbol_yr = criteria.expire_year ? expiryYearText(*criteria.expire_year) : all;
    d.crit_position = criteria.position ? *criteria.position : all;
    // Without a count criterion the comparison is empty and the number is "ALL", so the joined
    // description is "ALL". With Less and 5 it is "<5".
    d.crit_num_traded_opt = criteria.num_traded ? comparisonText(criteria.num_traded->compare) : QString();
    d.crit_num_traded = criteria.num_traded ? QString::number(criteria.num_traded->number) : all;
    d.crit_num_traded_desc = d.crit_num_traded_opt + d.crit_num_traded;
    d.summary_by = groupCaption(criteria.group);
    return d;
}

} // namespace olv::reporting
