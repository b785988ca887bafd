/*
 * Turns a bounded file into its single previous copy. The previous name inserts ".1" before the
 * last suffix. Any older previous file is deleted first, because QFile::rename does not overwrite
 * an existing target.
 */
#include "register/bounded_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tillo10 {

QString previousFilePath(const QString& path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    const QString name = base + QStringLiteral(".1") +
                         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return info.dir().filePath(name);
}

bool moveToPrevious(const QString& path) {
    const QString previous = previousFilePath(path);
    QFile::remove(previous);
    return QFile::rename(path, previous);
}

} // namespace tillo10
