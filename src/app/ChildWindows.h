#pragma once

namespace olv {
class Prompter;
}
namespace olv::data {
class TdmMain;
}

namespace olv::app {

class TfrmMain;

/// Tells the main window how to make the windows it hosts and the reports and
/// worksheets it runs (TfrmMain::SetChildFactory, SetModalRunner). Each window's
/// subsystem adds its line here when the window exists; until then its action says
/// that it is not available yet.
void RegisterChildWindows(TfrmMain& main, data::TdmMain& dm, Prompter& prompter);

} // namespace olv::app
