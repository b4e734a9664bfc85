/*
 * Exercises the main window that hosts child windows in a sliding panel: work-area switching
 * through buttons, actions and menu items, opening, replacing and closing children, the exit
 * question, report actions built from the catalog, backup, calculator, help links, Enter as Tab,
 * and the about and disclaimer dialogs. Each test builds a MainFixture, which opens the fixture's
 * journal (one practice trade), attaches the data module to a shown main window and turns sliding
 * off so geometry and visibility can be checked at once. A ScriptedPrompter answers every
 * question, file choice and launch: tests queue answers or files before acting, then read what was
 * asked from its prompts list.
 */
#include "app/MainFrm.h"

#include "AppFixture.h"
#include "app/AboutFrm.h"
#include "app/ChildWindows.h"
#include "app/DisclaimerFrm.h"
#include "common/ui/ChildForm.h"
#include "common/ui/LbSpeedButton.h"
#include "data/MainDM.h"
#include "data/global.h"
#include "support/SampleReport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QVBoxLayout>

using namespace olv;
using namespace olv::app;
using olv::test::AppFixture;
using ui::ChildForm;
using ui::TLbSpeedButton;

namespace {

// A hosted window whose close question the test answers.
class TestChild : public ChildForm
{
public:
    // Returned by FormCloseQuery; false makes the main window keep this child shown, both when
    // another window is opened and when the program closes.
    bool allowClose = true;
    // Counts close questions, so a test can check the main window asked this child exactly once.
    int asked = 0;
    // Two editors in tab order, used by enterMovesLikeTab to see Return and Shift+Return move
    // focus between them.
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;

    explicit TestChild(QWidget* owner) : ChildForm(owner)
    {
        // Everything goes on pnlClient, because that panel is what the main window moves into
        // pnlSlide and makes its ActivePanel.
        auto* layout = new QVBoxLayout(pnlClient());
        first = new QLineEdit(pnlClient());
        second = new QLineEdit(pnlClient());
        layout->addWidget(first);
        layout->addWidget(second);
    }

protected:
    // The main window's close question for this child, answered from allowClose and counted in
    // asked.
    bool FormCloseQuery() override
    {
        ++asked;
        return allowClose;
    }
};

// Receives the data module's OnWorkAreaChange, counting how often it fires.
struct Counter
{
    int fired = 0;
    void changed(QObject*) { ++fired; }
};

// The main window over a connected journal, sliding without animation.
struct MainFixture : AppFixture
{
    // Members start in declaration order after the AppFixture base, so paths exist before
    // settings, and settings before dm, which takes it.
    data::AppSettings settings{paths.settings};
    data::TdmMain dm{settings, paths.database};
    // Built on the test catalog with its sample report, so the report test finds one defined in
    // the tests.
    TfrmMain main{prompter, nullptr, test::catalogWithSample()};

    MainFixture()
    {
        // The prompter is set before the database opens, so any question raised while opening goes
        // to the script.
        dm.SetPrompter(&prompter);
        dm.OpenDatabase();
        main.AttachDataModule(&dm);
        // With sliding off, a shown child has its final place at once, so the geometry comparison
        // needs no waiting.
        main.setSlideAnimation(false);
        // A fixed size and a shown window give the slide panel real geometry and make isVisible
        // checks meaningful.
        main.resize(1000, 700);
        main.show();
    }
    // Looks a child of the main window up by object name; QAction unless another type is asked
    // for.
    template <typename T = QAction> T* find(const char* name)
    {
        return main.findChild<T*>(QLatin1String(name));
    }
    TLbSpeedButton* button(const char* name) { return find<TLbSpeedButton>(name); }
    void click(const char* buttonName) { QTest::mouseClick(button(buttonName), Qt::LeftButton); }
    // static_cast holds only for kinds registered with registerTestChild; a real window would be
    // misread.
    TestChild* child(ChildKind kind) { return static_cast<TestChild*>(main.Child(kind)); }
    void registerTestChild(ChildKind kind)
    {
        // From now on the main window builds a TestChild whenever it opens this kind.
        main.SetChildFactory(kind, [](QWidget* owner) { return new TestChild(owner); });
    }
};

} // namespace

class MainFrmTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { data::LoadIdentity(); }
    void switchingWorkAreaUpdatesCaptionActionAndButton();
    void childWindowSlidesInAndOut();
    void refusingChildKeepsItShownAndTheWindowOpen();
    void exitQuestion_data();
    void exitQuestion();
    void unbuiltWindowsSayNotAvailable_data();
    void unbuiltWindowsSayNotAvailable();
    void reportActionsAndMenuComeFromTheCatalog();
    void registeredWindowsOpenFromTheirActions_data();
    void registeredWindowsOpenFromTheirActions();
    void backupResultsBecomeMessages();
    void calculatorTriesTheDesktopCalculators();
    void helpPagesOpenBelowTheBaseAddress();
    void enterMovesLikeTab();
    void aboutAndDisclaimerShowTheIdentity();
};

void MainFrmTest::switchingWorkAreaUpdatesCaptionActionAndButton()
{
    MainFixture f;
    Counter counter;
    // Counter::changed runs on each work-area change, so fired counts switches.
    f.dm.OnWorkAreaChange.Add<&Counter::changed>(&counter);

    f.click("lbsbtnHypothetical");
    QCOMPARE(f.main.windowTitle(), data::AppCaption + QStringLiteral(" - Hypothetical"));
    QCOMPARE(f.dm.currentWorkArea(), data::WorkArea::Hypothetical);
    // One switch, one event; the caption, checked action and pressed button all follow the same
    // change.
    QCOMPARE(counter.fired, 1);
    QVERIFY(f.find("ActionWAHypothetical")->isChecked());
    QVERIFY(f.button("lbsbtnHypothetical")->Down());

    // The menu item reaches the same action; the earlier choice is released everywhere.
    f.find("Practice1")->trigger();
    QCOMPARE(f.main.windowTitle(), data::AppCaption + QStringLiteral(" - Practice"));
    QCOMPARE(counter.fired, 2);
    QVERIFY(f.find("ActionWAPractice")->isChecked());
    QVERIFY(f.find("Practice1")->isChecked());
    QVERIFY(!f.find("ActionWAHypothetical")->isChecked());
    QVERIFY(!f.find("Hypothetical1")->isChecked());
    QVERIFY(f.button("lbsbtnPractice")->Down());
    QVERIFY(!f.button("lbsbtnHypothetical")->Down());
    // Switching to Practice leaves the fixture's one practice trade in the data module's trade
    // query.
    QCOMPARE(f.dm.qryTrade.rows.size(), size_t(1));

    // A window that makes a work area current itself (going back to the work area of
    // an edit it could not save) takes the main window along.
    f.dm.SetWorkArea(data::WorkArea::PriorTrades);
    // A work area set on the data module directly still reaches the caption, checked action,
    // pressed button and lblWorkArea label.
    QCOMPARE(f.main.windowTitle(), data::AppCaption + QStringLiteral(" - Prior Trades"));
    QVERIFY(f.find("ActionWAPriorTrades")->isChecked());
    QVERIFY(f.button("lbsbtnPriorTrades")->Down());
    QCOMPARE(f.main.findChild<QLabel*>(QStringLiteral("lblWorkArea"))->text(),
             QStringLiteral("Prior Trades"));
}

