/*
 * Wraps an SQLCipher connection: Database opens the file, keys it, confirms that the library
 * really encrypts and that the key reads the file, and turns each failure into a DatabaseOpenError
 * with a cause. Statement prepares one SQL text on a connection, binds parameters, steps through
 * rows and reads typed columns, throwing DatabaseError with the extended code and the SQL on
 * failure. Transaction holds a write transaction on a connection and rolls it back when destroyed
 * unless commit succeeded. Statements and transactions keep the handle or a reference of their
 * Database, which must outlive them.
 */
#include "Database.h"

// Must be defined before the SQLCipher header so that it declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <utility>

namespace olv::data {

namespace {

// How long a statement waits for another program's lock before reporting it.
constexpr int busyTimeoutMs = 2000;

std::string messageOf(sqlite3* db)
{
    // A null handle means sqlite3_open_v2 could not even allocate the connection, so there is no
    // message to ask for.
    return db ? sqlite3_errmsg(db) : "out of memory";
}

bool startsWithPlainSqliteHeader(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Plain SQLite files start with these 16 bytes, the last a zero byte; an encrypted file's
    // first bytes are ciphertext.
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

QString causeText(DatabaseOpenError::Cause cause)
{
    using Cause = DatabaseOpenError::Cause;
    switch (cause) {
    case Cause::Missing:
        return QStringLiteral("the file does not exist");
    case Cause::AlreadyExists:
        return QStringLiteral("a file of that name already exists and is not overwritten");
    case Cause::WrongKeyOrNotDatabase:
        return QStringLiteral("the database password is wrong or the file is not an Olvestra database");
    case Cause::NotEncrypted:
        return QStringLiteral("it is an unencrypted SQLite file, not an Olvestra database");
    case Cause::Locked:
        return QStringLiteral("the file is locked by another program");
    case Cause::NotOurs:
        return QStringLiteral("it is not an Olvestra database");
    case Cause::NoCipher:
        return QStringLiteral("the SQLCipher library did not answer, so the file cannot be opened encrypted");
    case Cause::Other:
        break;
    }
    return QStringLiteral("it could not be opened");
}

} // namespace

DatabaseError::DatabaseError(const std::string& message, int extendedCode, std::string sql)
    : std::runtime_error(message), m_extendedCode(extendedCode), m_sql(std::move(sql))
{
}

DatabaseOpenError::DatabaseOpenError(Cause cause, const QString& path, const QString& detail)
    : DatabaseError(QStringLiteral("Cannot open the database file \"%1\": %2%3")
                        .arg(QDir::toNativeSeparators(path), causeText(cause),
                             detail.isEmpty() ? QStringLiteral(".") : QStringLiteral(" (%1).").arg(detail))
                        .toStdString()),
      m_cause(cause)
{
}

void Database::Closer::operator()(sqlite3* db) const noexcept
{
    if (sqlite3_close(db) != SQLITE_OK) {
        // A statement outlived its connection; close as soon as the last one goes.
        qWarning("database closed while statements were still open");
        sqlite3_close_v2(db);
    }
}

Database::Database(const QString& path, const QByteArray& key, Mode mode) : m_path(path)
{
    using Cause = DatabaseOpenError::Cause;
    const bool exists = QFileInfo::exists(path);
    // The mode checks run before SQLite is called, so these cases fail with a clear cause and
    // nothing is created.
    if (mode == Mode::OpenExisting && !exists) {
        throw DatabaseOpenError(Cause::Missing, path);
    }
    if (mode == Mode::CreateNew && exists) {
        throw DatabaseOpenError(Cause::AlreadyExists, path);
    }
    if (mode == Mode::OpenExisting && !QFileInfo(path).isFile()) {
        throw DatabaseOpenError(Cause::NotOurs, path, QStringLiteral("it is not a file"));
    }

    // One connection is only ever used by one thread at a time: no per-call mutexes.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (mode == Mode::CreateNew ? SQLITE_OPEN_CREATE : 0);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // The handle is taken over before rc is checked: SQLite may return a connection even on
    // failure, and m_db closes it when the exception leaves the constructor.
    m_db.reset(raw);
    if (rc != SQLITE_OK) {
        const QString detail = QString::fromStdString(messageOf(raw));
        throw DatabaseOpenError(Cause::Other, path, detail);
    }
    // Errors then carry extended codes, which DatabaseError records and verifyReadable reduces to
    // their primary code.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, busyTimeoutMs);
    // Order matters: the key and cipher settings must be in place before the first page is read,
    // and verifyReadable is that first read, so a wrong key shows up there.
    configureCipher(key);
    verifyReadable();
    // Every page the cache misses is decrypted (and written pages encrypted) again; a
    // 32 MB cache holds the indexes of a large journal while it is written.
    executeScript("PRAGMA cache_size = -32768;");
    // Sorts and temporary tables stay in memory: spilled to disk they would be written
    // unencrypted.
    executeScript("PRAGMA temp_store = MEMORY;");
}

Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

void Database::configureCipher(const QByteArray& key)
{
    using Cause = DatabaseOpenError::Cause;
    // The key goes through the C function, never formatted into a PRAGMA text.
    if (sqlite3_key(m_db.get(), key.constData(), static_cast<int>(key.size())) != SQLITE_OK) {
        throw DatabaseOpenError(Cause::NoCipher, m_path);
    }
    {
        Statement version(*this, "PRAGMA cipher_version");
        if (!version.step() || version.isNull(0) || version.getText(0).isEmpty()) {
            // A plain SQLite library answered: without this check the file would be
            // written unencrypted.
            throw DatabaseOpenError(Cause::NoCipher, m_path);
        }
        m_cipherVersion = version.getText(0);
    }
    // Every setting is stated on every open so that a later library with other
    // defaults still reads the file. Version 4 is told to speak version 3's format
    // first; 4096-byte pages are faster than version 3's default of 1024.
    if (!m_cipherVersion.startsWith(QLatin1String("3."))) {
        executeScript("PRAGMA cipher_compatibility = 3;");
    }
    executeScript("PRAGMA cipher_page_size = 4096; PRAGMA kdf_iter = 64000; PRAGMA cipher_use_hmac = ON;");
}

void Database::verifyReadable()
{
    using Cause = DatabaseOpenError::Cause;
    sqlite3_stmt* probe = nullptr;
    // Reading the schema table forces the first page to be decrypted; keying alone succeeds with
    // any key, and only this read shows whether the key fits.
    int rc = sqlite3_prepare_v2(m_db.get(), "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(probe);
    }
    sqlite3_finalize(probe);
    if (rc == SQLITE_ROW || rc == SQLITE_OK) {
        return;
    }
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
    // which is SQLITE_BUSY.
    const int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        throw DatabaseOpenError(Cause::Locked, m_path);
    }
    // A wrong key makes the first page unreadable, which SQLite reports as not a database; the
    // header check tells an unencrypted file apart from a wrong key.
    if (primary == SQLITE_NOTADB) {
        throw DatabaseOpenError(
            startsWithPlainSqliteHeader(m_path) ? Cause::NotEncrypted : Cause::WrongKeyOrNotDatabase, m_path);
    }
    throw DatabaseOpenError(Cause::Other, m_path, QString::fromStdString(messageOf(m_db.get())));
}

void Database::executeScript(const char* sql) const
{
    char* error = nullptr;
    const int rc = sqlite3_exec(m_db.get(), sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // sqlite3_exec's own message is preferred and must be released with sqlite3_free; without
        // one the connection's last message is used.
        std::string message = error ? error : messageOf(m_db.get());
        sqlite3_free(error);
        throw DatabaseError(message, sqlite3_extended_errcode(m_db.get()), sql);
    }
}

std::int64_t Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db.get());
}

