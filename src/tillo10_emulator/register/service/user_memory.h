// The register's user memory: an area where an application keeps its own bytes and strings,
// addressed from 0. Like the settings, what is written is kept aside until a commit saves it;
// reads see it at once, and a restart of the register (reboot, power-off) loses it. A new
// register's memory holds zeros.
#pragma once

#include <QByteArray>
#include <QString>

namespace tillo10 {

namespace store {
class Database;
}

// The size of the user memory in bytes.
constexpr int UserMemorySize = 65536;

class UserMemory {
public:
    explicit UserMemory(store::Database& db) : db_(db) {}

    // `count` bytes from `address`. Throws DeviceError(InvalidParameter) unless 1 <= count and
    // the bytes lie inside the memory.
    QByteArray read(int address, int count);
    // Writes `bytes` at `address`; refuses (InvalidParameter, nothing written) no bytes at all or
    // bytes that do not fit.
    void write(int address, const QByteArray& bytes);

    // A string is kept as its UTF-8 bytes ended by a zero byte. Reading takes the bytes up to the
    // first zero byte or the end of the memory.
    QString readString(int address);
    // Refuses (InvalidParameter) a string that does not fit with its zero byte.
    void writeString(int address, const QString& text);

    // Saves what was written since the last commit.
    void commit();
    // Forgets what was written and not committed (the register restarts).
    void discardPending();
    // Zeros everywhere, nothing pending (the register's memory cleared).
    void clear();

private:
    QByteArray page(int number);
    void requireAddress(int address) const;
    store::Database& db_;
};

} // namespace tillo10
