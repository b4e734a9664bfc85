/*
 * Checks the SQLCipher-backed Database and its Statement and Transaction helpers. New files are
 * encrypted and reopen with the key. Bad files fail with a DatabaseOpenError whose cause and
 * message name the problem without echoing the key, and leave the file unchanged. A locked file is
 * reported as such, and an uncommitted transaction rolls back. Bound text is stored as data, and
 * NULL is kept apart from zero. All tests share the m_dir temporary folder, so each uses its own
 * file name.
 */
#include "data/Database.h"

#include "data/Schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlcipher/sqlite3.h>

using namespace olv::data;
using Cause = DatabaseOpenError::Cause;

namespace {

// The key holds a quote and SQL text. Creating and reopening with it shows the key works as a
// plain value and is not read as SQL.
const QByteArray key = "k3y'; DROP TABLE trade; --";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns empty when the file cannot be opened, so a missing file and an empty one compare the
// same.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class DatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void createdFileIsEncryptedAndReopens();
    void badFilesFailCleanly_data();
    void badFilesFailCleanly();
    void lockedFileNamesTheCause();
    void transactionRollsBackUnlessCommitted();
    void boundTextIsNeverSql();
    void nullIsNotZero();

private:
    // Lives as long as the test object, so every file made by the tests stays until all slots have
    // run.
    QTemporaryDir m_dir;
};

void DatabaseTest::createdFileIsEncryptedAndReopens()
{
    const QString path = m_dir.filePath("new.db");
    {
        Database db(path, key, Database::Mode::CreateNew);
        createSchema(db);
        QVERIFY(db.cipherVersion().startsWith("3.") || db.cipherVersion().startsWith("4."));
    }
    // A plain SQLite file begins with this header; an encrypted first page does not.
    QVERIFY(!contents(path).startsWith("SQLite format 3"));

    // A reader without the key sees no database.
    sqlite3* plain = nullptr;
    // sqlite3_open_v2 opens lazily and succeeds. The first read fails with SQLITE_NOTADB because
    // the header cannot be read without the key.
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(plain, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
             SQLITE_NOTADB);
    sqlite3_close(plain);

    Database reopened(path, key);
    checkSchema(reopened);

    try {
        // CreateNew refuses a path that already exists, so the file made above survives.
        Database again(path, key, Database::Mode::CreateNew);
        QFAIL("an existing file was overwritten");
    } catch (const DatabaseOpenError& error) {
        QCOMPARE(error.cause(), Cause::AlreadyExists);
    }
}

void DatabaseTest::badFilesFailCleanly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QByteArray>("useKey");
    // Holds a Cause value converted to int.
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("words");
    // The 16-byte header, including its NUL, is padded with zeros to 4096 bytes, so the file looks
    // like the first page of an unencrypted SQLite database.
    const QByteArray plainHeader = QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0');
    QTest::newRow("missing") << "missing.db" << QByteArray() << key << int(Cause::Missing)
                             << "does not exist";
    // The "good" bytes are a marker: the test builds a real encrypted file with key, then opens it
    // with "other".
    QTest::newRow("wrong password") << "good.db" << QByteArray("good") << QByteArray("other")
                                    << int(Cause::WrongKeyOrNotDatabase) << "password is wrong";
    QTest::newRow("text file") << "notes.db" << QByteArray(5000, 'x') << key
                               << int(Cause::WrongKeyOrNotDatabase) << "not an Olvestra database";
    QTest::newRow("plain sqlite") << "plain.db" << plainHeader << key << int(Cause::NotEncrypted)
                                  << "unencrypted";
}

