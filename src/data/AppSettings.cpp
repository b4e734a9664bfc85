#include "AppSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

AppPaths AppPaths::forProgram(const QString& programPath, const QString& dataFolder)
{
    const QString besideDatabase = withSuffix(programPath, QStringLiteral(".db"));
    if (folderIsWritable(QFileInfo(programPath).absolutePath())) {
        return forDatabase(besideDatabase);
    }
    QDir().mkpath(dataFolder);
    const QString database = QDir(dataFolder).filePath(QFileInfo(besideDatabase).fileName());
    if (!QFileInfo::exists(database) && QFileInfo::exists(besideDatabase)) {
        QFile::copy(besideDatabase, database);
        QFile(database).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    return forDatabase(database);
}

AppPaths AppPaths::forDatabase(const QString& databasePath)
{
    const QString absolute = QFileInfo(databasePath).absoluteFilePath();
    return {absolute, withSuffix(absolute, QStringLiteral(".ini")),
            QDir(QFileInfo(absolute).absolutePath()).filePath(QStringLiteral("BACKUP"))};
}

} // namespace olv::data
