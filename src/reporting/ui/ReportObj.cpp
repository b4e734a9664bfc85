#include "ReportObj.h"

#include "GraphFrm.h"
#include "ReportGroupByPg.h"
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

TReportObj::TReportObj(data::TdmMain& dm, Prompter& prompter)
    : m_dm(dm), m_prompter(prompter), m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{
}

TReportObj::~TReportObj()
{
    // The wizard may still hold a page's panel; give it back before either goes.
    CancelWizard();
}

void TReportObj::setup()
{
    data::BusyScope busy(m_dm);
    Canceled = false;
    Progress = std::make_unique<TfrmProgress>();
    Progress->OnCancel = [this] { CancelReport(); };
    Progress->setFixedHeight(std::max(75, Progress->sizeHint().height()));
    Viewer = std::make_unique<TfrmReport>(m_dm.Settings(), m_prompter);
    Viewer->ReportObj = this;
    Wizard = std::make_unique<TfrmReportWiz>(m_prompter);
    Wizard->OnNext = [this] { return NextPage(); };
    Wizard->OnBack = [this] { PriorPage(); };
    Wizard->OnCancel = [this] { CancelWizard(); };
    SetupPages();
    // The graph window charts the rows of the last run, one field of the graph lists at a time.
    if (!GraphFields.isEmpty()) {
        Viewer->SetGraphOpener([this](TfrmReport& viewer) {
            if (!OutputData) {
                return;
            }
            TfrmGraph graph(*OutputData, GraphFields, GraphCaptions, m_dm.WorkArea(), m_dm.Settings(),
                            m_prompter, &viewer);
            graph.setWindowState(graph.windowState() | Qt::WindowMaximized);
            runDialog(graph);
        });
    }
}

void TReportObj::addPage(const QString& title, std::unique_ptr<TfrmRptWizBasePg> page)
{
    Pages.emplace_back(title, std::move(page));
}

void TReportObj::SetWizardCaption(const QString& caption)
{
    Wizard->setWindowTitle(caption);
}

void TReportObj::placePage(int index)
{
    PageIndex = index;
    const int count = static_cast<int>(Pages.size());
    Wizard->SetLastPage(count == PageIndex + 1);
    CurrentPage = Pages[static_cast<std::size_t>(PageIndex)].second.get();
    Wizard->PlacePanel(CurrentPage->pnlReportWizPanel);
    Wizard->lblPageNum->setText(QStringLiteral("Page %1 of %2").arg(PageIndex + 1).arg(count));
    Wizard->pnlPageTitle->setText(Pages[static_cast<std::size_t>(PageIndex)].first);
}

void TReportObj::UpdateNavButtons()
{
    Wizard->lpsBtnBack->setEnabled(PageIndex > 0);
    Wizard->lpsBtnNext->setEnabled(PageIndex < static_cast<int>(Pages.size()) - 1);
}

void TReportObj::ShowFirstPage()
{
    if (Pages.empty()) {
        return;
    }
    if (CurrentPage) {
        CurrentPage->TakeBackPanel();
    }
    placePage(0);
    UpdateNavButtons();
}

void TReportObj::AdvancePage()
{
    placePage(PageIndex + 1);
}

void TReportObj::PriorPage()
{
    if (!CurrentPage || PageIndex == 0) {
        return;
    }
    CurrentPage->TakeBackPanel();
    placePage(PageIndex - 1);
    UpdateNavButtons();
}

bool TReportObj::NextPage()
{
    bool result = false;
    try {
        if (CurrentPage && CurrentPage->ValidatePage()) {
            if (!Wizard->LastPage()) {
                CurrentPage->TakeBackPanel();
                AdvancePage();
            }
            result = true;
        }
    } catch (...) {
        UpdateNavButtons();
        throw;
    }
    UpdateNavButtons();
    return result;
}

void TReportObj::CancelWizard()
{
    if (CurrentPage) {
        CurrentPage->TakeBackPanel();
    }
}

bool TReportObj::ShowWizard()
{
    return runDialog(*Wizard) != QDialog::Rejected;
}

bool TReportObj::NoTrades()
{
    return m_prompter.message(
               QStringLiteral("The report criteria that you have selected does not contain any "
                              "trades.\n\nWould you like to re-run the report wizard and select new "
                              "report criteria?"),
               PromptIcon::Confirmation, PromptButtons::YesNo) == PromptAnswer::Yes;
}

bool TReportObj::Run()
{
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
        const bool result = QueryTrades() ? (BuildReport(), ShowReport()) : NoTrades();
        Progress->hide();
        return result;
    } catch (...) {
        Progress->hide();
        throw;
    }
}

