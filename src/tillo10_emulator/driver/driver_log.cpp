/*
 * Writes the library's process-wide log. setLogFile fixes the file, and logFile falls back to the
 * settings' default file while none is set. writeLog formats one line and appends it under the
 * same mutex. The line is built before the lock is taken, so only creating the folder, checking
 * the size and appending are serialized.
 */
#include "driver/driver_log.h"

#include "driver/settings.h"
#include "register/bounded_file.h"
#include "tillo10/libtillo10.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>

namespace tillo10 {

namespace {

std::mutex logMutex;
QString logPath; // empty until settings are applied: the default file

// Each known name is five characters wide so the tag column lines up; an unknown level prints its
// number, so 7 gives "LEVEL7".
QString levelName(int level) {
    switch (level) {
    case LIBTILLO_LOG_ERROR:
        return QStringLiteral("ERROR");
    case LIBTILLO_LOG_WARNING:
        return QStringLiteral("WARN ");
    case LIBTILLO_LOG_INFO:
        return QStringLiteral("INFO ");
    case LIBTILLO_LOG_DEBUG:
        return QStringLiteral("DEBUG");
    }
    return QStringLiteral("LEVEL%1").arg(level);
}

// "\r\n" is replaced before the lone characters; otherwise "a\r\nb" would carry two escaped breaks
// instead of one.
QString oneLine(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    return text;
}

} // namespace

void setLogFile(const QString& path) {
    std::lock_guard<std::mutex> lock(logMutex);
    logPath = path;
}

QString logFile() {
    std::lock_guard<std::mutex> lock(logMutex);
    return logPath.isEmpty() ? Settings().effectiveLogFile() : logPath;
}

bool writeLog(const QString& tag, int level, const QString& message) {
    // logFile takes and releases the mutex itself, so it is called before the lock below;
    // std::mutex is not recursive.
    const QString path = logFile();
    const QString line =
        QStringLiteral("%1 %2 [%3] %4\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                 levelName(level), oneLine(tag), oneLine(message));
    std::lock_guard<std::mutex> lock(logMutex);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // A full log becomes the previous one; should that fail, the log goes on growing rather than
    // losing the line.
    if (QFileInfo(path).size() >= LogSizeLimit)
        moveToPrevious(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = line.toUtf8();
    return file.write(bytes) == bytes.size();
}

} // namespace tillo10
