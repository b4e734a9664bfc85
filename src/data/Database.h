#pragma once

#include "common/Currency.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace olv::data {

/// Any failure of the database layer: SQLite's extended result code, its message and
/// the statement text (never the bound values, which may be private).
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(const std::string& message, int extendedCode = 0, std::string sql = {});
    int extendedCode() const { return m_extendedCode; }
    const std::string& sql() const { return m_sql; }

private:
    int m_extendedCode;
    std::string m_sql;
};

/// Why a database file could not be opened; the message names the file and the cause.
class DatabaseOpenError : public DatabaseError
{
public:
    enum class Cause
    {
        Missing,
        AlreadyExists,
        WrongKeyOrNotDatabase,
        NotEncrypted,
        Locked,
        NotOurs,
        NoCipher,
        Other
    };
    DatabaseOpenError(Cause cause, const QString& path, const QString& detail = {});
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

/// One open, keyed SQLCipher connection. Opening never creates or changes an existing
/// file unless asked to create a new one, and proves the key at once: SQLCipher only
/// notices a wrong key at the first read, which would otherwise surface far away.
class Database
{
public:
    enum class Mode
    {
        OpenExisting, ///< the file must exist and open with the key
        CreateNew,    ///< the file must not exist; an empty encrypted database is made
    };

    Database(const QString& path, const QByteArray& key, Mode mode = Mode::OpenExisting);
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    sqlite3* handle() const { return m_db.get(); }
    const QString& path() const { return m_path; }

    /// Runs SQL text without parameters (schema, pragmas). Never pass input here.
    void executeScript(const char* sql) const;
    std::int64_t lastInsertId() const;
    int changes() const;
    /// The SQLCipher version that answered at open, e.g. "3.4.1".
    const QString& cipherVersion() const { return m_cipherVersion; }

private:
    struct Closer
    {
        void operator()(sqlite3* db) const noexcept;
    };
    void configureCipher(const QByteArray& key);
    void verifyReadable();

    std::unique_ptr<sqlite3, Closer> m_db;
    QString m_path;
    QString m_cipherVersion;
};

/// A prepared statement. Values reach SQL only through bind; columns are read by typed
/// getters. Reading NULL through a non-optional getter throws instead of giving 0.
class Statement
{
public:
    Statement(const Database& db, std::string_view sql);
    Statement(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Parameters count from 1, as in SQL.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, Currency value) { return bind(index, value.units()); }
    Statement& bind(int index, const QString& value);
    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
    Statement& bindNull(int index);
    template <typename T> Statement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }

    /// Advances to the next row; false when done.
    bool step();
    /// Steps a statement that returns no rows.
    void execute();
    /// Makes the statement ready to run again and clears the bindings.
    void reset();

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t getInt64(int column) const;
    /// The value with NULL read as 0, in one call: for loops over many rows that learn
    /// which columns are NULL otherwise (e.g. from a bit mask the statement computes).
    std::int64_t getInt64OrZero(int column) const;
    int getInt(int column) const;
    bool getBool(int column) const { return getInt64(column) != 0; }
    double getDouble(int column) const;
    Currency getCurrency(int column) const { return Currency::fromUnits(getInt64(column)); }
    QString getText(int column) const;
    std::string_view getUtf8(int column) const; ///< valid until the next step or reset
    std::optional<std::int64_t> getOptInt64(int column) const;
    std::optional<int> getOptInt(int column) const;
    std::optional<double> getOptDouble(int column) const;
    std::optional<Currency> getOptCurrency(int column) const;
    std::optional<QString> getOptText(int column) const;

private:
    void check(int rc) const;
    void requireValue(int column) const;

    sqlite3_stmt* m_stmt = nullptr;
    sqlite3* m_db = nullptr;
    std::string m_sql;
};

/// BEGIN on construction, ROLLBACK on destruction unless commit() ran: any exception
/// before commit leaves the database as it was.
class Transaction
{
public:
    explicit Transaction(const Database& db);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();
    void commit();

private:
    const Database& m_db;
    bool m_open = true;
};

} // namespace olv::data
