// SQLite as the emulated register links it (SQLite::SQLite3 from find_package): a database file
// with a Cyrillic name and a blank in it is created, written, closed, opened again and read back,
// and the file lies on disk under exactly that name. On Windows this checks the SQLite built from
// Debian's sources for mingw-w64 (UTF-8 file names handed to the Windows file API).
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

const char* const FileName = "касса регистр.db"; // UTF-8, as SQLite takes file names
const char* const Text = "Чек прихода №1";

bool fail(const char* step, sqlite3* db) {
    std::fprintf(stderr, "FAIL: %s: %s\n", step, db ? sqlite3_errmsg(db) : "no database");
    return false;
}

Database open(const char* name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name, &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        fail("open", db);
        sqlite3_close(db);
        return nullptr;
    }
    return Database(db);
}

bool write(const char* name) {
    Database db = open(name);
    if (!db)
        return false;
    const std::string sql = std::string("CREATE TABLE receipts(text TEXT NOT NULL);"
                                        "INSERT INTO receipts VALUES('") +
                            Text + "');";
    return sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ||
           fail("write", db.get());
}

bool readBack(const char* name) {
    Database db = open(name);
    if (!db)
        return false;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT text FROM receipts", -1, &statement, nullptr) !=
        SQLITE_OK)
        return fail("prepare", db.get());
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
    if (sqlite3_step(statement) != SQLITE_ROW)
        return fail("read", db.get());
    const std::string read = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (read != Text) {
        std::fprintf(stderr, "FAIL: read back '%s'\n", read.c_str());
        return false;
    }
    return true;
}

} // namespace

int main() {
    const std::filesystem::path file = std::filesystem::u8path(FileName);
    std::filesystem::remove(file);
    const bool ok = write(FileName) && readBack(FileName);
    const bool named = std::filesystem::is_regular_file(file);
    if (ok && !named)
        std::fprintf(stderr, "FAIL: no file under the name %s\n", FileName);
    std::filesystem::remove(file);
    if (!ok || !named)
        return 1;
    std::printf("SQLite %s: a database named in Cyrillic written and read back\n",
                sqlite3_libversion());
    return 0;
}
