#pragma once

#include "ReportCriteria.h"
#include "ReportDataSet.h"
#include "ReportInputs.h"
#include "ReportLayout.h"
#include "ReportProgress.h"
#include "ValueFormats.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace olv::data {
class Database;
}

namespace olv::reporting {

/// One page of a report's wizard, in the order the wizard shows them.
struct WizardPage
{
    enum class Kind
    {
        Criteria, ///< which trades: profit center, trade type, symbol, expiry, position, # traded
        Period,   ///< the grouping of the rows (when `groupChoice`) and the first and last trade date
        Inputs,   ///< the report's own inputs
    };
    Kind kind = Kind::Criteria;
    QString title;
    bool groupChoice = true; ///< Period: the grouping is offered; otherwise individual trades apply
    std::vector<ReportInput> inputs;

    /// The trade criteria page, "Report Criteria" in most reports.
    static WizardPage criteria(const QString& title = QStringLiteral("Report Criteria"))
    {
        WizardPage p;
        p.kind = Kind::Criteria;
        p.title = title;
        return p;
    }
    /// The dates page, with or without the choice of grouping.
    static WizardPage period(const QString& title = QStringLiteral("Summary Time Period"),
                             bool groupChoice = true)
    {
        WizardPage p;
        p.kind = Kind::Period;
        p.title = title;
        p.groupChoice = groupChoice;
        return p;
    }
    /// A page of the report's own inputs.
    static WizardPage ofInputs(const QString& title, std::vector<ReportInput> inputs)
    {
        WizardPage p;
        p.kind = Kind::Inputs;
        p.title = title;
        p.inputs = std::move(inputs);
        return p;
    }
};

/// One value the graph window offers: an output field and the caption it is listed under.
struct GraphField
{
    QString field;
    QString caption;
};

/// What one run of a report works on.
struct ReportRequest
{
    const data::Database* db = nullptr;
    ReportCriteria criteria; ///< with the work area
    /// The grouping of the rows: the criteria's where the report offers the choice,
    /// individual trades where it does not.
    GroupBy group = GroupBy::Trades;
    ReportInputs inputs;
    CriteriaDescription description;
    QLocale locale;
    /// The user's negative-number style (0 parentheses, 1 leading minus), for the few
    /// output texts that write an amount themselves ("($ 450)   03/04/2005  to  ...").
    int negFormat = 0;
};

/// The computation of one report. The framework calls query, and compute when query
/// found something; a new object is made for every run.
class ReportComputation
{
public:
    virtual ~ReportComputation() = default;

    /// Reads what the report needs (progress stage 1). False when there is nothing to
    /// report, which asks the user for other criteria. Throws DatabaseError, and
    /// EProgressCanceled when the progress callback asks to stop.
    virtual bool query(const ReportRequest& request, ReportProgress& progress) = 0;
    /// Fills the output datasets, the main one first (stages 2 and 3).
    virtual ReportResult compute(const ReportRequest& request, ReportProgress& progress) = 0;
};

/// The outcome of a run, as the printed layout, the viewer, the graph window and the
/// command line read it.
struct ReportRun
{
    const struct ReportDefinition* definition = nullptr;
    ReportRequest request;
    /// The group index the value formats see: the grouping of the run for a report that
    /// records it, 0 (individual trades) for one that does not.
    GroupBy groupIndex = GroupBy::Trades;
    ReportResult result;
    bool found = false; ///< false: nothing matched, and result holds no rows
};

struct ReportDefinition;

/// What a report's own wizard page sees while it is left: its values, which it may
/// check and complete (ReportInputError refuses the page), the criteria of the
/// criteria pages, and the journal.
struct PageContext
{
    const ReportDefinition& definition;
    int page = 0; ///< index into definition.pages
    ReportInputs& inputs;
    const ReportCriteria& criteria;
    const data::Database& db;
    ReportProgress& progress;
    QLocale locale;
};

/// Everything about one report, in one place: how the command line names it, its
/// title, its desktop action and menu place, its wizard pages and own inputs, its
/// computation, its printed layout and its graph lists. The desktop builds its report
/// object and menu item from it, and the command line its options and run.
///
/// A report file exports a function returning its definition; the catalog lists them.
struct ReportDefinition
{
    QString name;        ///< command-line name ("income", "best-worst")
    QString title;       ///< "Income Statement"
    QString action;      ///< the main window's action ("ActionReportIncome")
    QString menuItem;    ///< the menu item's object name ("IncomeStatement1")
    QString menuGroup;   ///< the Reports submenu it sits in ("Profitablity1"); empty: the Reports menu itself
    QString menuCaption; ///< the menu text; the title when empty
    QString wizardCaption; ///< the wizard's caption; the title when empty
    std::vector<WizardPage> pages;
    std::vector<GraphField> graph;
    QStringList datasets; ///< the output datasets, the main one first ("cdsIncStmt")
    /// Whether the value formats see the run's grouping (see ReportRun::groupIndex).
    bool recordsGroupIndex = true;
    bool viewerReRun = true; ///< the viewer offers Re-run
    /// Without it the report is listed but not built yet.
    std::function<std::unique_ptr<ReportComputation>()> make;
    /// The printed form of a run's result.
    std::function<ReportLayout(const ReportRun&, const ValueStyle&)> layout;
    /// Runs when a wizard page is left with Next or Finish, after the page's own checks,
    /// and on the command line for every page in order before the run.
    std::function<void(PageContext&)> leavePage;
    /// The message when nothing matched. Empty: the question whether to choose other
    /// criteria; otherwise an information with this text that ends the report.
    QString noDataMessage;

