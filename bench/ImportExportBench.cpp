// Times import-trades and export-trades of olvestra-cli on N trades (default
// 1,000,000, about 100 MB of CSV; first argument to change): makes an empty journal
// with one symbol in a temporary folder, writes the trades file, imports it into
// Actual and exports Actual again, through the same command code as the program.
// Prints each step's time and the process's peak resident memory after it, which must
// stay flat as N grows. Run a Release or RelWithDebInfo build.
//
// With "shuffled" as second argument the days of the file come in scrambled order, as
// in a journal typed in late: the export then reads the table out of its stored order.

#include "BenchSupport.h"
#include "cli/Cli.h"
#include "data/AppSettings.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using olv::bench::Clock;
using olv::bench::memoryKb;
using olv::bench::secondsSince;

void report(const char* step, double seconds)
{
    std::printf("%-22s %7.2f s   peak RSS %6ld MB   RSS %6ld MB\n", step, seconds, memoryKb("VmHWM:") / 1024,
                memoryKb("VmRSS:") / 1024);
    std::fflush(stdout);
}

bool runCommand(const QStringList& arguments)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int code = olv::cli::runCli(arguments, outStream, errStream);
    errStream.flush();
    if (code != 0) {
        std::fprintf(stderr, "%s failed (%d): %s\n", qPrintable(arguments.first()), code, qPrintable(err));
    }
    return code == 0;
}

// Trades a minute apart from 2000-01-03 09:00, 400 a day; every fifth is short, every
// tenth has a comment that needs quotes and a profit center. The figures are left
// empty, so the import computes every one of them.
bool writeTrades(const QString& path, long count, bool shuffled)
{
    const long days = (count + 399) / 400;
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) {
        return false;
    }
    std::fputs("trade_dt,trade_type,symbol,trade_position,expire_month,expire_year,trade_num,entry_price,"
               "exit_price,capital,commision,slippage,margin,profit,percent_capital,comment,profit_centers\n",
               file);
    const QDate first(2000, 1, 3);
    for (long i = 0; i < count; ++i) {
        // 7919 is prime, so over a whole number of days each day comes out once.
        const long dayIndex = shuffled ? (i / 400) * 7919 % days : i / 400;
        const QDate day = first.addDays(dayIndex);
        const int minute = 9 * 60 + static_cast<int>(i % 400);
        const long cents = 7000 + (i * 37) % 900;
        const long move = (i * 13) % 120 - 55;
        std::fprintf(
            file, "%04d-%02d-%02d %02d:%02d:00,Energy,CL,%s,%d,%d,%ld,%ld.%02ld,%ld.%02ld,25000,,,,,,%s,%s\n",
            day.year(), day.month(), day.day(), minute / 60, minute % 60, i % 5 ? "Buy" : "Sell",
            static_cast<int>(i % 12) + 1, day.year() + 1, i % 3 + 1, cents / 100, cents % 100,
            (cents + move) / 100, (cents + move) % 100,
            i % 10 ? "faded the open and reversed at the high" : "\"stopped out, then \"\"chased\"\"\"",
            i % 10 ? "" : "Scalps");
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const long count = argc > 1 ? std::stol(argv[1]) : 1'000'000;
    const bool shuffled = argc > 2 && std::string(argv[2]) == "shuffled";
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary directory\n");
        return 1;
    }
    const QString db = dir.filePath(QStringLiteral("bench.db"));
    const QString symbols = dir.filePath(QStringLiteral("symbols.csv"));
    const QString trades = dir.filePath(QStringLiteral("trades.csv"));
    const QString exported = dir.filePath(QStringLiteral("exported.csv"));

    {
        QFile file(symbols);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        file.write("type_code,symbol_code,symbol,valuation,initial_margin,slippage,quoted_in,actual,practice,"
                   "hypothetical,prior_trades\nEnergy,CL,Crude Oil,1000,6000,0.01,USD/bbl,1,1,1,1\n");
    }
    if (!runCommand({"create", "--db", db, "--empty"}) ||
        !runCommand({"import-symbols", "--db", db, symbols})) {
        return 1;
    }
    {
        // The file leaves commissions empty: they come from the round-turn commission.
        const olv::data::Database journal(
            db, olv::data::AppSettings(dir.filePath("bench.ini")).databasePassword());
        journal.executeScript("UPDATE preference SET rt_commision = 45000");
    }
    report("journal made", 0);

    auto start = Clock::now();
    if (!writeTrades(trades, count, shuffled)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(trades));
        return 1;
    }
    std::printf("%ld trades, %.1f MB of CSV\n", count, static_cast<double>(QFileInfo(trades).size()) / 1e6);
    report("file written", secondsSince(start));

    start = Clock::now();
    if (!runCommand({"import-trades", "--db", db, "--work-area", "Actual", trades})) {
        return 1;
    }
    report("import-trades", secondsSince(start));

    start = Clock::now();
    if (!runCommand({"export-trades", "--db", db, "--work-area", "Actual", "-o", exported})) {
        return 1;
    }
    report("export-trades", secondsSince(start));
    std::printf("exported %.1f MB; database %.1f MB\n", static_cast<double>(QFileInfo(exported).size()) / 1e6,
                static_cast<double>(QFileInfo(db).size()) / 1e6);
    return 0;
}
