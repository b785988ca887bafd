/*
 * Keeps the 65536-byte user memory as 1024-byte pages in two tables: writes go to
 * user_memory_pending, and committed pages go to user_memory. page() looks in pending first, then
 * in saved, and otherwise yields zeros, so reads see uncommitted writes at once. read, write and
 * readString split a range at page boundaries and work one page at a time. write stores whole
 * patched pages in pending. commit copies every pending page over the saved ones and then empties
 * pending.
 */
#include "register/service/user_memory.h"

#include "core/errors.h"
#include "store/database.h"

#include <algorithm>

namespace tillo10 {

namespace {

// The memory is kept in pages; a page never written holds zeros and has no row.
constexpr int PageSize = 1024;
// With 65536 bytes this gives 64 pages, numbered 0 to 63.
static_assert(UserMemorySize % PageSize == 0, "the memory is made of whole pages");

QString memoryRange() {
    return QStringLiteral("память пользователя: адреса от 0 до %1").arg(UserMemorySize - 1);
}

} // namespace

// Valid addresses run from 0 to UserMemorySize - 1, so 65536 itself is refused.
void UserMemory::requireAddress(int address) const {
    if (address < 0 || address >= UserMemorySize)
        throw DeviceError(
            InvalidParameter,
            QStringLiteral("адрес %1 вне памяти (%2)").arg(address).arg(memoryRange()));
}

// A pending row wins over a saved one, so a page written but not yet committed hides the committed
// page. A page with no row in either table reads as PageSize zero bytes.
QByteArray UserMemory::page(int number) {
    {
        store::Query pending(db_, "SELECT data FROM user_memory_pending WHERE page = ?1");
        pending.bind(1, number);
        if (pending.next())
            return pending.blobAt(0);
    }
    store::Query saved(db_, "SELECT data FROM user_memory WHERE page = ?1");
    saved.bind(1, number);
    if (saved.next())
        return saved.blobAt(0);
    return QByteArray(PageSize, '\0');
}

QByteArray UserMemory::read(int address, int count) {
    requireAddress(address);
    // count is checked against the bytes left after address: from address 65000 at most 536 bytes
    // can be read, and a count of 0 is refused.
    if (count < 1 || count > UserMemorySize - address)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("размер %1: с адреса %2 можно прочитать от 1 до %3 байт")
                              .arg(count)
                              .arg(address)
                              .arg(UserMemorySize - address));
    QByteArray bytes;
    bytes.reserve(count);
    // For address 1020 and count 10, the first step takes min(4, 10) = 4 bytes at offset 1020 of
    // page 0. Then at becomes 1024, and the second step takes 6 bytes from offset 0 of page 1.
    for (int at = address; at < address + count;) {
        const int offset = at % PageSize;
        const int take = std::min(PageSize - offset, address + count - at);
        bytes.append(page(at / PageSize).mid(offset, take));
        at += take;
    }
    return bytes;
}

void UserMemory::write(int address, const QByteArray& bytes) {
    requireAddress(address);
    if (bytes.isEmpty())
        throw DeviceError(InvalidParameter, QStringLiteral("нет байтов для записи"));
    // Both checks come before the loop, so a refused write leaves pending untouched.
    if (bytes.size() > UserMemorySize - address)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("%1 байт с адреса %2 не помещаются в память (%3)")
                              .arg(bytes.size())
                              .arg(address)
                              .arg(memoryRange()));
    // Each step reads the whole page from pending, saved or zeros, patches take bytes at offset
    // and stores the full page in pending. A write that crosses a page boundary therefore stores
    // two rows.
    for (int done = 0; done < bytes.size();) {
        const int at = address + done;
        const int offset = at % PageSize;
        const int take = std::min(PageSize - offset, bytes.size() - done);
        QByteArray data = page(at / PageSize);
        data.replace(offset, take, bytes.mid(done, take));
        store::Query keep(db_, "INSERT OR REPLACE INTO user_memory_pending (page, data) "
                               "VALUES (?1, ?2)");
        keep.bind(1, at / PageSize).bind(2, data);
        keep.run();
        done += take;
    }
}

QString UserMemory::readString(int address) {
    requireAddress(address);
    QByteArray bytes;
    // The scan goes page by page from address and stops at the first zero byte. If there is none,
    // it ends at the end of memory and takes every byte up to 65535.
    for (int at = address; at < UserMemorySize;) {
        const int offset = at % PageSize;
        const QByteArray rest = page(at / PageSize).mid(offset);
        const int end = rest.indexOf('\0');
        if (end >= 0) {
            bytes.append(rest.left(end));
            break;
        }
        bytes.append(rest);
        at += rest.size();
    }
    return QString::fromUtf8(bytes);
}

void UserMemory::writeString(int address, const QString& text) {
    requireAddress(address);
    // The zero byte counts in the size check: "abc" needs 4 bytes, so it fits at address 65532 and
    // is refused at 65533.
    const QByteArray bytes = text.toUtf8() + '\0';
    if (bytes.size() > UserMemorySize - address)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("строка (%1 байт UTF-8 с нулевым байтом в конце) не "
                                         "помещается в память с адреса %2 (%3)")
                              .arg(bytes.size())
                              .arg(address)
                              .arg(memoryRange()));
    write(address, bytes);
}

// INSERT OR REPLACE overwrites each saved page that has a pending row and adds the new ones. Saved
// pages with no pending row stay as they are.
void UserMemory::commit() {
    store::Query(db_, "INSERT OR REPLACE INTO user_memory (page, data) "
                      "SELECT page, data FROM user_memory_pending")
        .run();
    discardPending();
}

void UserMemory::discardPending() {
    store::Query(db_, "DELETE FROM user_memory_pending").run();
}

// Pending is emptied too, so a later read finds no row for any page and sees zeros.
void UserMemory::clear() {
    discardPending();
    store::Query(db_, "DELETE FROM user_memory").run();
}

} // namespace tillo10
