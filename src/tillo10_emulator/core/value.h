// One parameter value of the driver, as a setter stored it, readable as any type.
#pragma once

#include "tillo10/emulator.h"

#include <QtGlobal>

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

namespace tillo10 {

using emulator::ValueType;

// A register date-time as six fields, exactly as the caller passed them (no time zone).
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const DateTime& o) const;
};

// Seconds since 1970-01-01 00:00:00 of the fields taken as UTC; 0 when they are no valid date-time.
qint64 secondsSinceEpoch(const DateTime& value);
DateTime dateTimeFromEpoch(qint64 seconds);
bool isValidDateTime(const DateTime& value);
// A date-time the register can keep: a valid one from 2000-01-01 00:00:00 to
// 2099-12-31 23:59:59 (its clock counts years in two digits).
bool isRegisterDateTime(const DateTime& value);

// "0A FF": upper-case hex, one blank between bytes.
QString hexText(const QByteArray& bytes);

// Conversions follow the register's data format where one exists: numbers and date-times become
// little-endian 4-byte integers (date-times as Unix time), texts their UTF-8 bytes.
class Value {
public:
    Value() = default;
    static Value ofInt(int v) { return Value(Data(std::in_place_index<0>, v)); }
    static Value ofDouble(double v) { return Value(Data(std::in_place_index<1>, v)); }
    static Value ofBool(bool v) { return Value(Data(std::in_place_index<2>, v)); }
    static Value ofString(const QString& v) { return Value(Data(std::in_place_index<3>, v)); }
    static Value ofDateTime(const DateTime& v) { return Value(Data(std::in_place_index<4>, v)); }
    static Value ofBytes(const QByteArray& v) { return Value(Data(std::in_place_index<5>, v)); }

    ValueType type() const { return static_cast<ValueType>(data_.index()); }

    int toInt() const;
    double toDouble() const;
    bool toBool() const;
    // Also the journal's text form: decimal ints, shortest exact doubles in decimal digits,
    // "true"/"false", "YYYY-MM-DD hh:mm:ss", hex bytes, strings unchanged.
    QString toString() const;
    DateTime toDateTime() const;
    QByteArray toBytes() const;

    // The same value, whose bytes are `bytes` (an attribute's bytes in the fiscal data format);
    // read as any other type it gives its own value.
    Value withBytes(QByteArray bytes) const;

private:
    // Alternatives in the order of ValueType.
    using Data = std::variant<int, double, bool, QString, DateTime, QByteArray>;
    explicit Value(Data data) : data_(std::move(data)) {}
    Data data_;
    std::optional<QByteArray> bytes_;
};

} // namespace tillo10
