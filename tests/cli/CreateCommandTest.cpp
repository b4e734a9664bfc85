/*
 * Runs the command-line tool in process through test::runCli and checks the journals its create
 * and import-symbols commands write, opening them with data::Database and counting rows. The slots
 * cover the delivered journal, the empty journal, the reference-contract symbols and the refusals.
 * All of them write into one temporary directory under distinct file names. Each database is
 * opened with the password from a settings file the test never writes, which yields the built-in
 * one that create used.
 */
#include "cli/Cli.h"
#include "data/AppSettings.h"
#include "data/Database.h"
#include "data/StatsLocatorRows.h"
#include "support/CliRun.h"
#include "trades/ContractList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace olv;

namespace {

using Run = test::CliRun;
// Takes the argument list and returns a CliRun holding the exit code and the captured standard
// output and error.
const auto run = test::runCli;

int scalar(const data::Database& db, const char* sql)
{
    // Returns the first column of the first row; every query passed in is an aggregate, so there
    // is always a row to step to.
    data::Statement s(db, sql);
    s.step();
    return s.getInt(0);
}

} // namespace

class CreateCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheDeliveredJournal();
    void writesAnEmptyDatabase();
    void knowsEveryReferenceContract();
    void refusesToOverwriteAndBadUsage();

private:
    // Shared by every slot of this object and removed with it; each slot uses its own file name,
    // so none sees another's journal.
    QTemporaryDir m_dir;
};

void CreateCommandTest::writesTheDeliveredJournal()
{
    const QString path = m_dir.filePath("olvestra.db");
    // Exit code 0 means success; the refusals below expect 2.
    const Run created = run({"create", "--db", path});
    QCOMPARE(created.code, 0);

    // The settings file does not exist: the built-in password opens it.
    const data::AppSettings settings(data::AppPaths::forDatabase(path).settings);
    data::Database db(path, settings.databasePassword());
    // Lower bounds: at least 150 active locked trades, spread over at least two work areas, and at
    // least three locked trade types and profit centers.
    QVERIFY(scalar(db, "SELECT count(*) FROM trade WHERE locked = 1 AND status = 'ACTIVE'") >= 150);
    QVERIFY(scalar(db, "SELECT count(DISTINCT work_area) FROM trade") >= 2);
    QVERIFY(scalar(db, "SELECT count(*) FROM trade_type WHERE locked = 1") >= 3);
    QVERIFY(scalar(db, "SELECT count(*) FROM profit_center WHERE locked = 1") >= 3);
    QCOMPARE(scalar(db, "SELECT count(*) FROM preference"), 1);
    QCOMPARE(scalar(db, "SELECT count(*) FROM stats_locator"), int(data::statsLocatorEntries().size()));
    QVERIFY(scalar(db, "SELECT count(*) FROM profit_center_trades") > 100);
    // Every trade must be locked and must carry a symbol and a profit.
    QCOMPARE(scalar(db, "SELECT count(*) FROM trade WHERE locked = 0 OR symbol_id IS NULL OR profit IS NULL"),
             0);

    // Every work area used spans at least 18 months.
    data::Statement span(
        db, "SELECT work_area, min(trade_dt), max(trade_dt), count(*) FROM trade GROUP BY work_area");
    while (span.step()) {
        // The first ten characters of the stored text are its ISO date.
        const QDate first = QDate::fromString(span.getText(1).left(10), Qt::ISODate);
        const QDate last = QDate::fromString(span.getText(2).left(10), Qt::ISODate);
        // A failure message names the work area.
        QVERIFY2(first.addMonths(18) <= last, qPrintable(span.getText(0)));
    }
    // Each trade's figures agree with its prices: profit = contracts x $/point x move - commission.
    data::Statement check(db,
                          "SELECT t.trade_num, t.entry_price, t.exit_price, t.trade_position, t.commision, "
                          "t.profit, s.valuation FROM trade t JOIN symbol s ON s.symbol_id = t.symbol_id");
    while (check.step()) {
        // A Sell gains when the price falls, so its move is entry minus exit; any other position
        // uses exit minus entry. E.g. Buy 2 contracts from 100 to 101 at 50 a point with 5
        // commission: 50 × (1 × 2) − 5 = 95.
        const Currency move = check.getText(3) == "Sell" ? check.getCurrency(1) - check.getCurrency(2)
                                                         : check.getCurrency(2) - check.getCurrency(1);
        QCOMPARE(check.getCurrency(5),
                 check.getCurrency(6).multipliedBy(move.times(check.getInt(0))) - check.getCurrency(4));
    }
}