void DatabaseTest::badFilesFailCleanly()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, useKey);
    QFETCH(int, cause);
    QFETCH(QString, words);
    const QString path = m_dir.filePath(name);
    if (bytes == "good") {
        Database created(path, key, Database::Mode::CreateNew);
        createSchema(created);
    } else if (!bytes.isEmpty()) {
        writeFile(path, bytes);
    }
    // A failed open must leave the bytes as they were. For the missing case it must also not
    // create the file, which is checked after the catch.
    const QByteArray before = contents(path);
    try {
        Database db(path, useKey);
        QFAIL("opened a bad file");
    } catch (const DatabaseOpenError& error) {
        QCOMPARE(int(error.cause()), cause);
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.contains(name) && message.contains(words), error.what());
        QVERIFY(!message.contains(QString::fromUtf8(useKey)));
    }
    QCOMPARE(QFile::exists(path), !bytes.isEmpty());
    QCOMPARE(contents(path), before);
}

void DatabaseTest::lockedFileNamesTheCause()
{
    const QString path = m_dir.filePath("locked.db");
    Database owner(path, key, Database::Mode::CreateNew);
    createSchema(owner);
    // The open write transaction holds an exclusive lock, so a second connection's open must
    // report Locked. The ROLLBACK afterwards releases it.
    owner.executeScript("BEGIN EXCLUSIVE; INSERT INTO stats_locator(statistic, report) VALUES('a', 'b');");
    try {
        Database second(path, key);
        QFAIL("opened a locked file");
    } catch (const DatabaseOpenError& error) {
        QCOMPARE(error.cause(), Cause::Locked);
    }
    owner.executeScript("ROLLBACK");
}

void DatabaseTest::transactionRollsBackUnlessCommitted()
{
    const QString path = m_dir.filePath("tx.db");
    Database db(path, key, Database::Mode::CreateNew);
    createSchema(db);
    try {
        // tx is destroyed without a commit when the second insert throws, so the first row is
        // rolled back and the count below is 0.
        Transaction tx(db);
        Statement insert(db, "INSERT INTO stats_locator(statistic, report) VALUES(?, ?)");
        insert.bind(1, QStringLiteral("Net profit")).bind(2, QStringLiteral("Income Statement")).execute();
        // A stepped statement must be reset before it is bound and executed again.
        insert.reset();
        insert.bindNull(1).bind(2, QStringLiteral("x")).execute(); // NOT NULL fails half way
        tx.commit();
        QFAIL("the second insert should fail");
    } catch (const DatabaseError& error) {
        QVERIFY(QByteArray(error.what()).contains("NOT NULL"));
        // DatabaseError keeps the SQL of the statement that failed.
        QVERIFY(QByteArray::fromStdString(error.sql()).startsWith("INSERT INTO stats_locator"));
    }
    Statement count(db, "SELECT count(*) FROM stats_locator");
    QVERIFY(count.step());
    QCOMPARE(count.getInt(0), 0);
}

void DatabaseTest::boundTextIsNeverSql()
{
    const QString path = m_dir.filePath("bind.db");
    Database db(path, key, Database::Mode::CreateNew);
    createSchema(db);
    const QString hostile = QStringLiteral("x'); DELETE FROM stats_locator; --");
    Statement insert(db, "INSERT INTO stats_locator(statistic, report) VALUES(?, 'r')");
    // As a bound parameter the text is stored as it is, and the DELETE inside it never runs.
    // Reading it back through a bound WHERE finds that exact text.
    insert.bind(1, hostile).execute();
    Statement read(db, "SELECT statistic FROM stats_locator WHERE statistic = ?");
    read.bind(1, hostile);
    QVERIFY(read.step());
    QCOMPARE(read.getText(0), hostile);
}

void DatabaseTest::nullIsNotZero()
{
    const QString path = m_dir.filePath("null.db");
    Database db(path, key, Database::Mode::CreateNew);
    // No schema is needed: the query returns a single row holding NULL and 5.
    Statement read(db, "SELECT NULL, 5");
    QVERIFY(read.step());
    QVERIFY(!read.getOptCurrency(0).has_value());
    QCOMPARE(read.getOptInt(1), std::optional<int>(5));
    // Reading NULL as a plain integer throws instead of giving 0.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, read.getInt64(0));
}

QTEST_APPLESS_MAIN(DatabaseTest)
#include "DatabaseTest.moc"
