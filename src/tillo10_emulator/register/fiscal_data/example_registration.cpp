/*
 * Supplies one fixed set of organisation, taxation and OFD data and registers the FN with it
 * through registerFn.
 */
#include "register/fiscal_data/example_registration.h"

#include "register/fiscal_storage_life.h"

namespace tillo10 {

namespace {

// Taxation systems form a bit set: here two systems combined give 3, and the first of them is the
// default. Each call builds a new value, so a caller may change its copy without affecting later
// calls.
Registration exampleRegistration() {
    Registration r;
    r.userName = QStringLiteral("ООО «Ромашка»");
    r.userVatin = QStringLiteral("7725123450");
    r.address = QStringLiteral("г. Москва, ул. Примерная, д. 1");
    r.place = QStringLiteral("Магазин «Ромашка»");
    r.registrationNumber = QStringLiteral("0000000001012345");
    r.taxationSystems = 1 | 2; // general and simplified (income)
    r.defaultTaxation = 1;
    r.fnsUrl = QStringLiteral("www.nalog.gov.ru");
    r.email = QStringLiteral("kassa@example.ru");
    r.ffdVersion = 110;
    r.ofdName = QStringLiteral("ООО «Пример-ОФД»");
    r.ofdVatin = QStringLiteral("7704000000");
    r.ofdHost = QStringLiteral("ofd.example.ru");
    r.ofdPort = 7777;
    r.ofdDns = QStringLiteral("8.8.8.8");
    r.ofdChannel = 3; // Ethernet
    return r;
}

} // namespace

void registerWithExampleData(const Operation& op, const RegisterIdentity& identity) {
    // Registered at the factory: the factory's print test stays the last printed document.
    registerFn(op, exampleRegistration(), identity, false);
}

} // namespace tillo10