void CreateCommandTest::writesAnEmptyDatabase()
{
    const QString path = m_dir.filePath("empty.db");
    QCOMPARE(run({"create", "--db", path, "--empty"}).code, 0);
    data::Database db(path, data::AppSettings(m_dir.filePath("empty.ini")).databasePassword());
    // --empty leaves out trades and symbols but still writes the single preference row and the
    // stats locator rows.
    QCOMPARE(scalar(db, "SELECT count(*) FROM trade"), 0);
    QCOMPARE(scalar(db, "SELECT count(*) FROM symbol"), 0);
    QCOMPARE(scalar(db, "SELECT count(*) FROM preference"), 1);
    QVERIFY(scalar(db, "SELECT count(*) FROM stats_locator") > 0);
}

void CreateCommandTest::knowsEveryReferenceContract()
{
    // The delivered journal has a symbol for every root of the contract list, micro
    // contracts included; those of the sample journal are its locked sample rows.
    const QString path = m_dir.filePath("contracts.db");
    QCOMPARE(run({"create", "--db", path}).code, 0);
    {
        data::Database db(path, data::AppSettings(m_dir.filePath("contracts.ini")).databasePassword());
        // The contract list holds 24 roots, the count the import-symbols output reports below.
        QCOMPARE(int(trades::referenceContracts().size()), 24);
        const QStringList sampleRoots = {"ES", "NQ", "YM", "RTY", "CL", "NG", "GC", "SI", "ZC", "ZS"};
        for (const trades::ContractSpec& contract : trades::referenceContracts()) {
            data::Statement s(
                db, "SELECT s.valuation, s.locked, t.type_code, s.actual + s.practice + s.hypothetical + "
                    "s.prior_trades FROM symbol s JOIN trade_type t ON t.trade_type_id = s.trade_type_id "
                    "WHERE s.symbol_code = ? AND s.status = 'ACTIVE'");
            s.bind(1, contract.root);
            QVERIFY2(s.step(), qPrintable(contract.root));
            QCOMPARE(s.getCurrency(0), contract.valuation);
            // Only the ten sample roots are locked.
            QCOMPARE(s.getBool(1), sampleRoots.contains(contract.root));
            QCOMPARE(s.getText(2), contract.tradeType);
            // The four work-area flags add up to 4, so each symbol is offered in every work area.
            QCOMPARE(s.getInt(3), 4);
        }
    }

    // import-symbols reads the contract list: what a journal lacks is added, what it has
    // is left as the trader keeps it.
    const QString empty = m_dir.filePath("bare.db");
    QCOMPARE(run({"create", "--db", empty, "--empty"}).code, 0);
    // Path of the contract list, set at build time through the OLVESTRA_CONTRACTS_CSV macro.
    const QString list = QStringLiteral(OLVESTRA_CONTRACTS_CSV);
    const Run first = run({"import-symbols", "--db", empty, list});
    QCOMPARE(first.code, 0);
    // In a bare journal all 24 symbols are new, and their 7 trade types are created with them.
    QVERIFY2(first.out.contains(": 24 added, 0 updated; 7 trade types created"), qPrintable(first.out));
    // Roots whose tick needs more than four decimals get a warning on standard error, but the
    // command still exits 0.
    QCOMPARE(first.err,
             QStringLiteral("olvestra-cli import-symbols: the tick of ZB, ZN, 6E, 6J has more than four "
                            "decimals; their slippage is one tick rounded to four decimals, to be set "
                            "in Symbols\n"));
    // Run against the full journal from the first part: nothing is added or updated, and all 24
    // are reported as already present.
    const Run again = run({"import-symbols", "--db", path, list});
    QCOMPARE(again.code, 0);
    QVERIFY2(
        again.out.contains(": 0 added, 0 updated; 0 trade types created, 0 offered in more work areas; 24 "
                           "the journal has already"),
        qPrintable(again.out));
}

void CreateCommandTest::refusesToOverwriteAndBadUsage()
{
    const QString path = m_dir.filePath("keep.db");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("my journal");
    }
    // An existing file is never overwritten: exit code 2, an error naming it, and its bytes
    // unchanged.
    const Run again = run({"create", "--db", path});
    QCOMPARE(again.code, 2);
    QVERIFY(again.err.contains("keep.db") && again.err.contains("already exists"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("my journal"));

    // Usage errors also exit 2 (no --db, an unknown option, an unknown command), and none of them
    // creates the database file.
    QCOMPARE(run({"create"}).code, 2);
    QCOMPARE(run({"create", "--db", m_dir.filePath("x.db"), "--bogus"}).code, 2);
    QCOMPARE(run({"frobnicate"}).code, 2);
    QVERIFY(!QFile::exists(m_dir.filePath("x.db")));
}

QTEST_GUILESS_MAIN(CreateCommandTest)
#include "CreateCommandTest.moc"
