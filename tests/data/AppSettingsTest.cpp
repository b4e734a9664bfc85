#include "data/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace olv::data;

class AppSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsFilesBesideAWritableProgram();
    void movesToTheDataFolderWhenTheProgramFolderIsNotWritable();
    void passwordDefaultsUntilSet();
};

void AppSettingsTest::keepsFilesBesideAWritableProgram()
{
    QTemporaryDir dir;
    const AppPaths paths = AppPaths::forProgram(dir.filePath("olvestra"), dir.filePath("data"));
    QCOMPARE(paths.database, dir.filePath("olvestra.db"));
    QCOMPARE(paths.settings, dir.filePath("olvestra.ini"));
    QCOMPARE(paths.backupFolder, dir.filePath("BACKUP"));
    QCOMPARE(AppPaths::forDatabase(dir.filePath("journal.2026.db")).settings,
             dir.filePath("journal.2026.ini"));
}

void AppSettingsTest::movesToTheDataFolderWhenTheProgramFolderIsNotWritable()
{
    QTemporaryDir dir;
    // A folder that does not exist cannot be written, whoever runs the test.
    const QString program = dir.filePath("missing/olvestra");
    const AppPaths paths = AppPaths::forProgram(program, dir.filePath("data"));
    QCOMPARE(paths.database, dir.filePath("data/olvestra.db"));
    QCOMPARE(paths.settings, dir.filePath("data/olvestra.ini"));
    QVERIFY(QDir(dir.filePath("data")).exists());
    QVERIFY(!QFile::exists(paths.database)); // nothing delivered to copy
}

void AppSettingsTest::passwordDefaultsUntilSet()
{
    QTemporaryDir dir;
    AppSettings settings(dir.filePath("olvestra.ini"));
    const QByteArray builtIn = settings.databasePassword();
    QVERIFY(!builtIn.isEmpty());
    settings.writeString("DATABASE", "PASSWORD", "another key");
    QCOMPARE(settings.databasePassword(), QByteArray("another key"));
    QCOMPARE(AppSettings(dir.filePath("olvestra.ini")).databasePassword(), QByteArray("another key"));
    QCOMPARE(settings.readInt("SETTINGS", "SLIDERSPEED", 48), 48);
    settings.writeString("SETTINGS", "SLIDERSPEED", "fast"); // not a number: the default applies
    QCOMPARE(settings.readInt("SETTINGS", "SLIDERSPEED", 48), 48);
}

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
