/*
 * Exercises the data module's backup and restore against a real journal file, with a scripted
 * prompter answering the file dialogs and message boxes. Each test builds a Fixture, which creates
 * a journal with one trade type, writes the database key into the settings file and connects the
 * module. A file queued on the prompter answers the next file prompt; with nothing queued the
 * prompt comes back empty and the operation is cancelled. Results are checked through the module's
 * return values, its Connected state, the bytes of the files on disk and the messages the prompter
 * recorded.
 */
#include "data/MainDM.h"
#include "support/ScriptedPrompter.h"
#include "support/TestJournal.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace olv::data;
using olv::test::ScriptedPrompter;
using olv::test::TestJournal;

namespace {

// Reads a whole file; a file that cannot be opened, a missing one included, yields an empty array,
// so a missing file and an empty one compare equal.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces a file's bytes; the QVERIFY records a test failure when the file cannot be opened for
// writing.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The exact failure text the module shows; the refused-restore cases compare the recorded messages
// with it character for character.
const QString restoreFailed = QStringLiteral("Restore failed!  Unable to copy backup file.");

// A journal with one trade type, its settings file and a connected data module.
struct Fixture
{
    // Members are initialised in declaration order, and each of the next lines uses an earlier
    // one: the settings path needs the journal directory, and the module needs the settings and
    // the journal path. This order must be kept.
    TestJournal journal;
    QString iniPath = journal.dir().filePath(QStringLiteral("journal.ini"));
    AppSettings settings{iniPath};
    TdmMain dm{settings, journal.path()};
    ScriptedPrompter prompter;

    Fixture()
    {
        // The trade type is added before connecting, which is why later checks expect tblTradeType
        // to hold one row.
        journal.tradeType(QStringLiteral("Index"));
        // The module gets its database key from this settings entry, so it must be written before
        // OpenDatabase.
        settings.writeString(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"),
                             QString::fromLatin1(olv::test::testKey));
        // The prompter is attached before connecting, so anything the module reports from then on
        // is recorded by it.
        dm.SetPrompter(&prompter);
        dm.OpenDatabase();
    }
    // Builds a path inside the journal's directory, where the tests put earlier backups, the
    // BACKUP folder and the temporary files.
    QString inDir(const QString& name) const { return journal.dir().filePath(name); }
};

} // namespace

class MainDMBackupTest : public QObject
{
    Q_OBJECT

private slots:
    void proposesTheDatedNameInTheBackupFolder();
    void backupReplacesAnEarlierFileOnlyOnSuccess();
    void backupThatCannotMoveTheEarlierFileAsideFails();
    void backupOfAMissingDatabaseFailsAndPutsTheEarlierFileBack();
    void cancelledBackupShowsNothingAndStaysConnected();
    void restoreReplacesTheDatabase();
    void restoreRefusesFilesThatAreNotOurDatabase_data();
    void restoreRefusesFilesThatAreNotOurDatabase();
    void cancelledRestoreChangesNothing();
};

void MainDMBackupTest::proposesTheDatedNameInTheBackupFolder()
{
    // The dated name is month, day, year: 3 April 2005 gives 04_03_2005.
    QCOMPARE(TdmMain::BackupFileName(QDate(2005, 4, 3)), QStringLiteral("Olvestra Backup - 04_03_2005.qvb"));

    Fixture f;
    // Nothing is queued on the prompter, so the file prompt is cancelled and the backup returns
    // BackupCancelled after exactly one prompt.
    QCOMPARE(f.dm.BackupDatabase(), TdmMain::BackupCancelled);
    QCOMPARE(f.prompter.prompts.size(), 1);
    const auto& asked = f.prompter.prompts.first().file;
    // The proposed folder is BACKUP beside the journal, and it exists even though the user
    // cancelled.
    QCOMPARE(asked.folder, f.inDir(QStringLiteral("BACKUP")));
    QVERIFY(QDir(asked.folder).exists());
    // The proposed file is that folder joined with today's dated name.
    QCOMPARE(asked.fileName, QDir(asked.folder).filePath(TdmMain::BackupFileName(QDate::currentDate())));
}

void MainDMBackupTest::backupReplacesAnEarlierFileOnlyOnSuccess()
{
    Fixture f;
    const QString target = f.inDir(QStringLiteral("earlier.qvb"));
    write(target, "earlier backup");
    // Queuing the existing file answers the save prompt with it, so the backup must replace an
    // earlier file.
    f.prompter.files.enqueue(target);

    QCOMPARE(f.dm.BackupDatabase(), TdmMain::BackupSaved);
    QVERIFY(f.dm.Connected());
    // The backup is a byte copy of the journal file, and no earlier.tmp remains once the copy has
    // succeeded.
    QCOMPARE(contents(target), contents(f.journal.path()));
    QVERIFY(!QFile::exists(f.inDir(QStringLiteral("earlier.tmp"))));
    QVERIFY(f.prompter.messages().isEmpty()); // the window turns the result into a message
}

void MainDMBackupTest::backupThatCannotMoveTheEarlierFileAsideFails()
{
    // A file already holds the temporary name: the earlier backup cannot be moved
    // aside, so it must neither be overwritten nor lost, and the user's ".tmp" file
    // must survive.
    Fixture f;
    const QString target = f.inDir(QStringLiteral("earlier.qvb"));
    write(target, "earlier backup");
    write(f.inDir(QStringLiteral("earlier.tmp")), "the user's own file");
    f.prompter.files.enqueue(target);

    // Being unable to move the earlier file aside ends the backup with BackupFailed while the
    // module stays connected.
    QCOMPARE(f.dm.BackupDatabase(), TdmMain::BackupFailed);
    QVERIFY(f.dm.Connected());
    QCOMPARE(contents(target), QByteArray("earlier backup"));
    QCOMPARE(contents(f.inDir(QStringLiteral("earlier.tmp"))), QByteArray("the user's own file"));
}

