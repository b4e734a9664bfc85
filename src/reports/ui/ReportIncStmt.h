#pragma once

#include "reporting/ui/ReportObj.h"

namespace olv::reports::ui {

/// The income statement on the desktop: the two criteria pages with all five group
/// choices, the income statement computation and its printed layout.
class TReportIncStmt : public reporting::ui::TComputedReport
{
public:
    TReportIncStmt(data::TdmMain& dm, Prompter& prompter);

protected:
    void SetupPages() override;
};

} // namespace olv::reports::ui
