// The best and worst trades report: its figures, one case per row, and its wizard.

#include "reports/ReportBestWorst.h"

#include "support/ReportCase.h"
#include "support/WizardPages.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;

// Registering GroupBy lets it serve as a QTest data column and as a QFETCH target.
Q_DECLARE_METATYPE(olv::reporting::GroupBy)

class ReportBestWorstTest : public QObject
{
    Q_OBJECT

private slots:
    void figures_data();
    void figures();
    void wizard();
};

void ReportBestWorstTest::figures_data()
{
    // As the rows read, trades are separated by ";". Each trade is a date, a P/L and an optional
    // "xN" contract count, and a trade without xN counts as one contract.
    QTest::addColumn<QString>("trades");
    QTest::addColumn<GroupBy>("group");
    // Each entry is "field= value", with one value per output row separated by " | "; an empty
    // value is an empty cell.
    QTest::addColumn<QStringList>("expected");

    // 300 over 2 contracts gives 150 per contract. The ratio is 300 / 120 = 2.5, and the
    // per-contract ratio is 150 / 120 = 1.25.
    QTest::newRow("a month: the best, the worst, per contract and the ratios")
        << "2005-03-01 +300 x2; 2005-03-02 -120; 2005-03-03 +80 x4" << GroupBy::Month
        << QStringList{"grp_txt= Mar 2005",           "best_profit= 300",
                       "worst_profit= -120",          "best_profit_contract= 150",
                       "worst_profit_contract= -120", "best_worst_ratio= 2.5000",
                       "contract_ratio= 1.2500",      "title= Best Profit / Worst Loss"};
    // The records are running records. The fourth trade is -80 over 2 contracts, which is -40 per
    // contract, so the ratio becomes 50 / 80 = 0.625 and the per-contract ratio 50 / 40 = 1.25.
    // The first row has no loss yet, so it has no ratio.
    QTest::newRow("individual trades: records so far, the best only grows, the worst only falls")
        << "2005-03-01 +50; 2005-03-02 -20; 2005-03-03 +30; 2005-03-04 -80 x2; 2005-03-07 +100 x4"
        << GroupBy::Trades
        << QStringList{"dol_PL= 50 | -20 | 30 | -80 | 100",
                       "best_profit= 50 | 50 | 50 | 50 | 100",
                       "worst_profit= 0 | -20 | -20 | -80 | -80",
                       "best_profit_contract= 50 | 50 | 50 | 50 | 50",
                       "worst_profit_contract= 0 | -20 | -20 | -40 | -40",
                       "best_worst_ratio= | 2.5000 | 2.5000 | 0.6250 | 1.2500",
                       "contract_ratio= | 2.5000 | 2.5000 | 1.2500 | 1.2500"};
    // The first day is 25 + 27 = 52. Per contract, 27 / 2 = 13.5 rounds to 14, -25 / 2 = -12.5
    // rounds to -12 and -27 / 2 = -13.5 rounds to -14. On the last day, 1.50 rounds to 2 and 0.50
    // to 0.
    QTest::newRow("whole dollars and per-contract results round halves to even")
        << "2005-03-01 +25 x2; 2005-03-01 +27 x2; 2005-03-02 -25 x2; 2005-03-03 -27 x2; 2005-03-04 0.50; "
           "2005-03-04 1.50"
        << GroupBy::Day
        << QStringList{"dol_PL= 52 | -25 | -27 | 2", "best_profit_contract= 14 | 0 | 0 | 2",
                       "worst_profit_contract= 0 | -12 | -14 | 0", "best_profit= 27 | 0 | 0 | 2"};
    // February has no profit, so its best is 0 and its ratio is 0 / 30 = 0.
    QTest::newRow("a period without a loss has a worst of 0 and no ratio; the next starts over")
        << "2005-01-10 +100; 2005-01-11 +40; 2005-02-01 -30; 2005-02-02 -10" << GroupBy::Month
        << QStringList{"best_profit= 100 | 0", "worst_profit= 0 | -30", "worst_profit_contract= 0 | -30",
                       "best_worst_ratio= | 0.0000", "contract_ratio= | 0.0000"};
    // The x0 trades give num_traded 0 and leave the per-contract figures alone, yet they still set
    // the best and worst. The ratios are 500 / 40 = 12.5 and 500 / 900 = 0.5556, and the
    // per-contract ratio is 0 / 40 = 0.
    QTest::newRow("a trade without contracts counts for the trades, not per contract")
        << "2005-03-01 +500 x0; 2005-03-02 -40; 2005-03-03 -900 x0" << GroupBy::Trades
        << QStringList{"num_traded= 0 | 1 | 0",
                       "best_profit= 500 | 500 | 500",
                       "worst_profit= 0 | -40 | -900",
                       "best_profit_contract= 0 | 0 | 0",
                       "worst_profit_contract= 0 | -40 | -40",
                       "best_worst_ratio= | 12.5000 | 0.5556",
                       "contract_ratio= | 0.0000 | 0.0000"};
}

void ReportBestWorstTest::figures()
{
    QFETCH(QString, trades);
    QFETCH(GroupBy, group);
    QFETCH(QStringList, expected);
    const ReportResult result = test::runReport(reports::bestWorstReport(), trades, group);
    QCOMPARE(result.main().name(), QStringLiteral("cdsBestWorst"));
    // Only the fields the row lists are compared.
    test::compareFields(result.main(), expected);
}

void ReportBestWorstTest::wizard()
{
    // The last entry joins the report's graph field captions with "; ".
    QCOMPARE(
        test::describeWizard(reports::bestWorstReport()),
        (QStringList{"Best Profit / Worst Loss", "Actual Business Organization",
                     "Report Criteria | Page 1 of 2", "Summary Time Period | Page 2 of 2 | grouping",
                     "$ P/L; Best Profitable Trade; Worst Unprofitable Trade; Ratio - Best/Worst Trade; "
                     "Best Profit Per Contract; Worst Loss Per Contract; Ratio - Best/Worst Per Contract"}));
}

QTEST_MAIN(ReportBestWorstTest)
#include "ReportBestWorstTest.moc"
