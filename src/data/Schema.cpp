#include "Schema.h"

#include "Database.h"

#include <QStringList>

namespace olv::data {

namespace {

// Money and prices are INTEGER counts of 1/10000 (Currency units); dates are
// 'YYYY-MM-DD HH:MM:SS' text; yes/no columns are 0 or 1. AUTOINCREMENT keeps ids
// from ever being reused after a row is removed by hand.
constexpr const char* schemaSql = R"SQL(
CREATE TABLE trade_type (
    trade_type_id INTEGER PRIMARY KEY AUTOINCREMENT,
    type_code     TEXT NOT NULL,
    description   TEXT,
    status        TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'DELETED')),
    locked        INTEGER NOT NULL DEFAULT 0 CHECK (locked IN (0, 1)),
    actual        INTEGER NOT NULL DEFAULT 0 CHECK (actual IN (0, 1)),
    practice      INTEGER NOT NULL DEFAULT 0 CHECK (practice IN (0, 1)),
    hypothetical  INTEGER NOT NULL DEFAULT 0 CHECK (hypothetical IN (0, 1)),
    prior_trades  INTEGER NOT NULL DEFAULT 0 CHECK (prior_trades IN (0, 1))
);
CREATE TABLE symbol (
    symbol_id      INTEGER PRIMARY KEY AUTOINCREMENT,
    trade_type_id  INTEGER REFERENCES trade_type (trade_type_id),
    symbol_code    TEXT NOT NULL,
    symbol         TEXT,
    valuation      INTEGER,
    initial_margin INTEGER,
    slippage       INTEGER,
    quoted_in      TEXT,
    status         TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'DELETED')),
    locked         INTEGER NOT NULL DEFAULT 0 CHECK (locked IN (0, 1)),
    actual         INTEGER NOT NULL DEFAULT 0 CHECK (actual IN (0, 1)),
    practice       INTEGER NOT NULL DEFAULT 0 CHECK (practice IN (0, 1)),
    hypothetical   INTEGER NOT NULL DEFAULT 0 CHECK (hypothetical IN (0, 1)),
    prior_trades   INTEGER NOT NULL DEFAULT 0 CHECK (prior_trades IN (0, 1))
);
CREATE TABLE profit_center (
    profit_center_id INTEGER PRIMARY KEY AUTOINCREMENT,
    name             TEXT NOT NULL,
    description      TEXT,
    status           TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'DELETED')),
    locked           INTEGER NOT NULL DEFAULT 0 CHECK (locked IN (0, 1)),
    actual           INTEGER NOT NULL DEFAULT 0 CHECK (actual IN (0, 1)),
    practice         INTEGER NOT NULL DEFAULT 0 CHECK (practice IN (0, 1)),
    hypothetical     INTEGER NOT NULL DEFAULT 0 CHECK (hypothetical IN (0, 1)),
    prior_trades     INTEGER NOT NULL DEFAULT 0 CHECK (prior_trades IN (0, 1))
);
CREATE TABLE trade (
    trade_id        INTEGER PRIMARY KEY AUTOINCREMENT,
    work_area       TEXT NOT NULL CHECK (work_area IN ('Actual', 'Practice', 'Hypothetical', 'Prior Trades')),
    trade_type_id   INTEGER REFERENCES trade_type (trade_type_id),
    symbol_id       INTEGER REFERENCES symbol (symbol_id),
    trade_dt        TEXT NOT NULL,
    trade_position  TEXT,
    expire_month    INTEGER CHECK (expire_month BETWEEN 1 AND 12),
    expire_year     INTEGER,
    trade_num       INTEGER,
    entry_price     INTEGER,
    exit_price      INTEGER,
    commision       INTEGER,
    slippage        INTEGER,
    margin          INTEGER,
    profit          INTEGER,
    capital         INTEGER,
    percent_capital REAL,
    comment         TEXT,
    status          TEXT NOT NULL DEFAULT 'ACTIVE' CHECK (status IN ('ACTIVE', 'DELETED')),
    locked          INTEGER NOT NULL DEFAULT 0 CHECK (locked IN (0, 1))
);
CREATE TABLE profit_center_trades (
    profit_center_id INTEGER NOT NULL REFERENCES profit_center (profit_center_id),
    trade_id         INTEGER NOT NULL REFERENCES trade (trade_id),
    PRIMARY KEY (profit_center_id, trade_id)
);
CREATE TABLE preference (
    preference_id      INTEGER PRIMARY KEY AUTOINCREMENT,
    rt_commision       INTEGER,
    neg_stat_color     TEXT,
    display_limit      INTEGER,
    report_limit       INTEGER,
    actual_type_id     INTEGER,
    practice_type_id   INTEGER,
    hypo_type_id       INTEGER,
    prior_type_id      INTEGER,
    actual_symbol_id   INTEGER,
    practice_symbol_id INTEGER,
    hypo_symbol_id     INTEGER,
    prior_symbol_id    INTEGER,
    actual_symbol_mo   INTEGER,
    practice_symbol_mo INTEGER,
    hypo_symbol_mo     INTEGER,
    prior_symbol_mo    INTEGER,
    actual_symbol_yr   INTEGER,
    practice_symbol_yr INTEGER,
    hypo_symbol_yr     INTEGER,
    prior_symbol_yr    INTEGER
);
CREATE TABLE stats_locator (
    statistic_id INTEGER PRIMARY KEY AUTOINCREMENT,
    statistic    TEXT NOT NULL,
    report       TEXT NOT NULL
);
CREATE TABLE report (
    report          TEXT,
    report_template TEXT
);

-- The trade list (newest day first, then highest id) and the report query (oldest
-- day first, then lowest id) both read this index, forwards or backwards, with no sort.
CREATE INDEX trade_by_day ON trade (work_area, status, substr(trade_dt, 1, 10) DESC, trade_id DESC);
CREATE INDEX trade_by_symbol ON trade (symbol_id);
CREATE INDEX trade_by_type ON trade (trade_type_id);
CREATE INDEX profit_center_trades_by_trade ON profit_center_trades (trade_id);
CREATE INDEX symbol_by_type ON symbol (trade_type_id);
)SQL";

const QStringList requiredTables = {"trade",      "symbol",        "trade_type",          "profit_center",
                                    "preference", "stats_locator", "profit_center_trades"};

} // namespace

void createSchema(const Database& db)
{
    Transaction tx(db);
    db.executeScript(schemaSql);
    db.executeScript(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
    tx.commit();
}

void checkSchema(const Database& db)
{
    using Cause = DatabaseOpenError::Cause;
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    QStringList present;
    while (tables.step()) {
        present << tables.getText(0);
    }
    for (const QString& table : requiredTables) {
        if (!present.contains(table)) {
            throw DatabaseOpenError(Cause::NotOurs, db.path(),
                                    QStringLiteral("table %1 is missing").arg(table));
        }
    }
    Statement version(db, "PRAGMA user_version");
    version.step();
    if (version.getInt(0) > schemaVersion) {
        throw DatabaseOpenError(Cause::NotOurs, db.path(),
                                QStringLiteral("it was written by a newer version of Olvestra"));
    }
}

} // namespace olv::data
