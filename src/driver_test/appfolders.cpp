/*
 * Finds the per-user data folder once, from where the INI settings store would keep its file, and
 * builds every data-file path, read and all-or-nothing write on it; applicationFolder() stands
 * apart and follows the running application.
 */
#include "appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace {

// The organisation folder of the per-user INI settings store, then "drivers10/test". The store
// is only asked where it would keep its file; its contents are never touched.
QString locateDataFolder() {
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mirel"),
                          QStringLiteral("drivers10"));
    // The store's file lies in the organisation folder, so that file's directory, not the file
    // itself, is the base.
    const QString storeFolder = QFileInfo(store.fileName()).absolutePath();
    return QDir::toNativeSeparators(storeFolder + QStringLiteral("/drivers10/test")) +
           QDir::separator();
}

} // namespace

QString dataFolder() {
    // Computed once per process; mkpath still runs on every call, so a folder removed meanwhile is
    // made again.
    static const QString folder = locateDataFolder();
    QDir().mkpath(folder);
    return folder;
}

QString dataFilePath(const QString& fileName) {
    return dataFolder() + fileName;
}

std::optional<QByteArray> readDataFile(const QString& fileName) {
    QFile file(dataFilePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void replaceDataFile(const QString& fileName, const QByteArray& content) {
    QSaveFile file(dataFilePath(fileName));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
        file.commit();
    }
}

QString applicationFolder() {
    static QString folder;
    // Without an application object the last folder found is kept, empty before the first.
    if (QCoreApplication::instance())
        folder =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    return folder;
}
