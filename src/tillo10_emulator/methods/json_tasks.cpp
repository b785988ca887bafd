/*
 * Runs the process_json method: it parses the JSON-task input, picks a handler by the task's
 * "type" member from a table filled once by the FN-operation and service areas, and writes the
 * handler's answer back as JSON text. TaskObject reads members of a task with type and range
 * checks and carries a dotted path for error texts. Missing or null members give defaults, while a
 * wrong type or an out-of-range number throws InvalidParameter through badTask.
 */
#include "methods/json_tasks.h"

#include "core/errors.h"
#include "core/parameter_ids.h"

#include <QJsonDocument>

#include <cmath>
#include <stdexcept>

namespace tillo10 {

namespace {

const JsonTaskTable& jsonTasks() {
    // Built once on first use; define throws logic_error if two areas register the same type.
    static const JsonTaskTable table = [] {
        JsonTaskTable t;
        addFnOperationTasks(t);
        addServiceTasks(t);
        return t;
    }();
    return table;
}

[[noreturn]] void badTask(const QString& why) {
    throw DeviceError(InvalidParameter, QStringLiteral("задание JSON: ") + why);
}

QJsonObject parsedTask(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A parse error reports the offset within the UTF-8 text along with Qt's error string.
    if (error.error != QJsonParseError::NoError)
        badTask(QStringLiteral("ошибка JSON в позиции %1: %2")
                    .arg(error.offset)
                    .arg(error.errorString()));
    if (!document.isObject())
        badTask(QStringLiteral("задание должно быть JSON-объектом"));
    return document.object();
}

int processJson(MethodContext& c) {
    const QJsonObject task = parsedTask(c.input.required(param::JsonTask).toString());
    const QJsonValue type = task.value(QStringLiteral("type"));
    // An absent or null type is MissingParameter, while a non-string type is InvalidParameter.
    if (type.isUndefined() || type.isNull())
        throw DeviceError(MissingParameter, QStringLiteral("задание JSON: «type»"));
    if (!type.isString())
        badTask(QStringLiteral("«type» должен быть строкой"));
    // Lookup is by exact, case-sensitive string.
    const JsonTaskHandler handler = jsonTasks().find(type.toString());
    if (!handler)
        throw DeviceError(NotSupported,
                          QStringLiteral("задание JSON «%1»").arg(quotedInput(type.toString())));
    const QJsonObject answer = handler(c, task);
    // The answer goes back under the same parameter id as the task, as indented JSON text.
    c.setResult(param::JsonTask,
                Value::ofString(QString::fromUtf8(QJsonDocument(answer).toJson())));
    return 0;
}

} // namespace

void JsonTaskTable::define(const QString& type, JsonTaskHandler handler) {
    // emplace leaves an existing entry untouched and reports false, which marks a duplicate type.
    if (!handlers_.emplace(type, handler).second)
        throw std::logic_error("tillo10: JSON task type defined twice: " + type.toStdString());
}

JsonTaskHandler JsonTaskTable::find(const QString& type) const {
    const auto it = handlers_.find(type);
    return it == handlers_.end() ? nullptr : it->second;
}

void addJsonTaskMethods(MethodTable& table) {
    table.define("process_json", processJson, Access::Write);
}

// --- TaskObject -------------------------------------------------------------------------------

TaskObject::TaskObject(const QJsonObject& object, QString path)
    : object_(object), path_(std::move(path)) {}

QString TaskObject::pathOf(const char* name) const {
    const QString member = QString::fromUtf8(name);
    // For example, path "a" with name "b" gives "a.b", and an empty path gives just "b".
    return path_.isEmpty() ? member : path_ + QLatin1Char('.') + member;
}

QJsonValue TaskObject::member(const char* name) const {
    return object_.value(QString::fromUtf8(name));
}

void TaskObject::wrongType(const char* name, const char* expected) const {
    badTask(QStringLiteral("«%1» должен быть %2").arg(pathOf(name), QString::fromUtf8(expected)));
}

bool TaskObject::has(const char* name) const {
    const QJsonValue value = member(name);
    // A null member counts as absent in every reader below.
    return !value.isUndefined() && !value.isNull();
}

TaskObject TaskObject::object(const char* name) const {
    // An absent object yields an empty TaskObject that still carries its path, so reads from it
    // return defaults and errors name the full path.
    if (!has(name))
        return TaskObject(QJsonObject(), pathOf(name));
    const QJsonValue value = member(name);
    if (!value.isObject())
        wrongType(name, "объектом");
    return TaskObject(value.toObject(), pathOf(name));
}

QString TaskObject::text(const char* name) const {
    // An absent text cannot be told apart from an empty string.
    if (!has(name))
        return QString();
    const QJsonValue value = member(name);
    if (!value.isString())
        wrongType(name, "строкой");
    return value.toString();
}

bool TaskObject::flag(const char* name) const {
    // An absent flag reads as false.
    if (!has(name))
        return false;
    const QJsonValue value = member(name);
    if (!value.isBool())
        wrongType(name, "логическим значением");
    return value.toBool();
}

int TaskObject::integer(const char* name, int minimum, int maximum) const {
    // An absent integer reads as 0 even when 0 lies outside the minimum to maximum range.
    if (!has(name))
        return 0;
    const QJsonValue value = member(name);
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::floor(number))
        wrongType(name, "целым числом");
    // The bounds are inclusive; for example, 7 with a range of 0 to 5 is refused, and the message
    // shows it without decimals.
    if (number < minimum || number > maximum)
        badTask(QStringLiteral("«%1» = %2: нужно от %3 до %4")
                    .arg(pathOf(name))
                    .arg(number, 0, 'f', 0)
                    .arg(minimum)
                    .arg(maximum));
    // The range check above keeps the value within int bounds before the cast.
    return static_cast<int>(number);
}

QStringList TaskObject::texts(const char* name) const {
    if (!has(name))
        return {};
    const QJsonValue value = member(name);
    if (!value.isArray())
        wrongType(name, "массивом строк");
    QStringList list;
    // A single non-string element fails the whole list.
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            wrongType(name, "массивом строк");
        list << element.toString();
    }
    return list;
}

QList<int> TaskObject::integers(const char* name, int minimum, int maximum) const {
    if (!has(name))
        return {};
    const QJsonValue value = member(name);
    if (!value.isArray())
        wrongType(name, "массивом целых чисел");
    QList<int> list;
    for (const QJsonValue element : value.toArray()) {
        const double number = element.toDouble();
        // Each element gets the same integer and inclusive range checks as integer(), and the
        // error names the whole list.
        if (!element.isDouble() || number != std::floor(number))
            wrongType(name, "массивом целых чисел");
        if (number < minimum || number > maximum)
            badTask(QStringLiteral("«%1» содержит %2: нужно от %3 до %4")
                        .arg(pathOf(name))
                        .arg(number, 0, 'f', 0)
                        .arg(minimum)
                        .arg(maximum));
        list << static_cast<int>(number);
    }
    return list;
}

} // namespace tillo10
