// The desktop run of a report: wizard navigation and validation, the criteria that
// reach the query, re-run, the no-trades question and cancelling the progress window.
// Windows are never exec()'d: the report's dialog runner shows them and the test
// presses their buttons by name.

#include "reporting/ui/ReportObj.h"

#include "common/ui/LbSpeedButton.h"
#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "reporting/ui/GraphFrm.h"
#include "reporting/ui/ReportGroupByPg.h"
#include "reporting/ui/ReportInputsPg.h"
#include "reporting/ui/ReprtSearchByPg.h"
#include "reports/ReportIncStmt.h"
#include "support/SampleReport.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace olv;
using namespace olv::data;
using namespace olv::reporting;
using namespace olv::reporting::ui;
using olv::test::ScriptedPrompter;
using olv::test::TestJournal;

namespace {

// Two trade types with a symbol each, a profit center offered only in Actual, and
// three trades: ES in March (two) and CL in April.
struct World
{
    // Members are initialised in declaration order, so journal must stay above paths, which reads
    // its path, and above the ids that are made in it.
    TestJournal journal;
    AppPaths paths = AppPaths::forDatabase(journal.path());
    ScriptedPrompter prompter;
    RowId index = journal.tradeType(QStringLiteral("Index"));
    RowId energy = journal.tradeType(QStringLiteral("Energy"));
    RowId es = journal.symbol(QStringLiteral("ES"), index);
    RowId nq = journal.symbol(QStringLiteral("NQ"), index);
    RowId cl = journal.symbol(QStringLiteral("CL"), energy);
    RowId swing = journal.profitCenter(QStringLiteral("Swing"), WorkAreaFlags{true, false, false, false});
    // These are optionals so they can be built in the constructor body, after the settings file
    // exists. Because they are declared after journal, they are destroyed before it, dm first.
    std::optional<AppSettings> settings;
    std::optional<TdmMain> dm;

    World()
    {
        // The trades get their ids in this order. Both March trades are ES, so a by-month run over
        // ES gives one row, and an individual-trades run over everything gives three.
        journal.trade(WorkArea::Actual, QStringLiteral("2026-03-02"), index, es, QStringLiteral("100"));
        journal.trade(WorkArea::Actual, QStringLiteral("2026-03-03"), index, es, QStringLiteral("-50"), 2,
                      QStringLiteral("Sell"));
        journal.trade(WorkArea::Actual, QStringLiteral("2026-04-01"), energy, cl, QStringLiteral("30"));
        // The settings file must hold its database section before settings and dm are built from
        // the same path below.
        QFile file(paths.settings);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("[DATABASE]\nPASSWORD=" + olv::test::testKey + "\n");
        }
        // close flushes the written bytes before AppSettings opens the file.
        file.close();
        settings.emplace(paths.settings);
        dm.emplace(*settings, paths.database);
        // The work area is chosen after opening. Search pages built later read it, as the Practice
        // case in searchPageBoxesMeanAllWhenCleared shows through its label and profit-center
        // list.
        dm->OpenDatabase();
        dm->SetWorkArea(olv::data::WorkArea::Actual);
    }
};

// qFatal aborts the whole test run, so a renamed or missing widget stops here with its name
// instead of failing later through a null pointer.
template <typename T> T* child(QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        qFatal("no widget %s", name);
    }
    return found;
}

void click(QWidget& parent, const char* name)
{
    // This is a real left-button click sent through QTest. As with a user's click, a disabled
    // button ignores it.
    QTest::mouseClick(child<QAbstractButton>(parent, name), Qt::LeftButton);
}

// Runs the report with scripts for the wizard and the viewer. Each script gets the
// shown window; the window's result is what the runner returns.
struct Driver
{
    // The defaults end each window at once: Cancel in the wizard, Close in the viewer. Any other
    // window, such as the graph, is left with the result it already has.
    std::function<void(TfrmReportWiz&)> wizard = [](TfrmReportWiz& w) { click(w, "lpsBtnCancel"); };
    std::function<void(TfrmReport&)> viewer = [](TfrmReport& v) { click(v, "lpsBtnClose"); };
    std::function<void(QDialog&)> other = [](QDialog&) {};
    // These count how often each window was shown, so tests can prove a window was or was not
    // reached.
    int wizardShown = 0;
    int viewerShown = 0;

