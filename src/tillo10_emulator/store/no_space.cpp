/*
 * Tells a full disk from other SQLite failures, consulting the system error when SQLite reports
 * only a plain I/O error.
 */
#include "store/no_space.h"

#include <sqlite3.h>

#include <cerrno>

#ifdef _WIN32
#include <winerror.h>
#endif

namespace tillo10::store {

bool isNoSpace(int resultCode, int systemError) {
    // Keeps the primary code: extended 778 (an I/O write error) becomes 10.
    const int primary = resultCode & 0xFF;
    if (primary == SQLITE_FULL)
        return true;
    if (primary != SQLITE_IOERR)
        return false;
#ifdef _WIN32
    return systemError == ERROR_DISK_FULL || systemError == ERROR_HANDLE_DISK_FULL;
#else
    return systemError == ENOSPC || systemError == EDQUOT;
#endif
}

} // namespace tillo10::store
