// Times every built report of the catalog on a large journal against the income
// statement on the same run: fills a temporary database with N trades (default
// 1,000,000; first argument), then runs each report by month and by individual trades
// (query and computation, as the desktop and the command line run them) and prints its
// time and its ratio to the income statement's. Reports with inputs of their own run
// with their inputs' initial values; a report the criteria alone cannot run is skipped.

#include "BenchJournal.h"
#include "BenchSupport.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "reporting/ReportDefinition.h"
#include "reports/ReportCatalog.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

using namespace olv;
using olv::bench::Clock;
using olv::bench::secondsSince;

namespace {

// Seconds of one run of `report`, or a negative number when it cannot run this way.
double timeReport(const reporting::ReportDefinition& report, const data::Database& db,
                  reporting::GroupBy group)
{
    reporting::ReportCriteria criteria;
    criteria.workArea = data::WorkArea::Actual;
    criteria.group = group;
    reporting::ReportInputs inputs;
    for (const reporting::ReportInput* input : report.inputs()) {
        if (!std::holds_alternative<std::monostate>(input->initial)) {
            inputs.set(input->field, input->initial);
        }
    }
    reporting::ReportProgress progress;
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const auto start = Clock::now();
    try {
        reporting::leaveAllPages(report, inputs, criteria, db, progress, locale);
        reporting::ReportPipeline pipeline(report, db, criteria, inputs, locale);
        pipeline.runAll(progress);
    } catch (const std::exception& error) {
        std::printf("  %s: not run (%s)\n", qPrintable(report.name), error.what());
        return -1;
    }
    return secondsSince(start);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const long trades = argc > 1 ? std::stol(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    const data::AppSettings settings(data::AppPaths::forDatabase(path).settings);
    auto start = Clock::now();
    bench::fillJournal(path, settings.databasePassword(), trades);
    std::printf("filled %ld trades in %.2f s\n", trades, secondsSince(start));
    const data::Database db(path, settings.databasePassword());

    const reports::ReportCatalog& catalog = reports::ReportCatalog::builtIn();
    const reporting::ReportDefinition& income = *catalog.find(QStringLiteral("income"));
    for (const auto& [group, label] : {std::pair{reporting::GroupBy::Month, "by month"},
                                       std::pair{reporting::GroupBy::Trades, "by individual trades"}}) {
        const double base = timeReport(income, db, group);
        std::printf("%s: income %.3f s\n", label, base);
        for (const reporting::ReportDefinition& report : catalog.reports()) {
            if (!report.available() || report.name == income.name) {
                continue;
            }
            const double seconds = timeReport(report, db, group);
            if (seconds >= 0) {
                std::printf("  %-14s %.3f s  %.2fx income\n", qPrintable(report.name), seconds,
                            seconds / base);
            }
        }
    }
    return 0;
}
