/*
 * Checks how AppPaths places the journal database, the INI settings and the BACKUP folder. They go
 * beside the program when its folder can be written; otherwise they go into per-user data and
 * config folders, where the database is seeded from an installed template that a later upgrade
 * never copies over the user's files. Also checks that UserFolders::fromEnvironment follows HOME
 * and the XDG variables, and how AppSettings reads the database password and integers. All user
 * folders are built under a temporary fake home, so the real home folder is never touched.
 */
#include "data/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace olv::data;

class AppSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void keepsFilesBesideAWritableProgram();
    void movesToTheDataFolderWhenTheProgramFolderIsNotWritable();
    void installedCopyStartsFromTheTemplateInTheUserFolders_data();
    void installedCopyStartsFromTheTemplateInTheUserFolders();
    void userFoldersFollowTheEnvironment_data();
    void userFoldersFollowTheEnvironment();
    void passwordDefaultsUntilSet();
};

namespace {

// Data folder first, then config, matching the data and config members the tests read back.
UserFolders userFoldersIn(const QTemporaryDir& dir)
{
    return {dir.filePath("home/.local/share/olvestra"), dir.filePath("home/.config/olvestra")};
}

// On a failed open QVERIFY2 reports the path and returns from this helper only, so the calling
// test carries on.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// The "<missing>" marker makes a comparison against real content fail visibly, instead of matching
// an empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// True only when the path exists, the owner can read and write it, and no group or other bit is
// set. For example 0600 and 0700 pass, while 0644 fails.
bool ownerOnly(const QString& path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QFile::Permissions permissions = QFileInfo(path).permissions();
    return QFileInfo::exists(path) && (permissions & QFile::ReadOwner) && (permissions & QFile::WriteOwner) &&
           !(permissions & others);
}

} // namespace

void AppSettingsTest::keepsFilesBesideAWritableProgram()
{
    QTemporaryDir dir;
    // The temporary folder can be written, so "olvestra" gives olvestra.db, olvestra.ini and
    // BACKUP in the same folder.
    const AppPaths paths = AppPaths::forProgram(dir.filePath("olvestra"), userFoldersIn(dir));
    QCOMPARE(paths.database, dir.filePath("olvestra.db"));
    QCOMPARE(paths.settings, dir.filePath("olvestra.ini"));
    QCOMPARE(paths.backupFolder, dir.filePath("BACKUP"));
    // Only the last suffix is swapped, so journal.2026.db gives journal.2026.ini.
    QCOMPARE(AppPaths::forDatabase(dir.filePath("journal.2026.db")).settings,
             dir.filePath("journal.2026.ini"));
    QVERIFY(!QFileInfo::exists(dir.filePath("home"))); // the user's folders stay untouched
}

void AppSettingsTest::movesToTheDataFolderWhenTheProgramFolderIsNotWritable()
{
    QTemporaryDir dir;
    // A folder that does not exist cannot be written, whoever runs the test.
    const QString program = dir.filePath("missing/olvestra");
    const AppPaths paths = AppPaths::forProgram(program, userFoldersIn(dir));
    QCOMPARE(paths.database, dir.filePath("home/.local/share/olvestra/olvestra.db"));
    QCOMPARE(paths.settings, dir.filePath("home/.config/olvestra/olvestra.ini"));
    // The data folder is created even though there is no template to copy into it.
    QVERIFY(QDir(dir.filePath("home/.local/share/olvestra")).exists());
    QVERIFY(!QFile::exists(paths.database)); // nothing delivered to copy
}

void AppSettingsTest::installedCopyStartsFromTheTemplateInTheUserFolders_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("makesDataFolders");
    // Under "usr" nothing below the fake home exists yet, so forProgram creates the data folders
    // and they must be owner-only. In the second row mkpath already made home/.local, so those
    // folders are left out of the permission check.
    QTest::newRow("system install") << "usr" << true;
    // "cmake --install --prefix ~/.local": the template lies inside the user's data
    // folder, beside the journal, and a later install must not land on the journal.
    QTest::newRow("install into the home folder") << "home/.local" << false;
}

