#include "ChildWindows.h"

#include "MainFrm.h"
#include "trades/ui/TradeFrm.h"

namespace olv::app {

void RegisterChildWindows(TfrmMain& main, data::TdmMain& dm, Prompter& prompter)
{
    // The trade window and the same window showing the trade finder's results.
    auto tradeDialogs = [] { return trades::TradeDialogs{}; };
    main.SetChildFactory(ChildKind::Trade, [&dm, &prompter, tradeDialogs](QWidget* owner) {
        return new trades::TfrmTrade(owner, dm, prompter, false, tradeDialogs());
    });
    main.SetChildFactory(ChildKind::Results, [&dm, &prompter, tradeDialogs](QWidget* owner) {
        return new trades::TfrmTrade(owner, dm, prompter, true, tradeDialogs());
    });
}

} // namespace olv::app
