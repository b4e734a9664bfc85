// The drawdown analysis: its figures, one case per row, and its wizard.

#include "reports/ReportDrawDown.h"

#include "support/ReportCase.h"
#include "support/WizardPages.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;

class ReportDrawDownTest : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void wizard();
};

// Trades are written as in the other report tests. "cN" sets the starting capital and "T" adds a
// time of day, as the rows bear out.
void ReportDrawDownTest::figures_data()
{
    QTest::addColumn<QString>("trades");
    QTest::addColumn<QStringList>("expected");

    // Equity is the capital plus cum_PL, and drawdown is equity minus the equity high. The
    // drawdown percentage divides by the equity: -300 / 10200 = -2.9412 %. The high-low percentage
    // divides by the high, so 1000 / 10800 = 9.2593 %. The averages are (-300 - 700) / 2 = -500,
    // 800 / 700 = 1.1429 and 800 / 500 = 1.6.
    QTest::newRow("capital 10,000: +500, -300, -400, +1,000")
        << "2005-03-01 +500 c10000; 2005-03-02 -300; 2005-03-03 -400; 2005-03-04T10:15:00 +1000"
        << QStringList{"title= Drawdown Analysis | Drawdown Analysis | Drawdown Analysis | Drawdown Analysis",
                       "begin_capital= 10000 | 10000 | 10000 | 10000",
                       "cum_PL= 500 | 200 | -200 | 800",
                       "equity= 10500 | 10200 | 9800 | 10800",
                       "drawdown= 0 | -300 | -700 | 0",
                       "perc_drawdown= | -2.9412 | -7.1429 |",
                       "cum_PL_drawdown= | 0.6667 | |", // no profit so far on the third row
                       "equity_high= 10500 | 10500 | 10500 | 10800",
                       "equity_high_dt= 3/1/05 | 3/1/05 | 3/1/05 | 3/4/05 10:15:00 AM",
                       "equity_low= 10000 | 10000 | 9800 | 9800", // the low starts at the capital
                       "equity_low_dt= 3/1/05 | 3/1/05 | 3/3/05 | 3/3/05",
                       "diff_equity_high_low= 500 | 500 | 700 | 1000",
                       "perc_diff_equity_high_low= 4.7619 | 4.7619 | 6.6667 | 9.2593",
                       "cum_trades= 1 | 2 | 3 | 4",
                       "num_equity_high= 1 | 1 | 1 | 2",
                       "perc_num_equity_high= 100.0000 | 50.0000 | 33.3333 | 50.0000",
                       "num_drawdown= 0 | 1 | 2 | 2",
                       "perc_num_drawdown= 0.0000 | 50.0000 | 66.6667 | 50.0000",
                       "worst_drawdown= 0 | -300 | -700 | -700",
                       "worst_drawdown_dt= 3/1/05 | 3/2/05 | 3/3/05 | 3/3/05",
                       "worst_perc_drawdown= 0.0000 | -2.9412 | -7.1429 | -7.1429",
                       "perc_worst_drawdown_dt= 3/1/05 | 3/2/05 | 3/3/05 | 3/3/05",
                       "avg_drawdown= | -300 | -500 | -500",
                       "avg_perc_drawdown= | -2.9412 | -5.0420 | -5.0420",
                       "cum_PL_worst_drawdown= | 0.6667 | | 1.1429",
                       "cum_PL_avg_drawdown= | 0.6667 | | 1.6000",
                       "diff_drawdown_worst_drawdown= 0 | 0 | 0 | 700"};
    // The first loss is a drawdown from the capital and is not counted as a high. Its percentage
    // is -200 / 9800 = -2.0408 %.
    QTest::newRow("a first trade that loses is a drawdown from the starting capital")
        << "2005-03-01 -200 c10000"
        << QStringList{"equity_high= 10000", "num_equity_high= 0", "drawdown= -200", "perc_drawdown= -2.0408",
                       "avg_drawdown= -200"};
    // Equity that only matches the high of 10500 does not count as a new high, and its drawdown is
    // 0.
    QTest::newRow("back to the previous high is no new high and no drawdown")
        << "2005-03-01 +500 c10000; 2005-03-02 -300; 2005-03-03 +300"
        << QStringList{"num_equity_high= 1 | 1 | 1", "drawdown= 0 | -300 | 0",
                       "equity_high_dt= 3/1/05 | 3/1/05 | 3/1/05"};
    // The second -300 is not deeper than the first, so the worst keeps the first date, 3/2/05.
    QTest::newRow("two drawdowns of the same depth keep the first date as the worst")
        << "2005-03-01 +500 c10000; 2005-03-02 -300; 2005-03-03 +300; 2005-03-04 -300"
        << QStringList{"worst_drawdown= 0 | -300 | -300 | -300",
                       "worst_drawdown_dt= 3/1/05 | 3/2/05 | 3/2/05 | 3/2/05",
                       "perc_worst_drawdown_dt= 3/1/05 | 3/2/05 | 3/2/05 | 3/2/05"};
    // Starting capital 0: the first row's equity high is 0, and the last row's equity is
    // 0: those percentages have no divisor and stay empty. The first row's equity is
    // below 0, which makes its drawdown / equity a positive percentage.
    QTest::newRow("capital 0: no percentage without a divisor")
        << "2005-03-01 -50 c0; 2005-03-02 +50; 2005-03-03 +100; 2005-03-04 -100"
        << QStringList{"equity= -50 | 0 | 100 | 0",
                       "equity_high= 0 | 0 | 100 | 100",
                       "drawdown= -50 | 0 | 0 | -100",
                       "perc_drawdown= 100.0000 | | |",
                       "perc_diff_equity_high_low= | | 150.0000 | 150.0000",
                       "avg_drawdown= -50 | -50 | -50 | -75",
                       "avg_perc_drawdown= 100.0000 | 100.0000 | 100.0000 | 100.0000",
                       "worst_perc_drawdown= 0.0000 | 0.0000 | 0.0000 | 0.0000",
                       "num_drawdown= 1 | 1 | 1 | 2"};
}

void ReportDrawDownTest::figures()
{
    QFETCH(QString, trades);
    QFETCH(QStringList, expected);
    // The grouping is not offered: a month asked for still lists every trade.
    const ReportResult result = test::runReport(reports::drawdownReport(), trades, GroupBy::Month);
    // Drawdown results land in the cdsDrawDown dataset, whatever grouping is asked.
    QCOMPARE(result.main().name(), QStringLiteral("cdsDrawDown"));
    test::compareFields(result.main(), expected);
}

void ReportDrawDownTest::wizard()
{
    // The wizard offers no grouping, and its last entry lists the graph field captions.
    QCOMPARE(test::describeWizard(reports::drawdownReport()),
             (QStringList{"Drawdown Analysis", "Actual Business Organization",
                          "Report Criteria | Page 1 of 2", "Summary Time Period | Page 2 of 2 | no grouping",
                          "$ Drawdown; % Drawdown; Cuml P/L / Drawdown; $ P/L; Cum $P/L; Equity"}));
}

QTEST_MAIN(ReportDrawDownTest)
#include "ReportDrawDownTest.moc"
