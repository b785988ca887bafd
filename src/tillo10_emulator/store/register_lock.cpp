/*
 * Serialises a register's writers in two stages: threads of one process take numbered tickets and
 * go one at a time, then the thread whose turn it is takes an exclusive system lock on the lock
 * file against other processes. forRegister hands every caller in the process the same
 * RegisterLock per lock file while one is alive, so all of them share its queue. Each lock() must
 * be paired with an unlock() on the same thread.
 */
#include "store/register_lock.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <iterator>
#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tillo10::store {

namespace {

// Every failure around the lock file becomes StateNotSaved, naming the lock file rather than the
// database.
[[noreturn]] void lockFailed(const QString& path, const QString& reason) {
    throw DeviceError(StateNotSaved,
                      QStringLiteral("%1 (файл блокировки: %2)")
                          .arg(QDir::toNativeSeparators(path), reason));
}

#ifdef _WIN32
QString systemMessage(DWORD code) {
    return QStringLiteral("ошибка %1").arg(code);
}
#else
QString systemMessage(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}
#endif

// The lock file beside the database, its folder named as the file system names it.
QString lockFilePath(const QString& databasePath) {
    const QFileInfo info(databasePath);
    // canonicalFilePath is empty when the folder does not exist; otherwise it resolves links and
    // dots, so "x/../db" and "db" reach one key.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName() +
           QStringLiteral(".lock");
}

// One key for one file within the process, however the caller spelled its name.
QString lockFileKey(const QString& lockFile) {
#ifdef _WIN32
    return lockFile.toLower(); // the file system ignores case
#else
    return lockFile;
#endif
}

} // namespace

// --- LockFile
// -------------------------------------------------------------------------------------

#ifdef _WIN32

LockFile::LockFile(const QString& path) : path_(path) {
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // OPEN_ALWAYS opens or creates the file; full sharing lets every process open it, with
    // exclusion coming from LockFileEx alone.
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        lockFailed(path_, systemMessage(error));
    }
    handle_ = file;
}

LockFile::~LockFile() {
    CloseHandle(static_cast<HANDLE>(handle_));
}

void LockFile::lock() {
    OVERLAPPED at = {}; // the file's first byte; without LOCKFILE_FAIL_IMMEDIATELY the call waits
    if (!LockFileEx(static_cast<HANDLE>(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        lockFailed(path_, systemMessage(error));
    }
}

void LockFile::unlock() {
    OVERLAPPED at = {};
    UnlockFileEx(static_cast<HANDLE>(handle_), 0, 1, 0, &at);
}

#else

LockFile::LockFile(const QString& path) : path_(path) {
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor, and so the flock held through it, out of programs this
    // process starts.
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        const int error = errno;
        lockFailed(path_, systemMessage(error));
    }
}

LockFile::~LockFile() {
    ::close(fd_);
}

void LockFile::lock() {
    // flock, not fcntl: its lock belongs to this open file, so no other close() in the process
    // can drop it.
    while (::flock(fd_, LOCK_EX) != 0) {
        const int error = errno;
        // A signal interrupting the wait retries it; any other error fails.
        if (error != EINTR)
            lockFailed(path_, systemMessage(error));
    }
}

void LockFile::unlock() {
    ::flock(fd_, LOCK_UN);
}

#endif

// --- RegisterLock
// ---------------------------------------------------------------------------------

std::shared_ptr<RegisterLock> RegisterLock::forRegister(const QString& databasePath) {
    static std::mutex registryMutex;
    static std::map<QString, std::weak_ptr<RegisterLock>> locks;
    const QString path = lockFilePath(databasePath);
    std::lock_guard<std::mutex> guard(registryMutex);
    // An unseen key gets an empty slot, whose lock() yields null.
    std::weak_ptr<RegisterLock>& slot = locks[lockFileKey(path)];
    if (auto existing = slot.lock())
        return existing;
    auto made = std::make_shared<RegisterLock>(path);
    slot = made;
    for (auto it = locks.begin(); it != locks.end();) // registers no connection has open now
        it = it->second.expired() ? locks.erase(it) : std::next(it);
    return made;
}

RegisterLock::RegisterLock(const QString& lockFilePath) : file_(lockFilePath) {}

void RegisterLock::lock() {
    const std::thread::id self = std::this_thread::get_id();
    {
        std::unique_lock<std::mutex> guard(mutex_);
        // The owning thread re-enters without a ticket; each extra lock() needs its own unlock().
        if (depth_ > 0 && owner_ == self) {
            ++depth_;
            return;
        }
        // A ticket: turns within the process go in the order they were asked for.
        const std::uint64_t ticket = nextTicket_++;
        // With tickets 0, 1 and 2 handed out and serving_ at 0, ticket 1 waits until the holder of
        // 0 unlocks and serving_ becomes 1.
        turnChanged_.wait(guard, [&] { return serving_ == ticket; });
    }
    try {
        file_.lock();
    } catch (...) {
        std::lock_guard<std::mutex> guard(mutex_);
        ++serving_;
        turnChanged_.notify_all();
        throw;
    }
    std::lock_guard<std::mutex> guard(mutex_);
    owner_ = self;
    depth_ = 1;
}

void RegisterLock::unlock() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (--depth_ > 0)
            return;
        owner_ = std::thread::id();
    }
    // The file is released before serving_ advances, so the next thread in the queue then competes
    // for it with other processes' waiters.
    file_.unlock();
    std::lock_guard<std::mutex> guard(mutex_);
    ++serving_;
    turnChanged_.notify_all();
}

} // namespace tillo10::store
