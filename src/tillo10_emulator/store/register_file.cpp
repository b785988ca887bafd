#include "store/register_file.h"

#include "core/errors.h"
#include "register/factory_state.h"
#include "store/json_import.h"
#include "store/register_lock.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tillo10::store {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void notSaved(const QString& path, const QString& reason) {
    throw DeviceError(StateNotSaved, QStringLiteral("%1 (%2)").arg(native(path), reason));
}

[[noreturn]] void unreadable(const QString& path, const QString& reason) {
    throw DeviceError(StateUnreadable, QStringLiteral("%1 (%2)").arg(native(path), reason));
}

QByteArray readFile(const QString& path, qint64 limit = -1) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadable(path, file.errorString());
    const QByteArray content = limit < 0 ? file.readAll() : file.read(limit);
    if (file.error() != QFileDevice::NoError)
        unreadable(path, file.errorString());
    return content;
}

// Writes the whole file or leaves the old one.
void writeFileAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        notSaved(path, file.errorString());
}

// SQLite's companion files of a database, which must not outlive the database they belong to (the
// lock file stays: see LockFile).
void removeCompanionFiles(const QString& path) {
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The JSON state in `jsonPath` becomes the database in `databasePath`; the JSON file is kept as
// "<jsonPath>.imported". When the JSON cannot be read nothing changes.
void importJsonState(const QString& jsonPath, const QString& databasePath) {
    const QByteArray json = readFile(jsonPath);
    const QByteArray database = databaseFromJsonState(jsonPath, json);
    writeFileAtomically(jsonPath + QStringLiteral(".imported"), json);
    removeCompanionFiles(databasePath);
    writeFileAtomically(databasePath, database);
    if (jsonPath != databasePath)
        QFile::remove(jsonPath);
}

bool isCurrent(Database& db) {
    Query id(db, "PRAGMA application_id");
    return id.next() && id.intAt(0) == ApplicationId && db.userVersion() == latestSchemaVersion();
}

} // namespace

std::unique_ptr<Database> openRegister(const QString& path, const QString& legacyPath,
                                       const NewRegister& kind) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        notSaved(path, QStringLiteral("не удалось создать папку"));
    // Making, importing and migrating the register happen in its turn, and what the file holds is
    // looked at only then: an opener that waited finds the register another one made or imported,
    // and never imports over it.
    std::shared_ptr<RegisterLock> lock = RegisterLock::forRegister(path);
    WriteTurn turn(lock.get());
    const QFileInfo info(path);
    if (info.exists()) {
        if (info.isDir())
            unreadable(path, QStringLiteral("это папка, а не файл"));
        // An empty file is a database SQLite created and never wrote to.
        if (info.size() > 0 && looksLikeJsonState(readFile(path, 16)))
            importJsonState(path, path);
    } else if (!legacyPath.isEmpty() && QFileInfo(legacyPath).isFile()) {
        importJsonState(legacyPath, path);
    }

    auto db = std::make_unique<Database>(path, OpenMode::ReadWriteCreate);
    db->setWriteLock(lock);
    // Readers never wait for the writer; every commit reaches the disk before the call returns.
    db->exec("PRAGMA journal_mode = WAL");
    db->exec("PRAGMA synchronous = FULL");
    // A full archive is some hundred megabytes: pages read through memory mapping, not a read
    // call each, keep a query's cost flat as the archive grows.
    db->exec("PRAGMA mmap_size = 1073741824");
    if (!isCurrent(*db)) {
        Transaction transaction(*db, Transaction::Write);
        if (migrate(*db) == 0)
            writeNewRegister(*db, kind);
        transaction.commit();
    }
    return db;
}

void replaceWithNewRegister(const QString& path, const NewRegister& kind) {
    if (QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::shared_ptr<RegisterLock> lock = RegisterLock::forRegister(path);
        WriteTurn turn(lock.get());
        QFile::remove(path);
        removeCompanionFiles(path);
    }
    openRegister(path, QString(), kind);
}

} // namespace tillo10::store