    void attach(TReportObj& report)
    {
        // This stands in for exec(). The result starts as Rejected, so a window left without an
        // accepting button reports Rejected. The script acts while the window is shown, and its
        // result then goes back to the report.
        report.SetDialogRunner([this](QDialog& dialog) {
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            if (auto* w = qobject_cast<TfrmReportWiz*>(&dialog)) {
                ++wizardShown;
                wizard(*w);
            } else if (auto* v = qobject_cast<TfrmReport*>(&dialog)) {
                ++viewerShown;
                viewer(*v);
            } else {
                other(dialog);
            }
            // Hiding the window keeps later isVisible checks about the report's own state, not
            // about a window the script left open.
            dialog.hide();
            return dialog.result();
        });
    }
};

const ReportDefinition& incomeStatement()
{
    // The definition is built once on first call and returned by reference, so every report in the
    // process uses the same definition object.
    static const ReportDefinition income = reports::incomeStatementReport();
    return income;
}

std::unique_ptr<TReportObj> makeReport(World& world, Driver& driver)
{
    auto report = TReportObj::Create(incomeStatement(), *world.dm, world.prompter);
    // The runner is installed before any Run, so every window the report shows goes through the
    // scripts.
    driver.attach(*report);
    return report;
}

void choose(QComboBox* box, const QString& text)
{
    // On failure, QVERIFY2 returns only from this helper. The failure is recorded, but the caller
    // goes on with the box unchanged.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
}

} // namespace

class ReportObjTest : public QObject
{
    Q_OBJECT

private slots:
    void wizardWalksPagesWithTheirButtons();
    void cancellingTheWizardEndsTheRun_data();
    void cancellingTheWizardEndsTheRun();
    void invalidNumberTradedKeepsThePage();
    void criteriaOfBothPagesReachTheReport();
    void rerunShowsTheWizardWithTheCriteriaKept();
    void noTradesAsksWhetherToRerun_data();
    void noTradesAsksWhetherToRerun();
    void cancelInTheProgressWindowStopsTheReport();
    void symbolListFollowsTheTradeType();
    void searchPageBoxesMeanAllWhenCleared();
    void dateBoundsStartOnTodayWhenNeverSet();
    void aReportsOwnPageIsBuiltFromItsInputs();
};

