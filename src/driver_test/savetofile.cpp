/*
 * Asks the operator for a file name through FileDialog and writes the content through QSaveFile,
 * so the target is replaced whole or not at all. Any failure is shown with MessageDialog.
 */
#include "savetofile.h"

#include "modalprompts.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("SaveToFile", text);
}

} // namespace

bool saveToChosenFile(QWidget* parent, const QString& proposedName, const QString& filter,
                      const QByteArray& content) {
    const QString fileName =
        FileDialog::getSaveFileName(parent, tr("Сохранить в файл"), proposedName, filter);
    // An empty name means the dialog was cancelled: nothing is written and no message is shown.
    if (fileName.isEmpty())
        return false;

    // Written beside the target and renamed over it at the end.
    QSaveFile file(fileName);
    // A short write counts as failure. Without commit(), QSaveFile drops its temporary file and
    // leaves the target untouched.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    MessageDialog::critical(parent, tr("Ошибка: невозможно создать файл"), file.errorString());
    return false;
}
