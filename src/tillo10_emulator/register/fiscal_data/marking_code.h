// The marking code of a marked product (attribute 1162) as the register forms it from the
// product's kind, its GTIN and its serial number or code: the kind's two-byte code, the GTIN as a
// six-byte number, then the serial as ASCII text (all big-endian, at most 32 bytes in all).
#pragma once

#include <QByteArray>
#include <QString>

namespace tillo10 {

namespace markingProduct {
constexpr int Furs = 0;
constexpr int Medicines = 1;
constexpr int Tobacco = 2;
} // namespace markingProduct

// Throws DeviceError(InvalidParameter) for an unknown kind, a GTIN that is not 1 to 14 digits, and
// a serial that is empty, not printable ASCII, or too long for the code.
QByteArray markingCode(int productType, const QString& gtin, const QString& serial);

} // namespace tillo10