    bool available() const { return static_cast<bool>(make); }
    QString menuText() const { return menuCaption.isEmpty() ? title : menuCaption; }
    QString wizardTitle() const { return wizardCaption.isEmpty() ? title : wizardCaption; }
    /// The report takes the criteria pages' trade criteria / date bounds / grouping.
    bool hasCriteria() const;
    bool hasPeriod() const;
    bool offersGrouping() const;
    /// The grouping a run with these criteria uses.
    GroupBy effectiveGroup(const ReportCriteria& criteria) const;
    /// Every input of the report's own pages, in page order.
    std::vector<const ReportInput*> inputs() const;
    const ReportInput* findInput(const QString& field) const;
    QStringList graphFields() const;
    QStringList graphCaptions() const;
};

/// The page header every report starts with: the title, the business organization,
/// `heading` (by default "<grouping> Summary Time Period" where the report offers a
/// grouping, none otherwise; pass an empty non-null text for none) and the criteria
/// lines of the pages the report has (trade criteria, trade dates, grouping).
ReportHeader standardHeader(const ReportRun& run, const QString& heading = QString());

/// The text under every page: "Printed " and the moment in the locale's short form.
QString printedText(const QLocale& locale, const QDateTime& when);

/// One run of a report from the criteria to its pages, shared by the desktop and the
/// command line:
///
///   ReportPipeline p(definition, db, criteria, inputs, locale);
///   if (p.query(progress)) { p.compute(progress); renderer = p.render(style, now); }
///
/// Each step reports to the progress callback, which may cancel (EProgressCanceled).
class ReportPipeline
{
public:
    ReportPipeline(const ReportDefinition& definition, const data::Database& db, ReportCriteria criteria,
                   ReportInputs inputs, const QLocale& locale = QLocale(), int negFormat = 0);
    ~ReportPipeline();
    ReportPipeline(const ReportPipeline&) = delete;
    ReportPipeline& operator=(const ReportPipeline&) = delete;

    const ReportDefinition& definition() const { return m_definition; }
    /// Describes the criteria and reads the data; false when nothing matched.
    bool query(ReportProgress& progress);
    /// Computes the result (after a query that found something).
    void compute(ReportProgress& progress);
    /// query, then compute when something matched.
    const ReportRun& runAll(ReportProgress& progress);
    const ReportRun& run() const { return m_run; }
    /// Moves the result out (for callers that keep only the rows).
    ReportResult takeResult() { return std::move(m_run.result); }
    /// The printed pages of the result, in the user's style, printed at `when`.
    std::unique_ptr<class BandRenderer> render(const ValueStyle& style, const QDateTime& when) const;
    /// The layout alone (for writers that do not paginate).
    ReportLayout layout(const ValueStyle& style, const QDateTime& when) const;

private:
    const ReportDefinition& m_definition;
    std::unique_ptr<ReportComputation> m_computation;
    ReportRun m_run;
};

/// Leaves every page of the definition in order, as the command line does before a run:
/// the criteria page's own check (a "# Traded" number below 1) and the report's
/// leavePage. Throws ReportInputError with the page's message.
void leaveAllPages(const ReportDefinition& definition, ReportInputs& inputs, const ReportCriteria& criteria,
                   const data::Database& db, ReportProgress& progress, const QLocale& locale = QLocale());

/// The criteria page's check: a number traded below 1 when the comparison is on.
void checkCriteria(const ReportCriteria& criteria);

} // namespace olv::reporting
