// Versions of the table layout: a file of an older version is brought up to date on
// open after a copy of it is kept, a newer one is refused, and a migrated file ends
// up with exactly the layout of a new one.

#include "data/Schema.h"

#include "data/Database.h"
#include "data/MainDM.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace olv::data;

namespace {

// The key every database in these tests is created and opened with.
const QByteArray key = "schema-test-key";

int scalar(const Database& db, const char* sql)
{
    // Runs the query and returns column 0 of its first row, without checking that a row came back.
    Statement s(db, sql);
    s.step();
    return s.getInt(0);
}

// The whole layout, for comparing two files.
QStringList layout(const Database& db)
{
    // Lists every table, index and other object except SQLite's internal ones, ordered by type and
    // name; simplified() collapses whitespace so only the SQL text itself is compared.
    Statement s(db, "SELECT type, name, coalesce(sql, '') FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' "
                    "ORDER BY type, name");
    QStringList items;
    while (s.step()) {
        items << s.getText(0) + ' ' + s.getText(1) + ": " + s.getText(2).simplified();
    }
    return items;
}

// A journal file of the first layout holding one trade.
void writeVersionOne(const QString& path)
{
    Database db(path, key, Database::Mode::CreateNew);
    // Lays out version 1 of the schema; the one trade with trade_num 3 lets the tests check that
    // data survive migration.
    createSchema(db, 1);
    db.executeScript(
        "INSERT INTO trade (work_area, trade_dt, trade_num) VALUES ('Actual', '2024-01-02 10:00:00', 3)");
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SchemaTest : public QObject
{
    Q_OBJECT

private slots:
    void olderFileIsMigratedAfterACopyIsKept();
    void migratedLayoutEqualsANewOne();
    void newerFileIsRefusedUnchanged();
    void desktopTellsWhereTheCopyIs();

private:
    // One temporary directory serves the whole test object, so files from earlier test functions
    // stay; each test uses its own file names.
    QTemporaryDir m_dir;
};

void SchemaTest::olderFileIsMigratedAfterACopyIsKept()
{
    const QString path = m_dir.filePath("journal.db");
    writeVersionOne(path);
    const QByteArray before = contents(path);
    // A copy of an earlier migration is never overwritten.
    QFile::copy(path, m_dir.filePath("journal.v1-backup.db"));

    {
        Database db(path, key);
        // openSchema migrates the file in place and reports the from and to versions and where the
        // copy was kept.
        const SchemaUpgrade upgrade = openSchema(db);
        QVERIFY(upgrade.migrated());
        QCOMPARE(upgrade.fromVersion, 1);
        QCOMPARE(upgrade.toVersion, schemaVersion);
        // journal.v1-backup.db already exists, so the copy takes the next name, ending in -2.
        QCOMPARE(upgrade.backupPath, m_dir.filePath("journal.v1-backup-2.db"));
        QCOMPARE(scalar(db, "PRAGMA user_version"), schemaVersion);
        QCOMPARE(scalar(db, "SELECT trade_num FROM trade"), 3);
        // platform_trade exists after migration and is empty, so the newer layout's table was
        // created.
        QCOMPARE(scalar(db, "SELECT count(*) FROM platform_trade"), 0);
    }
    // The copy is the file as it was, byte for byte.
    QCOMPARE(contents(m_dir.filePath("journal.v1-backup-2.db")), before);

    Database again(path, key);
    // A second open finds the current version, migrates nothing and makes no -3 copy.
    QVERIFY(!openSchema(again).migrated());
    QVERIFY(!QFile::exists(m_dir.filePath("journal.v1-backup-3.db")));
}

void SchemaTest::migratedLayoutEqualsANewOne()
{
    const QString oldPath = m_dir.filePath("old.db");
    writeVersionOne(oldPath);
    Database migrated(oldPath, key);
    // The migrated file and a freshly created one must list the same objects with the same SQL.
    openSchema(migrated);
    Database fresh(m_dir.filePath("fresh.db"), key, Database::Mode::CreateNew);
    createSchema(fresh);
    QCOMPARE(layout(migrated), layout(fresh));
    QVERIFY(layout(fresh).join('\n').contains("table platform_trade"));
}

void SchemaTest::newerFileIsRefusedUnchanged()
{
    const QString path = m_dir.filePath("newer.db");
    {
        Database db(path, key, Database::Mode::CreateNew);
        createSchema(db);
        // Sets the stored version above schemaVersion.
        db.executeScript("PRAGMA user_version = 99");
    }
    const QByteArray before = contents(path);
    Database db(path, key);
    try {
        openSchema(db);
        QFAIL("a file of a newer layout was opened");
    } catch (const DatabaseOpenError& error) {
        QCOMPARE(error.cause(), DatabaseOpenError::Cause::NotOurs);
        QVERIFY2(QString::fromUtf8(error.what()).contains("written by a newer version of Olvestra"),
                 error.what());
    }
    // The refused file keeps its bytes and gets no backup copy.
    QCOMPARE(contents(path), before);
    QVERIFY(!QFile::exists(m_dir.filePath("newer.v99-backup.db")));
}

void SchemaTest::desktopTellsWhereTheCopyIs()
{
    const QString path = m_dir.filePath("desk.db");
    writeVersionOne(path);
    AppSettings settings(m_dir.filePath("desk.ini"));
    settings.writeString(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"), QString::fromLatin1(key));
    olv::test::ScriptedPrompter prompter;
    TdmMain dm(settings, path);
    dm.SetPrompter(&prompter);
    // Opening through the module reports where the copy went, using native separators; desk.db had
    // no earlier copy, so its name carries no number.
    dm.OpenDatabase();
    QCOMPARE(prompter.messages(),
             QStringList(
                 {QStringLiteral("The journal was brought up to date for this version of Olvestra. The file "
                                 "as it was before is kept as %1.")
                      .arg(QDir::toNativeSeparators(m_dir.filePath("desk.v1-backup.db")))}));
    dm.OpenDatabase();
    // Reopening the now current file adds no second message.
    QCOMPARE(prompter.messages().size(), 1);
}

QTEST_GUILESS_MAIN(SchemaTest)
#include "SchemaTest.moc"
