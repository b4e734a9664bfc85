/*
 * Gives each test a fresh journal: a new database file in a temporary directory, opened with a
 * fixed key, with the schema created by the constructor. The helpers insert trade types, symbols,
 * profit centers and trades with fixed defaults and return their row ids. A trade needs ids from
 * tradeType and symbol, so those are called first. The QTemporaryDir removes the directory and the
 * database when the journal is destroyed.
 */
#pragma once

// A small journal in a temporary encrypted database, for tests that need a few rows.

#include "data/Database.h"
#include "data/ReferenceTables.h"
#include "data/Schema.h"
#include "data/TradeStore.h"

#include <QTemporaryDir>

namespace olv::test {

// This key is shared so that other helpers can write it into a settings file and reopen the same
// database.
inline const QByteArray testKey = "test-key";

class TestJournal
{
public:
    // The initializers depend on the order in which the members are declared: m_dir must exist
    // before m_path is built from it, and m_path before m_db opens that file.
    explicit TestJournal(const QString& name = QStringLiteral("journal.db"))
        : m_path(m_dir.filePath(name)), m_db(m_path, testKey, data::Database::Mode::CreateNew)
    {
        data::createSchema(m_db);
    }

    const QString& path() const { return m_path; }
    const QTemporaryDir& dir() const { return m_dir; }
    const data::Database& db() const { return m_db; }

    data::RowId tradeType(const QString& code, data::WorkAreaFlags flags = data::WorkAreaFlags::all(),
                          const QString& status = data::statusActive)
    {
        return data::insertTradeType(m_db, {0, code, QString(), status, false, flags});
    }

    // Every symbol gets the same valuation (50), initial margin (3500) and slippage (0.25). Only
    // its code, trade type, flags and status vary.
    data::RowId symbol(const QString& code, data::RowId typeId,
                       data::WorkAreaFlags flags = data::WorkAreaFlags::all(),
                       const QString& status = data::statusActive)
    {
        data::SymbolRow row;
        row.trade_type_id = typeId;
        row.symbol_code = code;
        row.valuation = *Currency::parse("50");
        row.initial_margin = *Currency::parse("3500");
        row.slippage = *Currency::parse("0.25");
        row.status = status;
        row.flags = flags;
        return data::insertSymbol(m_db, row);
    }

    data::RowId profitCenter(const QString& name, data::WorkAreaFlags flags = data::WorkAreaFlags::all())
    {
        return data::insertProfitCenter(m_db, {0, name, QString(), data::statusActive, false, flags});
    }

    /// A trade on the day "YYYY-MM-DD[ HH:MM:SS]" with the given profit.
    data::RowId trade(data::WorkArea area, const QString& when, data::RowId typeId, data::RowId symbolId,
                      const QString& profit = QStringLiteral("100"), int contracts = 1,
                      const QString& position = QStringLiteral("Buy"))
    {
        // The profit is stored as given and is not derived from the fixed entry (1000) and exit
        // (1002) prices. Contracts go into trade_num.
        data::TradeRow row;
        row.work_area = area;
        // The optional result is dereferenced, so `when` must be in the form "YYYY-MM-DD" or
        // "YYYY-MM-DD HH:MM:SS".
        row.trade_dt = *data::TradeDateTime::fromText(when);
        row.trade_type_id = typeId;
        row.symbol_id = symbolId;
        row.trade_position = position;
        row.trade_num = contracts;
        row.expire_month = 3;
        row.expire_year = 2026;
        row.entry_price = *Currency::parse("1000");
        row.exit_price = *Currency::parse("1002");
        row.commision = *Currency::parse("4.5");
        row.profit = *Currency::parse(profit);
        row.capital = *Currency::parse("20000");
        return data::insertTrade(m_db, row);
    }

    // Steps once and reads column 0, so `sql` should yield one row with an integer first column,
    // such as a COUNT(*).
    int count(const char* sql) const
    {
        data::Statement s(m_db, sql);
        s.step();
        return s.getInt(0);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
    data::Database m_db;
};

} // namespace olv::test