void AppSettingsTest::installedCopyStartsFromTheTemplateInTheUserFolders()
{
    QFETCH(QString, prefix);
    QFETCH(bool, makesDataFolders);
    QTemporaryDir dir;
    // The program's folder can be written here (as by root, or in ~/.local/bin): the
    // template in ../share/olvestra still marks the copy as installed.
    const QDir root(dir.filePath(prefix));
    QVERIFY(QDir().mkpath(root.filePath("bin")));
    QVERIFY(QDir().mkpath(root.filePath("share/olvestra/template")));
    const QString program = root.filePath("bin/olvestra");
    const QString templateDb = root.filePath("share/olvestra/template/olvestra.db");
    writeFile(templateDb, "delivered journal 1");
    // The template is read-only for everyone, and the copy must still be made. Owner write is
    // given back further down only so that the test can replace the template.
    QFile::setPermissions(templateDb, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The template is found relative to the program, at ../share/olvestra/template/olvestra.db.
    QCOMPARE(AppPaths::installedTemplate(program), templateDb);

    const UserFolders user = userFoldersIn(dir);
    const AppPaths paths = AppPaths::forProgram(program, user);
    QCOMPARE(paths.database, QDir(user.data).filePath("olvestra.db"));
    QCOMPARE(paths.settings, QDir(user.config).filePath("olvestra.ini"));
    QCOMPARE(paths.backupFolder, QDir(user.data).filePath("BACKUP"));
    QCOMPARE(readFile(paths.database), QByteArray("delivered journal 1"));
    // The test never creates home/.config, so forProgram makes it along with the config folder,
    // and both must be owner-only.
    QStringList ownerOnlyPaths = {paths.database, paths.settings, user.config, dir.filePath("home/.config")};
    if (makesDataFolders) {
        ownerOnlyPaths << user.data << dir.filePath("home/.local/share") << dir.filePath("home/.local");
    }
    for (const QString& path : ownerOnlyPaths) {
        QVERIFY2(ownerOnly(path), qPrintable(path));
    }
    // The bin folder stays empty: even though it can be written, the installed copy puts nothing
    // beside the program.
    QCOMPARE(QDir(root.filePath("bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(QDir(user.data).entryList(QDir::Files | QDir::Hidden),
             QStringList{"olvestra.db"}); // no temporary copy left behind

    // An upgrade brings a new template; the user's journal and settings stay as they are.
    writeFile(paths.database, "my trades");
    writeFile(paths.settings, "[SETTINGS]\nWORKAREA=Actual\n");
    QFile::setPermissions(templateDb, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(templateDb, "delivered journal 2");
    // A second forProgram against an existing journal and settings file must keep both as they
    // are, even though the template has changed.
    const AppPaths again = AppPaths::forProgram(program, user);
    QCOMPARE(again.database, paths.database);
    QCOMPARE(readFile(again.database), QByteArray("my trades"));
    QCOMPARE(readFile(again.settings), QByteArray("[SETTINGS]\nWORKAREA=Actual\n"));
}

void AppSettingsTest::userFoldersFollowTheEnvironment_data()
{
    // Each path is relative to the temporary folder, and an empty value means the variable is
    // unset.
    QTest::addColumn<QString>("xdgData");
    QTest::addColumn<QString>("xdgConfig");
    QTest::addColumn<QString>("expectedData");
    QTest::addColumn<QString>("expectedConfig");
    QTest::newRow("XDG folders set") << "xdg/data"
                                     << "xdg/config"
                                     << "xdg/data/olvestra"
                                     << "xdg/config/olvestra";
    QTest::newRow("defaults under the home folder") << ""
                                                    << ""
                                                    << "home/.local/share/olvestra"
                                                    << "home/.config/olvestra";
}

void AppSettingsTest::userFoldersFollowTheEnvironment()
{
    QFETCH(QString, xdgData);
    QFETCH(QString, xdgConfig);
    QFETCH(QString, expectedData);
    QFETCH(QString, expectedConfig);
    QTemporaryDir dir;
    // qgetenv returns a null QByteArray for an unset variable, and that is how the XDG variables
    // are later either unset or restored.
    const QByteArray home = qgetenv("HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const auto setOrUnset = [&dir](const char* name, const QString& relative) {
        if (relative.isEmpty()) {
            qunsetenv(name);
        } else {
            qputenv(name, QFile::encodeName(dir.filePath(relative)));
        }
    };
    qputenv("HOME", QFile::encodeName(dir.filePath("home")));
    setOrUnset("XDG_DATA_HOME", xdgData);
    setOrUnset("XDG_CONFIG_HOME", xdgConfig);
    const UserFolders folders = UserFolders::fromEnvironment();
    // The environment is restored before the QCOMPAREs, because a failing QCOMPARE returns at once
    // and would otherwise leave it changed for the other tests.
    qputenv("HOME", home);
    oldData.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", oldData);
    oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    QCOMPARE(folders.data, dir.filePath(expectedData));
    QCOMPARE(folders.config, dir.filePath(expectedConfig));
}

void AppSettingsTest::passwordDefaultsUntilSet()
{
    QTemporaryDir dir;
    // The INI file does not exist yet, so databasePassword falls back to the built-in value.
    AppSettings settings(dir.filePath("olvestra.ini"));
    const QByteArray builtIn = settings.databasePassword();
    QVERIFY(!builtIn.isEmpty());
    settings.writeString("DATABASE", "PASSWORD", "another key");
    QCOMPARE(settings.databasePassword(), QByteArray("another key"));
    // A fresh AppSettings on the same file sees the new value, so writeString reaches the file.
    QCOMPARE(AppSettings(dir.filePath("olvestra.ini")).databasePassword(), QByteArray("another key"));
    // The key is absent, so readInt returns the default of 48.
    QCOMPARE(settings.readInt("SETTINGS", "SLIDERSPEED", 48), 48);
    settings.writeString("SETTINGS", "SLIDERSPEED", "fast"); // not a number: the default applies
    QCOMPARE(settings.readInt("SETTINGS", "SLIDERSPEED", 48), 48);
}

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "AppSettingsTest.moc"
