#include "register/fiscal_data/example_registration.h"

#include "register/device_state.h"
#include "register/fiscal_data/fiscal_document.h"

#include <QDate>

namespace tillo10 {

namespace {

std::vector<FnTag> exampleRegistration(const QString& serialNumber) {
    const auto text = [](const char* utf8) { return Value::ofString(QString::fromUtf8(utf8)); };
    const Value no = Value::ofBool(false);
    return {
        {1048, text("ООО «Ромашка»")},
        {1018, text("7725123450")},
        {1009, text("г. Москва, ул. Примерная, д. 1")},
        {1187, text("Магазин «Ромашка»")},
        {1037, text("0000000001012345")},
        {1013, Value::ofString(serialNumber)},
        {1062, Value::ofInt(1 | 2)}, // general and simplified (income)
        {1057, Value::ofInt(0)},
        {1002, no},
        {1221, no},
        {1110, no},
        {1056, no},
        {1001, no},
        {1108, no},
        {1207, no},
        {1109, no},
        {1193, no},
        {1126, no},
        {1046, text("ООО «Пример-ОФД»")},
        {1017, text("7704000000")},
        {1060, text("www.nalog.gov.ru")},
        {1117, text("kassa@example.ru")},
        {1209, Value::ofInt(110)},
    };
}

} // namespace

void registerWithExampleData(const Operation& op, const QString& serialNumber) {
    const std::vector<FnTag> registration = exampleRegistration(serialNumber);
    FnArchive fn(op.db);
    fn.setRegistration(registration);
    FiscalStorage storage = fn.storage();
    storage.phase = 3; // fiscal
    storage.registrationsDone = 1;
    storage.registrationsLeft -= 1;
    const QDate validUntil = QDate(op.now.year, op.now.month, op.now.day).addMonths(36);
    storage.validUntil = {validUntil.year(), validUntil.month(), validUntil.day(), 0, 0, 0};
    fn.saveStorage(storage);

    DeviceState device = loadDevice(op.db);
    device.fiscalized = true;
    device.fnFiscalized = true;
    saveDevice(op.db, device);

    issueDocument(op, {fnDocument::Registration, 0, 0, registration});
}

} // namespace tillo10
