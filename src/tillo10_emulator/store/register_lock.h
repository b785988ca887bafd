// The turn of a register's writers. Writers queue on a blocking lock of their own before they
// start a transaction, rather than on SQLite's busy handler, which polls and lets a writer that
// comes back at once pass one that has been waiting: within a process the turns go in the order
// they were asked for, and between processes the waiting one is woken by the system as the lock
// is released. Creating, importing, migrating and closing a register happen in a turn as well.
#pragma once

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace tillo10::store {

// A lock file between processes ("<database>.lock", kept: removing it would let a process that
// waits on the old file and one that makes a new one both go ahead).
class LockFile {
public:
    // Throws DeviceError(StateNotSaved) when the file cannot be opened or made.
    explicit LockFile(const QString& path);
    ~LockFile();
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    // Blocks until this process holds the lock. Throws DeviceError(StateNotSaved) on failure.
    void lock();
    void unlock();

private:
    QString path_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

class RegisterLock {
public:
    // The lock of the register in `databasePath`, one per register and process, shared by every
    // connection of the process to it. The folder must exist.
    static std::shared_ptr<RegisterLock> forRegister(const QString& databasePath);

    explicit RegisterLock(const QString& lockFilePath);
    RegisterLock(const RegisterLock&) = delete;
    RegisterLock& operator=(const RegisterLock&) = delete;

    // Waits for this thread's turn: first in the process's queue, then for the lock file. A thread
    // that holds the turn may take it again (opening a register migrates it in a transaction).
    void lock();
    void unlock();

private:
    std::mutex mutex_;
    std::condition_variable turnChanged_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t serving_ = 0;
    std::thread::id owner_;
    int depth_ = 0;
    LockFile file_;
};

// Holds a register's turn for a scope; does nothing without a lock.
class WriteTurn {
public:
    explicit WriteTurn(RegisterLock* lock) : lock_(lock) {
        if (lock_)
            lock_->lock();
    }
    ~WriteTurn() {
        if (lock_)
            lock_->unlock();
    }
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;

private:
    RegisterLock* lock_;
};

} // namespace tillo10::store
