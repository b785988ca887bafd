// The barcode symbologies the register's printer draws, and the data each one can carry.
#pragma once

#include <QString>

namespace tillo10 {

namespace barcode {
constexpr int QR = 11;
constexpr int PDF417 = 12;
constexpr int Aztec = 13;
constexpr int LastType = Aztec; // types run from 0 (EAN-8) to here
} // namespace barcode

// "EAN-8", "QR-код"...; empty for a type the printer does not know.
QString barcodeName(int type);
// Throws DeviceError(InvalidParameter) with the reason when `type` is unknown or `data` is no
// valid content for it: empty, too long, characters the symbology lacks, a wrong number of digits
// or a wrong check digit.
void checkBarcodeData(int type, const QString& data);

} // namespace tillo10
