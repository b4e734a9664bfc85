// Times reading the trade list of one work area: fills a temporary database with N
// trades (default 1,000,000; first argument to change) and runs RefreshTradeQuery.
// Prints the fill time, each read's time and the resident memory before and after.

#include "BenchSupport.h"
#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "data/ReferenceTables.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace olv::data;
using olv::bench::Clock;
using olv::bench::memoryKb;
using olv::bench::secondsSince;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // std::stol throws on an argument that is not a number. A count of zero or below makes the
    // fill loop run no times, so the run reads an empty list.
    const long trades = argc > 1 ? std::stol(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    const QString ini = dir.filePath(QStringLiteral("bench.ini"));
    // The settings file sits in the temporary directory beside the database, and both are removed
    // with dir when main returns. The database is created and later opened with the password these
    // settings give.
    AppSettings settings(ini);

    // The fill time covers creating the schema, the reference rows and every trade insert.
    auto start = Clock::now();
    {
        // The braces close this connection, after the commit, before the data module opens the
        // same file.
        Database db(path, settings.databasePassword(), Database::Mode::CreateNew);
        createSchema(db);
        // One transaction wraps all inserts and is committed once after the loop.
        Transaction tx(db);
        const RowId type =
            insertTradeType(db, {0, QStringLiteral("Index"), {}, statusActive, false, WorkAreaFlags::all()});
        SymbolRow es;
        es.trade_type_id = type;
        es.symbol_code = QStringLiteral("ES");
        es.flags = WorkAreaFlags::all();
        const RowId symbol = insertSymbol(db, es);
        // Only work area, trade type, symbol, date and position are bound. All other columns are
        // constants, so the rows differ only in those five values.
        Statement insert(
            db, "INSERT INTO trade (work_area, trade_type_id, symbol_id, trade_dt, trade_position, "
                "expire_month, expire_year, trade_num, entry_price, exit_price, commision, slippage, "
                "margin, profit, capital, percent_capital, comment, status, locked) VALUES "
                "(?, ?, ?, ?, ?, 3, 2026, 2, 10002500, 10027500, 90000, 500000, 70000000, 2410000, "
                "200000000, 1.205, '', 'ACTIVE', 0)");
        // Nine in ten trades in the measured work area, the rest in another one.
        for (long i = 0; i < trades + trades / 9; ++i) {
            // Dates cycle through 2600 days from 2016-01-01, so trade 2600 falls on the same day
            // as trade 0.
            const int day = static_cast<int>(i % 2600);
            const QString when =
                QDate(2016, 1, 1).addDays(day).toString(Qt::ISODate) + QStringLiteral(" 10:30:00");
            // The first N rows go to Actual and the extra N/9 to Practice. With N = 1,000,000 that
            // is 111,111 more, so Actual holds 1,000,000 of 1,111,111 rows.
            insert.bind(1, i < trades ? "Actual" : "Practice").bind(2, type).bind(3, symbol).bind(4, when);
            insert.bind(5, (i % 2) ? "Sell" : "Buy");
            insert.execute();
            // Reset lets the same prepared statement run again with the next row's bindings.
            insert.reset();
        }
        tx.commit();
    }
    std::printf("filled %ld trades (+%ld in another work area) in %.2f s\n", trades, trades / 9,
                secondsSince(start));

    TdmMain dm(settings, path);
    dm.OpenDatabase();
    // The baseline is taken after the database is opened and before any list is read.
    const long before = memoryKb("VmRSS:");
    // Three runs show the first read next to repeated reads of the same work area.
    for (int run = 0; run < 3; ++run) {
        start = Clock::now();
        dm.SetWorkArea(olv::data::WorkArea::Actual);
        std::printf("RefreshTradeQuery: %zu rows in %.3f s\n", dm.qryTrade.rows.size(), secondsSince(start));
    }
    // Readings are in kB; integer division by 1024 gives whole MB. VmHWM is the peak of the whole
    // process, so it can come from the fill rather than from the list.
    std::printf("resident memory: %ld MB before the list, %ld MB with it, peak %ld MB\n", before / 1024,
                memoryKb("VmRSS:") / 1024, memoryKb("VmHWM:") / 1024);
    return 0;
}
