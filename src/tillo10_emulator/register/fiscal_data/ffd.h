// Attributes of the fiscal data format as bytes: each value in its attribute's own type (one byte
// for flags and codes, four for numbers and Unix times, sums in kopecks and quantities with their
// decimal point as numbers of variable length, texts as UTF-8), and attributes as TLV: the tag and
// the value's length, two bytes each, little-endian, then the value.
#pragma once

#include "register/fiscal_storage.h"

#include <optional>
#include <utility>
#include <vector>

namespace tillo10::ffd {

// The bytes of `value` as attribute `tag` holds it. An attribute the format does not type here
// takes the value's own bytes (Value::toBytes). Throws DeviceError(InvalidParameter) for a value
// the attribute cannot hold: a negative sum, a code above 255, more than 65535 bytes.
QByteArray valueBytes(int tag, const Value& value);

// `value` as attribute `tag` of a kept document: readable as its own type, and as bytes in the
// format's encoding (its own bytes when the attribute cannot hold it: never refuses).
Value attributeValue(int tag, const Value& value);

// One attribute as TLV; throws like valueBytes, and for a tag outside 1 to 65535.
QByteArray tlv(int tag, const Value& value);
QByteArray tlv(const std::vector<FnTag>& tags);

// The attributes (tag, value bytes) of TLV bytes, such as a compound attribute's value; nothing
// for bytes that are no complete TLV.
std::optional<std::vector<std::pair<int, QByteArray>>> parseTlv(const QByteArray& bytes);

// An unsigned little-endian number of variable length (a sum in kopecks, a count).
qint64 unsignedNumber(const QByteArray& bytes);
// A quantity: its count of decimals, then the number without its point.
double quantity(const QByteArray& bytes);

} // namespace tillo10::ffd
