#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace olv::data {

/// The four separate journals. The program carries this value; a work area's text is
/// read only where it enters (the settings file, the command line, a file, the trade
/// table) and is compared exactly there: "prior trades" is not a work area.
enum class WorkArea
{
    Actual,
    Practice,
    Hypothetical,
    PriorTrades
};

/// The four yes/no columns that say in which work areas a reference row is offered.
struct WorkAreaFlags
{
    bool actual = false;
    bool practice = false;
    bool hypothetical = false;
    bool prior_trades = false;

    bool offeredIn(WorkArea area) const;
    void set(WorkArea area, bool on);
    static WorkAreaFlags all() { return {true, true, true, true}; }
};

/// Every name a work area goes by. This is the one place that spells them: the rest of
/// the program looks them up here, so a fifth name for a work area is added once.
struct WorkAreaNames
{
    WorkArea area;
    /// "Prior Trades": stored in trade.work_area and the settings file, and shown as the
    /// caption of the main window's action and wherever the work area is named.
    const char* text;
    /// prior_trades: the flag column of the reference tables.
    const char* flagColumn;
    /// Prior_Trades: the flag's field in the working copies of the reference windows.
    const char* flagField;
    /// prior_: the prefix of the area's default columns in preference.
    const char* preferencePrefix;
    /// ActionWAPriorTrades: the main window's action that makes the area current.
    const char* action;
    /// lbsbtnPriorTrades: the side-bar button of that action.
    const char* button;
    /// PriorTrades1: the menu item of that action.
    const char* menuItem;
    /// The flag of a reference row.
    bool WorkAreaFlags::*flag;
};

inline constexpr std::array<WorkAreaNames, 4> workAreaTable = {{
    {.area = WorkArea::Actual,
     .text = "Actual",
     .flagColumn = "actual",
     .flagField = "Actual",
     .preferencePrefix = "actual_",
     .action = "ActionWAActual",
     .button = "lbsbtnActual",
     .menuItem = "Actual1",
     .flag = &WorkAreaFlags::actual},
    {.area = WorkArea::Practice,
     .text = "Practice",
     .flagColumn = "practice",
     .flagField = "Practice",
     .preferencePrefix = "practice_",
     .action = "ActionWAPractice",
     .button = "lbsbtnPractice",
     .menuItem = "Practice1",
     .flag = &WorkAreaFlags::practice},
    {.area = WorkArea::Hypothetical,
     .text = "Hypothetical",
     .flagColumn = "hypothetical",
     .flagField = "Hypothetical",
     .preferencePrefix = "hypo_",
     .action = "ActionWAHypothetical",
     .button = "lbsbtnHypothetical",
     .menuItem = "Hypothetical1",
     .flag = &WorkAreaFlags::hypothetical},
    {.area = WorkArea::PriorTrades,
     .text = "Prior Trades",
     .flagColumn = "prior_trades",
     .flagField = "Prior_Trades",
     .preferencePrefix = "prior_",
     .action = "ActionWAPriorTrades",
     .button = "lbsbtnPriorTrades",
     .menuItem = "PriorTrades1",
     .flag = &WorkAreaFlags::prior_trades},
}};

/// The table is in the order of the enum, so an area's row is found by its value.
inline constexpr const WorkAreaNames& workAreaNames(WorkArea area)
{
    return workAreaTable[static_cast<std::size_t>(area)];
}

inline constexpr std::array<WorkArea, 4> allWorkAreas = {WorkArea::Actual, WorkArea::Practice,
                                                         WorkArea::Hypothetical, WorkArea::PriorTrades};

/// "Actual", "Practice", "Hypothetical", "Prior Trades".
QString workAreaText(WorkArea area);
/// Exact, case-sensitive match of one of the four texts; nullopt for any other text.
std::optional<WorkArea> workAreaFromText(const QString& text);
std::optional<WorkArea> workAreaFromText(std::string_view utf8);
/// "Actual, Practice, Hypothetical or Prior Trades", for messages that say what is accepted.
QString workAreaChoices();
/// The reference tables' flag column of the area: actual, practice, hypothetical, prior_trades.
inline const char* workAreaFlagColumn(WorkArea area)
{
    return workAreaNames(area).flagColumn;
}
/// The prefix of the area's default columns in preference: actual_, practice_, hypo_, prior_.
inline const char* workAreaPreferencePrefix(WorkArea area)
{
    return workAreaNames(area).preferencePrefix;
}

} // namespace olv::data