void MainFrmTest::childWindowSlidesInAndOut()
{
    MainFixture f;
    // The trade-type window is a TestChild, so the test needs nothing from the real one.
    f.registerTestChild(ChildKind::TradeType);
    QWidget* slide = f.main.findChild<QWidget*>(QStringLiteral("pnlSlide"));
    QWidget* side = f.main.findChild<QWidget*>(QStringLiteral("pnlSideBar"));
    QWidget* top = f.main.findChild<QWidget*>(QStringLiteral("pnlTop"));
    QWidget* client = f.main.findChild<QWidget*>(QStringLiteral("PanelClient"));

    f.click("lbsbtnTradeType");
    TestChild* child = f.child(ChildKind::TradeType);
    QVERIFY(child);
    QCOMPARE(child->pnlClient()->parentWidget(), slide);
    QCOMPARE(f.main.ActivePanel.data(), child->pnlClient());
    QVERIFY(slide->isVisible());
    // The panel covers the client area right of the side bar and below the top bar; for instance a
    // side bar 150 wide and a top bar 60 high in a 1000 by 700 client give (150, 60, 850, 640).
    QCOMPARE(slide->geometry(), QRect(side->width(), top->height(), client->width() - side->width(),
                                      client->height() - top->height()));
    QVERIFY(f.button("lbsbtnTradeType")->Down());

    // Showing it again keeps the one instance.
    f.find("ActionTradeType")->trigger();
    QCOMPARE(f.child(ChildKind::TradeType), child);

    // The guarded pointer turns null once the closed form is deleted, which the test checks after
    // delivering deferred deletes.
    QPointer<TestChild> gone(child);
    QVERIFY(child->closeForm());
    QVERIFY(!slide->isVisible());
    QVERIFY(!f.button("lbsbtnTradeType")->Down());
    QVERIFY(!f.main.Child(ChildKind::TradeType));
    // Delivers pending deferred deletions now, so the closed form is expected gone right after.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(gone.isNull());
}

void MainFrmTest::refusingChildKeepsItShownAndTheWindowOpen()
{
    MainFixture f;
    f.registerTestChild(ChildKind::Trade);
    f.registerTestChild(ChildKind::Symbol);
    f.click("lbsBtnTrade");
    TestChild* trade = f.child(ChildKind::Trade);
    // From here the trade window refuses every close question.
    trade->allowClose = false;

    // Opening another window first asks the current one to close; refused, the symbol window is
    // never made and the trade window stays shown and pressed.
    f.click("lbsbtnSymbol");
    QCOMPARE(trade->asked, 1);
    QVERIFY(!f.main.Child(ChildKind::Symbol));
    QVERIFY(trade->pnlClient()->isVisible());
    QVERIFY(f.button("lbsBtnTrade")->Down());
    QVERIFY(!f.button("lbsbtnSymbol")->Down());

    // Closing the program: Yes to the exit question, then the child refuses.
    f.prompter.answers.enqueue(PromptAnswer::Yes);
    // Yes to the exit question, yet close() returns false because the child still refuses, and the
    // same child stays.
    QVERIFY(!f.main.close());
    QVERIFY(f.main.isVisible());
    QCOMPARE(f.child(ChildKind::Trade), trade);

    // Once it allows closing, the next window replaces it.
    trade->allowClose = true;
    // Now the close question says yes, so the symbol window replaces the trade window, takes the
    // pressed button and becomes the active panel.
    f.click("lbsbtnSymbol");
    QVERIFY(!f.main.Child(ChildKind::Trade));
    QVERIFY(f.main.Child(ChildKind::Symbol));
    QVERIFY(!f.button("lbsBtnTrade")->Down());
    QVERIFY(f.button("lbsbtnSymbol")->Down());
    QCOMPARE(f.main.ActivePanel.data(), f.main.Child(ChildKind::Symbol)->pnlClient());
}

void MainFrmTest::exitQuestion_data()
{
    QTest::addColumn<PromptAnswer>("answer");
    QTest::addColumn<bool>("chosen"); // a work area was made current
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("saved");
    QTest::newRow("No: nothing closes, nothing written") << PromptAnswer::No << true << false << "<none>";
    QTest::newRow("Yes: work area written") << PromptAnswer::Yes << true << true << "Prior Trades";
    QTest::newRow("Yes without a work area: the file keeps its value")
        << PromptAnswer::Yes << false << true << "<none>";
}

