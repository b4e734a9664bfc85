// The income statement's figures.

#include "reports/ReportIncStmt.h"

#include "support/TestJournal.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;
using data::WorkArea;

namespace {

struct Trade
{
    const char* when;
    const char* profit;
    int contracts = 1;
};

const ReportDefinition income = reports::incomeStatementReport();

ReportResult run(const data::Database& db, const ReportCriteria& criteria, ReportProgress& progress)
{
    ReportPipeline pipeline(income, db, criteria, {}, QLocale(QLocale::English, QLocale::UnitedStates));
    pipeline.runAll(progress);
    return pipeline.takeResult();
}

ReportResult incomeStatement(const std::vector<Trade>& trades, GroupBy group)
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    for (const Trade& t : trades) {
        j.trade(WorkArea::Actual, t.when, type, es, t.profit, t.contracts);
    }
    ReportCriteria criteria;
    criteria.group = group;
    ReportProgress progress;
    return run(j.db(), criteria, progress);
}

// A column as text, empty for NULL; doubles to four decimals.
QStringList values(const ReportDataSet& data, const char* field)
{
    QStringList out;
    const ReportColumn& c = data.at(QString::fromLatin1(field));
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        if (c.isNull(row)) {
            out << QString();
        } else if (c.type() == FieldType::Double) {
            out << QString::number(c.real(row), 'f', 4);
        } else {
            out << (c.type() == FieldType::Integer ? QString::number(c.integer(row)) : c.text(row));
        }
    }
    return out;
}

} // namespace

class ReportIncStmtTest : public QObject
{
    Q_OBJECT

private slots:
    void individualTrades();
    void smallProfitIsAWinOfNoDollars();
    void groupedByMonth();
    void progressAndCancel();
};

void ReportIncStmtTest::individualTrades()
{
    const ReportResult result = incomeStatement(
        {{"2005-03-01", "100"}, {"2005-03-02", "-50"}, {"2005-03-03", "30"}}, GroupBy::Trades);
    const ReportDataSet& rows = result.main();
    QCOMPARE(rows.name(), QStringLiteral("cdsIncStmt"));
    QCOMPARE(values(rows, "title"),
             QStringList({"Income Statement", "Income Statement", "Income Statement"}));
    QCOMPARE(values(rows, "dol_PL"), QStringList({"100", "-50", "30"}));
    QCOMPARE(values(rows, "cum_PL"), QStringList({"100", "50", "80"}));
    // No loss yet: no profit factor. Then |50 x 100 / (50 x -50)| = 2, and
    // |67 x 65 / (33 x -50)| = 4355 / 1650.
    QCOMPARE(values(rows, "profit_factor"), QStringList({"", "2.0000", "2.6394"}));
    QCOMPARE(rows.at(u"profit_factor").real(2), 4355.0 / 1650.0);
    QCOMPARE(values(rows, "total_profit_factor"), values(rows, "profit_factor"));
    QCOMPARE(values(rows, "perc_profits"), QStringList({"77", "", "23"}));
    QCOMPARE(values(rows, "perc_losses"), QStringList({"", "100", ""}));
    QCOMPARE(values(rows, "dol_PL_contract"), QStringList({"100", "-50", "30"}));
    QCOMPARE(values(rows, "cum_PL_contract"), QStringList({"100", "25", "27"}));
    QCOMPARE(values(rows, "crit_summary_title"), QStringList(3, "Individual Trades Income Statement"));
    QCOMPARE(values(rows, "crit_summary_desc"), QStringList(3, "Individual Trades Summary Time Period"));
}

void ReportIncStmtTest::smallProfitIsAWinOfNoDollars()
{
    // Wins 100 and 0.40 (0 whole dollars), a loss of 50: average win rounded(100 / 2) =
    // 50, not 100, so the profit factor is |67 x 50 / (33 x -50)| instead of |67 x 100 / ...|.
    const ReportResult result = incomeStatement(
        {{"2005-03-01", "100"}, {"2005-03-02", "0.40"}, {"2005-03-03", "-50"}}, GroupBy::Trades);
    QCOMPARE(values(result.main(), "dol_PL"), QStringList({"100", "0", "-50"}));
    QCOMPARE(values(result.main(), "profit_factor"), QStringList({"", "", "2.0303"}));
    // A row of 0 dollars has neither share.
    QCOMPARE(values(result.main(), "perc_profits"), QStringList({"100", "", ""}));
    QCOMPARE(values(result.main(), "perc_losses"), QStringList({"", "", "100"}));
}

