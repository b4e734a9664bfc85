/*
 * Drives application start-up in process and checks what it leaves behind: which work area the
 * saved settings select, how long the splash stays and how it fades, how an unopenable database is
 * reported, how a second copy defers to the first, and which help address is accepted. Each
 * start-up test builds an AppFixture and turns it into StartUp::Options with a fake clock and a
 * fake event-loop pass. It then calls run() and inspects the data module, main form, splash,
 * prompter and guard. The clock moves only when start-up asks for an event-loop pass, so timing
 * results are exact.
 */
#include "app/StartUp.h"

#include "AppFixture.h"
#include "app/MainFrm.h"
#include "app/SingleInstance.h"
#include "app/SplashFrm.h"
#include "data/MainDM.h"
#include "data/global.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QUuid>

using namespace olv;
using namespace olv::app;
using olv::test::AppFixture;

namespace {

QString uniqueInstanceName()
{
    // Each call yields a fresh name, so a test's single-instance guard never meets one left by
    // another test or a running copy; secondCopyEndsAndRaisesTheFirst shares one name between two
    // copies by reusing the same options.
    return QStringLiteral("olvestra-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// A clock the test moves: every pass through the event loop costs stepMs.
struct FakeTime
{
    // Current reading in milliseconds; it stays unchanged between fake event-loop passes.
    qint64 now = 0;
    qint64 stepMs = 500;
    // Counts the fake event-loop passes start-up made.
    int waits = 0;
};

StartUp::Options optionsFor(AppFixture& f, FakeTime& time)
{
    StartUp::Options options;
    options.paths = f.paths;
    // The fixture's prompter records each message start-up would show, for the tests to count and
    // read.
    options.prompter = &f.prompter;
    options.instanceName = uniqueInstanceName();
    // Both lambdas capture time by reference, so the FakeTime must outlive the StartUp built from
    // these options.
    options.clock = [&time] { return time.now; };
    // Stands in for the event loop: each pass moves the clock by stepMs, so with the default 500
    // ms four passes reach 2000 ms.
    options.processEvents = [&time] {
        time.now += time.stepMs;
        ++time.waits;
    };
    return options;
}

} // namespace

// Qt Test runs each slot in turn; a slot ending in _data supplies the rows its namesake runs once
// per row.
class StartUpTest : public QObject
{
    Q_OBJECT

private slots:
    void startsInTheSavedWorkArea_data();
    void startsInTheSavedWorkArea();
    void splashStaysForTheMinimumTime_data();
    void splashStaysForTheMinimumTime();
    void splashFadesInAndOut();
    void unopenableDatabaseIsReportedAndNothingRuns();
    void secondCopyEndsAndRaisesTheFirst();
    void helpAddressMustBeAWebAddress_data();
    void helpAddressMustBeAWebAddress();
};

void StartUpTest::startsInTheSavedWorkArea_data()
{
    // An unknown text makes no work area current (never the real-money Actual) and
    // says so once the main window shows.
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("checkedAction");
    QTest::addColumn<QString>("warning"); // part of the message, empty for none
    QTest::newRow("no WORKAREA: Practice") << QByteArray() << "Practice"
                                           << "ActionWAPractice"
                                           << "";
    QTest::newRow("Prior Trades") << QByteArray("[SETTINGS]\nWORKAREA=Prior Trades\n") << "Prior Trades"
                                  << "ActionWAPriorTrades"
                                  << "";
    // Matching is case-sensitive: lower case is refused, and the message names the text, the key
    // and the four accepted names.
    QTest::newRow("lower case is no work area")
        << QByteArray("[SETTINGS]\nWORKAREA=prior trades\n") << ""
        << ""
        << "Business Organization \"prior trades\" (WORKAREA), which is not Actual, Practice, Hypothetical "
           "or Prior Trades";
    // The quotes keep the trailing blank in the value, which then fails the exact match; the
    // message quotes the text so the blank shows.
    QTest::newRow("trailing blank is no work area") << QByteArray("[SETTINGS]\nWORKAREA=\"Actual \"\n") << ""
                                                    << ""
                                                    << "\"Actual \"";
    QTest::newRow("empty is no work area") << QByteArray("[SETTINGS]\nWORKAREA=\n") << ""
                                           << ""
                                           << "\"\"";
}

void StartUpTest::startsInTheSavedWorkArea()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, expected);
    QFETCH(QString, checkedAction);
    QFETCH(QString, warning);
    AppFixture f(settings);
    FakeTime time;
    StartUp startUp(optionsFor(f, time));

