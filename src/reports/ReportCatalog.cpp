/*
 * Builds one shared catalog of report definitions and answers lookups on it. The built-in list
 * holds five reports with computations and ten made by `planned`, which carry only their naming
 * and menu strings. Each lookup scans the vector in order and returns a pointer into it. Those
 * pointers stay valid only while the vector is unchanged, since `add` may reallocate it.
 */
#include "ReportCatalog.h"

#include "ReportBestWorst.h"
#include "ReportConsecTrades.h"
#include "ReportDrawDown.h"
#include "ReportIncStmt.h"
#include "ReportProfitFactor.h"

namespace olv::reports {

namespace {

using reporting::ReportDefinition;

// A report that is listed (menu item, command-line name, statistics locator) but whose
// computation is not built yet: the desktop shows its item disabled and the command
// line says so.
ReportDefinition planned(const char* name, const char* title, const char* action, const char* menuItem,
                         const char* menuGroup, const char* menuCaption = "")
{
    // Only the six text fields are set; every other field of the definition keeps its default
    // value.
    ReportDefinition d;
    d.name = QString::fromLatin1(name);
    d.title = QString::fromLatin1(title);
    d.action = QString::fromLatin1(action);
    d.menuItem = QString::fromLatin1(menuItem);
    d.menuGroup = QString::fromLatin1(menuGroup);
    d.menuCaption = QString::fromLatin1(menuCaption);
    return d;
}

} // namespace

const ReportCatalog& ReportCatalog::builtIn()
{
    // A function-local static is built once, on the first call, with thread-safe initialisation.
    // The order of this list is the order that `reports()` and `names()` return.
    static const ReportCatalog catalog({
        incomeStatementReport(),
        bestWorstReport(),
        consecutiveTradesReport(),
        profitFactorReport(),
        drawdownReport(),
        planned("bus-orgs", "Display Business Organizations", "ActionReportBusOrg", "BusinessOrganizations1",
                "", "Business Organizations"),
        planned("roi", "Return On Investment", "ActionReportROI", "ReturnonInvestmentROI1", "Profitablity1",
                "Return on Investment (ROI)"),
        planned("slippage", "Slippage and Commission Analysis", "ActionReportSlippage",
                "SlippageandCommisionAnalysis1", "radingEfficiency1"),
        planned("stddev", "Standard Deviation Analysis", "ActionReportVolitility", "StandardDevation1",
                "Volitility1"),
        planned("tmr", "Trader's Management Report", "ActionReportTMR", "radersManagementReport1",
                "radeManagmenet1"),
        planned("risk", "Reward / Risk Profile", "ActionReportRiskAnal", "RewardRiskAnalysis1",
                "RiskAnalysis1", "Reward / Risk Analysis"),
        planned("ptr-utr", "PTR / UTR Analysis", "ActionReportPTR_UTR", "PTRUTRAnalysis1",
                "radingEfficiency1"),
        planned("breakeven", "Breakeven Analysis", "ActionReportBreakeven", "BreakevenAnalaysis1",
                "Operations1"),
        planned("perf-review", "Daily Performance Review", "ActionReportPerfReview",
                "DailyPerformanceReview1", "radingPerformance1"),
        planned("profitability", "Profitability by Time Period", "ActionReportProfitability",
                "ProfitabilitybyTimePeriod1", "Profitablity1"),
    });
    return catalog;
}

const ReportDefinition* ReportCatalog::find(const QString& name) const
{
    // The first match wins, so if a catalog holds two reports with the same name, the later one is
    // never found.
    for (const ReportDefinition& report : m_reports) {
        if (report.name == name) {
            return &report;
        }
    }
    return nullptr;
}

// Planned reports have actions too, so a lookup by action can return a definition that has no
// computation.
const ReportDefinition* ReportCatalog::findByAction(const QString& action) const
{
    for (const ReportDefinition& report : m_reports) {
        if (report.action == action) {
            return &report;
        }
    }
    return nullptr;
}

// Matches the title exactly, with QString's case-sensitive comparison.
const ReportDefinition* ReportCatalog::findByTitle(const QString& title) const
{
    for (const ReportDefinition& report : m_reports) {
        if (report.title == title) {
            return &report;
        }
    }
    return nullptr;
}

QStringList ReportCatalog::names() const
{
    QStringList out;
    // Lists every report in vector order, planned ones included.
    for (const ReportDefinition& report : m_reports) {
        out << report.name;
    }
    return out;
}

} // namespace olv::reports