void ReportIncStmtTest::groupedByMonth()
{
    const ReportResult result = incomeStatement(
        {
            {"2005-01-05", "-40", 2}, // January: one loss
            {"2005-02-01", "100", 1}, // February: all winning
            {"2005-02-20", "50", 1},
            {"2005-03-01", "25", 1}, // March: nets to 0
            {"2005-03-02", "-25", 0},
            {"2005-04-01", "30", 1}, // April: a win and a loss
            {"2005-04-02", "-10", 1},
        },
        GroupBy::Month);
    const ReportDataSet& rows = result.main();
    QCOMPARE(values(rows, "grp_txt"), QStringList({"Jan 2005", "Feb 2005", "Mar 2005", "Apr 2005"}));
    QCOMPARE(values(rows, "num_traded"), QStringList({"2", "2", "1", "2"}));
    QCOMPARE(values(rows, "dol_PL"), QStringList({"-40", "150", "0", "20"}));
    QCOMPARE(values(rows, "cum_PL"), QStringList({"-40", "110", "110", "130"}));
    QCOMPARE(values(rows, "dol_PL_contract"), QStringList({"-20", "75", "0", "10"}));
    // January: loss only, the win side is 0. February wins only: its own profit
    // factor cannot be formed, the total one can (January lost).
    // March: 50/50 with averages 25 and -25 = 1. April: 1.5 -> |50 x 30 / (50 x -10)| = 3.
    QCOMPARE(values(rows, "profit_factor"), QStringList({"0.0000", "", "1.0000", "3.0000"}));
    // Totals after February: 2 wins of 3 trades (67 %), average win 75, one loss of
    // -40 -> |67 x 75 / (33 x -40)|.
    QCOMPARE(rows.at(u"total_profit_factor").real(1), 5025.0 / 1320.0);
    // Shares of all positive (170) and negative (-40) months; March gets neither.
    QCOMPARE(values(rows, "perc_profits"), QStringList({"", "88", "", "12"}));
    QCOMPARE(values(rows, "perc_losses"), QStringList({"100", "", "", ""}));
    QCOMPARE(values(rows, "symbol"), QStringList(4, "ALL"));
}

void ReportIncStmtTest::progressAndCancel()
{
    test::TestJournal j;
    const auto type = j.tradeType("FUT");
    const auto es = j.symbol("ES", type);
    for (int day = 1; day <= 9; ++day) {
        j.trade(WorkArea::Actual, QStringLiteral("2005-03-0%1").arg(day), type, es);
    }
    QStringList statuses;
    ReportProgress progress(
        [&](const ProgressState& s) {
            if (statuses.isEmpty() || statuses.last() != s.status) {
                statuses << s.status;
            }
            return true;
        },
        1);
    QCOMPARE(run(j.db(), {}, progress).main().rowCount(), std::size_t(9));
    QCOMPARE(statuses, QStringList({"Building Query...", "Fetching Data...", "Summarizing Data...",
                                    "Calculating %'s ..."}));

    // Cancel while summarizing: the run ends with the report's cancel message.
    ReportProgress cancelling([](const ProgressState& s) { return !(s.stage == 2 && s.position == 3); }, 1);
    try {
        run(j.db(), {}, cancelling);
        QFAIL("the run was not cancelled");
    } catch (const EProgressCanceled& canceled) {
        QCOMPARE(canceled.message(), QStringLiteral("Report Canceled"));
    }
    // A new run starts from fresh totals.
    ReportProgress quiet;
    QCOMPARE(values(run(j.db(), {}, quiet).main(), "cum_PL").last(), QStringLiteral("900"));
}

QTEST_GUILESS_MAIN(ReportIncStmtTest)
#include "ReportIncStmtTest.moc"
