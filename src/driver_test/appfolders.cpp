#include "appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// The organisation folder of the per-user INI settings store, then "drivers10/test". The store
// is only asked where it would keep its file; its contents are never touched.
QString locateDataFolder() {
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Mirel"),
                          QStringLiteral("drivers10"));
    const QString storeFolder = QFileInfo(store.fileName()).absolutePath();
    return QDir::toNativeSeparators(storeFolder + QStringLiteral("/drivers10/test")) +
           QDir::separator();
}

} // namespace

QString dataFolder() {
    static const QString folder = locateDataFolder();
    QDir().mkpath(folder);
    return folder;
}

QString dataFilePath(const QString& fileName) {
    return dataFolder() + fileName;
}

QString applicationFolder() {
    static QString folder;
    if (QCoreApplication::instance())
        folder =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    return folder;
}
