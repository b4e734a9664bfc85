#include "ChildWindows.h"

#include "MainFrm.h"

namespace olv::app {

void RegisterChildWindows(TfrmMain& main, data::TdmMain& dm, Prompter& prompter)
{
    // No hosted window, report or worksheet is registered yet.
    Q_UNUSED(main);
    Q_UNUSED(dm);
    Q_UNUSED(prompter);
}

} // namespace olv::app