void ReportObjTest::wizardWalksPagesWithTheirButtons()
{
    World world;
    Driver driver;
    QStringList seen;
    // Records each page's title, page label and button states while walking Next, Back and Next,
    // then finishes so the query runs.
    driver.wizard = [&](TfrmReportWiz& w) {
        // The booleans reach arg as integers, so each state reads 0 or 1.
        auto state = [&w] {
            return QStringLiteral("%1|%2|back=%3 next=%4 finish=%5")
                .arg(child<QLabel>(w, "pnlPageTitle")->text(), child<QLabel>(w, "lblPageNum")->text())
                .arg(w.lpsBtnBack->isEnabled())
                .arg(w.lpsBtnNext->isVisible() && w.lpsBtnNext->isEnabled())
                .arg(w.lpsBtnFinish->isVisible());
        };
        seen << state();
        click(w, "lpsBtnNext");
        seen << state();
        // The group-by page's radio box must be reachable from the wizard window once page 2 has
        // been shown.
        QVERIFY(w.findChild<QGroupBox*>(QStringLiteral("rgGroup")));
        click(w, "lpsBtnBack");
        seen << state();
        QVERIFY(w.findChild<QComboBox*>(QStringLiteral("cboLUSymbol")));
        click(w, "lpsBtnNext");
        click(w, "lpsBtnFinish");
    };
    // The viewer's graph button charts the rows just computed with the report's graph list.
    QStringList graphCriteria;
    // Graph opens the chart window through the same runner, where it lands in driver.other. Close
    // then ends the viewer with a result that makes Run return false.
    driver.viewer = [](TfrmReport& v) {
        click(v, "lpsBtnGraph");
        click(v, "lpsBtnClose");
    };
    driver.other = [&](QDialog& dialog) {
        auto* graph = qobject_cast<TfrmGraph*>(&dialog);
        QVERIFY(graph);
        // Collects every entry of the chart's criteria list so it can be compared with the
        // report's GraphCaptions.
        for (int i = 0; i < graph->cboCriteria->count(); ++i) {
            graphCriteria << graph->cboCriteria->itemText(i);
        }
        QCOMPARE(graph->PageCount(), 1);
        click(*graph, "lpsBtnClose");
    };
    auto report = makeReport(world, driver);
    QCOMPARE(report->Wizard->windowTitle(), QStringLiteral("Income Statement"));
    QCOMPARE(report->SearchPage()->lblBusOrg->text(), QStringLiteral("Actual Business Organization"));
    QCOMPARE(report->GraphCaptions.first(), QStringLiteral("$ P/L"));
    // Run returns true only when Re-Run ends the viewer, as rerunShowsTheWizardWithTheCriteriaKept
    // shows.
    QCOMPARE(report->Run(), false); // the viewer was closed
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("Report Criteria|Page 1 of 2|back=0 next=1 finish=0"),
                       QStringLiteral("Summary Time Period|Page 2 of 2|back=1 next=0 finish=1"),
                       QStringLiteral("Report Criteria|Page 1 of 2|back=0 next=1 finish=0"),
                   }));
    QCOMPARE(driver.viewerShown, 1);
    QVERIFY(report->OutputData);
    // No grouping was chosen, which means individual trades, so the three World trades give three
    // rows.
    QCOMPARE(report->OutputData->rowCount(), std::size_t(3));
    QCOMPARE(graphCriteria, report->GraphCaptions);
    QCOMPARE(graphCriteria.size(), 7);
}

void ReportObjTest::cancellingTheWizardEndsTheRun_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("close box") << true;
}

void ReportObjTest::cancellingTheWizardEndsTheRun()
{
    // Both ways out are taken from page 2, after Next, so the wizard has left its first page
    // before it is cancelled.
    QFETCH(bool, closeBox);
    World world;
    Driver driver;
    driver.wizard = [closeBox](TfrmReportWiz& w) {
        click(w, "lpsBtnNext");
        if (closeBox) {
            w.close();
        } else {
            click(w, "lpsBtnCancel");
        }
    };
    auto report = makeReport(world, driver);
    QCOMPARE(report->Run(), false);
    QCOMPARE(driver.viewerShown, 0);
    // The progress window stays hidden and OutputData stays null, because no query ran.
    QVERIFY(!report->Progress->isVisible());
    QCOMPARE(report->OutputData, nullptr);
    // The page got its panel back and the next run starts on the first page.
    QCOMPARE(report->GroupPage()->pnlReportWizPanel->parentWidget(), report->GroupPage());
    QCOMPARE(report->Run(), false);
    QCOMPARE(report->PageIndex, 1);
}

void ReportObjTest::invalidNumberTradedKeepsThePage()
{
    World world;
    Driver driver;
    QString titleAfter;
    driver.wizard = [&](TfrmReportWiz& w) {
        // A checked # Traded with 0 must be refused on Next. The prompter records the message, and
        // the title read afterwards is still page 1's.
        child<QCheckBox>(w, "cbNumTraded")->setChecked(true);
        child<QSpinBox>(w, "cboNumber")->setValue(0);
        click(w, "lpsBtnNext");
        titleAfter = child<QLabel>(w, "pnlPageTitle")->text();
        click(w, "lpsBtnCancel");
    };
    auto report = makeReport(world, driver);
    QCOMPARE(report->Run(), false);
    QCOMPARE(titleAfter, QStringLiteral("Report Criteria"));
    QCOMPARE(world.prompter.messages(),
             QStringList{QStringLiteral("Number Traded must be greater than zero if # Traded is checked!")});
}

