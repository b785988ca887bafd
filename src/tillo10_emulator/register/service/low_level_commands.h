// What the register answers to a low-level command, subsystem by subsystem. A command is a few
// bytes: the first names the command, the rest are its data. The transport subsystem sends every
// packet back as it came (a check of the link). The fiscal and system cores answer a result byte
// (00: done, else why not) followed by the command's data:
//
//   fiscal core 195:  01  state: mode, sub-mode, shift state, receipt state, flags (bit 0
//                         registered, 1 FN present, 2 FN fiscal, 3 cover open, 4 paper present,
//                         5 drawer open), shift number (2 bytes), last document number (4 bytes),
//                         numbers little-endian
//                     02  the FN's serial number (ASCII)
//                     03  the register's date and time: year (2 digits), month, day, hour,
//                         minute, second
//   system core 197:  01  model code, then the firmware version (ASCII)
//                     02  the register's serial number (ASCII)
//
// Result bytes: 01 unknown command, 02 data the command does not take.
#pragma once

#include <QByteArray>
#include <QString>

namespace tillo10 {

struct ModelInfo;

namespace store {
class Database;
}

namespace subsystem {
constexpr int Transport = 194;
constexpr int FiscalCore = 195;
constexpr int SystemCore = 197;
} // namespace subsystem

// The bytes of a command text: hexadecimal bytes separated by blanks ("A5 0"), or "#" followed by
// a text, whose UTF-8 bytes are sent. Throws DeviceError(InvalidParameter) for an empty command or
// a piece that is no byte.
QByteArray commandBytes(const QString& text);

struct CommandAnswer {
    QByteArray bytes;
    QString refusal; // why the register refused the command; empty when it ran it
};

// The register's answer to `command` in `subsystem`. Throws DeviceError(InvalidParameter) for a
// subsystem the register has not got.
CommandAnswer answerCommand(store::Database& db, const ModelInfo& model,
                            const QString& serialNumber, int subsystem, const QByteArray& command);

} // namespace tillo10
