#include "firmwareimage.h"

#include "modalprompts.h"
#include "operationprogress.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("FirmwareImage", text);
}

} // namespace

FirmwareImage readFirmwareImage(const RecordSource& records, OperationProgress& progress) {
    FirmwareImage image;
    for (;;) {
        if (progress.update(tr("Считано байт: %1").arg(image.bytes.size()))) {
            image = {FirmwareImage::Cancelled, QByteArray()};
            return image;
        }
        const int answer = records.next();
        if (answer > 0)
            return image;
        if (answer < 0) {
            image = {FirmwareImage::Failed, QByteArray()};
            return image;
        }
        image.bytes += records.data();
    }
}

void saveFirmwareImage(QWidget* parent, const QByteArray& image) {
    const QString fileName = FileDialog::getSaveFileName(
        parent, tr("Сохранить в файл"), QStringLiteral("firmware.bin"), tr("Файл (*.bin)"));
    if (fileName.isEmpty())
        return;

    // Written beside the target and renamed over it at the end, so that a failed write leaves no
    // cut image behind.
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(image);
        if (file.commit())
            return;
    }
    MessageDialog::critical(parent, tr("Ошибка: невозможно создать файл"), file.errorString());
}
