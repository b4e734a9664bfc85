#pragma once

namespace olv::data {

class Database;

/// The version of the table layout this program writes and reads (PRAGMA user_version).
inline constexpr int schemaVersion = 1;

/// Creates every table and index of an empty database in one transaction.
void createSchema(const Database& db);
/// Throws DatabaseOpenError(NotOurs) when the file lacks our tables or has a newer layout.
void checkSchema(const Database& db);

} // namespace olv::data
