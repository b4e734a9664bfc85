// The profit factor analysis: its figures, one case per row, and its wizard.

#include "reports/ReportProfitFactor.h"

#include "support/ReportCase.h"
#include "support/WizardPages.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;

// Registers GroupBy with Qt's meta-type system, so that QTest::addColumn<GroupBy> and QFETCH can
// keep it in the data table.
Q_DECLARE_METATYPE(olv::reporting::GroupBy)

class ReportProfitFactorTest : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void wizard();
};

// Each row gives a trade line in the ReportCase format, the grouping and the expected columns as
// "field= v1 | v2". Only the fields a row lists are checked, so a row names just the columns its
// case is about.
void ReportProfitFactorTest::figures_data()
{
    QTest::addColumn<QString>("trades");
    QTest::addColumn<GroupBy>("group");
    QTest::addColumn<QStringList>("expected");

    // The changes are relative to the row before. For example, perc_profit going from 100 to 50
    // gives (50 - 100) / 100 = -50, and going from 50 to 67 gives (67 - 50) / 50 = 34.
    QTest::newRow("individual trades: everything so far, with the changes")
        << "2005-03-01 +100; 2005-03-02 -50; 2005-03-03 +30" << GroupBy::Trades
        << QStringList{"title= Profit Factor Analysis | Profit Factor Analysis | Profit Factor Analysis",
                       "perc_profit= 100 | 50 | 67",
                       "perc_loss= 0 | 50 | 33",
                       "avg_profit= 100 | 100 | 65",
                       "avg_loss= | -50 | -50",
                       "profit_factor= | 2.0000 | 2.6394", // |67 x 65 / (33 x -50)| = 4355 / 1650
                       "total_perc_profit= 100 | 50 | 67",
                       "total_perc_loss= 0 | 50 | 33",
                       "total_avg_profit= 100 | 100 | 65",
                       "total_avg_loss= 0 | -50 | -50",
                       "total_profit_factor= | 2.0000 | 2.6394",
                       "perc_profit_chg= | -50 | 34",
                       "perc_loss_chg= | | -34",       // from a previous 0: none
                       "perc_avg_profit_chg= | | -35", // a change of 0: empty
                       "perc_avg_loss_chg= | |",
                       "perc_profit_factor_chg= | | 32"}; // (2.6394 - 2) / 2
    // The second row has one profitable trade of two (50 %) and an average loss of 0. It is
    // expected to have no profit factor, where the denominator 50 x 0 would be 0.
    QTest::newRow("a trade of 0.40 is 0 dollars: unprofitable, with an average loss of 0")
        << "2005-03-01 +100; 2005-03-02 0.40" << GroupBy::Trades
        << QStringList{"perc_profit= 100 | 50", "perc_loss= 0 | 50",     "avg_loss= | 0",
                       "profit_factor= |",      "total_avg_loss= 0 | 0", "total_profit_factor= |"};
    // The first two dates fall in one week, and the others each fall in a week of their own. In
    // the second week: 50 %, average win 60, average loss -40, giving |50 x 60 / (50 x -40)| =
    // 1.5. The totals after it are 3 wins of 4 (75 %), an average win of (100 + 50 + 60) / 3 = 70
    // and a loss of -40, giving |75 x 70 / (25 x -40)| = 5.25.
    QTest::newRow("weeks: each week on its own, totals over all weeks")
        << "2005-03-07 +100; 2005-03-08 +50; 2005-03-14 -40; 2005-03-15 +60; 2005-03-21 -20; 2005-03-28 +10"
        << GroupBy::Week
        << QStringList{"perc_profit= 100 | 50 | 0 | 100", "perc_loss= 0 | 50 | 100 | 0",
                       "avg_profit= 75 | 60 | | 10", "avg_loss= | -40 | -20 |",
                       // A week without a loss: no profit factor, and the next week's change of
                       // the average loss is not formed.
                       "profit_factor= | 1.5000 | 0.0000 |", "perc_profit_chg= | -50 | -100 |",
                       "perc_loss_chg= | | 100 | -100",
                       "perc_avg_profit_chg= | -20 | -100 |", // an empty average counts as 0
                       "perc_avg_loss_chg= | | -50 | -100", "perc_profit_factor_chg= | | -100 |",
                       "total_perc_profit= 100 | 75 | 60 | 67", "total_avg_profit= 75 | 70 | 70 | 55",
                       "total_avg_loss= 0 | -40 | -30 | -30",
                       "total_profit_factor= | 5.2500 | 3.5000 | 3.7222"};
    // Each day holds one win and one loss. Day 1 is 20 / -10 and day 2 is 40 / -20, so both
    // averages double (a change of 100) while the profit factor stays 2. The profit factor's
    // change is written as 0, but the unchanged 50 % is left empty.
    QTest::newRow("an unchanged profit factor writes a change of 0; other values leave it empty")
        << "2005-03-01 +20; 2005-03-01 -10; 2005-03-02 +40; 2005-03-02 -20" << GroupBy::Day
        << QStringList{"profit_factor= 2.0000 | 2.0000", "perc_profit_factor_chg= | 0", "perc_profit_chg= |",
                       "perc_avg_profit_chg= | 100", "perc_avg_loss_chg= | 100"};
}

// Runs the profit factor report on the row's trades in a fresh journal. compareFields reports the
// first listed field whose text differs.
void ReportProfitFactorTest::figures()
{
    QFETCH(QString, trades);
    QFETCH(GroupBy, group);
    QFETCH(QStringList, expected);
    const ReportResult result = test::runReport(reports::profitFactorReport(), trades, group);
    QCOMPARE(result.main().name(), QStringLiteral("cdsProfitFactor"));
    test::compareFields(result.main(), expected);
}

// Opens the wizard headless, walks every page with Next and then cancels. It compares the caption,
// the business organization label, each page's title, number and grouping, and the graph captions
// joined by "; ".
void ReportProfitFactorTest::wizard()
{
    QCOMPARE(
        test::describeWizard(reports::profitFactorReport()),
        (QStringList{"Profit Factor Analysis", "Actual Business Organization",
                     "Report Criteria | Page 1 of 2", "Summary Time Period | Page 2 of 2 | grouping",
                     "$ P/L; % Profitable; % Change % Profitable; % Unprofitable; % Change % Unprofitable; "
                     "Avg Profitable Trade; % Change in Avg Prof. Trade; Avg Unprofitable; "
                     "% Change in Avg Unprofitable; Profit Factor; % Change in Profit Factor"}));
}

// QTEST_MAIN is used here because the wizard test builds widgets, which need a QApplication rather
// than the GUI-less main of the other test.
QTEST_MAIN(ReportProfitFactorTest)
#include "ReportProfitFactorTest.moc"
