// The register's firmware read out record by record into one image, and the image saved into a
// file the operator picks.
#pragma once

#include <QByteArray>

#include <functional>

class OperationProgress;
class QWidget;

// What reading the records needs of the driver, once the reading has begun.
struct RecordSource {
    // Reads the next record: 0 when one was read, more than 0 when there are no more records,
    // less than 0 when the reading failed (the driver's last error says why).
    std::function<int()> next;
    // The data of the record just read.
    std::function<QByteArray()> data;
};

struct FirmwareImage {
    enum End {
        Complete,  // every record was read
        Failed,    // a record could not be read; the bytes are dropped
        Cancelled, // the operator cancelled; the bytes are dropped
    };
    End end = Complete;
    QByteArray bytes;
};

// Reads every record and joins their data, showing how much has been read. Only the driver's
// "no more records" answer ends a complete image: a failure is never taken for the end.
FirmwareImage readFirmwareImage(const RecordSource& records, OperationProgress& progress);

// Asks for the file name and writes the image into it, whole or not at all. A cancelled dialog
// writes nothing; a file that cannot be written is reported in a critical message box.
void saveFirmwareImage(QWidget* parent, const QByteArray& image);
