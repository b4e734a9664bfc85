/*
 * Holds the rules for the single preference row: a round-turn commission may not be negative and
 * an empty one is stored as zero, and each work area's default expiry month is shown and edited as
 * a short month name. UpdatePreference runs the check first, then the fill-in, on its own copy of
 * the row, and writes every column back with one UPDATE whose column list is built in the same
 * order as the bind positions.
 */
#include "PreferenceRules.h"

#include "Database.h"
#include "common/Errors.h"
#include "global.h"

#include <string>

namespace olv::data {

namespace {

// Turns a work area into its index in the row's per-area arrays, so the enum's values must run 0
// to 3.
std::size_t slot(WorkArea area)
{
    return static_cast<std::size_t>(area);
}

} // namespace

void ValidateRtCommision(const std::optional<Currency>& value)
{
    if (value && value->isNegative()) {
        throw ValidationError(rtCommisionLabel + QStringLiteral(" must be greater than or equal to zero!"));
    }
}

void BeforePostPreference(PreferenceRow& row)
{
    if (!row.rt_commision) {
        row.rt_commision = Currency();
    }
}

QString PreferenceMonthText(const PreferenceRow& row, WorkArea area, const QLocale& locale)
{
    return MonthText(row.symbol_mo[slot(area)], locale);
}

void SetPreferenceMonthText(PreferenceRow& row, WorkArea area, const QString& text, const QLocale& locale)
{
    // Text that names no month yields nothing, so the stored month stays as it was.
    if (const auto month = MonthFromText(text, locale)) {
        row.symbol_mo[slot(area)] = *month;
    }
}

// The row is taken by value, so the zero that BeforePostPreference fills in never reaches the
// caller's row.
void UpdatePreference(const Database& db, PreferenceRow row)
{
    ValidateRtCommision(row.rt_commision);
    BeforePostPreference(row);
    std::string sql =
        "UPDATE preference SET rt_commision = ?, neg_stat_color = ?, display_limit = ?, report_limit = ?";
    // Builds the 16 per-area columns kind by kind, each kind over every area, which puts type ids
    // at parameters 5 to 8, symbol ids at 9 to 12, months at 13 to 16 and years at 17 to 20.
    for (const char* kind : {"type_id", "symbol_id", "symbol_mo", "symbol_yr"}) {
        for (WorkArea area : allWorkAreas) {
            sql += std::string(", ") + workAreaPreferencePrefix(area) + kind + " = ?";
        }
    }
    sql += " WHERE preference_id = ?";
    Statement s(db, sql);
    s.bind(1, row.rt_commision)
        .bind(2, row.neg_stat_color)
        .bind(3, row.display_limit)
        .bind(4, row.report_limit);
    // Area i goes at 5 + i within each group of four. For example, area 1's month lands at 6 + 8 =
    // 14. This assumes allWorkAreas lists the areas in index order.
    for (std::size_t i = 0; i < 4; ++i) {
        const int at = 5 + static_cast<int>(i);
        s.bind(at, row.type_id[i]).bind(at + 4, row.symbol_id[i]).bind(at + 8, row.symbol_mo[i]);
        s.bind(at + 12, row.symbol_yr[i]);
    }
    // After 4 scalar and 16 per-area parameters, the id is parameter 21.
    s.bind(21, row.preference_id);
    s.execute();
}

} // namespace olv::data
