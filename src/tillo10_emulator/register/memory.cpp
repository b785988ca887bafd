/*
 * Keeps the picture memory in the pictures table, each row holding a number and the picture's size
 * in dots; pictureBytes derives from that size the memory each picture takes. setPictures rebuilds
 * the table, numbered from 1 in the order given. addPicture checks the count limit and then the
 * byte limit against the stored pictures, and then adds the picture under the highest number plus
 * one.
 */
#include "register/memory.h"

#include "core/errors.h"
#include "store/database.h"

#include <algorithm>

namespace tillo10 {

qint64 pictureBytes(const StoredPicture& picture) {
    // Each row is rounded up to whole bytes, and the product is computed in qint64 so it does not
    // overflow int: 100×50 dots takes 13×50 = 650 bytes.
    return (qint64(picture.width) + 7) / 8 * picture.height;
}

int pictureCount(store::Database& db) {
    store::Query query(db, "SELECT COUNT(*) FROM pictures");
    // An empty result gives 0.
    return query.next() ? query.intAt(0) : 0;
}

std::optional<StoredPicture> picture(store::Database& db, int number) {
    store::Query query(db, "SELECT width, height FROM pictures WHERE number = ?1");
    query.bind(1, number);
    if (!query.next())
        return std::nullopt;
    return StoredPicture{query.intAt(0), query.intAt(1)};
}

void setPictures(store::Database& db, const std::vector<StoredPicture>& pictures) {
    // The old numbers are discarded: the given pictures are renumbered 1, 2, … in order, and an
    // empty list leaves the memory empty.
    store::Query(db, "DELETE FROM pictures").run();
    int number = 1;
    for (const StoredPicture& p : pictures) {
        store::Query insert(db, "INSERT INTO pictures (number, width, height) VALUES (?1, ?2, ?3)");
        insert.bind(1, number++).bind(2, p.width).bind(3, p.height);
        insert.run();
    }
}

int addPicture(store::Database& db, const StoredPicture& added) {
    int count = 0;
    int lastNumber = 0;
    qint64 used = 0;
    {
        store::Query query(db, "SELECT number, width, height FROM pictures");
        while (query.next()) {
            ++count;
            lastNumber = std::max(lastNumber, query.intAt(0));
            used += pictureBytes({query.intAt(1), query.intAt(2)});
        }
    }
    // The count limit is checked before the byte limit, so a full memory reports its count.
    if (count >= MaxPictures)
        throw DeviceError(MemoryFull, QStringLiteral("в памяти уже %1 картинок, больше она не "
                                                     "вмещает; очистите ее")
                                          .arg(count));
    const qint64 needed = pictureBytes(added);
    // With 65000 bytes used, a 64×100 picture needs 800 bytes and is refused, with 536 bytes free.
    if (used + needed > PictureMemoryBytes)
        throw DeviceError(MemoryFull,
                          QStringLiteral("картинке %1×%2 нужно %3 байт памяти картинок, свободно "
                                         "%4 из %5")
                              .arg(added.width)
                              .arg(added.height)
                              .arg(needed)
                              .arg(PictureMemoryBytes - used)
                              .arg(PictureMemoryBytes));
    // The number is the highest plus one, not the count plus one; an empty memory gives 1.
    const int number = lastNumber + 1;
    store::Query insert(db, "INSERT INTO pictures (number, width, height) VALUES (?1, ?2, ?3)");
    insert.bind(1, number).bind(2, added.width).bind(3, added.height);
    insert.run();
    return number;
}

} // namespace tillo10
