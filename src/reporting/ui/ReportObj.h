#pragma once

#include "ProgressFrm.h"
#include "ReportFrm.h"
#include "ReportWiz.h"
#include "reporting/BandRenderer.h"
#include "reporting/ReportDefinition.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QDialog;

namespace olv {
class Prompter;
}
namespace olv::data {
class TdmMain;
}

namespace olv::reporting::ui {

class TfrmReprtSearchByPg;
class TfrmReportGroupByPg;
class TfrmReportInputsPg;

/// Runs a modal window to its end and returns its result. The desktop uses exec();
/// tests pass one that shows the window and presses its buttons.
using DialogRunner = std::function<int(QDialog&)>;

/// One report on the desktop, made from its definition: its wizard pages, progress
/// window and viewer, and the order of a run — wizard, preparation, query, computation,
/// display. The pages live as long as the object, so a re-run finds the criteria of the
/// previous run.
///
/// Make one with Create, then call Run until it returns false (RunReportAction does).
/// Errors leave Run as exceptions: EProgressCanceled ("Report Canceled") when the user
/// cancelled the progress window, DatabaseError, export errors; the caller shows their
/// message.
class TReportObj
{
public:
    TReportObj(const ReportDefinition& definition, data::TdmMain& dm, Prompter& prompter);
    virtual ~TReportObj();
    TReportObj(const TReportObj&) = delete;
    TReportObj& operator=(const TReportObj&) = delete;

    /// A report object with its pages set up.
    static std::unique_ptr<TReportObj> Create(const ReportDefinition& definition, data::TdmMain& dm,
                                              Prompter& prompter);

    std::unique_ptr<TfrmReportWiz> Wizard;
    /// Title and page in wizard order; owns the pages.
    std::vector<std::pair<QString, std::unique_ptr<TfrmRptWizBasePg>>> Pages;
    TfrmRptWizBasePg* CurrentPage = nullptr;
    QStringList GraphFields;
    QStringList GraphCaptions;
    std::unique_ptr<TfrmProgress> Progress;
    bool Canceled = false;
    /// The rows of the last run (nullptr before the first computation).
    const ReportDataSet* OutputData = nullptr;
    int PageIndex = 0;
    std::unique_ptr<TfrmReport> Viewer;

    virtual void UpdateNavButtons();
    virtual void ShowFirstPage();
    virtual void PriorPage();
    /// Validates the current page, lets the report check and complete its values (its
    /// leave step), and advances; an error keeps the wizard on the page.
    virtual bool NextPage();
    virtual void CancelWizard();
    virtual bool ShowWizard();
    virtual void CancelReport() { Canceled = true; }
    /// Asks whether to go back to the wizard when nothing matched; true on Yes. A report
    /// with a message of its own shows it and ends.
    virtual bool NoTrades();
    /// One run; true means the caller runs it again (the user pressed Re-run, or asked
    /// for new criteria after an empty result).
    virtual bool Run();

    void SetWizardCaption(const QString& caption);
    /// Shows the next page without validating the current one.
    void AdvancePage();

    /// How the wizard and the viewer are run modally (exec() unless replaced).
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    const ReportDefinition& Definition() const { return m_definition; }
    /// The criteria of the criteria pages and the current work area.
    ReportCriteria Criteria() const;
    /// The values of the report's own pages.
    const ReportInputs& Inputs() const { return m_inputs; }
    TfrmReprtSearchByPg* SearchPage() const;
    TfrmReportGroupByPg* GroupPage() const;
    /// The page of the report's own inputs at wizard position `index`, or nullptr.
    TfrmReportInputsPg* InputsPage(int index) const;
    /// The last run (nullptr before the first query).
    const ReportRun* LastRun() const;
    const ReportResult* Result() const;
    /// The negative style and colour the printed form uses.
    ValueStyle Style() const;

protected:
    virtual void SetupPages();
    virtual bool QueryTrades();
    virtual void PrepareData();
    virtual bool ShowReport();
    virtual void BuildReport();

    int runDialog(QDialog& dialog) { return m_runDialog(dialog); }
    void addPage(const QString& title, std::unique_ptr<TfrmRptWizBasePg> page);

    const ReportDefinition& m_definition;
    data::TdmMain& m_dm;
    Prompter& m_prompter;

private:
    void setup();
    void placePage(int index);
    void refreshInputPages();

    DialogRunner m_runDialog;
    ReportInputs m_inputs;
    std::unique_ptr<ReportPipeline> m_pipeline;
    std::unique_ptr<ReportProgress> m_progress;
    std::unique_ptr<BandRenderer> m_renderer;
};

/// The body of a report action: runs report until Run returns false. An error that
/// leaves Run (a cancelled progress window's "Report Canceled", a database error) ends
/// the action and is shown to the user as an error message.
void RunReportAction(TReportObj& report, Prompter& prompter);

} // namespace olv::reporting::ui
