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

/// The user's own folders for an installed program: data (the database and its backups)
/// and configuration (the settings file).
struct UserFolders
{
    QString data;
    QString config;

    /// $XDG_DATA_HOME/olvestra and $XDG_CONFIG_HOME/olvestra; ~/.local/share/olvestra and
    /// ~/.config/olvestra when those are not set.
    static UserFolders fromEnvironment();
};

/// Where the program keeps its database and settings.
///
/// An installed program finds its delivered database as a read-only template in
/// ../share/olvestra/template/ from its own folder (/usr/bin/olvestra reads
/// /usr/share/olvestra/template/olvestra.db; the subfolder keeps it apart from the journal
/// when the install prefix is ~/.local). It keeps the user's database in the data folder and
/// the settings in the config folder, both made on first start, the database as an
/// owner-only copy of the template. It never writes into its own folder, and a later
/// template (an upgrade of the package) never replaces the user's copy.
///
/// Any other copy (the build folder, a copy carried on a stick) keeps the program file's
/// path with ".db" and ".ini" beside it; only when that folder cannot be written does it
/// use the user's folders, starting from the database delivered beside it.
struct AppPaths
{
    QString database;
    QString settings;
    QString backupFolder;

    /// For the program file at programPath. Failing to make a folder or to copy the
    /// template throws nothing: the database is then missing, and opening it says so
    /// with its path.
    static AppPaths forProgram(const QString& programPath, const UserFolders& user);
    /// For an explicit database file (the command line's --db): settings beside it.
    static AppPaths forDatabase(const QString& databasePath);
    /// The template an installed program at programPath starts from; the program counts
    /// as installed when this file exists.
    static QString installedTemplate(const QString& programPath);
};

} // namespace olv::data
