/*
 * Builds and signs each new fiscal document of the installed FN. issueDocument reads the FN's
 * serial number, its registration data and the cashier from the device state. It puts the head
 * tags, the content's tags and the cashier tags in order, then derives the sign from all of them
 * with fiscalSignNumber. The sign is kept both as ten-digit text and as attribute 1077, and
 * FnArchive::add stores the document last.
 */
#include "register/fiscal_data/fiscal_document.h"

#include "register/device_state.h"
#include "register/fiscal_data/ffd.h"

#include <QCryptographicHash>
#include <QDataStream>

namespace tillo10 {

quint32 fiscalSignNumber(const QString& fnSerial, const FnDocument& document) {
    QByteArray content;
    QDataStream stream(&content, QIODevice::WriteOnly);
    // The order and the types streamed here are the sign's input, so changing either changes the
    // sign of every document.
    stream << fnSerial << document.number << document.type << secondsSinceEpoch(document.dateTime);
    for (const FnTag& tag : document.tags)
        if (tag.tag != 1077)
            stream << tag.tag << ffd::attributeValue(tag.tag, tag.value).toBytes();
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256);
    quint32 sign = 0;
    // Reads the first four hash bytes big-endian, so the result is at most 4294967295, which fits
    // in ten digits.
    for (int i = 0; i < 4; ++i)
        sign = (sign << 8) | static_cast<unsigned char>(hash[i]);
    return sign;
}

QString fiscalSignText(quint32 sign) {
    // Pads to ten digits, for example sign 12345 gives "0000012345".
    return QStringLiteral("%1").arg(sign, 10, 10, QLatin1Char('0'));
}

QByteArray fiscalSignBytes(quint32 sign) {
    // Bytes 0 and 1 stay zero. For example, 0x01020304 gives 00 00 01 02 03 04.
    QByteArray bytes(6, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[5 - i] = static_cast<char>((sign >> (8 * i)) & 0xFF);
    return bytes;
}

FnDocument issueDocument(const Operation& op, const DocumentContent& content) {
    FnArchive fn(op.db);
    const QString fnSerial = fn.storage().serialNumber;
    const std::vector<FnTag> registration = fn.registration();
    const DeviceState device = loadDevice(op.db);

    FnDocument document;
    // FnArchive::add refuses any number not above lastNumber, so this is the only number it takes
    // without a gap.
    document.number = fn.lastNumber() + 1;
    document.type = content.type;
    document.dateTime = op.now;
    document.shiftNumber = content.shiftNumber;
    document.receiptType = content.receiptType;

    std::vector<FnTag>& tags = document.tags;
    for (const int organisationTag : {1048, 1018, 1009, 1187, 1037}) {
        const Value* value = findTag(registration, organisationTag);
        // An organisation attribute that the content carries itself wins over the registered one.
        if (value && !findTag(content.tags, organisationTag))
            tags.push_back({organisationTag, *value});
    }
    tags.push_back({1041, Value::ofString(fnSerial)});
    tags.push_back({1040, Value::ofInt(document.number)});
    tags.push_back({1012, Value::ofDateTime(op.now)});
    tags.insert(tags.end(), content.tags.begin(), content.tags.end());
    if (!device.cashierName.isEmpty() && !findTag(content.tags, 1021))
        tags.push_back({1021, Value::ofString(device.cashierName)});
    if (!device.cashierVatin.isEmpty() && !findTag(content.tags, 1203))
        tags.push_back({1203, Value::ofString(device.cashierVatin)});

    // Signs before 1077 is appended, so the sign covers exactly the tags the document holds
    // without it.
    const quint32 sign = fiscalSignNumber(fnSerial, document);
    document.fiscalSign = fiscalSignText(sign);
    tags.push_back({1077, Value::ofBytes(fiscalSignBytes(sign))});
    fn.add(document);
    return document;
}

} // namespace tillo10
