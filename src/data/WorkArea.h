#pragma once

#include <QString>

#include <array>
#include <optional>

namespace olv::data {

/// The four separate journals. Their texts are stored in trade.work_area and in the
/// settings file, and are compared exactly: "prior trades" is not a work area.
enum class WorkArea
{
    Actual,
    Practice,
    Hypothetical,
    PriorTrades
};

inline constexpr std::array<WorkArea, 4> allWorkAreas = {WorkArea::Actual, WorkArea::Practice,
                                                         WorkArea::Hypothetical, WorkArea::PriorTrades};

/// "Actual", "Practice", "Hypothetical", "Prior Trades".
QString workAreaText(WorkArea area);
/// Exact, case-sensitive match of one of the four texts.
std::optional<WorkArea> workAreaFromText(const QString& text);
/// The reference tables' flag column of the area: actual, practice, hypothetical, prior_trades.
const char* workAreaFlagColumn(WorkArea area);
/// The prefix of the area's default columns in preference: actual_, practice_, hypo_, prior_.
const char* workAreaPreferencePrefix(WorkArea area);

} // namespace olv::data
