/*
 * Wires the main window to each subsystem's windows and tools. Each hosted window kind gets a
 * factory that builds its window on demand. The high-volatility worksheet gets a modal runner
 * keyed by its action's object name. One report runner serves every report definition. Every
 * lambda captures the data module and prompter by reference, so both must outlive the main
 * window's use of them.
 */
#include "ChildWindows.h"

#include "MainFrm.h"
#include "data/MainDM.h"
#include "reference/ui/PreferenceFrm.h"
#include "reference/ui/ProfitCenterFrm.h"
#include "reference/ui/StatsLocatorFrm.h"
#include "reference/ui/SymbolFrm.h"
#include "reference/ui/TradeTypeFrm.h"
#include "reporting/ui/ReportObj.h"
#include "tools/ui/HiVolWorkSheet.h"
#include "tools/ui/TradeFinderFrm.h"
#include "tools/ui/WorkSheetFrm.h"
#include "trades/ui/TradeFrm.h"

namespace olv::app {

void RegisterChildWindows(TfrmMain& main, data::TdmMain& dm, Prompter& prompter)
{
    // The trade window and the same window showing the trade finder's results.
    auto tradeDialogs = [&dm, &prompter] {
        trades::TradeDialogs dialogs;
        dialogs.workSheet = [&dm, &prompter](QWidget* parent) -> std::optional<tools::WorkSheetResult> {
            tools::TfrmWorkSheet sheet(prompter, dm.NegFormat, parent);
            // A cancelled worksheet yields nullopt, so the trade window can tell a cancel from a
            // result.
            if (sheet.exec() != QDialog::Accepted) {
                return std::nullopt;
            }
            return sheet.Result();
        };
        return dialogs;
    };
    main.SetChildFactory(ChildKind::Trade, [&dm, &prompter, tradeDialogs](QWidget* owner) {
        return new trades::TfrmTrade(owner, dm, prompter, false, tradeDialogs());
    });
    main.SetChildFactory(ChildKind::Results, [&dm, &prompter, tradeDialogs](QWidget* owner) {
        return new trades::TfrmTrade(owner, dm, prompter, true, tradeDialogs());
    });
    main.SetChildFactory(ChildKind::TradeFinder, [&dm, &prompter](QWidget* owner) {
        return new tools::TfrmTradeFinder(owner, dm, prompter);
    });
    // The key must equal the object name of the action in the main window. runModal looks the
    // runner up by that name and reports the tool as not available otherwise.
    main.SetModalRunner(QStringLiteral("ActionToolHiVolWorkSheet"), [&dm](QWidget* parent) {
        tools::TfrmHiVolWorkSheet sheet(dm, parent);
        sheet.exec();
    });

    // Reports: each action makes the report object of its definition, runs it until the
    // user stops re-running it, and frees it.
    main.SetReportRunner([&dm, &prompter](const reporting::ReportDefinition& definition) {
        const auto report = reporting::ui::TReportObj::Create(definition, dm, prompter);
        // The run returns only when the user stops re-running the report. The report object lives
        // until this lambda ends.
        reporting::ui::RunReportAction(*report, prompter);
    });

    // Reference data.
    main.SetChildFactory(ChildKind::Symbol, [&dm, &prompter](QWidget* owner) {
        return new reference::ui::TfrmSymbol(owner, dm, prompter);
    });
    main.SetChildFactory(ChildKind::TradeType, [&dm, &prompter](QWidget* owner) {
        return new reference::ui::TfrmTradeType(owner, dm, prompter);
    });
    main.SetChildFactory(ChildKind::ProfitCenter, [&dm, &prompter](QWidget* owner) {
        return new reference::ui::TfrmProfitCenter(owner, dm, prompter);
    });
    main.SetChildFactory(ChildKind::Preferences, [&dm, &prompter](QWidget* owner) {
        return new reference::ui::TfrmPreference(owner, dm, prompter);
    });
    main.SetChildFactory(ChildKind::StatsLocator, [&dm, &prompter](QWidget* owner) {
        return new reference::ui::TfrmStatsLocator(owner, dm, prompter);
    });
}

} // namespace olv::app
