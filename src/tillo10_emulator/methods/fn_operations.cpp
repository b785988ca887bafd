// The FN's operations: the JSON tasks of registration, re-registration, FN replacement, archive
// closing and reading the registration data, and libtillo_fn_write_attributes. Each task that
// makes a fiscal document answers with that document's number, fiscal sign, date and FN.
#include "core/errors.h"
#include "methods/json_tasks.h"
#include "methods/query_helpers.h"
#include "methods/registration_task.h"
#include "register/fiscal_storage.h"
#include "register/fiscal_storage_life.h"
#include "register/models.h"

namespace tillo10 {

using namespace query;

namespace {

RegisterIdentity identity(const MethodContext& c) {
    const ModelInfo* model = findModel(c.settings().model);
    return {c.settings().serialNumber, model ? model->firmware : QString()};
}

QJsonObject documentAnswer(const FnDocument& document, const QString& fnSerialNumber) {
    return {
        {QStringLiteral("fiscalDocumentNumber"), document.number},
        {QStringLiteral("fiscalDocumentSign"), document.fiscalSign},
        {QStringLiteral("fiscalDocumentDateTime"), Value::ofDateTime(document.dateTime).toString()},
        {QStringLiteral("fnNumber"), fnSerialNumber}};
}

// The answer about the document just made in the installed FN.
QJsonObject madeDocument(MethodContext& c, const FnDocument& document) {
    return documentAnswer(document, FnArchive(c.db()).storage().serialNumber);
}

QJsonObject registration(MethodContext& c, const QJsonObject& task) {
    const RegistrationTask t = registrationTaskFromJson(task);
    return madeDocument(c, registerFn(operation(c), t.registration, identity(c)));
}

QJsonObject changeRegistrationParameters(MethodContext& c, const QJsonObject& task) {
    const RegistrationTask t = registrationTaskFromJson(task);
    return madeDocument(c, changeRegistration(operation(c), t.registration, t.reason, identity(c)));
}

QJsonObject fnChange(MethodContext& c, const QJsonObject& task) {
    const RegistrationTask t = registrationTaskFromJson(task);
    return madeDocument(c, replaceFn(operation(c), t.registration, t.reason, identity(c)));
}

QJsonObject closeArchiveTask(MethodContext& c, const QJsonObject&) {
    return madeDocument(c, closeArchive(operation(c)));
}

// The registration of the installed FN; none before its registration.
QJsonObject getRegistrationInfo(MethodContext& c, const QJsonObject&) {
    if (FnArchive(c.db()).storage().phase == fnPhase::ReadyForActivation)
        throw DeviceError(NotRegistered);
    return registrationToJson(loadRegistration(c.db()));
}

int fnWriteAttributes(MethodContext& c) {
    writeFnAttributes(operation(c), attributeInput(c));
    return 0;
}

} // namespace

void addFnOperationTasks(JsonTaskTable& table) {
    table.define(QStringLiteral("registration"), registration);
    table.define(QStringLiteral("changeRegistrationParameters"), changeRegistrationParameters);
    table.define(QStringLiteral("fnChange"), fnChange);
    table.define(QStringLiteral("closeArchive"), closeArchiveTask);
    table.define(QStringLiteral("getRegistrationInfo"), getRegistrationInfo);
}

void addFnOperationMethods(MethodTable& table) {
    table.define("fn_write_attributes", fnWriteAttributes, Access::Write);
}

} // namespace tillo10
