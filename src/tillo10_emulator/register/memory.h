// The register's picture memory, pictures numbered from 1.
#pragma once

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

int pictureCount(store::Database& db);
std::optional<StoredPicture> picture(store::Database& db, int number);
// Replaces the whole picture memory.
void setPictures(store::Database& db, const std::vector<StoredPicture>& pictures);

} // namespace tillo10
