// The register's picture memory, pictures numbered from 1. It holds at most MaxPictures pictures
// of at most PictureMemoryBytes together, a picture taking a byte per 8 dots of each of its rows.
#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace tillo10 {

namespace store {
class Database;
}

struct StoredPicture {
    int width = 0;
    int height = 0;
};

constexpr int MaxPictures = 20;
constexpr int PictureMemoryBytes = 65536;

// The memory a picture takes.
qint64 pictureBytes(const StoredPicture& picture);

int pictureCount(store::Database& db);
std::optional<StoredPicture> picture(store::Database& db, int number);
// Replaces the whole picture memory.
void setPictures(store::Database& db, const std::vector<StoredPicture>& pictures);
// Keeps a picture under the number after the last one's and returns it. Throws
// DeviceError(MemoryFull) and keeps nothing when the memory has no room for it.
int addPicture(store::Database& db, const StoredPicture& picture);

} // namespace tillo10
