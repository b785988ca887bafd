/*
 * Wraps one SQLite connection through its C API. Database opens the file and keeps each prepared
 * Statement keyed by the address of its SQL text; a Query is one use of such a statement, binding,
 * stepping and reading it and resetting it when destroyed. A Transaction brackets work between
 * BEGIN and COMMIT and rolls back when left uncommitted. Each error goes through Database::fail,
 * which maps the SQLite result code to a DeviceError kind, using the writing_ flag a writing
 * Transaction sets while it is open.
 */
#include "store/database.h"

#include "core/errors.h"
#include "store/no_space.h"
#include "store/register_lock.h"

#include <QDir>

#include <sqlite3.h>

namespace tillo10::store {

namespace {

// How long a call waits on SQLite's own locks before it gives up. Writers queue on the register's
// lock before they get there, so only a reader meeting a checkpoint or a recovery waits here.
constexpr int BusyTimeoutMs = 10000;

} // namespace

// --- Statement
// ------------------------------------------------------------------------------------

Statement::Statement(Database& db, const std::string& sql) : db_(db) {
    // The length counts the terminating NUL, and since no tail pointer is asked for only the first
    // statement in `sql` is prepared; SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be
    // reused.
    const int rc = sqlite3_prepare_v3(db.handle(), sql.c_str(), static_cast<int>(sql.size() + 1),
                                      SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK)
        db.fail(rc, "prepare", db.writing());
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// --- Query
// ----------------------------------------------------------------------------------------

Query::Query(Database& db, const char* sql)
    : statement_(db.statement(sql)), stmt_(statement_.handle()) {}

Query::~Query() {
    // Resets the cached statement and drops its parameters, so the next Query on the same SQL
    // starts with nothing bound.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

namespace {
void checkBind(const Statement& statement, int rc) {
    if (rc != SQLITE_OK)
        statement.database().fail(rc, "bind", statement.database().writing());
}
} // namespace

Query& Query::bind(int index, int value) {
    checkBind(statement_, sqlite3_bind_int(stmt_, index, value));
    return *this;
}

Query& Query::bind(int index, qint64 value) {
    checkBind(statement_, sqlite3_bind_int64(stmt_, index, value));
    return *this;
}

Query& Query::bind(int index, double value) {
    checkBind(statement_, sqlite3_bind_double(stmt_, index, value));
    return *this;
}

Query& Query::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as `utf8` is destroyed when this method
    // returns.
    checkBind(statement_,
              sqlite3_bind_text(stmt_, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT));
    return *this;
}

Query& Query::bind(int index, const QByteArray& value) {
    // A zero-length blob, not NULL, for an empty array.
    checkBind(statement_, value.isEmpty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                                          : sqlite3_bind_blob(stmt_, index, value.constData(),
                                                              value.size(), SQLITE_TRANSIENT));
    return *this;
}

Query& Query::bindNull(int index) {
    checkBind(statement_, sqlite3_bind_null(stmt_, index));
    return *this;
}

bool Query::next() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    Database& db = statement_.database();
    // fail never returns, so no value follows; busy or locked results become RegisterBusy there.
    db.fail(rc, "step", db.writing());
}

void Query::run() {
    while (next()) {
    }
}

bool Query::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

int Query::columnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

int Query::intAt(int column) const {
    return sqlite3_column_int(stmt_, column);
}

qint64 Query::int64At(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

double Query::doubleAt(int column) const {
    return sqlite3_column_double(stmt_, column);
}

QString Query::textAt(int column) const {
    // The text is fetched before its byte count, the order SQLite needs when it converts the
    // column; a NULL column gives a null pointer, 0 bytes and an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArray Query::blobAt(int column) const {
    const void* blob = sqlite3_column_blob(stmt_, column);
    return QByteArray(static_cast<const char*>(blob), sqlite3_column_bytes(stmt_, column));
}

// --- Database
// -------------------------------------------------------------------------------------

Database::Database(const QString& path, OpenMode mode) : path_(path) {
    // Without SQLITE_OPEN_CREATE a missing file fails to open; NOMUTEX leaves it to the caller
    // never to use one connection from two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX |
                      (mode == OpenMode::ReadWriteCreate ? SQLITE_OPEN_CREATE : 0);
    const QByteArray utf8 = QDir::toNativeSeparators(path).toUtf8();
    const int rc = sqlite3_open_v2(utf8.constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle even when opening fails; its message is taken before the
        // handle is closed.
        const QString message = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_close(db_);
        db_ = nullptr;
        // Failing to create is a save failure, failing to open an existing file is a read failure.
        throw DeviceError(mode == OpenMode::ReadWriteCreate ? StateNotSaved : StateUnreadable,
                          QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), message));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, BusyTimeoutMs);
}

