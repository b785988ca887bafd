// libtillo_process_json: the register's JSON tasks. The task, a JSON object in parameter 65645,
// names its kind in its member "type"; the handler of that kind answers with a JSON object, which
// the method leaves in 65645. The areas of the register put their kinds of task into the table.
#pragma once

#include "methods/method_table.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace tillo10 {

// Runs one task in the method's transaction; fails by throwing DeviceError, like a method.
using JsonTaskHandler = QJsonObject (*)(MethodContext& context, const QJsonObject& task);

class JsonTaskTable {
public:
    // Gives the task type its handler; a type given twice is a programming error.
    void define(const QString& type, JsonTaskHandler handler);
    JsonTaskHandler find(const QString& type) const; // null for an unknown type

private:
    std::map<QString, JsonTaskHandler> handlers_;
};

// The areas' kinds of task.
void addFnOperationTasks(JsonTaskTable& table);
void addServiceTasks(JsonTaskTable& table);

// One object of a task, read member by member with its path for the errors: an absent or null
// member reads as the empty text, false, 0, an empty list or object; a member of another JSON
// type fails with InvalidParameter naming it ("organization.vatin").
class TaskObject {
public:
    explicit TaskObject(const QJsonObject& object, QString path = QString());

    bool has(const char* name) const;
    TaskObject object(const char* name) const;
    QString text(const char* name) const;
    bool flag(const char* name) const;
    // A whole number from `minimum` to `maximum`.
    int integer(const char* name, int minimum, int maximum) const;
    QStringList texts(const char* name) const;
    QList<int> integers(const char* name, int minimum, int maximum) const;

    // The path of a member of this object, for an error about its value.
    QString pathOf(const char* name) const;

private:
    QJsonValue member(const char* name) const;
    [[noreturn]] void wrongType(const char* name, const char* expected) const;

    QJsonObject object_;
    QString path_;
};

} // namespace tillo10
