// Times import-platform of olvestra-cli on a NinjaTrader 8 executions file of N fills
// (default 1,000,000, about 90 MB; first argument to change): eight account and
// contract pairs trade at once, one fill a second through the trading day, and every
// fifth trade scales in. Makes the delivered journal in a temporary folder, writes the
// file and imports it into Hypothetical through the same command code as the program.
// Imports the file once more, which adds nothing. Prints each step's time and the
// process's peak resident memory, which must stay flat as N grows (compare 100000 with
// 1000000). Run a Release or RelWithDebInfo build.

#include "BenchSupport.h"
#include "cli/Cli.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <string>

namespace {

using olv::bench::Clock;
using olv::bench::memoryKb;
using olv::bench::secondsSince;

void report(const char* step, double seconds)
{
    std::printf("%-26s %7.2f s   peak RSS %6ld MB   RSS %6ld MB\n", step, seconds, memoryKb("VmHWM:") / 1024,
                memoryKb("VmRSS:") / 1024);
    std::fflush(stdout);
}

struct Group
{
    const char* account;
    const char* instrument;
    long basePrice; // in quarter points
    int position = 0;
    int step = 0; // where the group is in its current trade
    long trades = 0;
};

// One fill a second from 9:30 to 16:00, on weekdays from 2 January 2024.
class TradingClock
{
public:
    void tick()
    {
        if (++m_second >= 6 * 3600 + 1800) {
            m_second = 0;
            do {
                m_day = m_day.addDays(1);
            } while (m_day.dayOfWeek() > 5);
        }
    }
    // "1/17/2024 1:10:38 PM", as a US computer writes it.
    int format(char* out, std::size_t size) const
    {
        const int seconds = 9 * 3600 + 1800 + m_second;
        const int hour = seconds / 3600;
        const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
        return std::snprintf(out, size, "%d/%d/%d %d:%02d:%02d %s", m_day.month(), m_day.day(), m_day.year(),
                             hour12, seconds / 60 % 60, seconds % 60, hour < 12 ? "AM" : "PM");
    }

private:
    QDate m_day{2024, 1, 2};
    int m_second = 0;
};

bool writeExecutions(const QString& path, long count)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file) {
        return false;
    }
    std::fputs("Instrument,Action,Quantity,Price,Time,ID,E/X,Position,Order ID,Name,Commission,Rate,Account,"
               "Connection,\n",
               file);
    std::array<Group, 8> groups = {{{"Sim101", "NQ 03-24", 4 * 16800},
                                    {"Sim101", "ES 03-24", 4 * 4800},
                                    {"Sim102", "MNQ 03-24", 4 * 16800},
                                    {"Sim102", "MES 03-24", 4 * 4800},
                                    {"APEX-1", "NQ 03-24", 4 * 16800},
                                    {"APEX-1", "RTY 03-24", 10 * 2000},
                                    {"APEX-2", "MNQ 03-24", 4 * 16800},
                                    {"APEX-2", "ES 03-24", 4 * 4800}}};
    TradingClock clock;
    char when[40];
    for (long i = 0; i < count; ++i) {
        Group& g = groups[static_cast<std::size_t>(i % 8)];
        const bool scaleIn = g.trades % 5 == 4;
        const bool isShort = g.trades % 3 == 1;
        int quantity = 1;
        bool entry = true;
        if (g.step == 0 || (scaleIn && g.step == 1)) {
            g.position += isShort ? -1 : 1;
            ++g.step;
        } else {
            quantity = std::abs(g.position);
            entry = false;
            g.position = 0;
            g.step = 0;
            ++g.trades;
        }
        const bool buy = entry != isShort;
        const long ticks = g.basePrice + static_cast<long>((i * 7919) % 41) - 20;
        const long whole = g.instrument[0] == 'R' ? ticks / 10 : ticks / 4;
        const long part = g.instrument[0] == 'R' ? (ticks % 10) * 10 : (ticks % 4) * 25;
        clock.format(when, sizeof when);
        char position[16] = "-";
        if (g.position != 0) {
            std::snprintf(position, sizeof position, "%d %c", std::abs(g.position),
                          g.position > 0 ? 'L' : 'S');
        }
        std::fprintf(file, "%s,%s,%d,%ld.%02ld,%s,%ld,%s,%s,,,$%d.%02d,1,%s,Sim,\n", g.instrument,
                     buy ? "Buy" : "Sell", quantity, whole, part, when, 100000000 + i,
                     entry ? "Entry" : "Exit", position, quantity * 229 / 100, quantity * 229 % 100,
                     g.account);
        clock.tick();
    }
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const long count = argc > 1 ? std::stol(argv[1]) : 1'000'000;
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("bench.db"));
    const QString executions = dir.filePath(QStringLiteral("executions.csv"));

    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    if (olv::cli::runCli({"create", "--db", db}, outStream, errStream) != 0) {
        std::fprintf(stderr, "create failed: %s\n", qPrintable(err));
        return 1;
    }
    report("journal made", 0);

    auto start = Clock::now();
    if (!writeExecutions(executions, count)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(executions));
        return 1;
    }
    std::printf("%ld executions, %.1f MB of CSV\n", count,
                static_cast<double>(QFileInfo(executions).size()) / 1e6);
    report("file written", secondsSince(start));

    // The import, then the same file again, which finds every trade in the journal.
    QString summary;
    for (const char* step : {"import-platform", "import-platform again"}) {
        start = Clock::now();
        out.clear();
        err.clear();
        const int code = olv::cli::runCli({"import-platform", "--db", db, "--work-area", "Hypothetical",
                                           "--tz", "America/New_York", executions},
                                          outStream, errStream);
        outStream.flush();
        errStream.flush();
        if (code != 0) {
            std::fprintf(stderr, "import-platform failed (%d): %s\n", code, qPrintable(err.left(2000)));
            return 1;
        }
        report(step, secondsSince(start));
        summary += out;
    }
    out = summary;
    std::printf("%s", qPrintable(out));
    std::printf("database %.1f MB\n", static_cast<double>(QFileInfo(db).size()) / 1e6);
    return 0;
}
