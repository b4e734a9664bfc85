/*
 * Drives one report from its definition. setup builds the progress window, viewer and wizard and
 * points their callbacks back at this object, and SetupPages turns the definition's page list into
 * wizard pages that this object owns. Run shows the wizard from its first page, then clears the
 * previous run, builds a ReportPipeline from the pages' criteria, queries and computes it, renders
 * it and shows the viewer modally. RunReportAction repeats Run while it returns true and shows any
 * escaping std::exception as an error. Page navigation keeps PageIndex and CurrentPage in step,
 * and the wizard holds one page's panel at a time.
 */
#include "ReportObj.h"

#include "GraphFrm.h"
#include "ReportGroupByPg.h"
#include "ReportInputsPg.h"
#include "ReprtSearchByPg.h"
#include "common/Prompter.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/WorkArea.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

namespace olv::reporting::ui {

// The default runner shows each window with exec(); SetDialogRunner replaces it, and the wizard,
// viewer and graph windows are all run through runDialog.
TReportObj::TReportObj(const ReportDefinition& definition, data::TdmMain& dm, Prompter& prompter)
    : m_definition(definition), m_dm(dm), m_prompter(prompter),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{
}

std::unique_ptr<TReportObj> TReportObj::Create(const ReportDefinition& definition, data::TdmMain& dm,
                                               Prompter& prompter)
{
    auto report = std::make_unique<TReportObj>(definition, dm, prompter);
    // setup runs only after construction has finished, because the lambdas it hands to the windows
    // capture this.
    report->setup();
    return report;
}

TReportObj::~TReportObj()
{
    // The wizard may still hold a page's panel; give it back before either goes. The
    // viewer paints from the renderer; let it forget the renderer first.
    CancelWizard();
    // Viewer stays null when the object was made without Create, since only setup creates it.
    if (Viewer) {
        Viewer->SetReport(nullptr);
    }
}

void TReportObj::setup()
{
    data::BusyScope busy(m_dm);
    Canceled = false;
    Progress = std::make_unique<TfrmProgress>();
    // Cancelling the progress window only sets the Canceled flag here.
    Progress->OnCancel = [this] { CancelReport(); };
    // The height is the larger of 75 and the size hint. A hint of 60 gives 75, and a hint of 90
    // gives 90.
    Progress->setFixedHeight(std::max(75, Progress->sizeHint().height()));
    Viewer = std::make_unique<TfrmReport>(m_dm.Settings(), m_prompter);
    // This is a non-owning back pointer from the viewer to this object.
    Viewer->ReportObj = this;
    Wizard = std::make_unique<TfrmReportWiz>(m_prompter);
    Wizard->OnNext = [this] { return NextPage(); };
    Wizard->OnBack = [this] { PriorPage(); };
    Wizard->OnCancel = [this] { CancelWizard(); };
    Viewer->lpsBtnReRun->setVisible(m_definition.viewerReRun);
    // SetupPages must come before the graph check, because it is what fills GraphFields.
    SetupPages();
    // The graph window charts the rows of the last run, one field of the graph lists at a time.
    if (!GraphFields.isEmpty()) {
        Viewer->SetGraphOpener([this](TfrmReport& viewer) {
            // The opener does nothing until a run has computed OutputData, and PrepareData sets it
            // back to null at the start of every run.
            if (!OutputData) {
                return;
            }
            // The graph dialog lives on the stack with the viewer as its parent, so it is gone
            // once runDialog returns.
            TfrmGraph graph(*OutputData, GraphFields, GraphCaptions, m_dm.WorkArea(), m_dm.Settings(),
                            m_prompter, &viewer);
            graph.setWindowState(graph.windowState() | Qt::WindowMaximized);
            runDialog(graph);
        });
    }
}

void TReportObj::addPage(const QString& title, std::unique_ptr<TfrmRptWizBasePg> page)
{
    // Pages are appended in wizard order, each title paired with its page.
    Pages.emplace_back(title, std::move(page));
}

void TReportObj::SetWizardCaption(const QString& caption)
{
    Wizard->setWindowTitle(caption);
}

void TReportObj::placePage(int index)
{
    // index must be a valid position in Pages. PageIndex is set first because the last-page flag
    // and the label derive from it: with 3 pages and index 2, Finish replaces Next and the label
    // reads "Page 3 of 3".
    PageIndex = index;
    const int count = static_cast<int>(Pages.size());
    Wizard->SetLastPage(count == PageIndex + 1);
    CurrentPage = Pages[static_cast<std::size_t>(PageIndex)].second.get();
    // Callers must already have taken back the previous page's panel, because this only lends the
    // new one.
    Wizard->PlacePanel(CurrentPage->pnlReportWizPanel);
    Wizard->lblPageNum->setText(QStringLiteral("Page %1 of %2").arg(PageIndex + 1).arg(count));
    Wizard->pnlPageTitle->setText(Pages[static_cast<std::size_t>(PageIndex)].first);
}

void TReportObj::UpdateNavButtons()
{
    // Back is enabled above the first page and Next below the last, so a one-page wizard has both
    // disabled.
    Wizard->lpsBtnBack->setEnabled(PageIndex > 0);
    Wizard->lpsBtnNext->setEnabled(PageIndex < static_cast<int>(Pages.size()) - 1);
}

void TReportObj::ShowFirstPage()
{
    if (Pages.empty()) {
        return;
    }
    // A page left current by an earlier run may still be lending its panel, so it is taken back
    // before page 0 is placed.
    if (CurrentPage) {
        CurrentPage->TakeBackPanel();
    }
    placePage(0);
    UpdateNavButtons();
}

void TReportObj::AdvancePage()
{
    // There is no validation or panel take-back here, so NextPage takes back the panel before
    // calling this. PageIndex must not already be the last.
    placePage(PageIndex + 1);
}

void TReportObj::PriorPage()
{
    // This does nothing before any page is placed, or on the first page.
    if (!CurrentPage || PageIndex == 0) {
        return;
    }
    CurrentPage->TakeBackPanel();
    placePage(PageIndex - 1);
    UpdateNavButtons();
}

bool TReportObj::NextPage()
{
    // The result stays false when there is no current page or ValidatePage returns false.
    // ValidatePage may also throw EPageInvalid, which the wizard shows.
    bool result = false;
    try {
        if (CurrentPage && CurrentPage->ValidatePage()) {
            if (m_definition.leavePage) {
                // The report checks the page's values and works out what the later pages
                // show (it may read the journal, so the progress window shows meanwhile).
                for (const auto& page : Pages) {
                    // Every inputs page commits, not only the current one, before the criteria are
                    // read for the leave step.
                    if (auto* inputs = dynamic_cast<TfrmReportInputsPg*>(page.second.get())) {
                        inputs->Commit();
                    }
                }
                const ReportCriteria criteria = Criteria();
                ReportProgress progress(Progress->callback());
                PageContext context{m_definition,      PageIndex, m_inputs, criteria,
                                    m_dm.Connection(), progress,  QLocale()};
                // The progress window is reset before each leave step, since that step reports
                // through it.
                Progress->Reset();
                try {
                    m_definition.leavePage(context);
                } catch (const ReportInputError& error) {
                    Progress->hide();
                    refreshInputPages();
                    throw EPageInvalid(error.message());
                } catch (...) {
                    Progress->hide();
                    throw;
                }
                Progress->hide();
                refreshInputPages();
            }
            // On the last page nothing advances, and the true result lets Finish accept the
            // dialog.
            if (!Wizard->LastPage()) {
                CurrentPage->TakeBackPanel();
                AdvancePage();
            }
            result = true;
        }
    } catch (...) {
        // The buttons are refreshed on every exit, whether or not an exception is thrown.
        UpdateNavButtons();
        throw;
    }
    UpdateNavButtons();
    return result;
}

void TReportObj::CancelWizard()
{
    // This also runs from the destructor and after the wizard closes in Run, so it must tolerate a
    // panel that has already been returned.
    if (CurrentPage) {
        CurrentPage->TakeBackPanel();
    }
}

bool TReportObj::ShowWizard()
{
    // Any result other than Rejected counts as going on with the run.
    return runDialog(*Wizard) != QDialog::Rejected;
}

void TReportObj::refreshInputPages()
{
    for (const auto& page : Pages) {
        if (auto* inputs = dynamic_cast<TfrmReportInputsPg*>(page.second.get())) {
            inputs->Refresh();
        }
    }
}

bool TReportObj::NoTrades()
{
    // The definition's own message ends the action: false stops the Run loop. Otherwise only a Yes
    // answer returns true, which reruns the wizard.
    if (!m_definition.noDataMessage.isEmpty()) {
        m_prompter.message(m_definition.noDataMessage, PromptIcon::Information, PromptButtons::Ok);
        return false;
    }
    return m_prompter.message(
               QStringLiteral("The report criteria that you have selected does not contain any "
                              "trades.\n\nWould you like to re-run the report wizard and select new "
                              "report criteria?"),
               PromptIcon::Confirmation, PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool TReportObj::Run()
{
    // With no pages, ShowFirstPage returns early and the wizard is skipped entirely.
    ShowFirstPage();
    if (!Pages.empty() && !ShowWizard()) {
        return false;
    }
    // The wizard's panel is handed back so that the pages keep their controls between runs.
    CancelWizard();
    data::BusyScope busy(m_dm);
    Canceled = false;
    Progress->Reset();
    try {
        PrepareData();
        // An empty query goes to NoTrades. Otherwise BuildReport runs and the comma operator makes
        // ShowReport's answer the result.
        const bool result = QueryTrades() ? (BuildReport(), ShowReport()) : NoTrades();
        Progress->hide();
        return result;
    } catch (...) {
        // The progress window is hidden on the error path as well.
        Progress->hide();
        throw;
    }
}

void RunReportAction(TReportObj& report, Prompter& prompter)
{
    try {
        // Each true return starts another run on the same pages, which keep their values.
        while (report.Run()) {
        }
    } catch (const EProgressCanceled& canceled) {
        // A cancelled run and any std::exception both end the loop with an error message, and
        // other exception types propagate.
        prompter.message(canceled.message(), PromptIcon::Error, PromptButtons::Ok);
    } catch (const std::exception& error) {
        prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
    }
}

// ---------------------------------------------------------------------------
// The run, driven by the report's definition

void TReportObj::SetupPages()
{
    // The graph lists are read here, and setup checks GraphFields after this returns.
    GraphFields = m_definition.graphFields();
    GraphCaptions = m_definition.graphCaptions();
    SetWizardCaption(m_definition.wizardTitle());
    for (const WizardPage& page : m_definition.pages) {
        switch (page.kind) {
        case WizardPage::Kind::Criteria: {
            auto search = std::make_unique<TfrmReprtSearchByPg>(m_dm);
            search->lblBusOrg->setText(m_dm.WorkArea() + QStringLiteral(" Business Organization"));
            addPage(page.title, std::move(search));
            break;
        }
        case WizardPage::Kind::Period: {
            auto group = std::make_unique<TfrmReportGroupByPg>();
            group->rgGroup->setVisible(page.groupChoice);
            addPage(page.title, std::move(group));
            break;
        }
        case WizardPage::Kind::Inputs:
            addPage(page.title,
                    std::make_unique<TfrmReportInputsPg>(m_dm, page.inputs, m_inputs, Style().negColor));
            break;
        }
    }
}

TfrmReprtSearchByPg* TReportObj::SearchPage() const
{
    // This returns the first criteria page in wizard order, or nullptr, so a definition with
    // several uses only the first.
    for (const auto& page : Pages) {
        if (auto* search = dynamic_cast<TfrmReprtSearchByPg*>(page.second.get())) {
            return search;
        }
    }
    return nullptr;
}

TfrmReportGroupByPg* TReportObj::GroupPage() const
{
    for (const auto& page : Pages) {
        if (auto* group = dynamic_cast<TfrmReportGroupByPg*>(page.second.get())) {
            return group;
        }
    }
    return nullptr;
}

TfrmReportInputsPg* TReportObj::InputsPage(int index) const
{
    if (index < 0 || index >= static_cast<int>(Pages.size())) {
        return nullptr;
    }
    // A page of another kind at a valid index also yields nullptr.
    return dynamic_cast<TfrmReportInputsPg*>(Pages[static_cast<std::size_t>(index)].second.get());
}

ReportCriteria TReportObj::Criteria() const
{
    ReportCriteria criteria;
    // Without a current work area there are no criteria. This throws, both from NextPage's leave
    // step and from QueryTrades.
    if (!m_dm.currentWorkArea()) {
        throw std::runtime_error("No Business Organization is current: choose one before running a report.");
    }
    criteria.workArea = *m_dm.currentWorkArea();
    // A missing page leaves its criteria members as ReportCriteria default-constructs them.
    if (const TfrmReprtSearchByPg* search = SearchPage()) {
        search->FillCriteria(criteria);
    }
    if (const TfrmReportGroupByPg* group = GroupPage()) {
        group->FillCriteria(criteria);
    }
    return criteria;
}

const ReportRun* TReportObj::LastRun() const
{
    // This is non-null once QueryTrades has built the pipeline, even when the query found nothing.
    return m_pipeline ? &m_pipeline->run() : nullptr;
}

const ReportResult* TReportObj::Result() const
{
    // Both pointers are needed, so a result appears only after BuildReport.
    return OutputData && m_pipeline ? &m_pipeline->run().result : nullptr;
}

ValueStyle TReportObj::Style() const
{
    return ValueStyle::of(m_dm.NegFormat, m_dm.NegStatColor);
}

void TReportObj::PrepareData()
{
    Progress->show();
    // The viewer forgets the renderer before it is destroyed, and OutputData is cleared before the
    // pipeline it points into goes.
    Viewer->SetReport(nullptr);
    m_renderer.reset();
    OutputData = nullptr;
    m_pipeline.reset();
    // The progress wrapper is recreated each run around the progress window's callback, and the
    // pipeline steps report through it.
    m_progress = std::make_unique<ReportProgress>(Progress->callback());
}

bool TReportObj::QueryTrades()
{
    // The pipeline takes fresh criteria from the pages, so Criteria's exception can leave Run from
    // here.
    m_pipeline = std::make_unique<ReportPipeline>(m_definition, m_dm.Connection(), Criteria(), m_inputs,
                                                  QLocale(), m_dm.NegFormat);
    return m_pipeline->query(*m_progress);
}

void TReportObj::BuildReport()
{
    m_pipeline->compute(*m_progress);
    // OutputData points into the pipeline's result and stays valid until the next PrepareData.
    OutputData = &m_pipeline->run().result.main();
}

bool TReportObj::ShowReport()
{
    data::BusyScope busy(m_dm);
    // Pages are laid out on demand, so "building" them is only counting them: the bar
    // goes straight to its end and the viewer opens on the first page.
    m_progress->setStage(4, QStringLiteral("Building Pages... "),
                         static_cast<std::int64_t>(OutputData->rowCount() / 36) + 2);
    // The renderer is owned here, and the viewer only receives a raw pointer to it.
    m_renderer = m_pipeline->render(Style(), QDateTime::currentDateTime());
    m_progress->setStatus(QStringLiteral("Building Pages... %1").arg(m_renderer->pageCount()));
    Progress->hide();
    Viewer->SetReport(m_renderer.get());
    Viewer->setWindowTitle(m_definition.title);
    Viewer->PrepareShow();
    // Only Accepted returns true, which sends RunReportAction round again.
    return runDialog(*Viewer) == QDialog::Accepted;
}

} // namespace olv::reporting::ui
