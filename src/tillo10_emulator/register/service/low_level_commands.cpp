/*
 * Answers raw service commands sent to the register's subsystems. commandBytes turns the user's
 * text into command bytes, taken either as hex bytes or as the text after a '#'. answerCommand
 * routes the command: the transport subsystem echoes it, and the two cores look up its first byte
 * in coreData. A core's answer starts with a one-byte result. On success the data follows, built
 * from the stored device state, the FN archive, the clock and the model; a refusal carries only
 * the result byte and a message.
 */
#include "register/service/low_level_commands.h"

#include "core/errors.h"
#include "register/clock.h"
#include "register/device_state.h"
#include "register/fiscal_storage.h"
#include "register/models.h"
#include "register/shift.h"

#include <QRegularExpression>

#include <optional>

namespace tillo10 {

namespace {

constexpr char Done = 0x00;
constexpr char UnknownCommand = 0x01;
constexpr char UnexpectedData = 0x02;

// Appends the value low byte first and drops any bits beyond `size` bytes: value 0x0102 with size
// 2 appends 02 01.
void appendNumber(QByteArray& bytes, quint32 value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QString byteText(char byte) {
    return hexText(QByteArray(1, byte));
}

CommandAnswer refused(char result, const QString& why) {
    return {QByteArray(1, result), why};
}

// Eleven bytes in all: mode, submode, shift state, receipt state and a flag byte, then the shift
// number in two bytes and the last FN document number in four. For example, a fiscalized register
// with paper gets flags 1|16 = 17.
QByteArray fiscalState(store::Database& db) {
    const DeviceState device = loadDevice(db);
    FnArchive fn(db);
    const ShiftInfo shift = currentShift(fn, registerNow(device.clockOffset));
    const int flags = (device.fiscalized ? 1 : 0) | (device.fnPresent ? 2 : 0) |
                      (device.fnFiscalized ? 4 : 0) | (device.coverOpened ? 8 : 0) |
                      (device.paperPresent ? 16 : 0) | (device.drawerOpened ? 32 : 0);
    QByteArray data;
    data.append(static_cast<char>(device.mode));
    data.append(static_cast<char>(device.subMode));
    data.append(static_cast<char>(shift.state));
    data.append(static_cast<char>(device.receiptState));
    data.append(static_cast<char>(flags));
    appendNumber(data, static_cast<quint32>(shift.number), 2);
    appendNumber(data, static_cast<quint32>(fn.lastNumber()), 4);
    return data;
}

QByteArray registerDateTime(store::Database& db) {
    const DateTime now = registerNow(loadDevice(db).clockOffset);
    QByteArray data;
    // Six bytes, one per field, with the year kept modulo 100.
    for (int field : {now.year % 100, now.month, now.day, now.hour, now.minute, now.second})
        data.append(static_cast<char>(field));
    return data;
}

// The data of a core's command; none when the core has no such command.
std::optional<QByteArray> coreData(store::Database& db, const ModelInfo& model,
                                   const QString& serialNumber, int subsystem, char command) {
    // The two cores know different command codes. Any code not listed gives nullopt, which
    // answerCommand turns into UnknownCommand.
    if (subsystem == subsystem::FiscalCore) {
        switch (command) {
        case 0x01:
            return fiscalState(db);
        case 0x02:
            return FnArchive(db).storage().serialNumber.toLatin1();
        case 0x03:
            return registerDateTime(db);
        }
    } else {
        switch (command) {
        case 0x01:
            // The model code as a single byte, followed by the firmware version text.
            return QByteArray(1, static_cast<char>(model.code)) + model.firmware.toLatin1();
        case 0x02:
            return serialNumber.toLatin1();
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray commandBytes(const QString& text) {
    // A '#' prefix sends the rest of the text as its UTF-8 bytes, blanks included.
    if (text.startsWith(QLatin1Char('#'))) {
        const QByteArray bytes = text.mid(1).toUtf8();
        if (bytes.isEmpty())
            throw DeviceError(InvalidParameter,
                              QStringLiteral("пустая команда: после «#» нет текста"));
        return bytes;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Each blank-separated piece must be one or two hex digits: "1 a0 FF" gives the three bytes 01
    // A0 FF, and "100" is refused.
    static const QRegularExpression byte(QStringLiteral("^[0-9A-Fa-f]{1,2}$"));
    const QStringList pieces = text.split(blanks, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        throw DeviceError(InvalidParameter, QStringLiteral("пустая команда"));
    QByteArray bytes;
    for (const QString& piece : pieces) {
        if (!byte.match(piece).hasMatch())
            throw DeviceError(InvalidParameter,
                              QStringLiteral("команда «%1»: «%2» - не байт; нужны "
                                             "шестнадцатеричные байты через пробел или «#» и текст")
                                  .arg(quotedInput(text), quotedInput(piece, 16)));
        bytes.append(static_cast<char>(piece.toInt(nullptr, 16)));
    }
    return bytes;
}

CommandAnswer answerCommand(store::Database& db, const ModelInfo& model,
                            const QString& serialNumber, int subsystem, const QByteArray& command) {
    // The transport subsystem returns any command unchanged, without a result byte.
    if (subsystem == subsystem::Transport)
        return {command, QString()};
    if (subsystem != subsystem::FiscalCore && subsystem != subsystem::SystemCore)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("подсистемы %1 в ККТ нет: есть 194 (транспорт), 195 "
                                         "(фискальное ядро) и 197 (системное ядро)")
                              .arg(subsystem));
    // command.at(0) needs a non-empty command, which a command from commandBytes always is.
    const char code = command.at(0);
    const std::optional<QByteArray> data = coreData(db, model, serialNumber, subsystem, code);
    if (!data)
        return refused(
            UnknownCommand,
            QStringLiteral("подсистема %1 не знает команды %2").arg(subsystem).arg(byteText(code)));
    // The data is looked up before the length check, so an unknown code that carries extra bytes
    // is still reported as UnknownCommand.
    if (command.size() > 1)
        return refused(UnexpectedData,
                       QStringLiteral("команда %1 подсистемы %2 не принимает данных, а получила "
                                      "%3 байт")
                           .arg(byteText(code))
                           .arg(subsystem)
                           .arg(command.size() - 1));
    // A successful answer is the Done byte followed by the core's data.
    return {QByteArray(1, Done) + *data, QString()};
}

} // namespace tillo10