void ReportObjTest::criteriaOfBothPagesReachTheReport()
{
    World world;
    Driver driver;
    driver.wizard = [&](TfrmReportWiz& w) {
        // The trade type is chosen before the symbol because the symbol list holds only the chosen
        // type's symbols. The month takes the short name, since a full name such as March leaves
        // the month unset.
        choose(child<QComboBox>(w, "cboLUProfitCenter"), QStringLiteral("Swing"));
        choose(child<QComboBox>(w, "cboLUTradeType"), QStringLiteral("Index"));
        choose(child<QComboBox>(w, "cboLUSymbol"), QStringLiteral("ES"));
        child<QComboBox>(w, "cboMonth")->setEditText(QStringLiteral("Mar"));
        child<QComboBox>(w, "cboYear")->setEditText(QStringLiteral("2026"));
        choose(child<QComboBox>(w, "cboPosition"), QStringLiteral("Sell"));
        child<QCheckBox>(w, "cbNumTraded")->setChecked(true);
        choose(child<QComboBox>(w, "cboCompare"), QStringLiteral(">"));
        child<QSpinBox>(w, "cboNumber")->setValue(1);
        click(w, "lpsBtnNext");
        // rgGroup3 is the button that yields GroupBy::Month, as the expected criteria below show.
        child<QAbstractButton>(w, "rgGroup3")->click();
        child<QCheckBox>(w, "cbStartTrade")->setChecked(true);
        child<QDateEdit>(w, "dtpStartTrade")->setDate(QDate(2026, 3, 1));
        child<QCheckBox>(w, "cbStopTrade")->setChecked(true);
        child<QDateEdit>(w, "dtpStopTrade")->setDate(QDate(2026, 3, 31));
        click(w, "lpsBtnFinish");
    };
    auto report = makeReport(world, driver);
    report->Run();
    // Every field the two pages fill is compared at once. Actual comes from the work area World
    // set, not from a page.
    ReportCriteria expected;
    expected.workArea = WorkArea::Actual;
    expected.profit_center_id = world.swing;
    expected.trade_type_id = world.index;
    expected.symbol_id = world.es;
    expected.expire_month = 3;
    expected.expire_year = 2026;
    expected.position = QStringLiteral("Sell");
    expected.num_traded = ReportCriteria::NumTraded{CountComparison::Greater, 1};
    expected.start = QDate(2026, 3, 1);
    expected.stop = QDate(2026, 3, 31);
    expected.group = GroupBy::Month;
    QVERIFY(report->Criteria() == expected);
    // No trade is linked to the profit center, so nothing matched and the user was asked.
    QCOMPARE(driver.viewerShown, 0);
    // The single message is the no-trades question. No answer was queued for it.
    QCOMPARE(world.prompter.messages().size(), 1);
}

void ReportObjTest::rerunShowsTheWizardWithTheCriteriaKept()
{
    World world;
    Driver driver;
    driver.wizard = [](TfrmReportWiz& w) {
        choose(child<QComboBox>(w, "cboLUSymbol"), QStringLiteral("ES"));
        click(w, "lpsBtnNext");
        child<QAbstractButton>(w, "rgGroup3")->click();
        click(w, "lpsBtnFinish");
    };
    std::size_t rows = 0;
    // Re-Run ends the viewer and makes Run return true. The row count is read first, from the
    // report the viewer shows.
    driver.viewer = [&](TfrmReport& v) {
        rows = v.ReportObj->OutputData->rowCount();
        click(v, "lpsBtnReRun");
    };
    auto report = makeReport(world, driver);
    QCOMPARE(report->Run(), true);
    QCOMPARE(rows, std::size_t(1)); // ES only, one month

    QString symbolShown;
    QString titleShown;
    // The second Run shows the wizard again on page 1 with ES still chosen. Finishing without
    // touching the group keeps Month.
    driver.wizard = [&](TfrmReportWiz& w) {
        titleShown = child<QLabel>(w, "pnlPageTitle")->text();
        symbolShown = child<QComboBox>(w, "cboLUSymbol")->currentText();
        click(w, "lpsBtnNext");
        click(w, "lpsBtnFinish");
    };
    driver.viewer = [&](TfrmReport& v) {
        rows = v.ReportObj->OutputData->rowCount();
        click(v, "lpsBtnClose");
    };
    // This time Close makes Run return false. One row again shows the kept criteria were used.
    QCOMPARE(report->Run(), false);
    QCOMPARE(titleShown, QStringLiteral("Report Criteria"));
    QCOMPARE(symbolShown, QStringLiteral("ES"));
    QCOMPARE(report->Criteria().group, GroupBy::Month);
    QCOMPARE(rows, std::size_t(1));
}