void MainDMBackupTest::backupOfAMissingDatabaseFailsAndPutsTheEarlierFileBack()
{
    Fixture f;
    const QString target = f.inDir(QStringLiteral("earlier.qvb"));
    write(target, "earlier backup");
    f.prompter.files.enqueue(target);
    // With the journal moved away the copy fails after the earlier backup has been moved aside.
    QVERIFY(QFile::rename(f.journal.path(), f.inDir(QStringLiteral("elsewhere.db"))));

    // Reconnecting at the end fails too, and that error reaches the caller.
    QVERIFY_THROWS_EXCEPTION(DatabaseOpenError, f.dm.BackupDatabase());
    // The earlier backup is back under its own name with its old bytes, and no temporary file is
    // left.
    QCOMPARE(contents(target), QByteArray("earlier backup"));
    QVERIFY(!QFile::exists(f.inDir(QStringLiteral("earlier.tmp"))));
}

void MainDMBackupTest::cancelledBackupShowsNothingAndStaysConnected()
{
    Fixture f;
    // The journal's bytes before the attempt, to show that a cancelled backup leaves the file
    // untouched.
    const QByteArray before = contents(f.journal.path());
    QCOMPARE(f.dm.BackupDatabase(), TdmMain::BackupCancelled);
    QVERIFY(f.dm.Connected());
    // Still one trade type: the tables stay readable after a cancel.
    QCOMPARE(f.dm.tblTradeType.count(), 1);
    QVERIFY(f.prompter.messages().isEmpty());
    // The BACKUP folder may exist, but a cancel leaves no file in it.
    QVERIFY(QDir(f.inDir(QStringLiteral("BACKUP"))).isEmpty());
    QCOMPARE(contents(f.journal.path()), before);
}

void MainDMBackupTest::restoreReplacesTheDatabase()
{
    Fixture f;
    const QString backup = f.inDir(QStringLiteral("one type.qvb"));
    // The backup is a plain copy of the journal file while it holds one trade type.
    QVERIFY(QFile::copy(f.journal.path(), backup));
    f.journal.tradeType(QStringLiteral("Energy"));
    // A second trade type is written straight into the file and the module reconnects, so the
    // count of 2 is what the restore must undo.
    f.dm.OpenDatabase();
    QCOMPARE(f.dm.tblTradeType.count(), 2);

    f.prompter.files.enqueue(backup);
    f.dm.RestoreDatabase();
    // Unlike backup, a successful restore reports its result through the prompter, with exactly
    // this text.
    QCOMPARE(f.prompter.messages(), QStringList{QStringLiteral("Restore successfull!")});
    QVERIFY(f.dm.Connected());
    // After the restore the module is connected again and sees the single trade type of the copied
    // file.
    QCOMPARE(f.dm.tblTradeType.count(), 1);
    // The restore prompt also opens in the BACKUP folder.
    QCOMPARE(f.prompter.prompts.first().file.folder, f.inDir(QStringLiteral("BACKUP")));
    // No journal.tmp is left beside the journal after a successful restore.
    QVERIFY(!QFile::exists(f.inDir(QStringLiteral("journal.tmp"))));
}

void MainDMBackupTest::restoreRefusesFilesThatAreNotOurDatabase_data()
{
    // kind picks how the chosen file is made: 0 leaves it missing, 1 writes plain text, 2 builds
    // the full schema under another key, 3 uses the right key with an unrelated table.
    QTest::addColumn<int>("kind");
    QTest::newRow("missing file") << 0;
    QTest::newRow("text file") << 1;
    QTest::newRow("database with another key") << 2;
    QTest::newRow("our key but not our tables") << 3;
}

void MainDMBackupTest::restoreRefusesFilesThatAreNotOurDatabase()
{
    QFETCH(int, kind);
    Fixture f;
    const QString chosen = f.inDir(QStringLiteral("chosen.qvb"));
    // Kind 0 matches no branch, so the queued name points at no file.
    if (kind == 1) {
        write(chosen, "not a database at all");
    } else if (kind == 2) {
        Database other(chosen, "another key", Database::Mode::CreateNew);
        createSchema(other);
    } else if (kind == 3) {
        Database foreign(chosen, olv::test::testKey, Database::Mode::CreateNew);
        foreign.executeScript("CREATE TABLE something_else(x INTEGER)");
    }
    // The journal's bytes before the attempt; a refused restore must leave them identical.
    const QByteArray before = contents(f.journal.path());
    f.prompter.files.enqueue(chosen);

    f.dm.RestoreDatabase();
    // Every kind ends with the single failure message and the module still connected to the
    // unchanged journal with its one trade type.
    QCOMPARE(f.prompter.messages(), QStringList{restoreFailed});
    QCOMPARE(contents(f.journal.path()), before);
    QVERIFY(f.dm.Connected());
    QCOMPARE(f.dm.tblTradeType.count(), 1);
}

void MainDMBackupTest::cancelledRestoreChangesNothing()
{
    Fixture f;
    // Nothing is queued, so the open prompt is cancelled; the module shows no message and stays
    // connected.
    f.dm.RestoreDatabase();
    QCOMPARE(f.prompter.prompts.size(), 1);
    QVERIFY(f.prompter.messages().isEmpty());
    QVERIFY(f.dm.Connected());
}

QTEST_GUILESS_MAIN(MainDMBackupTest)
#include "MainDMBackupTest.moc"