Database::Database() : path_(QStringLiteral(":memory:")) {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db_);
        throw std::bad_alloc();
    }
}

Database::~Database() {
    // Statements are finalised first, because SQLite does not close a connection that still has
    // unfinalised statements.
    statements_.clear(); // finalised before the connection closes
    try {
        // Closing may checkpoint the write-ahead log, so the register's write turn is held around
        // it.
        WriteTurn turn(writeLock_.get());
        sqlite3_close(db_);
    } catch (const std::exception&) {
        sqlite3_close(db_); // the lock file failed: SQLite's own locks still guard the checkpoint
    }
}

Statement& Database::statement(const char* sql) {
    // The key is the pointer, not the text: equal SQL at two addresses gets two prepared
    // statements.
    auto& slot = statements_[sql];
    if (!slot)
        slot = std::make_unique<Statement>(*this, sql);
    return *slot;
}

void Database::exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        fail(rc, "exec", writing_);
}

int Database::userVersion() {
    Query query(*this, "PRAGMA user_version");
    return query.next() ? query.intAt(0) : 0;
}

QByteArray Database::serialize() {
    sqlite3_int64 size = 0;
    // With no flags SQLite returns a copy it allocated, freed here once copied into the
    // QByteArray.
    unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
    if (!bytes)
        throw std::bad_alloc();
    QByteArray copy(reinterpret_cast<const char*>(bytes), static_cast<int>(size));
    sqlite3_free(bytes);
    return copy;
}

void Database::fail(int rc, const char* what, bool writing) const {
    // The primary code is the low byte of an extended one: SQLITE_BUSY_SNAPSHOT, 517, gives 517 &
    // 0xFF = 5, SQLITE_BUSY.
    const int primary = rc & 0xFF;
    // A file another connection holds is a matter of waiting, never of the file's content.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DeviceError(RegisterBusy, QStringLiteral("%1 (%2)").arg(
                                            QDir::toNativeSeparators(path_), QLatin1String(what)));
    const bool noSpace = isNoSpace(rc, sqlite3_system_errno(db_));
    QString reason;
    if (noSpace)
        reason = QStringLiteral("нет места на диске");
    else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        reason = QStringLiteral("файл поврежден или это не база данных ККТ");
    else
        reason = QString::fromUtf8(sqlite3_errmsg(db_));
    // A damaged file stays StateUnreadable even while writing; otherwise a write, a full disk or a
    // read-only file gives StateNotSaved. So SQLITE_FULL inside a write transaction is a save
    // failure, SQLITE_CORRUPT there is not.
    const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    throw DeviceError(!damaged && (writing || noSpace || primary == SQLITE_READONLY)
                          ? StateNotSaved
                          : StateUnreadable,
                      QStringLiteral("%1 (%2: %3)")
                          .arg(QDir::toNativeSeparators(path_), QLatin1String(what), reason));
}

// --- Transaction
// ----------------------------------------------------------------------------------

Transaction::Transaction(Database& db, Kind kind) : db_(db) {
    // A writer queues on the register's lock before BEGIN, so it waits there and not in SQLite's
    // busy timeout.
    if (kind == Write && db.writeLock()) {
        db.writeLock()->lock();
        turn_ = db.writeLock();
    }
    db_.writing_ = kind == Write; // a writer that cannot start is a save failure
    try {
        // BEGIN IMMEDIATE takes SQLite's write lock at once; a reading transaction's plain BEGIN
        // defers locking to its first read.
        Query(db, kind == Write ? "BEGIN IMMEDIATE" : "BEGIN").run();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the flag and the turn are
        // undone here.
        db_.writing_ = false;
        if (turn_)
            turn_->unlock();
        throw;
    }
}

Transaction::~Transaction() {
    // Rolled back through sqlite3_exec with its result ignored, so the destructor never throws.
    if (open_)
        sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    db_.writing_ = false;
    if (turn_)
        turn_->unlock();
}

void Transaction::commit() {
    // If COMMIT throws, open_ stays true and the destructor rolls back.
    Query(db_, "COMMIT").run();
    open_ = false;
}

} // namespace tillo10::store
