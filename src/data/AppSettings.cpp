#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace olv::data {

namespace {

// The password the delivered database is keyed with. It is a default, not a secret:
// a user who wants a private key re-keys the file and sets [DATABASE] PASSWORD.
constexpr const char* defaultDatabasePassword = "%Tq7Lw0Zk!Bx4&";

QString withSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + suffix);
}

bool folderIsWritable(const QString& folder)
{
    // QFileInfo::isWritable answers from the permission bits only; try it for real.
    QFile probe(QDir(folder).filePath(QStringLiteral(".olvestra-write-probe")));
    if (!probe.open(QIODevice::WriteOnly)) {
        return false;
    }
    probe.close();
    probe.remove();
    return true;
}

// The folder of the program's own files under share/, data and config.
const QString programFolderName = QStringLiteral("olvestra");

constexpr QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

// Makes every missing folder of path owner-only, as the base-directory convention asks
// of ~/.local/share and ~/.config too; folders that exist are left as their owner set them.
void makeOwnerOnlyPath(const QString& path)
{
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    QString folder = absolute;
    while (!QFileInfo::exists(folder)) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    for (const QString& each : missing) {
        // Another copy starting at the same moment may have made it first.
        if (!QDir().mkdir(each, ownerOnlyFolder) && !QFileInfo(each).isDir()) {
            return;
        }
    }
}

// The first journal of a user: a copy of the template under a temporary name, made
// owner-only and renamed into place, so a failed copy leaves no half file, and a second
// copy of the program starting at the same moment keeps the first one's file.
void copyOwnerOnly(const QString& source, const QString& target)
{
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        return;
    }
    if (!QFile::setPermissions(part, ownerOnlyFile) || !QFile::rename(part, target)) {
        QFile::remove(part);
    }
}

void createOwnerOnly(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile)) {
        file.close();
    }
}

} // namespace

AppSettings::AppSettings(const QString& iniPath)
    : m_path(iniPath), m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat))
{
}

QString AppSettings::readString(const QString& section, const QString& key, const QString& fallback) const
{
    return m_settings->value(section + QLatin1Char('/') + key, fallback).toString();
}

int AppSettings::readInt(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int value = m_settings->value(section + QLatin1Char('/') + key).toInt(&ok);
    return ok ? value : fallback;
}

void AppSettings::writeString(const QString& section, const QString& key, const QString& value)
{
    m_settings->setValue(section + QLatin1Char('/') + key, value);
    m_settings->sync();
}

void AppSettings::writeInt(const QString& section, const QString& key, int value)
{
    m_settings->setValue(section + QLatin1Char('/') + key, value);
    m_settings->sync();
}

bool AppSettings::contains(const QString& section, const QString& key) const
{
    return m_settings->contains(section + QLatin1Char('/') + key);
}

QByteArray AppSettings::databasePassword() const
{
    const QString value = readString(QStringLiteral("DATABASE"), QStringLiteral("PASSWORD"), QString());
    return value.isEmpty() ? QByteArray(defaultDatabasePassword) : value.toUtf8();
}

UserFolders UserFolders::fromEnvironment()
{
    return {QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                .filePath(programFolderName),
            QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                .filePath(programFolderName)};
}

QString AppPaths::installedTemplate(const QString& programPath)
{
    const QFileInfo program(programPath);
    return QDir::cleanPath(program.absoluteDir().filePath(
        QStringLiteral("../share/%1/template/%2.db").arg(programFolderName, program.completeBaseName())));
}

AppPaths AppPaths::forProgram(const QString& programPath, const UserFolders& user)
{
    const QString besideDatabase = withSuffix(programPath, QStringLiteral(".db"));
    const QString installed = installedTemplate(programPath);
    const bool isInstalled = QFileInfo(installed).isFile();
    if (!isInstalled && folderIsWritable(QFileInfo(programPath).absolutePath())) {
        return forDatabase(besideDatabase);
    }
    makeOwnerOnlyPath(user.data);
    makeOwnerOnlyPath(user.config);
    const QString baseName = QFileInfo(programPath).completeBaseName();
    const QString database = QDir(user.data).filePath(baseName + QStringLiteral(".db"));
    const QString settings = QDir(user.config).filePath(baseName + QStringLiteral(".ini"));
    const QString source = isInstalled ? installed : besideDatabase;
    if (!QFileInfo::exists(database) && QFileInfo::exists(source)) {
        copyOwnerOnly(source, database);
    }
    // Made now rather than at the first setting written, so that it is owner-only from
    // the start: it may come to hold the database password.
    if (!QFileInfo::exists(settings)) {
        createOwnerOnly(settings);
    }
    AppPaths paths = forDatabase(database);
    paths.settings = QFileInfo(settings).absoluteFilePath();
    return paths;
}

AppPaths AppPaths::forDatabase(const QString& databasePath)
{
    const QString absolute = QFileInfo(databasePath).absoluteFilePath();
    return {absolute, withSuffix(absolute, QStringLiteral(".ini")),
            QDir(QFileInfo(absolute).absolutePath()).filePath(QStringLiteral("BACKUP"))};
}

} // namespace olv::data
