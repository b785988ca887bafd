#include "register/memory.h"

#include "store/database.h"

namespace tillo10 {

int pictureCount(store::Database& db) {
    store::Query query(db, "SELECT COUNT(*) FROM pictures");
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
    store::Query(db, "DELETE FROM pictures").run();
    int number = 1;
    for (const StoredPicture& p : pictures) {
        store::Query insert(db, "INSERT INTO pictures (number, width, height) VALUES (?1, ?2, ?3)");
        insert.bind(1, number++).bind(2, p.width).bind(3, p.height);
        insert.run();
    }
}

} // namespace tillo10