// Rows changed by the most recent INSERT, UPDATE or DELETE on this connection.
int Database::changes() const
{
    return sqlite3_changes(m_db.get());
}

Statement::Statement(const Database& db, std::string_view sql) : m_db(db.handle()), m_sql(sql)
{
    // Only the first statement of the text is prepared; anything after it is not run. The length
    // is passed, so m_sql needs no terminating zero.
    const int rc = sqlite3_prepare_v2(m_db, m_sql.data(), static_cast<int>(m_sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        throw DatabaseError(messageOf(m_db), sqlite3_extended_errcode(m_db), m_sql);
    }
}

// The moved-from statement keeps a null handle, which its destructor finalizes as a no-op.
Statement::Statement(Statement&& other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_db(other.m_db), m_sql(std::move(other.m_sql))
{
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK) {
        throw DatabaseError(messageOf(m_db), sqlite3_extended_errcode(m_db), m_sql);
    }
}

// Parameter indexes start at 1, as in SQLite; a failure throws through check.
Statement& Statement::bind(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, const QString& value)
{
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so the local utf8 buffer may go when
    // the call returns.
    check(
        sqlite3_bind_text(m_stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, std::string_view value)
{
    // Copied too, so the view need only live for the duration of the call.
    check(sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

bool Statement::step()
{
    // True means a row is ready to read; false means the statement ran to its end; any other
    // result throws.
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw DatabaseError(messageOf(m_db), sqlite3_extended_errcode(m_db), m_sql);
}

void Statement::execute()
{
    // Runs the statement to completion, discarding any rows it yields.
    while (step()) {
    }
}

void Statement::reset()
{
    // Clearing the bindings as well leaves every parameter NULL until bound again, so no value
    // carries over from the previous run.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

void Statement::requireValue(int column) const
{
    if (isNull(column)) {
        // Thrown with code 0, since no SQLite call failed.
        throw DatabaseError("column " + std::string(sqlite3_column_name(m_stmt, column)) +
                                " is NULL where a value is needed",
                            0, m_sql);
    }
}

std::int64_t Statement::getInt64(int column) const
{
    requireValue(column);
    return sqlite3_column_int64(m_stmt, column);
}

std::int64_t Statement::getInt64OrZero(int column) const
{
    // SQLite converts NULL to 0 here, so a NULL and a stored 0 read the same.
    return sqlite3_column_int64(m_stmt, column);
}

int Statement::getInt(int column) const
{
    return static_cast<int>(getInt64(column));
}

double Statement::getDouble(int column) const
{
    requireValue(column);
    return sqlite3_column_double(m_stmt, column);
}

std::string_view Statement::getUtf8(int column) const
{
    // sqlite3_column_text must come before sqlite3_column_bytes so the byte count is that of the
    // UTF-8 form. The view points into SQLite's memory and holds only until the next step, reset
    // or finalize; a NULL gives an empty view.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                : std::string_view();
}

QString Statement::getText(int column) const
{
    const std::string_view text = getUtf8(column);
    // Copies the bytes, so the QString outlives the row.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::int64_t> Statement::getOptInt64(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(sqlite3_column_int64(m_stmt, column));
}

std::optional<int> Statement::getOptInt(int column) const
{
    return isNull(column) ? std::nullopt
                          : std::optional(static_cast<int>(sqlite3_column_int64(m_stmt, column)));
}

std::optional<double> Statement::getOptDouble(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(sqlite3_column_double(m_stmt, column));
}

std::optional<Currency> Statement::getOptCurrency(int column) const
{
    // The column holds an integer count of units, turned into a Currency without passing through a
    // floating value.
    return isNull(column) ? std::nullopt
                          : std::optional(Currency::fromUnits(sqlite3_column_int64(m_stmt, column)));
}

std::optional<QString> Statement::getOptText(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(getText(column));
}

// With the busy timeout set at open, this waits up to 2000 ms for another program's lock before
// throwing.
Transaction::Transaction(const Database& db) : m_db(db)
{
    // IMMEDIATE takes the write lock now, so a locked file fails here, before any work.
    m_db.executeScript("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (m_open) {
        // sqlite3_exec is called directly because executeScript throws, which a destructor must
        // not do; a failed rollback is only logged.
        if (sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr) != SQLITE_OK) {
            qWarning("rollback failed: %s", sqlite3_errmsg(m_db.handle()));
        }
    }
}

void Transaction::commit()
{
    // m_open is cleared only after COMMIT succeeds; if COMMIT throws, the destructor still rolls
    // back.
    m_db.executeScript("COMMIT");
    m_open = false;
}

} // namespace olv::data
