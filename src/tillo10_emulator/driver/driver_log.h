// The library's log file (process-wide: libtillo_log_write has no handle).
#pragma once

#include <QString>

namespace tillo10 {

void setLogFile(const QString& path);
QString logFile();
// Appends "<local time> <LEVEL> [<tag>] <message>" as one UTF-8 line; line breaks inside the
// message are written as "\n". A log of LogSizeLimit bytes or more first becomes the previous log
// (previousFilePath). Returns false when the file cannot be written.
bool writeLog(const QString& tag, int level, const QString& message);

} // namespace tillo10
