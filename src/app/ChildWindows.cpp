#include "ChildWindows.h"

#include "MainFrm.h"
#include "data/MainDM.h"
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
    main.SetModalRunner(QStringLiteral("ActionToolHiVolWorkSheet"), [&dm](QWidget* parent) {
        tools::TfrmHiVolWorkSheet sheet(dm, parent);
        sheet.exec();
    });
}

} // namespace olv::app
