// Backup and restore of the database file, as operations of the data module.
//
// Both work on the file, not through SQL: the connection is closed for the whole
// operation, so no page of the file changes while it is copied and the copy is a
// consistent image of the database (SQLCipher keeps no journal or WAL file beside it
// once the last connection has closed). The connection is opened again however the
// operation ends.

#include "MainDM.h"
#include "Schema.h"
#include "common/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace olv::data {

namespace {

const QString backupFilter = QStringLiteral("Olvestra backups (*.qvb);;All files (*)");

// The name that holds the earlier file while a copy is made: "x/name.qvb" -> "x/name.tmp".
QString temporaryName(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".tmp"));
}

bool samePath(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Reopens the connection when an error leaves a backup or restore early, then lets the
// error go on to the caller.
template <typename Work> auto reconnectingOnError(TdmMain& dm, Work work)
{
    try {
        return work();
    } catch (...) {
        dm.OpenDatabase();
        throw;
    }
}

} // namespace

QString TdmMain::BackupFileName(const QDate& day)
{
    return QStringLiteral("Olvestra Backup - ") + day.toString(QStringLiteral("MM_dd_yyyy")) +
           QStringLiteral(".qvb");
}

int TdmMain::BackupDatabase()
{
    if (!m_prompter) {
        return BackupCancelled;
    }
    CloseDatabase();
    const int result = reconnectingOnError(*this, [this] {
        const QString folder = AppPaths::forDatabase(m_databasePath).backupFolder;
        QDir().mkpath(folder);
        FileDialogOptions options;
        options.title = QStringLiteral("Backup Database");
        options.folder = folder;
        options.fileName = QDir(folder).filePath(BackupFileName(QDate::currentDate()));
        options.filter = backupFilter;
        const std::optional<QString> chosen = m_prompter->chooseSaveFile(options);
        if (!chosen || chosen->isEmpty()) {
            return BackupCancelled;
        }
        // Backing up onto the database file itself would move the live file aside.
        if (samePath(*chosen, m_databasePath) || !QFileInfo::exists(m_databasePath)) {
            return BackupFailed;
        }
        const QString aside = temporaryName(*chosen);
        // The earlier file of the chosen name waits under the temporary name until the
        // copy has succeeded. Only a file we moved aside is deleted or put back: a
        // ".tmp" file that was there before belongs to the user.
        bool movedAside = false;
        if (QFileInfo::exists(*chosen)) {
            movedAside = QFile::rename(*chosen, aside);
        }
        // QFile::copy refuses an existing target: if the earlier file could not be moved
        // aside it is not overwritten, and the backup fails.
        if (QFile::copy(m_databasePath, *chosen)) {
            if (movedAside) {
                QFile::remove(aside);
            }
            return BackupSaved;
        }
        if (movedAside) {
            QFile::remove(*chosen); // a partial copy, if any
            QFile::rename(aside, *chosen);
        }
        return BackupFailed;
    });
    OpenDatabase();
    return result;
}

void TdmMain::RestoreDatabase()
{
    if (!m_prompter) {
        return;
    }
    const QString failed = QStringLiteral("Restore failed!  Unable to copy backup file.");
    FileDialogOptions options;
    options.title = QStringLiteral("Restore Database");
    options.folder = AppPaths::forDatabase(m_databasePath).backupFolder;
    options.filter = backupFilter;
    const std::optional<QString> chosen = m_prompter->chooseOpenFile(options);
    if (!chosen || chosen->isEmpty()) {
        return;
    }
    // Only a database of this program that opens with our key may replace the live
    // file: anything else would leave the trader with a journal the program cannot
    // open. The check opens the file read-only in effect and changes nothing.
    try {
        Database candidate(*chosen, m_settings.databasePassword());
        checkSchema(candidate);
    } catch (const std::exception&) {
        m_prompter->warn(failed);
        return;
    }

    CloseDatabase();
    reconnectingOnError(*this, [&] {
        const QString aside = temporaryName(m_databasePath);
        const bool movedAside = QFile::rename(m_databasePath, aside);
        // If the live file could not be moved aside, the copy finds its target in place
        // and fails, so the live file stays as it was.
        if (QFile::copy(*chosen, m_databasePath)) {
            if (movedAside) {
                QFile::remove(aside);
            }
            m_prompter->inform(QStringLiteral("Restore successfull!"));
            return;
        }
        if (movedAside) {
            QFile::remove(m_databasePath);
            QFile::rename(aside, m_databasePath);
        }
        m_prompter->warn(failed);
    });
    OpenDatabase();
}

} // namespace olv::data
