/*
 * Gives the method handlers their shared steps for reading input and writing results. Each reader
 * takes one input parameter by id from the call's MethodContext. Required parameters go through
 * input.required. Optional ones go through input.find and fall back to zero, false, an empty
 * string or a fallback the caller gives. The choice and range readers throw DeviceError with
 * InvalidParameter on a value outside their bounds. The set functions wrap a typed Value and store
 * it with setResult. runAnswer dispatches a query type through a map, and operation bundles the
 * database, the register's clock and the line width into the Operation that register operations
 * take.
 */
#include "methods/query_helpers.h"

#include "core/errors.h"
#include "register/clock.h"
#include "register/device_state.h"
#include "register/models.h"

#include <algorithm>

namespace tillo10::query {

// Looks up `type` once. An unknown type returns false without touching the context, so the caller
// decides what an unanswered type means.
bool runAnswer(const Answers& answers, MethodContext& context, int type) {
    const auto it = answers.find(type);
    if (it == answers.end())
        return false;
    it->second(context);
    return true;
}

int requiredInt(const MethodContext& context, int id) {
    return context.input.required(id).toInt();
}

// The value is read before the choice is checked, so a missing parameter fails as required() does.
// For example, with allowed {0, 1, 2, 3}, a value of 5 fails with the message "<id> = 5".
int requiredChoice(const MethodContext& context, int id, std::initializer_list<int> allowed) {
    const int value = requiredInt(context, id);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
        throw DeviceError(InvalidParameter, QStringLiteral("%1 = %2").arg(id).arg(value));
    return value;
}

// isRegisterDateTime does the range check. The message quotes the input's own text through
// quotedInput rather than the converted date-time.
DateTime requiredDateTime(const MethodContext& context, int id) {
    const Value& value = context.input.required(id);
    const DateTime dateTime = value.toDateTime();
    if (!isRegisterDateTime(dateTime))
        throw DeviceError(InvalidParameter,
                          QStringLiteral("%1 (дата и время %2: нужна настоящая дата от "
                                         "2000-01-01 00:00:00 до 2099-12-31 23:59:59)")
                              .arg(id)
                              .arg(quotedInput(value.toString())));
    return dateTime;
}

// An unset parameter reads as 0, so 0 cannot be told apart from absence. registration reads
// PositionSum through find directly for this reason.
int optionalInt(const MethodContext& context, int id) {
    const Value* value = context.input.find(id);
    return value ? value->toInt() : 0;
}

// The bounds are inclusive, and the fallback is returned without checking it against them. For
// example, with fallback 100, minimum 1 and maximum 1000: unset gives 100, 0 or 1001 throws, and
// 1000 is accepted.
int optionalInRange(const MethodContext& context, int id, int fallback, int minimum, int maximum) {
    const Value* value = context.input.find(id);
    if (!value)
        return fallback;
    const int n = value->toInt();
    if (n < minimum || n > maximum)
        throw DeviceError(InvalidParameter, QStringLiteral("%1 = %2 (допустимо от %3 до %4)")
                                                .arg(id)
                                                .arg(n)
                                                .arg(minimum)
                                                .arg(maximum));
    return n;
}

// Only a parameter that is set and converts to true gives true.
bool optionalBool(const MethodContext& context, int id) {
    const Value* value = context.input.find(id);
    return value && value->toBool();
}

double optionalDouble(const MethodContext& context, int id) {
    const Value* value = context.input.find(id);
    return value ? value->toDouble() : 0.0;
}

double requiredDouble(const MethodContext& context, int id) {
    return context.input.required(id).toDouble();
}

QString optionalString(const MethodContext& context, int id) {
    const Value* value = context.input.find(id);
    return value ? value->toString() : QString();
}

// Keeps only parameters with ids from 1 to 65535 and skips all others, in the order items() yields
// them.
std::vector<FnTag> attributeInput(const MethodContext& context) {
    std::vector<FnTag> tags;
    for (const Parameter& p : context.input.items())
        if (p.id > 0 && p.id < 65536)
            tags.push_back({p.id, p.value});
    return tags;
}

// An unknown configured model falls back to the default model's line length.
// findModel(DefaultModelCode) is dereferenced unchecked, so the default model must be in the
// table.
int lineDots(const MethodContext& context) {
    const ModelInfo* model = findModel(context.settings().model);
    return model ? model->lineLengthPixels : findModel(DefaultModelCode)->lineLengthPixels;
}

// The device state is loaded on each call, so the clock offset is read fresh from the database. An
// unknown model gives a line of 32 characters here, while lineDots falls back to the default
// model.
Operation operation(MethodContext& context) {
    const ModelInfo* model = findModel(context.settings().model);
    return {context.db(), registerNow(loadDevice(context.db()).clockOffset),
            model ? model->lineLengthChars : 32};
}

// Each setter wraps the value in the matching Value kind and stores it as a result under `id`.
void setInt(MethodContext& context, int id, int value) {
    context.setResult(id, Value::ofInt(value));
}
void setBool(MethodContext& context, int id, bool value) {
    context.setResult(id, Value::ofBool(value));
}
void setDouble(MethodContext& context, int id, double value) {
    context.setResult(id, Value::ofDouble(value));
}
void setString(MethodContext& context, int id, const QString& value) {
    context.setResult(id, Value::ofString(value));
}
void setDateTime(MethodContext& context, int id, const DateTime& value) {
    context.setResult(id, Value::ofDateTime(value));
}
void setBytes(MethodContext& context, int id, const QByteArray& value) {
    context.setResult(id, Value::ofBytes(value));
}

} // namespace tillo10::query
