// The consecutive trades analysis: its runs, one case per row, the negative style of
// the settings on the command line, and its wizard.

#include "reports/ReportConsecTrades.h"

#include "support/CliRun.h"
#include "support/ReportCase.h"
#include "support/WizardPages.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;

class ReportConsecTradesTest : public QObject
{
    Q_OBJECT

private slots:
    void runs_data();
    void runs();
    void negativeStyleOfTheSettingsOnTheCommandLine();
    void wizard();
};

// All rows run with Trades grouping, so each expected value lists one entry per trade.
void ReportConsecTradesTest::runs_data()
{
    QTest::addColumn<QString>("trades");
    QTest::addColumn<int>("negFormat");
    QTest::addColumn<QStringList>("expected");

    // Profit runs are 100 and 300. The series sums within a run (100 + 200 = 300), and the losses
    // accumulate to -50, -75 and -100. sqrt_total rounds the square root of the trade count, so
    // the root of 3, about 1.73, becomes 2. ratio is sqrt_total / sqrt_loss, so 2 / 1 = 2 and 2 /
    // 2 = 1. avg_profit is 600 / 2 runs = 300.
    QTest::newRow("two profitable, three unprofitable, one profitable")
        << "2005-03-01 +100; 2005-03-02 +200; 2005-03-03 -50; 2005-03-04 -25; 2005-03-07 -25; 2005-03-08 +300"
        << 0
        << QStringList{
               "title= Consecutive Trades Analysis | Consecutive Trades Analysis | Consecutive Trades "
               "Analysis | "
               "Consecutive Trades Analysis | Consecutive Trades Analysis | Consecutive Trades Analysis",
               "dol_profit= 100 | 200 | | | | 300", "dol_profit_series= 100 | 300 | | | | 300",
               "profit_traded= 1 | 2 | | | | 1", "dol_loss= | | -50 | -25 | -25 |",
               "dol_loss_series= | | -50 | -75 | -100 |", "loss_traded= | | 1 | 2 | 3 |",
               "total_traded= 1 | 2 | 3 | 4 | 5 | 6", "sqrt_total= 1 | 1 | 2 | 2 | 2 | 2",
               "sqrt_loss= 0 | 0 | 1 | 1 | 2 | 2", "ratio= | | 2.0000 | 2.0000 | 1.0000 | 1.0000",
               "avg_profit= 100.0000 | 300.0000 | 300.0000 | 300.0000 | 300.0000 | 300.0000",
               "avg_profit_num= 1 | 2 | 2 | 2 | 2 | 2", // 3 trades / 2 runs = 1.5 -> 2
               "avg_loss= | | -50.0000 | -75.0000 | -100.0000 | -100.0000", "avg_loss_num= | | 1 | 2 | 3 | 3",
               "best_profit= 1   03/01/2005  to  03/01/2005 | 2   03/01/2005  to  03/02/2005 | "
               "2   03/01/2005  to  03/02/2005 | 2   03/01/2005  to  03/02/2005 | 2   03/01/2005  to  "
               "03/02/2005 | "
               "2   03/01/2005  to  03/02/2005",
               // The last run's 300 equals the record: the later run takes it.
               "best_dol_profit= $ 100   03/01/2005  to  03/01/2005 | $ 300   03/01/2005  to  03/02/2005 | "
               "$ 300   03/01/2005  to  03/02/2005 | $ 300   03/01/2005  to  03/02/2005 | "
               "$ 300   03/01/2005  to  03/02/2005 | $ 300   03/08/2005  to  03/08/2005",
               "worst_loss= | | 1   03/03/2005  to  03/03/2005 | 2   03/03/2005  to  03/04/2005 | "
               "3   03/03/2005  to  03/07/2005 | 3   03/03/2005  to  03/07/2005",
               "worst_dol_loss= | | ($ 50)   03/03/2005  to  03/03/2005 | ($ 75)   03/03/2005  to  "
               "03/04/2005 | "
               "($ 100)   03/03/2005  to  03/07/2005 | ($ 100)   03/03/2005  to  03/07/2005"};
    // 0.40 counts as 0 dollars, and each zero trade starts a new run dated on its own day while
    // loss_traded keeps counting, so the length reaches 3 on 3/04.
    QTest::newRow("trades of 0 dollars are unprofitable and each starts a run; the length keeps counting")
        << "2005-03-01 +100; 2005-03-02 0.40; 2005-03-03 0; 2005-03-04 -50; 2005-03-07 +20" << 0
        << QStringList{"dol_loss= | 0 | 0 | -50 |", "loss_traded= | 1 | 2 | 3 |",
                       "worst_loss= | 1   03/02/2005  to  03/02/2005 | 2   03/03/2005  to  03/03/2005 | "
                       "3   03/04/2005  to  03/04/2005 | 3   03/04/2005  to  03/04/2005",
                       // A run of 0 dollars has no dollar text.
                       "worst_dol_loss= | | | ($ 50)   03/04/2005  to  03/04/2005 | ($ 50)   03/04/2005  to  "
                       "03/04/2005",
                       "avg_loss= | 0.0000 | 0.0000 | -17.0000 | -17.0000", // -50 / 3 runs
                       "avg_loss_num= | 1 | 1 | 1 | 1",
                       "avg_profit= 100.0000 | 100.0000 | 100.0000 | 100.0000 | 60.0000"};
    // With no unprofitable trade, every loss field and the ratio stay empty, while sqrt_loss is 0.
    QTest::newRow("only profitable trades: no unprofitable run, no ratio")
        << "2005-03-01 +10; 2005-03-02 +20" << 0
        << QStringList{"worst_loss= |",
                       "worst_dol_loss= |",
                       "ratio= |",
                       "sqrt_loss= 0 | 0",
                       "avg_loss= |",
                       "avg_loss_num= |",
                       "best_dol_profit= $ 10   03/01/2005  to  03/01/2005 | "
                       "$ 30   03/01/2005  to  03/02/2005"};
    // Both loss runs and both profit runs have length 1, and each time the later one replaces the
    // record.
    QTest::newRow("ties of length take the later run")
        << "2005-03-01 -10; 2005-03-02 +5; 2005-03-03 -20; 2005-03-04 +5" << 0
        << QStringList{
               "worst_loss= 1   03/01/2005  to  03/01/2005 | 1   03/01/2005  to  03/01/2005 | "
               "1   03/03/2005  to  03/03/2005 | 1   03/03/2005  to  03/03/2005",
               "best_profit= | 1   03/02/2005  to  03/02/2005 | 1   03/02/2005  to  03/02/2005 | "
               "1   03/04/2005  to  03/04/2005",
               "best_dol_profit= | $ 5   03/02/2005  to  03/02/2005 | $ 5   03/02/2005  to  03/02/2005 | "
               "$ 5   03/04/2005  to  03/04/2005"};
    // With negFormat 1, the worst dollar runs of -200 and -200 - 250 = -450 are written with a
    // leading minus instead of parentheses.
    QTest::newRow("negative style 1 writes the worst dollar run with a minus")
        << "2005-03-03 +10; 2005-03-04 -200; 2005-03-07 -250" << 1
        << QStringList{
               "worst_dol_loss= | -$ 200   03/04/2005  to  03/04/2005 | -$ 450   03/04/2005  to  03/07/2005"};
}