void MainFrmTest::exitQuestion()
{
    QFETCH(PromptAnswer, answer);
    QFETCH(bool, chosen);
    QFETCH(bool, closes);
    QFETCH(QString, saved);
    MainFixture f;
    f.registerTestChild(ChildKind::Trade);
    if (chosen) {
        f.find("ActionWAPriorTrades")->trigger();
    }
    f.click("lbsBtnTrade");
    f.prompter.answers.enqueue(answer);

    QCOMPARE(f.main.close(), closes);
    // Exactly one prompt: the exit question. The child allows closing, so nothing else is asked.
    QCOMPARE(f.prompter.prompts.size(), 1);
    QCOMPARE(f.prompter.prompts.first().text, QStringLiteral("Exit Olvestra\u2122?"));
    QCOMPARE(f.prompter.prompts.first().icon, PromptIcon::Confirmation);
    QCOMPARE(f.prompter.prompts.first().buttons, PromptButtons::YesNo);
    QCOMPARE(f.setting(QStringLiteral("SETTINGS"), QStringLiteral("WORKAREA")), saved);
    // The trade child survives exactly when the window did not close.
    QCOMPARE(f.main.Child(ChildKind::Trade) != nullptr, !closes);
}

void MainFrmTest::unbuiltWindowsSayNotAvailable_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("hosted window") << "ActionTrade"
                                   << "Trades is not available yet.";
    QTest::newRow("worksheet") << "ActionToolHiVolWorkSheet"
                               << "High-Volatility Worksheet is not available yet.";
}

void MainFrmTest::unbuiltWindowsSayNotAvailable()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    MainFixture f;
    f.main.findChild<QAction*>(action)->trigger();
    // With no factory registered for its kind, the action only shows the message; no button goes
    // down and the slide panel stays hidden.
    QCOMPARE(f.prompter.messages(), QStringList{message});
    QVERIFY(!f.button("lbsBtnTrade")->Down());
    QVERIFY(!f.main.findChild<QWidget*>(QStringLiteral("pnlSlide"))->isVisible());
}

// Every report of the catalog (here with one defined in the tests) has its action and
// its menu item in its group; one not built yet is off and says why; an action hands
// its definition to the report runner.
void MainFrmTest::reportActionsAndMenuComeFromTheCatalog()
{
    MainFixture f;
    auto* reportsMenu = f.main.findChild<QMenu*>(QStringLiteral("AnalysisReports1"));
    QVERIFY(reportsMenu);
    // Each report's action exists, is enabled exactly when the report is available, and has a menu
    // item, placed under its menuGroup when one is named.
    for (const reporting::ReportDefinition& report : test::catalogWithSample().reports()) {
        QAction* action = f.main.findChild<QAction*>(report.action);
        QVERIFY2(action, qPrintable(report.action));
        QCOMPARE(action->isEnabled(), report.available());
        QAction* item = reportsMenu->findChild<QAction*>(report.menuItem);
        QVERIFY2(item, qPrintable(report.menuItem));
        if (!report.menuGroup.isEmpty()) {
            QCOMPARE(item->parent()->objectName(), report.menuGroup);
        }
    }
    // Only the first unavailable report's tooltip is checked; the loop stops after it.
    for (const reporting::ReportDefinition& report : test::catalogWithSample().reports()) {
        if (!report.available()) {
            QCOMPARE(f.find(qPrintable(report.action))->toolTip(), report.title + " is not available yet");
            break;
        }
    }

    QStringList ran;
    // Replaces the runner so triggering an action only records the report name; no message may
    // appear.
    f.main.SetReportRunner([&ran](const reporting::ReportDefinition& report) { ran << report.name; });
    f.find("SampleReport1")->trigger();
    f.find("ActionReportIncome")->trigger();
    QCOMPARE(ran, QStringList({"sample", "income"}));
    QCOMPARE(f.prompter.messages(), QStringList());
}