void ReportObjTest::noTradesAsksWhetherToRerun_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("again");
    QTest::newRow("Yes runs the wizard again") << PromptAnswer::Yes << true;
    QTest::newRow("No ends the report") << PromptAnswer::No << false;
}

void ReportObjTest::noTradesAsksWhetherToRerun()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, again);
    World world;
    Driver driver;
    driver.wizard = [](TfrmReportWiz& w) {
        choose(child<QComboBox>(w, "cboLUSymbol"), QStringLiteral("NQ")); // never traded
        click(w, "lpsBtnNext");
        click(w, "lpsBtnFinish");
    };
    // The answer must be queued before Run, because the prompter uses it when the no-trades
    // question is asked. Yes makes Run return true, No makes it false, and neither shows the
    // viewer.
    world.prompter.answers.enqueue(answer);
    auto report = makeReport(world, driver);
    QCOMPARE(report->Run(), again);
    QCOMPARE(driver.viewerShown, 0);
    QCOMPARE(world.prompter.prompts.size(), 1);
    // The question offers only Yes and No.
    QCOMPARE(world.prompter.prompts.first().buttons, PromptButtons::YesNo);
    QCOMPARE(
        world.prompter.prompts.first().text,
        QStringLiteral("The report criteria that you have selected does not contain any trades.\n\nWould you "
                       "like to re-run the report wizard and select new report criteria?"));
    QVERIFY(!report->Progress->isVisible());
}

void ReportObjTest::cancelInTheProgressWindowStopsTheReport()
{
    World world;
    Driver driver;
    driver.wizard = [](TfrmReportWiz& w) {
        click(w, "lpsBtnNext");
        click(w, "lpsBtnFinish");
    };
    auto report = makeReport(world, driver);
    QStringList statuses;
    // Progress is the context object of the connection. Pressing Cancel on the Summarizing status
    // must stop the run by throwing EProgressCanceled out of Run, so QFAIL is reached only if Run
    // returns.
    QObject::connect(report->Progress.get(), &TfrmProgress::StatusShown, report->Progress.get(),
                     [&](const QString& text) {
                         statuses << text;
                         if (text == QLatin1String("Summarizing Data...")) {
                             QVERIFY(report->Progress->isVisible());
                             click(*report->Progress, "lpsBtnCancel");
                         }
                     });
    try {
        report->Run();
        QFAIL("the run went on after Cancel");
    } catch (const EProgressCanceled& canceled) {
        QCOMPARE(canceled.message(), QStringLiteral("Report Canceled"));
    }
    // After the throw, the report is marked Canceled, the progress window is hidden and BusyCount
    // is back to 0, so the busy state was released on the way out.
    QVERIFY(report->Canceled);
    QCOMPARE(driver.viewerShown, 0);
    QVERIFY(!report->Progress->isVisible());
    QCOMPARE(world.dm->BusyCount, 0);
    QCOMPARE(statuses.first(), QStringLiteral("Building Query..."));
    QCOMPARE(statuses.last(), QStringLiteral("Summarizing Data..."));

    // The next run starts afresh: the earlier Cancel does not stop it.
    QObject::disconnect(report->Progress.get(), &TfrmProgress::StatusShown, nullptr, nullptr);
    // With every StatusShown slot disconnected, the run goes to the end. The default viewer script
    // shows the viewer once and makes Run return false.
    QCOMPARE(report->Run(), false);
    QCOMPARE(driver.viewerShown, 1);

    // The report action shows the cancel as an error message and ends.
    QObject::connect(report->Progress.get(), &TfrmProgress::StatusShown, report->Progress.get(),
                     [&](const QString&) { report->Progress->lpsBtnCancel->click(); });
    // Cancel is pressed on the first status. RunReportAction turns the cancel into one error
    // message, and the viewer count stays at 1.
    RunReportAction(*report, world.prompter);
    QCOMPARE(world.prompter.messages(), QStringList{QStringLiteral("Report Canceled")});
    QCOMPARE(world.prompter.prompts.last().icon, PromptIcon::Error);
    QCOMPARE(driver.viewerShown, 1);
}

