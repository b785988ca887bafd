// Registers kept by earlier versions of the library in one JSON state file
// ({"format": "tillo10-register-state", "version": 1, "register": {...}}): read once and turned
// into a register database.
#pragma once

#include <QByteArray>
#include <QString>

namespace tillo10::store {

// True when `content` (the file's first bytes) starts like JSON, as a state file does.
bool looksLikeJsonState(const QByteArray& content);

// Builds a register database from the JSON state `content` (read from `path`, named in errors)
// and returns it as the bytes of a database file. The counters and the shift that follow from the
// FN's documents are counted again from them. Throws DeviceError(StateUnreadable) for a file that
// is no state document or holds a member of the wrong type, DeviceError(NewerState) for a newer
// format version.
QByteArray databaseFromJsonState(const QString& path, const QByteArray& content);

} // namespace tillo10::store
