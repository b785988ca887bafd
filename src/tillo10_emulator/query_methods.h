// The register's answers to the information pages: the device queries beyond the general status,
// the FN queries, the records and the printing of text lines.
#pragma once

#include "method_table.h"

#include <unordered_map>

namespace tillo10 {

// Answers device query `type` of libtillo_query_data; false for a type answered elsewhere or
// unknown to the register.
bool answerDeviceQuery(MethodContext& context, int type);

// libtillo_fn_query_data.
void addFnQueryMethod(MethodTable& table);

// libtillo_fn_query_data, libtillo_begin_read_records, libtillo_read_next_record,
// libtillo_end_read_records and libtillo_print_text.
void addStorageAndRecordMethods(MethodTable& table);

// Helpers shared by the handlers of these areas.
namespace query {
// The answers to the types of one query method, by type.
using Answer = void (*)(MethodContext&);
using Answers = std::unordered_map<int, Answer>;
// Runs the answer to `type`; false when `answers` has none.
bool runAnswer(const Answers& answers, MethodContext& context, int type);

int requiredInt(const MethodContext& context, int id);
// An int argument that must be one of `allowed`; another value fails with InvalidParameter.
int requiredChoice(const MethodContext& context, int id, std::initializer_list<int> allowed);
void setInt(MethodContext& context, int id, int value);
void setBool(MethodContext& context, int id, bool value);
void setDouble(MethodContext& context, int id, double value);
void setString(MethodContext& context, int id, const QString& value);
void setDateTime(MethodContext& context, int id, const DateTime& value);
void setBytes(MethodContext& context, int id, const QByteArray& value);
} // namespace query

} // namespace tillo10