void RunReportAction(TReportObj& report, Prompter& prompter)
{
    try {
        while (report.Run()) {
        }
    } catch (const EProgressCanceled& canceled) {
        prompter.message(canceled.message(), PromptIcon::Error, PromptButtons::Ok);
    } catch (const std::exception& error) {
        prompter.message(QString::fromUtf8(error.what()), PromptIcon::Error, PromptButtons::Ok);
    }
}

// ---------------------------------------------------------------------------

TComputedReport::TComputedReport(data::TdmMain& dm, Prompter& prompter,
                                 std::unique_ptr<ReportComputation> computation, LayoutMaker layout)
    : TReportObj(dm, prompter), m_computation(std::move(computation)), m_layout(std::move(layout))
{
}

TComputedReport::~TComputedReport()
{
    // The viewer paints from the renderer; let it forget the renderer first.
    if (Viewer) {
        Viewer->SetReport(nullptr);
    }
}

void TComputedReport::addCriteriaPages()
{
    SetWizardCaption(m_computation->title());
    auto search = std::make_unique<TfrmReprtSearchByPg>(m_dm);
    search->lblBusOrg->setText(m_dm.WorkArea() + QStringLiteral(" Business Organization"));
    addPage(QStringLiteral("Report Criteria"), std::move(search));
    auto group = std::make_unique<TfrmReportGroupByPg>();
    group->rgGroup->setVisible(m_computation->definition().offersGrouping);
    addPage(QStringLiteral("Summary Time Period"), std::move(group));
}

TfrmReprtSearchByPg* TComputedReport::SearchPage() const
{
    return Pages.empty() ? nullptr : dynamic_cast<TfrmReprtSearchByPg*>(Pages[0].second.get());
}

TfrmReportGroupByPg* TComputedReport::GroupPage() const
{
    return Pages.size() < 2 ? nullptr : dynamic_cast<TfrmReportGroupByPg*>(Pages[1].second.get());
}

ReportCriteria TComputedReport::Criteria() const
{
    ReportCriteria criteria;
    if (!m_dm.currentWorkArea()) {
        throw std::runtime_error("No Business Organization is current: choose one before running a report.");
    }
    criteria.workArea = *m_dm.currentWorkArea();
    if (const TfrmReprtSearchByPg* search = SearchPage()) {
        search->FillCriteria(criteria);
    }
    if (const TfrmReportGroupByPg* group = GroupPage()) {
        group->FillCriteria(criteria);
    }
    return criteria;
}

ValueStyle TComputedReport::Style() const
{
    ValueStyle style;
    style.negFormat = m_dm.NegFormat == 1 ? 1 : 0;
    style.negColor = m_dm.NegStatColor;
    return style;
}

void TComputedReport::PrepareData()
{
    Progress->show();
    Viewer->SetReport(nullptr);
    m_renderer.reset();
    OutputData = nullptr;
    m_result.reset();
    m_trades.reset();
    m_progress = std::make_unique<ReportProgress>(Progress->callback());
}

bool TComputedReport::QueryTrades()
{
    m_criteria = Criteria();
    m_progress->setStage(1, QStringLiteral("Building Query..."), 100);
    m_description = describeCriteria(m_dm.Connection(), m_criteria);
    m_progress->setPosition(50);
    m_progress->setStatus(QStringLiteral("Fetching Data..."));
    m_trades = queryReportTrades(m_dm.Connection(), m_criteria, m_computation->definition().tradeColumns);
    m_progress->setPosition(100);
    return !m_trades->rows.empty();
}

void TComputedReport::BuildReport()
{
    m_result = m_computation->compute(*m_trades, m_criteria, *m_description, *m_progress);
    m_trades.reset(); // the rows are in the result now; the trades are not needed again
    OutputData = &m_result->main();
}

bool TComputedReport::ShowReport()
{
    data::BusyScope busy(m_dm);
    const ValueStyle style = Style();
    const QString printedOn =
        QStringLiteral("Printed ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    // Pages are laid out on demand, so "building" them is only counting them: the bar
    // goes straight to its end and the viewer opens on the first page.
    m_progress->setStage(4, QStringLiteral("Building Pages... "),
                         static_cast<std::int64_t>(OutputData->rowCount() / 36) + 2);
    m_renderer = std::make_unique<BandRenderer>(
        *OutputData,
        m_layout(*OutputData, *m_description, m_computation->effectiveGroup(m_criteria), style, printedOn),
        style);
    m_progress->setStatus(QStringLiteral("Building Pages... %1").arg(m_renderer->pageCount()));
    Progress->hide();
    Viewer->SetReport(m_renderer.get());
    Viewer->setWindowTitle(m_computation->title());
    Viewer->PrepareShow();
    return runDialog(*Viewer) == QDialog::Accepted;
}

} // namespace olv::reporting::ui
