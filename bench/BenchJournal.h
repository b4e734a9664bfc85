#pragma once

// A large journal for the report benchmarks: one trade type and symbol, and `trades`
// trades in the work area "Actual" (plus a ninth as many in "Practice"), their days
// spread over seven years out of order (entered late, imported), so a report has to
// sort; four in seven win.

#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/Schema.h"

#include <QDate>

namespace olv::bench {

inline void fillJournal(const QString& path, const QByteArray& password, long trades)
{
    using namespace olv::data;
    Database db(path, password, Database::Mode::CreateNew);
    createSchema(db);
    Transaction tx(db);
    const RowId type =
        insertTradeType(db, {0, QStringLiteral("Index"), {}, statusActive, false, WorkAreaFlags::all()});
    SymbolRow es;
    es.trade_type_id = type;
    es.symbol_code = QStringLiteral("ES");
    es.flags = WorkAreaFlags::all();
    const RowId symbol = insertSymbol(db, es);
    Statement insert(db,
                     "INSERT INTO trade (work_area, trade_type_id, symbol_id, trade_dt, trade_position, "
                     "expire_month, expire_year, trade_num, entry_price, exit_price, commision, slippage, "
                     "margin, profit, capital, percent_capital, comment, status, locked) VALUES "
                     "(?, ?, ?, ?, ?, 3, 2026, ?, 10002500, 10027500, 90000, 500000, 70000000, ?, "
                     "200000000, 1.205, '', 'ACTIVE', 0)");
    for (long i = 0; i < trades + trades / 9; ++i) {
        const int day = static_cast<int>(i * 7919 % 2600);
        const QString when =
            QDate(2016, 1, 1).addDays(day).toString(Qt::ISODate) + QStringLiteral(" 10:30:00");
        insert.bind(1, i < trades ? "Actual" : "Practice").bind(2, type).bind(3, symbol).bind(4, when);
        insert.bind(5, (i % 2) ? "Sell" : "Buy").bind(6, static_cast<int>(1 + i % 4));
        insert.bind(7, static_cast<std::int64_t>((i % 7 < 4 ? 1 : -1) * (125000 + (i % 13) * 62500)));
        insert.execute();
        insert.reset();
    }
    tx.commit();
}

} // namespace olv::bench