void ReportObjTest::symbolListFollowsTheTradeType()
{
    World world;
    // The page is built on its own, outside any wizard, from the data module set to Actual.
    TfrmReprtSearchByPg page(*world.dm);
    auto symbols = [&page] {
        QStringList texts;
        // Entry 0 is the empty entry, so the symbol names are read from index 1.
        for (int i = 1; i < page.cboLUSymbol->count(); ++i) {
            texts << page.cboLUSymbol->itemText(i);
        }
        return texts;
    };
    QCOMPARE(symbols(), (QStringList{"ES", "NQ", "CL"}));
    choose(page.cboLUTradeType, QStringLiteral("Index"));
    QCOMPARE(symbols(), (QStringList{"ES", "NQ"}));
    // NQ is chosen and then Energy, which has only CL, so the chosen NQ is dropped and the box is
    // left empty.
    choose(page.cboLUSymbol, QStringLiteral("NQ"));
    choose(page.cboLUTradeType, QStringLiteral("Energy"));
    QCOMPARE(symbols(), QStringList{"CL"});
    QCOMPARE(page.cboLUSymbol->currentText(), QString());
    // Index 0 of the trade type box is its empty entry. The full symbol list returns, and
    // FillCriteria sets neither id.
    page.cboLUTradeType->setCurrentIndex(0);
    QCOMPARE(symbols(), (QStringList{"ES", "NQ", "CL"}));
    ReportCriteria criteria;
    page.FillCriteria(criteria);
    QVERIFY(!criteria.symbol_id && !criteria.trade_type_id);
}

void ReportObjTest::searchPageBoxesMeanAllWhenCleared()
{
    World world;
    {
        TfrmReprtSearchByPg page(*world.dm);
        // Each box is given text it cannot read, and # Traded is set to "<> 7" and then unchecked.
        // None of it may reach the criteria.
        page.cboMonth->setEditText(QStringLiteral("March")); // not a short month name
        page.cboYear->setEditText(QStringLiteral("next"));
        page.cbNumTraded->setChecked(true);
        page.cboNumber->setValue(7);
        choose(page.cboCompare, QStringLiteral("<>"));
        page.cbNumTraded->setChecked(false);
        ReportCriteria criteria;
        page.FillCriteria(criteria);
        QVERIFY(!criteria.expire_month && !criteria.expire_year && !criteria.num_traded);
        QVERIFY(page.pnlNumTraded->isHidden());
        // Checking again starts from "= 1", not from what was there before.
        page.cbNumTraded->setChecked(true);
        page.FillCriteria(criteria);
        QVERIFY(criteria.num_traded == (ReportCriteria::NumTraded{CountComparison::Equal, 1}));
        QCOMPARE(page.cboLUProfitCenter->count(), 2); // empty entry and Swing
    }
    // Changing the work area before a new page is built changes both its label and the profit
    // centers it offers.
    world.dm->SetWorkArea(olv::data::WorkArea::Practice);
    TfrmReprtSearchByPg practice(*world.dm);
    QCOMPARE(practice.cboLUProfitCenter->count(), 1); // Swing is not offered in Practice
    QCOMPARE(practice.lblBusOrg->text(), QStringLiteral("Practice Business Organization"));
}