    // A refused work area does not stop start-up: run() still returns Run.
    QCOMPARE(startUp.run(), StartUp::Outcome::Run);
    QCOMPARE(startUp.dataModule()->WorkArea(), expected);
    TfrmMain* main = startUp.mainForm();
    QVERIFY(main->isVisible());
    // With no work area the caption stands alone; otherwise " - " and the area follow it, e.g. the
    // caption plus " - Prior Trades".
    QCOMPARE(main->windowTitle(),
             expected.isEmpty() ? data::AppCaption : data::AppCaption + QStringLiteral(" - ") + expected);
    // One action is checked when a work area is set and none when it is empty, because an empty
    // checkedAction matches no name.
    for (const char* name :
         {"ActionWAActual", "ActionWAPractice", "ActionWAHypothetical", "ActionWAPriorTrades"}) {
        QCOMPARE(main->findChild<QAction*>(QLatin1String(name))->isChecked(),
                 checkedAction == QLatin1String(name));
    }
    if (warning.isEmpty()) {
        QVERIFY(f.prompter.prompts.isEmpty());
    } else {
        // The warning comes exactly once, with a Warning icon, and the main window is still shown
        // after it.
        QCOMPARE(f.prompter.prompts.size(), 1);
        QVERIFY2(f.prompter.prompts.first().text.contains(warning),
                 qPrintable(f.prompter.prompts.first().text));
        QCOMPARE(f.prompter.prompts.first().icon, PromptIcon::Warning);
        QVERIFY(main->isVisible());
    }
}

void StartUpTest::splashStaysForTheMinimumTime_data()
{
    // Start-up passes twice through the event loop before it waits for the splash.
    QTest::addColumn<qint64>("stepMs");
    QTest::addColumn<qint64>("fadeOutAt");
    // Traced with the two start-up passes: 100 ms steps reach 200, then the wait steps on to 2000;
    // 700 ms steps reach 1400, then one wait pass gives 2100; 1000 ms steps reach 2000, enough
    // with no wait because the minimum is inclusive; 1500 ms steps reach 3000, already past it.
    QTest::newRow("quick start waits for 2000 ms") << qint64(100) << qint64(2000);
    QTest::newRow("wait ends on the first reading past 2000 ms") << qint64(700) << qint64(2100);
    QTest::newRow("exactly 2000 ms is enough") << qint64(1000) << qint64(2000);
    QTest::newRow("slow start fades out at once") << qint64(1500) << qint64(3000);
}

void StartUpTest::splashStaysForTheMinimumTime()
{
    QFETCH(qint64, stepMs);
    QFETCH(qint64, fadeOutAt);
    AppFixture f;
    FakeTime time;
    time.now = 86'399'000; // just before midnight: only elapsed time counts
    time.stepMs = stepMs;
    StartUp startUp(optionsFor(f, time));

    QCOMPARE(startUp.run(), StartUp::Outcome::Run);
    // Elapsed time is measured from start-up's own first reading, so the start value of now
    // cancels out.
    QCOMPARE(startUp.fadeOutElapsed(), fadeOutAt);
    QVERIFY(startUp.splash());
    // After run() the splash is still alive and fading out at -5 a tick, the step
    // splashFadesInAndOut traces.
    QCOMPARE(startUp.splash()->FadeStep, -5);
    QCOMPARE(startUp.splash()->StatusText, QStringLiteral("Loading..."));
}

