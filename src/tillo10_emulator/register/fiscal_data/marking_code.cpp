/*
 * Builds the bytes of a marking code and refuses bad input with DeviceError(InvalidParameter) and
 * a message. The kind is checked first, then the GTIN, then the serial. The result is the kind's
 * two bytes, then the GTIN as a six-byte big-endian number, then the serial's characters, one byte
 * each.
 */
#include "register/fiscal_data/marking_code.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace tillo10 {

namespace {

constexpr int MaxCodeBytes = 32;
constexpr int GtinBytes = 6;

[[noreturn]] void refuse(const QString& why) {
    throw DeviceError(InvalidParameter, QStringLiteral("код маркировки: %1").arg(why));
}

quint16 kindCode(int productType) {
    switch (productType) {
    case markingProduct::Furs:
        return 0x0002;
    case markingProduct::Medicines:
        return 0x0003;
    case markingProduct::Tobacco:
        return 0x444D;
    }
    // Reached for any productType outside the three listed. refuse never returns, so the function
    // needs no return value here.
    refuse(QStringLiteral("неизвестный вид товара %1").arg(productType));
}

} // namespace

QByteArray markingCode(int productType, const QString& gtin, const QString& serial) {
    const quint16 kind = kindCode(productType);
    // Fourteen digits reach at most 99999999999999, which is below 2^48 and so fits the six GTIN
    // bytes.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,14}$"));
    if (!digits.match(gtin).hasMatch())
        refuse(QStringLiteral("GTIN «%1» должен состоять из 1-14 цифр").arg(quotedInput(gtin)));
    // Only characters 0x21 to 0x7E pass, with no space, so toLatin1 below gives exactly one byte
    // per character.
    static const QRegularExpression printable(QStringLiteral("^[\\x21-\\x7E]+$"));
    // 32 - 2 - 6 leaves at most 24 serial characters.
    const int serialBytes = MaxCodeBytes - 2 - GtinBytes;
    if (!printable.match(serial).hasMatch() || serial.size() > serialBytes)
        refuse(QStringLiteral("серийный номер «%1» должен состоять из 1-%2 печатных символов "
                              "ASCII без пробелов")
                   .arg(quotedInput(serial))
                   .arg(serialBytes));

    QByteArray code;
    code.append(static_cast<char>(kind >> 8));
    code.append(static_cast<char>(kind & 0xFF));
    // The regex has already checked the digits, so the conversion cannot fail. Leading zeros do
    // not change the number.
    const quint64 number = gtin.toULongLong();
    for (int i = GtinBytes - 1; i >= 0; --i)
        code.append(static_cast<char>((number >> (8 * i)) & 0xFF));
    return code + serial.toLatin1();
}

} // namespace tillo10