void ReportObjTest::dateBoundsStartOnTodayWhenNeverSet()
{
    // No World or database is needed: the group-by page is built with no data module.
    TfrmReportGroupByPg page;
    // Checking a bound that was never set fills it with today and shows its panel. A date set
    // before checking is kept instead.
    page.cbStartTrade->setChecked(true);
    QCOMPARE(page.dtpStartTrade->date(), QDate::currentDate());
    QVERIFY(!page.pnlStartTrade->isHidden());
    page.dtpStopTrade->setDate(QDate(2020, 5, 1));
    page.cbStopTrade->setChecked(true);
    QCOMPARE(page.dtpStopTrade->date(), QDate(2020, 5, 1)); // a chosen date stays
    // An unchecked bound yields no date even though its editor still holds one. Left untouched,
    // the grouping is individual trades.
    page.cbStartTrade->setChecked(false);
    ReportCriteria criteria;
    page.FillCriteria(criteria);
    QVERIFY(!criteria.start);
    QCOMPARE(criteria.stop, std::optional<QDate>(QDate(2020, 5, 1)));
    QCOMPARE(criteria.group, GroupBy::Trades);
}

// A report defined in the tests: its own page is made from its inputs, a required value
// keeps the page, the report's leave step fills the computed value, and the run reads
// what the page held.
void ReportObjTest::aReportsOwnPageIsBuiltFromItsInputs()
{
    World world;
    Driver driver;
    QStringList seen;
    driver.wizard = [&](TfrmReportWiz& w) {
        // Page 1 is left at once. Page 2 is this report's dates page, on which the group choice
        // must be hidden.
        click(w, "lpsBtnNext");
        seen << child<QLabel>(w, "pnlPageTitle")->text();
        QVERIFY(!child<QGroupBox>(w, "rgGroup")->isVisible());
        click(w, "lpsBtnNext");
        seen << child<QLabel>(w, "pnlPageTitle")->text();
        // Finish with the required minimum still empty is refused: one message is recorded and the
        // wizard stays shown.
        click(w, "lpsBtnFinish"); // no minimum yet: refused
        QVERIFY(w.isVisible());
        auto* minimum = child<QLineEdit>(w, "edtMinimum");
        // Typing "-25.5" keeps only "25.5", so the field accepts no sign.
        QTest::keyClicks(minimum, "-25.5");
        QCOMPARE(minimum->text(), QStringLiteral("25.5")); // no sign
        // The accepted Finish runs the report's leave step, which fills the read-only doubled
        // field: 25.5 times 2 is shown as 51 in the current locale with two decimals.
        click(w, "lpsBtnFinish");
        seen << child<QLineEdit>(w, "edtDoubled")->text();
    };
    const reporting::ReportDefinition sample = test::sampleReport();
    auto report = TReportObj::Create(sample, *world.dm, world.prompter);
    driver.attach(*report);
    // There are three pages: the dates page, the minimum page and, at index 2, the page holding
    // the read-only doubled field.
    QCOMPARE(report->Pages.size(), std::size_t(3));
    QVERIFY(child<QLineEdit>(*report->InputsPage(2), "edtDoubled")->isReadOnly());
    QCOMPARE(report->Run(), false);
    QCOMPARE(seen, QStringList({"Trade Dates", "Minimum", QLocale().toString(51.0, 'f', 2)}));
    QCOMPARE(world.prompter.messages(), QStringList{"Minimum Profit is required!"});
    // The run reads the minimum from the page as a currency amount, and the output counts and sums
    // only trades that reach it.
    QCOMPARE(report->Inputs().amount("minimum"), Currency::parse("25.5"));
    // Trades of 100 and 30 reach 25.50; the loss does not.
    QCOMPARE(report->OutputData->at(u"num_trades").integer(0), 2);
    QCOMPARE(report->OutputData->at(u"dol_PL").integer(0), 130);
}

QTEST_MAIN(ReportObjTest)
#include "ReportObjTest.moc"
