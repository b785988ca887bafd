// Shared steps of the method handlers: reading required arguments and leaving typed results.
#pragma once

#include "methods/method_table.h"
#include "register/fiscal_storage.h"
#include "register/operation.h"

#include <initializer_list>
#include <unordered_map>

namespace tillo10 {

// Answers device query `type` of libtillo_query_data beyond the general status; false for a type
// the register does not answer.
bool answerDeviceQuery(MethodContext& context, int type);

namespace query {
// The answers to the types of one query method, by type.
using Answer = void (*)(MethodContext&);
using Answers = std::unordered_map<int, Answer>;
// Runs the answer to `type`; false when `answers` has none.
bool runAnswer(const Answers& answers, MethodContext& context, int type);

int requiredInt(const MethodContext& context, int id);
// An int argument that must be one of `allowed`; another value fails with InvalidParameter.
int requiredChoice(const MethodContext& context, int id, std::initializer_list<int> allowed);
// A date-time argument the register can keep; another fails with InvalidParameter.
DateTime requiredDateTime(const MethodContext& context, int id);
int optionalInt(const MethodContext& context, int id);
// An optional int argument from `minimum` to `maximum`; `fallback` when it is not set. Another value
// fails with InvalidParameter.
int optionalInRange(const MethodContext& context, int id, int fallback, int minimum, int maximum);
bool optionalBool(const MethodContext& context, int id);
double optionalDouble(const MethodContext& context, int id);
double requiredDouble(const MethodContext& context, int id);
QString optionalString(const MethodContext& context, int id);

// The attributes among the input (parameters numbered below 65536), in the order they were set.
std::vector<FnTag> attributeInput(const MethodContext& context);
// The width of the printer's line in dots.
int lineDots(const MethodContext& context);
// The register operation of this call: its database, clock and line width.
Operation operation(MethodContext& context);

void setInt(MethodContext& context, int id, int value);
void setBool(MethodContext& context, int id, bool value);
void setDouble(MethodContext& context, int id, double value);
void setString(MethodContext& context, int id, const QString& value);
void setDateTime(MethodContext& context, int id, const DateTime& value);
void setBytes(MethodContext& context, int id, const QByteArray& value);
} // namespace query

} // namespace tillo10