// The program's own registration: each action opens its real window in the sliding
// panel, with its side-bar button down, and asks nothing on a journal at rest.
void MainFrmTest::registeredWindowsOpenFromTheirActions_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("formName");
    QTest::addColumn<QString>("button");
    // Each row names the action, the window kind it opens, the window's object name and its
    // side-bar button.
    QTest::newRow("trades") << "ActionTrade" << int(ChildKind::Trade) << "frmTrade"
                            << "lbsBtnTrade";
    QTest::newRow("trade finder") << "ActionTradeFinder" << int(ChildKind::TradeFinder) << "frmTradeFinder"
                                  << "LbsbtnTradeFinder";
    QTest::newRow("symbols") << "ActionSymbol" << int(ChildKind::Symbol) << "frmSymbol"
                             << "lbsbtnSymbol";
    QTest::newRow("trade types") << "ActionTradeType" << int(ChildKind::TradeType) << "frmTradeType"
                                 << "lbsbtnTradeType";
    QTest::newRow("profit centers") << "ActionBusinessOrganization" << int(ChildKind::ProfitCenter)
                                    << "frmProfitCenter"
                                    << "lbsbtnProfitCenter";
    QTest::newRow("preferences") << "ActionPreferences" << int(ChildKind::Preferences) << "frmPreference"
                                 << "lbsBtnPreferences";
    QTest::newRow("statistics locator")
        << "ActionStatsLoc" << int(ChildKind::StatsLocator) << "frmStatsLocator"
        << "lbsBtnStatsLocator";
}

void MainFrmTest::registeredWindowsOpenFromTheirActions()
{
    QFETCH(QString, action);
    QFETCH(int, kind);
    QFETCH(QString, formName);
    QFETCH(QString, button);
    MainFixture f;
    // The program's own registration replaces TestChild here, so real windows are built.
    RegisterChildWindows(f.main, f.dm, f.prompter);
    // Practice is made current before the window opens, as it would be on a journal in use.
    f.find("ActionWAPractice")->trigger();
    f.main.findChild<QAction*>(action)->trigger();
    ChildForm* form = f.main.Child(ChildKind(kind));
    QVERIFY(form);
    QCOMPARE(form->objectName(), formName);
    QCOMPARE(f.main.ActivePanel.data(), form->pnlClient());
    QVERIFY(f.button(qPrintable(button))->Down());
    QCOMPARE(f.prompter.messages(), QStringList());
}

void MainFrmTest::backupResultsBecomeMessages()
{
    MainFixture f;
    // No file is queued, so the file choice counts as cancelled: no message, and the database
    // stays connected.
    f.find("ActionDMBackup")->trigger(); // cancelled: silent
    QVERIFY(f.prompter.messages().isEmpty());
    QVERIFY(f.dm.Connected());

    // With a target queued the backup runs and reports success with where it wrote.
    f.prompter.files.enqueue(f.journal.dir().filePath(QStringLiteral("copy.qvb")));
    f.find("BackupDatabase1")->trigger();
    QCOMPARE(f.prompter.messages().size(), 1);
    QVERIFY(f.prompter.messages().first().startsWith(
        QStringLiteral("Database backup successful!\n\nDatabase backup at: ")));

    // Prompts are cleared so the next checks see only the second backup.
    f.prompter.prompts.clear();
    // A file already at copy.tmp beside the target: this backup is expected to fail with the
    // warning about access rights.
    QFile stale(f.journal.dir().filePath(QStringLiteral("copy.tmp")));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.close();
    f.prompter.files.enqueue(f.journal.dir().filePath(QStringLiteral("copy.qvb")));
    f.find("ActionDMBackup")->trigger();
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral(
                 "Unable to backup database!\n\nCheck access rights or contact your system administrator.")});
    QCOMPARE(f.prompter.prompts.last().icon, PromptIcon::Warning);
}

