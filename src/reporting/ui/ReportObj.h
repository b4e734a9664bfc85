#pragma once

#include "ProgressFrm.h"
#include "ReportFrm.h"
#include "ReportWiz.h"
#include "reporting/BandRenderer.h"
#include "reporting/ReportComputation.h"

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

/// Runs a modal window to its end and returns its result. The desktop uses exec();
/// tests pass one that shows the window and presses its buttons.
using DialogRunner = std::function<int(QDialog&)>;

/// One report on the desktop: its wizard pages, progress window and viewer, and the
/// order of a run — wizard, preparation, trade query, computation, display. The pages
/// live as long as the object, so a re-run finds the criteria of the previous run.
///
/// Make one with CreateReport (which calls SetupPages once the object is complete),
/// then call Run until it returns false. Errors leave Run as exceptions:
/// EProgressCanceled ("Report Canceled") when the user cancelled the progress window,
/// DatabaseError, export errors; the caller shows their message.
class TReportObj
{
public:
    TReportObj(data::TdmMain& dm, Prompter& prompter);
    virtual ~TReportObj();
    TReportObj(const TReportObj&) = delete;
    TReportObj& operator=(const TReportObj&) = delete;

    template <typename Report, typename... Args> static std::unique_ptr<Report> CreateReport(Args&&... args)
    {
        auto report = std::make_unique<Report>(std::forward<Args>(args)...);
        static_cast<TReportObj&>(*report).setup();
        return report;
    }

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
    virtual bool NextPage();
    virtual void CancelWizard();
    virtual bool ShowWizard();
    virtual void CancelReport() { Canceled = true; }
    /// Asks whether to go back to the wizard when nothing matched; true on Yes.
    virtual bool NoTrades();
    /// One run; true means the caller runs it again (the user pressed Re-run, or asked
    /// for new criteria after an empty result).
    virtual bool Run();

    void SetWizardCaption(const QString& caption);
    /// Shows the next page without validating the current one.
    void AdvancePage();

    /// How the wizard and the viewer are run modally (exec() unless replaced).
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

protected:
    virtual void SetupPages() = 0;
    virtual bool QueryTrades() = 0;
    virtual void PrepareData() = 0;
    virtual bool ShowReport() = 0;
    virtual void BuildReport() = 0;

    int runDialog(QDialog& dialog) { return m_runDialog(dialog); }
    void addPage(const QString& title, std::unique_ptr<TfrmRptWizBasePg> page);

    data::TdmMain& m_dm;
    Prompter& m_prompter;

private:
    void setup();
    void placePage(int index);

    DialogRunner m_runDialog;
};

/// The body of a report action: runs report until Run returns false. An error that
/// leaves Run (a cancelled progress window's "Report Canceled", a database error) ends
/// the action and is shown to the user as an error message.
void RunReportAction(TReportObj& report, Prompter& prompter);

/// A report whose rows come from a ReportComputation over the report trade query and
/// whose printed form is a ReportLayout: the two common criteria pages, the query with
/// its progress stages, the computation, and the band renderer in the viewer. A report
/// class only says which computation and layout it uses (and its graph lists).
class TComputedReport : public TReportObj
{
public:
    using LayoutMaker = std::function<ReportLayout(const ReportDataSet&, const CriteriaDescription&, GroupBy,
                                                   const ValueStyle&, const QString&)>;

    TComputedReport(data::TdmMain& dm, Prompter& prompter, std::unique_ptr<ReportComputation> computation,
                    LayoutMaker layout);
    ~TComputedReport() override;

    /// The criteria of the two pages and the current work area.
    ReportCriteria Criteria() const;
    TfrmReprtSearchByPg* SearchPage() const;
    TfrmReportGroupByPg* GroupPage() const;
    const ReportResult* Result() const { return m_result ? &*m_result : nullptr; }
    /// The negative style and colour the printed form uses.
    ValueStyle Style() const;

protected:
    /// Adds the search-by page ("Report Criteria") and the group-by page ("Summary Time
    /// Period"), hiding the group choice when the computation does not offer one.
    void addCriteriaPages();
    bool QueryTrades() override;
    void PrepareData() override;
    void BuildReport() override;
    bool ShowReport() override;

private:
    std::unique_ptr<ReportComputation> m_computation;
    LayoutMaker m_layout;
    ReportCriteria m_criteria;
    std::optional<CriteriaDescription> m_description;
    std::optional<ReportTrades> m_trades;
    std::optional<ReportResult> m_result;
    std::unique_ptr<ReportProgress> m_progress;
    std::unique_ptr<BandRenderer> m_renderer;
};

} // namespace olv::reporting::ui
