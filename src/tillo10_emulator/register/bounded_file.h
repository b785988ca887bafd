// Files that grow with every use of the register, its tape and the driver log, are kept the way
// logs are: once one has reached its size limit it becomes the previous file, replacing the one
// before, and a new file starts. At most twice the limit stays on disk.
#pragma once

#include <QString>

namespace tillo10 {

// About 9,000 receipts on the tape; many thousand failed calls in the log.
constexpr qint64 TapeSizeLimit = 8 * 1024 * 1024;
constexpr qint64 LogSizeLimit = 4 * 1024 * 1024;

// The previous file of `path`: "register-tape.txt" -> "register-tape.1.txt", "tillo10" ->
// "tillo10.1".
QString previousFilePath(const QString& path);

// Makes `path` the previous file, replacing the one there. False when it could not be moved.
bool moveToPrevious(const QString& path);

} // namespace tillo10