void MainFrmTest::calculatorTriesTheDesktopCalculators()
{
    MainFixture f;
    // When launching succeeds, the first calculator tried is enough: one prompt, of kind
    // "program".
    f.find("Calculator1")->trigger();
    QCOMPARE(f.prompter.prompts.size(), 1);
    QCOMPARE(f.prompter.prompts.first().kind, QStringLiteral("program"));

    f.prompter.prompts.clear();
    // When every launch fails, several calculators are tried before the single warning, hence more
    // than two prompts.
    f.prompter.shellSucceeds = false;
    f.find("ActionToolCalc")->trigger();
    QVERIFY(f.prompter.prompts.size() > 2);
    QCOMPARE(f.prompter.messages(),
             QStringList{QStringLiteral("Unable to launch calculator!\n\nCan not find Windows calculator.")});
    QCOMPARE(f.prompter.prompts.last().icon, PromptIcon::Warning);
}

void MainFrmTest::helpPagesOpenBelowTheBaseAddress()
{
    MainFixture f;
    // Each help action opens a page below this base: forums under phpBB2, the home page as the
    // base itself, manuals at an anchor on Downloads.asp.
    f.main.SetHelpBaseUrl(QStringLiteral("https://help.example.org/olv/"));
    f.find("ActionHelpForums")->trigger();
    f.find("OlvestraHomePage1")->trigger();
    f.find("ActionHelpManuals")->trigger();
    QCOMPARE(f.prompter.prompts.size(), 3);
    QCOMPARE(f.prompter.prompts[0].text, QStringLiteral("https://help.example.org/olv/phpBB2/index.php"));
    QCOMPARE(f.prompter.prompts[1].text, QStringLiteral("https://help.example.org/olv/"));
    QCOMPARE(f.prompter.prompts[2].text,
             QStringLiteral("https://help.example.org/olv/Downloads.asp#Manuals"));
}

void MainFrmTest::enterMovesLikeTab()
{
    MainFixture f;
    f.registerTestChild(ChildKind::Symbol);
    f.click("lbsbtnSymbol");
    TestChild* child = f.child(ChildKind::Symbol);
    f.main.activateWindow();
    child->first->setFocus();
    // Some platforms give a test window no keyboard focus; then the key clicks would prove
    // nothing, so the test is skipped.
    if (QApplication::focusWidget() != child->first) {
        QSKIP("the platform gives no keyboard focus to the window");
    }
    // Return moves focus forward like Tab, and Shift+Return moves it back.
    QTest::keyClick(child->first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child->second);
    QTest::keyClick(child->second, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), child->first);
}

void MainFrmTest::aboutAndDisclaimerShowTheIdentity()
{
    // The about dialog is built alone with its own prompter; it reads the identity that
    // initTestCase loaded.
    test::ScriptedPrompter prompter;
    TfrmAbout about(prompter, QStringLiteral("https://help.example.org/"));
    auto text = [&about](const char* name) { return about.findChild<QLabel*>(QLatin1String(name))->text(); };
    QCOMPARE(text("lblProductName"), data::AppTitle + QStringLiteral(" - ") + data::AppName);
    QCOMPARE(text("lblProductVersion"), data::AppVersion);
    QCOMPARE(text("lblBuildVersion"), data::AppBuild);
    QCOMPARE(text("lblComments"), QStringLiteral("Money Management Software for Traders."));
    about.show();
    // Clicking the web-site label opens the address given to the dialog, through the prompter.
    QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("lblWebSite")), Qt::LeftButton);
    QCOMPARE(prompter.prompts.size(), 1);
    QCOMPARE(prompter.prompts.first().text, QStringLiteral("https://help.example.org/"));
    // The close button accepts the dialog and hides it.
    QTest::mouseClick(about.findChild<TLbSpeedButton*>(QStringLiteral("lpsBtnClose")), Qt::LeftButton);
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(!about.isVisible());

    TfrmDisclaimer disclaimer;
    QCOMPARE(disclaimer.findChild<QLabel*>(QStringLiteral("lblCopyright"))->text(), data::AppCopyright);
    QVERIFY(disclaimer.findChild<QTextBrowser*>(QStringLiteral("RichEdit1"))
                ->toPlainText()
                .contains(QStringLiteral("substantial risk of loss")));
}

QTEST_MAIN(MainFrmTest)
#include "MainFrmTest.moc"
