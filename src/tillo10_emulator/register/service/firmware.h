// The register's firmware as it can be read back in records: the image its model left the factory
// with, until a file is flashed in its place.
#pragma once

#include <QByteArray>
#include <QString>

namespace tillo10 {

struct ModelInfo;

namespace store {
class Database;
}

// The largest firmware image the register takes.
constexpr qint64 MaxFirmwareBytes = 16 * 1024 * 1024;

// The image the register runs.
QByteArray firmwareImage(store::Database& db, const ModelInfo& model);
// The image a register of `model` leaves the factory with: always the same bytes for a model.
QByteArray factoryFirmware(const ModelInfo& model);

// Makes the bytes of the file at `path` the register's firmware. Refuses (nothing changes) while a
// receipt or a shift is open (see requireNoShiftOrReceipt), and with DeviceError(InvalidParameter)
// a file that is missing, cannot be read, is empty or larger than MaxFirmwareBytes.
void flashFirmware(store::Database& db, const QString& path);

} // namespace tillo10
