/*
 * Connects the income statement computation and its printed layout to the computed report base.
 * Page setup copies the graph fields and captions before adding the criteria pages.
 */
#include "ReportIncStmt.h"

#include "reports/ReportIncStmt.h"

namespace olv::reports::ui {

TReportIncStmt::TReportIncStmt(data::TdmMain& dm, Prompter& prompter)
    : TComputedReport(dm, prompter, std::make_unique<ReportIncStmt>(), &incomeStatementLayout)
{
}

void TReportIncStmt::SetupPages()
{
    GraphFields = ReportIncStmt::GraphFields;
    GraphCaptions = ReportIncStmt::GraphCaptions;
    addCriteriaPages();
}

} // namespace olv::reports::ui