void StartUpTest::splashFadesInAndOut()
{
    // Created without a parent; it deletes itself after fading out, so the QPointer shows whether
    // it still exists.
    TfrmSplash* splash = new TfrmSplash;
    QPointer<TfrmSplash> alive(splash);
    QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("ProductVersionLabel"))->text(), data::AppVersion);
    QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("BuildVersionLabel"))->text(), data::AppBuild);
    QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("lblCopyright"))->text(), data::AppCopyright);
    QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("lblAppType"))->text(), data::AppName);
    QCOMPARE(data::AppTitle, QStringLiteral("Olvestra\u2122"));

    splash->show();
    QCOMPARE(splash->FadeStep, 10);
    QVERIFY(splash->timer()->isActive());
    // Fade-in rises by 10 a tick: 25 ticks take the value from 0 to 250.
    for (int tick = 0; tick < 25; ++tick) {
        splash->Timer1Timer();
    }
    QCOMPARE(splash->AlphaBlendValue(), 250);
    QVERIFY(splash->AlphaBlend());
    splash->Timer1Timer(); // 260 would pass 255: opaque, the stored value stays
    QVERIFY(!splash->AlphaBlend());
    QCOMPARE(splash->AlphaBlendValue(), 250);
    // Once opaque, blending is off and the timer has stopped, so nothing changes until FadeOut.
    QVERIFY(!splash->timer()->isActive());

    QVERIFY(splash->FadeOut());
    // Fading out steps by -5: 49 ticks take 250 down to 5 with the splash still visible; the 50th
    // reaches 0 and hides it.
    for (int tick = 0; tick < 49; ++tick) {
        splash->Timer1Timer();
    }
    QCOMPARE(splash->AlphaBlendValue(), 5);
    QVERIFY(splash->isVisible());
    splash->Timer1Timer();
    QCOMPARE(splash->AlphaBlendValue(), 0);
    QVERIFY(!splash->isVisible());
    // No event loop runs here, so the posted deferred deletion is delivered by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull()); // freed itself
}

void StartUpTest::unopenableDatabaseIsReportedAndNothingRuns()
{
    AppFixture f;
    FakeTime time;
    StartUp::Options options = optionsFor(f, time);
    // Points the database at a file that does not exist in the fixture's directory; start-up must
    // report it rather than create it.
    options.paths.database = f.journal.dir().filePath(QStringLiteral("missing.db"));
    StartUp startUp(options);

    QCOMPARE(startUp.run(), StartUp::Outcome::Failed);
    QCOMPARE(f.prompter.prompts.size(), 1);
    QCOMPARE(f.prompter.prompts.first().icon, PromptIcon::Error);
    QVERIFY2(f.prompter.prompts.first().text.contains(QStringLiteral("missing.db")),
             qPrintable(f.prompter.prompts.first().text));
    // The main form exists, so mainForm() is non-null, but it is never shown.
    QVERIFY(!startUp.mainForm()->isVisible());
    // The splash may never have been made; if it was, it must be hidden.
    QVERIFY(!startUp.splash() || !startUp.splash()->isVisible());
    QVERIFY(!QFile::exists(options.paths.database));
}

void StartUpTest::secondCopyEndsAndRaisesTheFirst()
{
    AppFixture f;
    FakeTime time;
    StartUp::Options options = optionsFor(f, time);
    StartUp first(options);
    QCOMPARE(first.run(), StartUp::Outcome::Run);
    int raised = 0;
    // Counts raise requests reaching the first copy's guard; the connection is made before the
    // second copy starts.
    connect(first.guard(), &SingleInstanceGuard::raiseRequested, this, [&raised] { ++raised; });

    StartUp second(options);
    QCOMPARE(second.run(), StartUp::Outcome::AnotherCopy);
    // The second copy stops before building any window.
    QVERIFY(!second.mainForm());
    QVERIFY(!second.splash());

    // The request is on the socket already; let the first copy's event loop read it.
    for (int pass = 0; pass < 1000 && raised == 0; ++pass) {
        QCoreApplication::processEvents();
    }
    // The loop ends at the first request; the 1000-pass bound makes a lost request fail here
    // instead of hanging.
    QCOMPARE(raised, 1);
}

void StartUpTest::helpAddressMustBeAWebAddress_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("expected");
    QTest::newRow("default") << QByteArray() << "https://www.olvestra.com/";
    // A web address without a trailing slash gets one appended.
    QTest::newRow("own site, slash added")
        << QByteArray("[HELP]\nBASEURL=https://help.example.org/olv\n") << "https://help.example.org/olv/";
    // Only web addresses are taken: a file address or bare text falls back to the default.
    QTest::newRow("local file refused")
        << QByteArray("[HELP]\nBASEURL=file:///etc/\n") << "https://www.olvestra.com/";
    QTest::newRow("no address refused")
        << QByteArray("[HELP]\nBASEURL=calc.exe\n") << "https://www.olvestra.com/";
}

void StartUpTest::helpAddressMustBeAWebAddress()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, expected);
    AppFixture f(settings);
    // helpBaseUrl reads the HELP section of the fixture's settings file directly, with no start-up
    // run.
    QCOMPARE(helpBaseUrl(data::AppSettings(f.paths.settings)), expected);
}

QTEST_MAIN(StartUpTest)
#include "StartUpTest.moc"