void ReportConsecTradesTest::runs()
{
    QFETCH(QString, trades);
    QFETCH(int, negFormat);
    QFETCH(QStringList, expected);
    // The negFormat column reaches the report through runReport.
    const ReportResult result =
        test::runReport(reports::consecutiveTradesReport(), trades, GroupBy::Trades, negFormat);
    QCOMPARE(result.main().name(), QStringLiteral("cdsConsecTrades"));
    test::compareFields(result.main(), expected);
}

void ReportConsecTradesTest::negativeStyleOfTheSettingsOnTheCommandLine()
{
    // The command line takes the negative style from the settings beside the journal.
    test::TestJournal journal;
    // The settings file is written beside the journal, at the path AppPaths::forDatabase gives.
    // Besides the test key, it sets NEGFORMAT=1, which is the only source of the minus style in
    // this run.
    test::addTrades(journal, "2005-03-04 -200; 2005-03-07 -250");
    QFile settings(data::AppPaths::forDatabase(journal.path()).settings);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[DATABASE]\nPASSWORD=" + test::testKey + "\n[SETTINGS]\nNEGFORMAT=1\n");
    settings.close();
    const test::CliRun run = test::runCli(
        {"report", "consecutive", "--db", journal.path(), "--work-area", "Actual", "--locale", "en_US"});
    QCOMPARE(run.code, 0);
    // The output must end with the last row's worst dollar run in minus form, followed by the two
    // heading texts for individual trades.
    QVERIFY2(run.out.trimmed().endsWith(
                 ",-$ 450   03/04/2005  to  03/07/2005,Individual Trades Consecutive Trades "
                 "Analysis,Individual Trades Summary Time Period"),
             qPrintable(run.out));
}

void ReportConsecTradesTest::wizard()
{
    // The second page says "no grouping", because this report lists individual trades.
    QCOMPARE(test::describeWizard(reports::consecutiveTradesReport()),
             (QStringList{"Consecutive Trades Analysis", "Actual Business Organization",
                          "Report Criteria | Page 1 of 2", "Trade Dates | Page 2 of 2 | no grouping",
                          "Ratio - Sq Rt Total Trades / Sq Rt Unprof Trades"}));
}

QTEST_MAIN(ReportConsecTradesTest)
#include "ReportConsecTradesTest.moc"
