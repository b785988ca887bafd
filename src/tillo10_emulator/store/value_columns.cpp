/*
 * Writes and reads a Value as two adjacent columns: the type code first and the value right after
 * it, the same layout the value_type and value columns of the tag tables use.
 */
#include "store/value_columns.h"

namespace tillo10::store {

// The type code goes to parameter typeIndex and the value to typeIndex + 1, so the statement must
// place the two parameters next to each other.
void bindValue(Query& query, int typeIndex, const Value& value) {
    query.bind(typeIndex, static_cast<int>(value.type()));
    const int index = typeIndex + 1;
    switch (value.type()) {
    case ValueType::Int:
        query.bind(index, value.toInt());
        break;
    case ValueType::Double:
        query.bind(index, value.toDouble());
        break;
    case ValueType::Bool:
        query.bind(index, value.toBool());
        break;
    case ValueType::String:
        query.bind(index, value.toString());
        break;
    case ValueType::DateTime:
        // Date-times are stored as the integer from secondsSinceEpoch and read back with int64At
        // and dateTimeFromEpoch.
        query.bind(index, secondsSinceEpoch(value.toDateTime()));
        break;
    case ValueType::ByteArray:
        query.bind(index, value.toBytes());
        break;
    }
}

// Mirrors bindValue: the type code in typeColumn selects which typed getter reads the next column.
Value readValue(const Query& query, int typeColumn) {
    const int column = typeColumn + 1;
    switch (static_cast<ValueType>(query.intAt(typeColumn))) {
    case ValueType::Int:
        return Value::ofInt(query.intAt(column));
    case ValueType::Double:
        return Value::ofDouble(query.doubleAt(column));
    case ValueType::Bool:
        return Value::ofBool(query.boolAt(column));
    case ValueType::String:
        return Value::ofString(query.textAt(column));
    case ValueType::DateTime:
        return Value::ofDateTime(dateTimeFromEpoch(query.int64At(column)));
    case ValueType::ByteArray:
        return Value::ofBytes(query.blobAt(column));
    }
    return Value::ofBytes(query.blobAt(column)); // a type this library does not know: raw
}

} // namespace tillo10::store
