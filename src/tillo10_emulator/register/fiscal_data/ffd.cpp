/*
 * Encodes fiscal attributes into the tag-length-value bytes of FN documents and reads them back.
 * kindOf decides from the tag number how a value becomes bytes. valueBytes applies that encoding
 * and checks ranges, throwing DeviceError with InvalidParameter; tlv puts a little-endian tag and
 * length in front. parseTlv splits such bytes back into tag and raw value pairs, which
 * unsignedNumber and quantity then decode.
 */
#include "register/fiscal_data/ffd.h"

#include "core/errors.h"
#include "register/money.h"

#include <algorithm>
#include <cmath>

namespace tillo10::ffd {

namespace {

enum class Kind { Byte, Number, UnixTime, Money, Quantity, Own };

// The attributes whose type the format fixes and the register's documents use; the others keep
// the bytes of their value's own type.
Kind kindOf(int tag) {
    static const int bytes[] = {1001, 1002, 1054, 1055, 1056, 1057, 1062, 1101, 1108, 1109, 1110,
                                1126, 1173, 1189, 1193, 1199, 1207, 1209, 1212, 1214, 1221, 1222};
    static const int numbers[] = {1038, 1040, 1042, 1097, 1111, 1118};
    static const int times[] = {1012, 1098, 1178};
    static const int sums[] = {1020, 1031, 1043, 1079, 1081, 1102, 1103, 1104,
                               1105, 1106, 1107, 1200, 1215, 1216, 1217, 1229};
    // The lists are checked in this order; a tag found in none of them, other than 1023, falls
    // through to Kind::Own.
    const auto in = [tag](const auto& list) {
        return std::find(std::begin(list), std::end(list), tag) != std::end(list);
    };
    if (in(bytes))
        return Kind::Byte;
    if (in(numbers))
        return Kind::Number;
    if (in(times))
        return Kind::UnixTime;
    if (in(sums))
        return Kind::Money;
    if (tag == 1023)
        return Kind::Quantity;
    return Kind::Own;
}

[[noreturn]] void refuse(int tag, const QString& why) {
    throw DeviceError(InvalidParameter, QStringLiteral("реквизит %1: %2").arg(tag).arg(why));
}

// Little-endian, as few bytes as the number needs (at least one).
QByteArray variableLength(quint64 number) {
    // 0x1234 gives the bytes 34 12. Zero still gives one byte, 00, because the loop body runs
    // before the test.
    QByteArray bytes;
    do {
        bytes.append(static_cast<char>(number & 0xFF));
        number >>= 8;
    } while (number != 0);
    return bytes;
}

QByteArray littleEndian32(quint32 number) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray moneyBytes(int tag, const Value& value) {
    const double sum = value.toDouble();
    // 12.34 becomes 1234 kopecks, stored as d2 04. NaN, negative values and sums above MaxSum are
    // refused.
    if (!std::isfinite(sum) || sum < 0 || sum > MaxSum)
        refuse(tag, QStringLiteral("сумма %1 вне допустимых пределов").arg(value.toString()));
    return variableLength(static_cast<quint64>(kopecks(sum)));
}

// The count of decimals (at most 6) first, then the number without its point.
QByteArray quantityBytes(int tag, const Value& value) {
    const double quantity = value.toDouble();
    if (!std::isfinite(quantity) || quantity < 0 || quantity > MaxSum)
        refuse(tag, QStringLiteral("количество %1 вне допустимых пределов").arg(value.toString()));
    qint64 scaled = quantityMillionths(quantity);
    int decimals = 6;
    // Trailing zeros are dropped: a scaled value of 1500000 loses five of them, leaving 15 with 1
    // decimal, so the bytes are 01 0f.
    while (decimals > 0 && scaled % 10 == 0) {
        scaled /= 10;
        --decimals;
    }
    return QByteArray(1, static_cast<char>(decimals)) +
           variableLength(static_cast<quint64>(scaled));
}

} // namespace

QByteArray valueBytes(int tag, const Value& value) {
    QByteArray bytes;
    switch (kindOf(tag)) {
    case Kind::Byte: {
        const int code = value.toInt();
        if (code < 0 || code > 255)
            refuse(tag, QStringLiteral("значение %1 не помещается в один байт").arg(code));
        bytes = QByteArray(1, static_cast<char>(code));
        break;
    }
    // Negative numbers are refused; the rest always take four bytes, unlike money.
    case Kind::Number:
        if (value.toInt() < 0)
            refuse(tag, QStringLiteral("отрицательное число %1").arg(value.toInt()));
        bytes = littleEndian32(static_cast<quint32>(value.toInt()));
        break;
    // A time takes four bytes of seconds since the epoch; the cast keeps only the low 32 bits.
    case Kind::UnixTime:
        bytes = littleEndian32(static_cast<quint32>(secondsSinceEpoch(value.toDateTime())));
        break;
    case Kind::Money:
        bytes = moneyBytes(tag, value);
        break;
    case Kind::Quantity:
        bytes = quantityBytes(tag, value);
        break;
    case Kind::Own:
        bytes = value.toBytes();
        break;
    }
    // The length must fit the two-byte length field that tlv writes.
    if (bytes.size() > 0xFFFF)
        refuse(tag, QStringLiteral("значение длиннее 65535 байт"));
    return bytes;
}

// Unlike valueBytes this never throws: a value that cannot be encoded is returned as given, with
// no bytes attached.
Value attributeValue(int tag, const Value& value) {
    try {
        return value.withBytes(valueBytes(tag, value));
    } catch (const DeviceError&) {
        return value;
    }
}

QByteArray tlv(int tag, const Value& value) {
    if (tag < 1 || tag > 0xFFFF)
        throw DeviceError(InvalidParameter, QStringLiteral("номер реквизита %1").arg(tag));
    const QByteArray bytes = valueBytes(tag, value);
    QByteArray out;
    out.reserve(4 + bytes.size());
    // Tag, then length, each two bytes with the low byte first: tag 1020 with 2 value bytes gives
    // fc 03 02 00.
    for (const int field : {tag, static_cast<int>(bytes.size())}) {
        out.append(static_cast<char>(field & 0xFF));
        out.append(static_cast<char>((field >> 8) & 0xFF));
    }
    return out + bytes;
}

QByteArray tlv(const std::vector<FnTag>& tags) {
    QByteArray out;
    for (const FnTag& tag : tags)
        out += tlv(tag.tag, tag.value);
    return out;
}

std::optional<std::vector<std::pair<int, QByteArray>>> parseTlv(const QByteArray& bytes) {
    std::vector<std::pair<int, QByteArray>> attributes;
    const auto byteAt = [&bytes](int i) { return static_cast<unsigned char>(bytes[i]); };
    int at = 0;
    // A header cut short, or a length running past the end, gives nullopt, so the caller gets
    // every attribute or none. Empty input gives an empty list.
    while (at < bytes.size()) {
        if (bytes.size() - at < 4)
            return std::nullopt;
        const int tag = byteAt(at) | (byteAt(at + 1) << 8);
        const int length = byteAt(at + 2) | (byteAt(at + 3) << 8);
        at += 4;
        if (bytes.size() - at < length)
            return std::nullopt;
        attributes.emplace_back(tag, bytes.mid(at, length));
        at += length;
    }
    return attributes;
}

qint64 unsignedNumber(const QByteArray& bytes) {
    quint64 number = 0;
    // Bytes are read little-endian, from the last one down. Bytes beyond the eighth are ignored,
    // and empty input gives 0.
    for (int i = std::min<int>(bytes.size(), 8) - 1; i >= 0; --i)
        number = (number << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<qint64>(number);
}

double quantity(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return 0.0;
    // The first byte is the number of decimals and the rest is the scaled number: 01 0f gives 15 /
    // 10 = 1.5.
    const int decimals = static_cast<unsigned char>(bytes[0]);
    return static_cast<double>(unsignedNumber(bytes.mid(1))) / std::pow(10.0, decimals);
}

} // namespace tillo10::ffd
