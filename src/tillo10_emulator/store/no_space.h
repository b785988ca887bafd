// Whether SQLite failed because the disk is full. SQLite says so itself (SQLITE_FULL) only where
// it notices; a full disk met while it grows its shared-memory or journal file comes as a plain
// I/O error, with the system's own error code beside it.
#pragma once

namespace tillo10::store {

// `resultCode`: SQLite's (extended) result code; `systemError`: sqlite3_system_errno() then (an
// errno value, or GetLastError() on Windows).
bool isNoSpace(int resultCode, int systemError);

} // namespace tillo10::store
