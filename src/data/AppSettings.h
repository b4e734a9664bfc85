#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <memory>

namespace olv::data {

/// The settings file (INI) with the sections and keys the program uses:
/// [SETTINGS] WORKAREA, SLIDERSPEED, NEGFORMAT, TRADELISTWIDTH; [REPORT]; [GRAPH];
/// [DATABASE] PASSWORD. Values are written through at once.
class AppSettings
{
public:
    explicit AppSettings(const QString& iniPath);

    const QString& path() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& fallback) const;
    int readInt(const QString& section, const QString& key, int fallback) const;
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInt(const QString& section, const QString& key, int value);
    bool contains(const QString& section, const QString& key) const;

    /// The key of the encrypted database. The delivered database opens with the
    /// built-in default; a user who re-keys a copy sets [DATABASE] PASSWORD. Never logged.
    QByteArray databasePassword() const;

private:
    QString m_path;
    std::unique_ptr<QSettings> m_settings;
};

/// Where the program keeps its database and settings: the program file's path with
/// ".db" and ".ini". An installed copy whose folder is not writable keeps both in the
/// user's application-data folder instead, starting from a copy of the database
/// delivered beside the program.
struct AppPaths
{
    QString database;
    QString settings;
    QString backupFolder;

    /// For the program file at programPath; dataFolder is used when the program's own
    /// folder cannot be written.
    static AppPaths forProgram(const QString& programPath, const QString& dataFolder);
    /// For an explicit database file (the command line's --db): settings beside it.
    static AppPaths forDatabase(const QString& databasePath);
};

} // namespace olv::data
