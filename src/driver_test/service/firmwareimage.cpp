/*
 * Pulls the firmware records one at a time through RecordSource, appending each record's data, and
 * checks the progress dialog before every read, so a cancel takes effect between records.
 */
#include "firmwareimage.h"

#include "operationprogress.h"
#include "savetofile.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("FirmwareImage", text);
}

} // namespace

FirmwareImage readFirmwareImage(const RecordSource& records, OperationProgress& progress) {
    FirmwareImage image;
    for (;;) {
        // Shows the byte count so far before each read; a cancel drops whatever has been read.
        if (progress.update(tr("Считано байт: %1").arg(image.bytes.size()))) {
            image = {FirmwareImage::Cancelled, QByteArray()};
            return image;
        }
        const int answer = records.next();
        // The end member is still Complete from its default here.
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
    saveToChosenFile(parent, QStringLiteral("firmware.bin"), tr("Файл (*.bin)"), image);
}
