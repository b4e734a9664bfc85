#pragma once

#include <QString>

#include <span>

namespace olv::data {

class Database;

/// The version of the table layout this program writes and reads (PRAGMA user_version).
inline constexpr int schemaVersion = 2;

/// One step of the table layout: brings a file of version toVersion - 1 to toVersion.
///
/// To change the layout, add a step at the end of the list in Schema.cpp and raise
/// schemaVersion to its toVersion. A step runs inside the transaction that migrates
/// the file, so it may create and alter tables and rewrite rows, but must not commit,
/// attach other files or change pragmas other than through the migration. New files
/// are made by the same steps (createSchema), so a step is exercised on every new
/// journal as well as on every old one. A step is never changed once released: files
/// of its version exist.
struct SchemaMigration
{
    int toVersion;
    const char* summary; ///< what the step adds, in a few words
    void (*apply)(const Database& db);
};

/// The steps after the first layout (version 1), oldest first; the last one reaches
/// schemaVersion.
std::span<const SchemaMigration> schemaMigrations();

/// What opening did to a file's layout.
struct SchemaUpgrade
{
    int fromVersion = schemaVersion;
    int toVersion = schemaVersion;
    QString backupPath; ///< the copy of the file as it was, when it was migrated

    bool migrated() const { return fromVersion != toVersion; }
};

/// Creates every table and index of an empty database in one transaction: the first
/// layout and every step up to `version` (tests make older files with a lower one).
void createSchema(const Database& db, int version = schemaVersion);
/// Throws DatabaseOpenError(NotOurs) when the file lacks our tables or has a newer
/// layout. An older layout passes: openSchema brings it up to date.
void checkSchema(const Database& db);
/// checkSchema, then brings an older file up to date: first a copy of the file is
/// written beside it (migrationBackupPath), then every missing step runs in one
/// transaction, which holds the write lock from before the copy to the end, so the
/// copy is the file exactly as it was and no other program writes in between. If the
/// copy cannot be written nothing is changed and DatabaseOpenError says why; if a step
/// fails the transaction rolls back, the file stays as it was and the error passes on.
SchemaUpgrade openSchema(const Database& db);
/// Where the copy of a file of version `fromVersion` is kept before it is migrated:
/// "journal.db" -> "journal.v1-backup.db", or "journal.v1-backup-2.db" and so on when
/// that name is taken.
QString migrationBackupPath(const QString& databasePath, int fromVersion);

} // namespace olv::data
