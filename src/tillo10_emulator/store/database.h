// One SQLite connection to a register's database, its prepared statements and its transactions,
// through SQLite's C API. Every failure throws DeviceError: StateUnreadable while reading,
// StateNotSaved while writing.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace tillo10::store {

class Database;
class RegisterLock;

// A prepared statement, kept by its database and reused: a Query binds it, steps it and resets it.
class Statement {
public:
    Statement(Database& db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    Database& database() const { return db_; }

private:
    Database& db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// One use of a prepared statement: parameters are bound by position (from 1), columns are read
// by index (from 0). The statement is reset when the query ends. `sql` is a literal or a static
// string (see Database::statement).
class Query {
public:
    Query(Database& db, const char* sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(int index, int value);
    Query& bind(int index, qint64 value);
    Query& bind(int index, bool value) { return bind(index, value ? 1 : 0); }
    Query& bind(int index, double value);
    Query& bind(int index, const QString& value);
    Query& bind(int index, const QByteArray& value);
    Query& bindNull(int index);

    // Steps once: true while there is a row to read.
    bool next();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    int columnType(
        int column) const; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    int intAt(int column) const;
    qint64 int64At(int column) const;
    bool boolAt(int column) const { return intAt(column) != 0; }
    double doubleAt(int column) const;
    QString textAt(int column) const;
    QByteArray blobAt(int column) const;

private:
    Statement& statement_;
    sqlite3_stmt* stmt_;
};

enum class OpenMode { ReadWriteCreate, ReadWrite };

class Database {
public:
    // Opens the database file (UTF-8 path, as SQLite takes it on every platform).
    Database(const QString& path, OpenMode mode);
    // A private in-memory database.
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // The turn its writers take before a writing transaction, and the connection before it closes
    // (closing may checkpoint the write-ahead log). Without one, only SQLite's own locks guard it.
    void setWriteLock(std::shared_ptr<RegisterLock> lock) { writeLock_ = std::move(lock); }
    RegisterLock* writeLock() const { return writeLock_.get(); }

    // The statement for `sql`, prepared on first use and kept by the address of its text: `sql`
    // is a literal or a static string that lives as long as the program.
    Statement& statement(const char* sql);
    // Runs one or more statements that return no rows.
    void exec(const char* sql);

    int userVersion();
    // The database's whole content as the bytes of a database file.
    QByteArray serialize();

    // Throws DeviceError for SQLite result `rc`: StateNotSaved when `writing`, else
    // StateUnreadable, with the path and SQLite's message.
    [[noreturn]] void fail(int rc, const char* what, bool writing) const;
    // A transaction that writes is open: failures are save failures.
    bool writing() const { return writing_; }

private:
    friend class Transaction;
    QString path_;
    sqlite3* db_ = nullptr;
    bool writing_ = false;
    std::shared_ptr<RegisterLock> writeLock_;
    std::unordered_map<const char*, std::unique_ptr<Statement>> statements_;
};

// One transaction: a reading one takes a snapshot, a writing one waits for the register's turn
// (RegisterLock) and then holds SQLite's write lock from its start (so two writers never deadlock).
// Not committed by the end of the scope: rolled back, leaving the register as it was.
class Transaction {
public:
    enum Kind { Read, Write };
    Transaction(Database& db, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    RegisterLock* turn_ = nullptr; // held until the transaction ends
    bool open_ = true;
};

} // namespace tillo10::store
