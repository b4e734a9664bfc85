// The catalog of reports: the names and titles the programs show, and, for every report
// that is built, that its definition agrees with what its computation produces.

#include "reports/ReportCatalog.h"

#include "data/StatsLocatorRows.h"
#include "reporting/BandRenderer.h"
#include "support/TestJournal.h"

#include <QTest>

using namespace olv;
using namespace olv::reporting;

class ReportCatalogTest : public QObject
{
    Q_OBJECT

private slots:
    void namesAndTitles();
    void statisticsLocatorNamesCatalogTitles();
    void definitionsAgreeWithTheirResults();
};

// The catalog names must match this list in order, and the report at each index must carry the
// matching title.
void ReportCatalogTest::namesAndTitles()
{
    const QStringList names = {"income",   "best-worst", "consecutive", "profit-factor", "drawdown",
                               "bus-orgs", "roi",        "slippage",    "stddev",        "tmr",
                               "risk",     "ptr-utr",    "breakeven",   "perf-review",   "profitability"};
    const QStringList titles = {"Income Statement",
                                "Best Profit / Worst Loss",
                                "Consecutive Trades Analysis",
                                "Profit Factor Analysis",
                                "Drawdown Analysis",
                                "Display Business Organizations",
                                "Return On Investment",
                                "Slippage and Commission Analysis",
                                "Standard Deviation Analysis",
                                "Trader's Management Report",
                                "Reward / Risk Profile",
                                "PTR / UTR Analysis",
                                "Breakeven Analysis",
                                "Daily Performance Review",
                                "Profitability by Time Period"};
    const reports::ReportCatalog& catalog = reports::ReportCatalog::builtIn();
    QCOMPARE(catalog.names(), names);
    QStringList actions;
    for (int i = 0; i < titles.size(); ++i) {
        const ReportDefinition& report = catalog.reports()[static_cast<std::size_t>(i)];
        QCOMPARE(report.title, titles[i]);
        // The report name is the failure message, so a failing report can be found.
        QVERIFY2(report.action.startsWith("ActionReport") && !report.menuItem.isEmpty(),
                 qPrintable(report.name));
        actions << report.action;
    }
    // removeDuplicates shrinks the list only if two reports share an action, so an equal size
    // proves each action is distinct.
    actions.removeDuplicates();
    QCOMPARE(actions.size(), titles.size());
}

void ReportCatalogTest::statisticsLocatorNamesCatalogTitles()
{
    // Every statistics locator entry must name, by its UTF-8 title, a report the catalog can find.
    for (const data::StatsLocatorEntry& entry : data::statsLocatorEntries()) {
        QVERIFY2(reports::ReportCatalog::builtIn().findByTitle(QString::fromUtf8(entry.report)),
                 entry.report);
    }
}

// Every built report, on an empty journal and on a small one: its datasets are the ones
// it declares, its graph fields are fields of its main dataset, and its layout prints.
void ReportCatalogTest::definitionsAgreeWithTheirResults()
{
    // Each built report is run against a journal with no trades and against one with a few.
    test::TestJournal empty(QStringLiteral("empty.db"));
    test::TestJournal small(QStringLiteral("small.db"));
    const data::RowId type = small.tradeType(QStringLiteral("FUT"));
    const data::RowId es = small.symbol(QStringLiteral("ES"), type);
    small.profitCenter(QStringLiteral("Swing"));
    // The small journal's trades are a profit of 250 on 2 contracts, a fractional loss of -75.5
    // with no contract count given, and a zero P/L on 3 contracts dated without a time.
    small.trade(data::WorkArea::Actual, QStringLiteral("2026-03-02 10:00:00"), type, es,
                QStringLiteral("250"), 2);
    small.trade(data::WorkArea::Actual, QStringLiteral("2026-03-02 11:00:00"), type, es,
                QStringLiteral("-75.5"));
    small.trade(data::WorkArea::Actual, QStringLiteral("2026-04-10"), type, es, QStringLiteral("0"), 3);
    for (const ReportDefinition& report : reports::ReportCatalog::builtIn().reports()) {
        // Reports that are not available are skipped and never run.
        if (!report.available()) {
            continue;
        }
        for (const test::TestJournal* journal : {&empty, &small}) {
            ReportInputs inputs;
            for (const ReportInput* input : report.inputs()) {
                // A monostate initial value means the input has none, so the input is left unset
                // and the report's own default applies.
                if (!std::holds_alternative<std::monostate>(input->initial)) {
                    inputs.set(input->field, input->initial);
                }
            }
            ReportCriteria criteria;
            // Every run groups by month, whether or not the report offers grouping.
            criteria.group = GroupBy::Month;
            ReportPipeline pipeline(report, journal->db(), criteria, inputs,
                                    QLocale(QLocale::English, QLocale::UnitedStates));
            ReportProgress progress;
            const ReportRun& run = pipeline.runAll(progress);
            QStringList names;
            for (int i = 0; i < run.result.count(); ++i) {
                names << run.result.at(i).name();
            }
            // The result's datasets must appear in the same order as the report declares them.
            QCOMPARE(names, report.datasets);
            for (const GraphField& g : report.graph) {
                // A graph field missing from the main dataset fails with the report name and the
                // field.
                QVERIFY2(run.result.main().find(g.field), qPrintable(report.name + ": " + g.field));
            }
            // A fixed print time keeps the render from depending on the clock. The first page must
            // exist and its dump must not be empty.
            const auto renderer = pipeline.render(ValueStyle{}, QDateTime(QDate(2026, 5, 1), QTime(9, 30)));
            QVERIFY(renderer->pageCount() >= 1);
            QVERIFY(!BandRenderer::dump(renderer->page(0)).isEmpty());
        }
    }
}

QTEST_GUILESS_MAIN(ReportCatalogTest)
#include "ReportCatalogTest.moc"
