// A parameter value (an attribute of a fiscal document, say) as two columns: its type and its
// value in SQLite's own type for it (texts as TEXT, byte arrays as BLOB, date-times as seconds).
#pragma once

#include "core/value.h"
#include "store/database.h"

namespace tillo10::store {

void bindValue(Query& query, int typeIndex, const Value& value);
// Reads the value whose type is in column `typeColumn` and whose value follows it.
Value readValue(const Query& query, int typeColumn);

} // namespace tillo10::store
