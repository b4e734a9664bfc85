// Times the income statement on a large journal: fills a temporary database with N
// trades (default 1,000,000; first argument to change), then measures query plus
// computation by month and by individual trades, the layout of the first page of the
// individual-trades report with its page count, and the CSV export of its rows.
// Prints each time and the resident memory.

#include "BenchJournal.h"
#include "BenchSupport.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/Schema.h"
#include "reporting/BandRenderer.h"
#include "reporting/ReportDefinition.h"
#include "reporting/ReportExport.h"
#include "reports/ReportIncStmt.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace olv;
using namespace olv::data;
using olv::bench::Clock;
using olv::bench::memoryKb;
using olv::bench::secondsSince;

int main(int argc, char* argv[])
{
    // The offscreen platform lets QGuiApplication start without a display; a platform the caller
    // already set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    // std::stol throws on a non-numeric argument, and nothing here catches it.
    const long trades = argc > 1 ? std::stol(argv[1]) : 1000000;
    // The temporary directory is made even when a path is given, because the CSV export at the end
    // is written there.
    QTemporaryDir dir;
    // A second argument keeps the journal at that path, to time other programs on it.
    const QString path =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("bench.db"));
    // The password comes from a settings file derived from the database path, so filling and
    // reopening use the same password.
    AppSettings settings(AppPaths::forDatabase(path).settings);

    auto start = Clock::now();
    // The journal holds trades + trades / 9 rows, the extra ones in Practice, so the Actual-only
    // reports below leave those out.
    bench::fillJournal(path, settings.databasePassword(), trades);
    std::printf("filled %ld trades (+%ld in another work area) in %.2f s\n", trades, trades / 9,
                secondsSince(start));

    const Database db(path, settings.databasePassword());
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // Taken after the fill and before any report, so the later figures show what the two results
    // add.
    const long before = memoryKb("VmRSS:");
    {
        // What the database alone costs: one pass over the work area's trades, every page
        // decrypted, summing the columns the income statement reads.
        start = Clock::now();
        // In SQLite a unary plus on a column keeps that term from using an index, so the query
        // reads every row of the table. Only the count is printed; the sums make each listed
        // column be read.
        Statement scan(db, "SELECT count(*), sum(length(trade_dt)), sum(length(trade_position)), "
                           "sum(trade_num), sum(profit), sum(capital), sum(symbol_id) FROM trade "
                           "WHERE symbol_id IS NOT NULL AND status = 'ACTIVE' AND +work_area = 'Actual'");
        scan.step();
        std::printf("baseline: encrypted table scan summing %lld rows %.3f s\n",
                    static_cast<long long>(scan.getInt64(0)), secondsSince(start));
    }
    const reporting::ReportDefinition income = reports::incomeStatementReport();
    reporting::ReportProgress progress;
    reporting::ReportCriteria criteria;
    // Every call reuses the shared criteria and progress and changes only the grouping; takeResult
    // moves the result out before the pipeline is destroyed.
    const auto runIncome = [&](reporting::GroupBy group) {
        criteria.group = group;
        reporting::ReportPipeline pipeline(income, db, criteria, {}, locale);
        pipeline.runAll(progress);
        return pipeline.takeResult();
    };

    start = Clock::now();
    const reporting::ReportResult byMonth = runIncome(reporting::GroupBy::Month);
    std::printf("by month: query and computation %.3f s, %zu rows\n", secondsSince(start),
                byMonth.main().rowCount());

    start = Clock::now();
    // This pipeline is kept alive instead of going through runIncome, because render below needs
    // it, and query and compute are called one at a time so each step can be timed.
    reporting::ReportPipeline byTradePipeline(
        income, db,
        [&] {
            reporting::ReportCriteria c;
            c.group = reporting::GroupBy::Trades;
            return c;
        }(),
        {}, locale);
    byTradePipeline.query(progress);
    const double querySeconds = secondsSince(start);
    start = Clock::now();
    byTradePipeline.compute(progress);
    const double walkSeconds = secondsSince(start);
    const reporting::ReportResult& byTrade = byTradePipeline.run().result;
    std::printf(
        "individual trades: query and computation %.3f s (query %.3f s, computation %.3f s), %zu rows\n",
        querySeconds + walkSeconds, querySeconds, walkSeconds, byTrade.main().rowCount());
    // The current figure includes both byMonth and byTrade; the peak also covers the fill.
    std::printf("resident memory: %ld MB before, %ld MB with both results, peak %ld MB\n", before / 1024,
                memoryKb("VmRSS:") / 1024, memoryKb("VmHWM:") / 1024);

    start = Clock::now();
    // Formatting uses the same US English locale as the pipelines.
    reporting::ValueStyle style;
    style.locale = locale;
    const std::unique_ptr<reporting::BandRenderer> rendered =
        byTradePipeline.render(style, QDateTime::currentDateTime());
    const reporting::BandRenderer& renderer = *rendered;
    const reporting::LaidOutPage first = renderer.page(0);
    std::printf("first page laid out in %.3f s (%zu bands), page count %d\n", secondsSince(start),
                first.bands.size(), renderer.pageCount());
    start = Clock::now();
    // 1650 × 1275 pixels is 11 × 8.5 inches at 150 dpi (11 × 150, 8.5 × 150).
    QImage image(1650, 1275, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter is destroyed at the end of the block, so painting has finished before the
        // time is taken.
        QPainter painter(&image);
        renderer.paintPage(painter, 0, QRectF(0, 0, image.width(), image.height()));
    }
    std::printf("first page painted at 150 dpi in %.3f s\n", secondsSince(start));

    start = Clock::now();
    {
        // The block closes the file before its size is read below; the result of open is not
        // checked.
        QFile csv(dir.filePath(QStringLiteral("income.csv")));
        csv.open(QIODevice::WriteOnly);
        reporting::exportCsv(byTrade.main(), csv);
    }
    std::printf("CSV export of %zu rows in %.3f s (%lld MB)\n", byTrade.main().rowCount(),
                secondsSince(start),
                QFile(dir.filePath(QStringLiteral("income.csv"))).size() / (1024 * 1024));
    return 0;
}
