// Times opening the trade window on a work area of N trades (default 1,000,000; first
// argument to change): reading the list through the data module and building the
// window over it. Prints the time and the peak resident memory (VmHWM). Run once per
// size: the peak is per process.

#include "BenchSupport.h"
#include "data/AppSettings.h"
#include "data/MainDM.h"
#include "data/ReferenceTables.h"
#include "data/Schema.h"
#include "support/ScriptedPrompter.h"
#include "trades/ui/TradeFrm.h"

#include <QApplication>
#include <QTableView>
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
    // The platform is chosen when QApplication is constructed, so it must be set before that.
    // "offscreen" lets widgets be built and painted with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long trades = argc > 1 ? std::stol(argv[1]) : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    AppSettings settings(dir.filePath(QStringLiteral("bench.ini")));

    auto start = Clock::now();
    {
        Database db(path, settings.databasePassword(), Database::Mode::CreateNew);
        createSchema(db);
        Transaction tx(db);
        const RowId type =
            insertTradeType(db, {0, QStringLiteral("Index"), {}, statusActive, false, WorkAreaFlags::all()});
        SymbolRow es;
        es.trade_type_id = type;
        es.symbol_code = QStringLiteral("ES");
        es.flags = WorkAreaFlags::all();
        const RowId symbol = insertSymbol(db, es);
        // Unlike the list benchmark, this one adds three profit centers, so the window is built
        // with reference rows present.
        for (const char* name : {"Day trades", "Swing", "News"}) {
            insertProfitCenter(db,
                               {0, QString::fromLatin1(name), {}, statusActive, false, WorkAreaFlags::all()});
        }
        Statement insert(
            db, "INSERT INTO trade (work_area, trade_type_id, symbol_id, trade_dt, trade_position, "
                "expire_month, expire_year, trade_num, entry_price, exit_price, commision, slippage, "
                "margin, profit, capital, percent_capital, comment, status, locked) VALUES "
                "(?, ?, ?, ?, ?, 3, 2026, 2, 10002500, 10027500, 90000, 500000, 70000000, 2410000, "
                "200000000, 1.205, '', 'ACTIVE', 0)");
        // Every row here belongs to Actual, so the whole table is the measured list.
        for (long i = 0; i < trades; ++i) {
            const QString when = QDate(2016, 1, 1).addDays(static_cast<int>(i % 2600)).toString(Qt::ISODate) +
                                 QStringLiteral(" 10:30:00");
            insert.bind(1, "Actual")
                .bind(2, type)
                .bind(3, symbol)
                .bind(4, when)
                .bind(5, (i % 2) ? "Sell" : "Buy");
            insert.execute();
            insert.reset();
        }
        tx.commit();
    }
    std::printf("filled %ld trades in %.2f s\n", trades, secondsSince(start));

    TdmMain dm(settings, path);
    dm.OpenDatabase();
    olv::test::ScriptedPrompter prompter;
    QWidget owner;
    // The baseline is taken before the list is read and before the window exists.
    const long before = memoryKb("VmRSS:");
    start = Clock::now();
    dm.SetWorkArea(olv::data::WorkArea::Actual);
    // The read time covers only SetWorkArea.
    const double read = secondsSince(start);
    auto* window = new olv::trades::TfrmTrade(&owner, dm, prompter);
    // This time is measured from the same start, so the window's own build time is opened minus
    // read, as printed below.
    const double opened = secondsSince(start);
    // The hosted panel is moved under a plain owner widget, so it can be sized and shown without
    // the main window.
    window->pnlClient()->setParent(&owner);
    owner.resize(1100, 700);
    window->pnlClient()->resize(1100, 700);
    owner.show();
    // Lets the first layout and paint happen before the scrolling is timed.
    QCoreApplication::processEvents();
    // Scrolling: jump through the list a hundred times, painting each page.
    const auto scrollStart = Clock::now();
    for (int i = 0; i < 100; ++i) {
        // The row is (N-1)*i/99, so the 100 jumps run evenly from row 0 to row N-1. With N =
        // 1,000,000 and i = 50 that is 999,999*50/99 = 505,050.
        window->DBGrid1->scrollTo(
            window->DBGrid1->model()->index(static_cast<int>((trades - 1) * i / 99), 0));
        // repaint paints at once rather than queueing an update, so the timing includes the
        // painting.
        window->DBGrid1->viewport()->repaint();
    }
    const double scrolled = secondsSince(scrollStart);
    std::printf("opened the trade window on %zu trades in %.3f s (list read %.3f s, window %.3f s)\n",
                window->Trades().size(), opened, read, opened - read);
    // Milliseconds per step are scrolled*1000/100, which is scrolled*10.
    std::printf("100 scroll-and-paint steps: %.3f s (%.2f ms each)\n", scrolled, scrolled * 10.0);
    std::printf("resident memory: %ld MB before, %ld MB with the window, peak %ld MB\n", before / 1024,
                memoryKb("VmRSS:") / 1024, memoryKb("VmHWM:") / 1024);
    delete window;
    return 0;
}
