#include "Schema.h"

#include "Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <array>

namespace olv::data {

namespace {

// The first layout (version 1). Later changes are steps in `migrations` below, never
// edits here: files of this version exist.
//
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

// Version 2: where an imported trade came from. One row per trade read from a
// trading platform's download: the platform ("NinjaTrader 8"), the account there, and
// the platform's ids of the trade ("fill 41044850007 41044850035", "pair 440882968034",
// "trade 37199170"), by which importing the same file again adds nothing.
void addPlatformTrades(const Database& db)
{
    db.executeScript(R"SQL(
CREATE TABLE platform_trade (
    trade_id     INTEGER PRIMARY KEY REFERENCES trade (trade_id),
    platform     TEXT NOT NULL,
    account      TEXT NOT NULL,
    platform_ids TEXT NOT NULL
);
CREATE INDEX platform_trade_by_ids ON platform_trade (platform, account, platform_ids);
)SQL");
}

constexpr std::array<SchemaMigration, 1> migrations = {{
    {2, "the platform, account and ids of imported trades", &addPlatformTrades},
}};
static_assert(migrations.back().toVersion == schemaVersion, "the last step must reach schemaVersion");

int userVersion(const Database& db)
{
    Statement version(db, "PRAGMA user_version");
    version.step();
    return version.getInt(0);
}

void setUserVersion(const Database& db, int version)
{
    // A pragma takes no parameters; the value is a number of ours, never input.
    db.executeScript(("PRAGMA user_version = " + std::to_string(version)).c_str());
}

void runSteps(const Database& db, int from, int to)
{
    for (const SchemaMigration& step : migrations) {
        if (step.toVersion > from && step.toVersion <= to) {
            step.apply(db);
        }
    }
    setUserVersion(db, to);
}

} // namespace

std::span<const SchemaMigration> schemaMigrations()
{
    return migrations;
}

void createSchema(const Database& db, int version)
{
    Transaction tx(db);
    db.executeScript(schemaSql);
    runSteps(db, 1, version);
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
    if (userVersion(db) > schemaVersion) {
        throw DatabaseOpenError(Cause::NotOurs, db.path(),
                                QStringLiteral("it was written by a newer version of Olvestra"));
    }
}

SchemaUpgrade openSchema(const Database& db)
{
    checkSchema(db);
    SchemaUpgrade upgrade;
    if (userVersion(db) == schemaVersion) {
        return upgrade;
    }
    // The write lock is taken before the copy and kept to the commit: the copy is the
    // file as the steps find it, and no other program writes in between. While we hold
    // the lock and have written nothing, the file on disk is complete.
    Transaction tx(db);
    const int found = userVersion(db);
    if (found == schemaVersion) {
        return upgrade; // another program brought it up to date meanwhile
    }
    // Files from before versions were counted hold the first layout.
    upgrade.fromVersion = std::max(found, 1);
    if (upgrade.migrated()) {
        upgrade.backupPath = migrationBackupPath(db.path(), upgrade.fromVersion);
        if (!QFile::copy(db.path(), upgrade.backupPath)) {
            throw DatabaseOpenError(
                DatabaseOpenError::Cause::Other, db.path(),
                QStringLiteral(
                    "it needs bringing up to date for this version of Olvestra, and the copy of it to keep "
                    "first could not be written as %1")
                    .arg(QDir::toNativeSeparators(upgrade.backupPath)));
        }
    }
    runSteps(db, upgrade.fromVersion, schemaVersion);
    tx.commit();
    return upgrade;
}

QString migrationBackupPath(const QString& databasePath, int fromVersion)
{
    const QFileInfo info(databasePath);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base =
        info.dir().filePath(info.completeBaseName() + QStringLiteral(".v%1-backup").arg(fromVersion));
    QString path = base + suffix;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = base + QStringLiteral("-%1").arg(n) + suffix;
    }
    return path;
}

} // namespace olv::data
