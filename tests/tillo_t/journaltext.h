// The emulated driver's call journal as text lines, so that a test compares whole call sequences
// and a failure shows the calls that were made:
//   "set <id> <type> <value>" for a parameter setter, "call <method> ok|failed" for a method.
#pragma once

#include "tillo10/emulator.h"

#include <QString>
#include <QStringList>

inline QString valueTypeName(tillo10::emulator::ValueType type) {
    using tillo10::emulator::ValueType;
    switch (type) {
    case ValueType::Int:
        return QStringLiteral("int");
    case ValueType::Double:
        return QStringLiteral("double");
    case ValueType::Bool:
        return QStringLiteral("bool");
    case ValueType::String:
        return QStringLiteral("string");
    case ValueType::DateTime:
        return QStringLiteral("datetime");
    case ValueType::ByteArray:
        return QStringLiteral("bytes");
    }
    return QStringLiteral("?");
}

inline QStringList journalLines() {
    QStringList lines;
    for (const tillo10::emulator::CallRecord& record : tillo10::emulator::journal()) {
        if (record.method.empty()) {
            lines << QStringLiteral("set %1 %2 %3")
                         .arg(QString::number(record.id), valueTypeName(record.type),
                              QString::fromStdWString(record.value));
        } else {
            lines << QStringLiteral("call %1 %2")
                         .arg(QString::fromStdString(record.method),
                              record.result >= 0 ? QStringLiteral("ok") : QStringLiteral("failed"));
        }
    }
    return lines;
}
