/*
 * Converts the register state to and from a JSON object by walking one table of JSON keys paired
 * with pointers to RegisterState members, so writing and reading cover the same fields.
 * stateToJson lays those fields and the "details" object over the members the state did not know
 * when it was read. stateFromJson fills a fresh factory state, checks each member's JSON type,
 * keeps unlisted members for the next save and reads "details" last. The caller's state is
 * replaced only when every step succeeded.
 */
#include "register_state.h"

#include <limits>
#include <variant>

namespace tillo10 {

namespace {

using Member = std::variant<int RegisterState::*, qint64 RegisterState::*, bool RegisterState::*,
                            double RegisterState::*, QString RegisterState::*>;

// The variant alternative, deduced from the member pointer's type, decides how std::visit writes
// the value and which JSON type it accepts.
struct Field {
    const char* key;
    Member member;
};

// One line per remembered field: adding a field to the state is adding it here.
const Field fields[] = {
    {"operatorNumber", &RegisterState::operatorNumber},
    {"logicalNumber", &RegisterState::logicalNumber},
    {"clockOffset", &RegisterState::clockOffset},
    {"fiscalized", &RegisterState::fiscalized},
    {"fnPresent", &RegisterState::fnPresent},
    {"fnFiscalized", &RegisterState::fnFiscalized},
    {"mode", &RegisterState::mode},
    {"subMode", &RegisterState::subMode},
    {"shiftState", &RegisterState::shiftState},
    {"shiftNumber", &RegisterState::shiftNumber},
    {"receiptCounter", &RegisterState::receiptCounter},
    {"documentNumber", &RegisterState::documentNumber},
    {"receiptState", &RegisterState::receiptState},
    {"receiptSum", &RegisterState::receiptSum},
    {"coverOpened", &RegisterState::coverOpened},
    {"drawerOpened", &RegisterState::drawerOpened},
    {"paperPresent", &RegisterState::paperPresent},
    {"printerConnectionLost", &RegisterState::printerConnectionLost},
    {"printerFatalError", &RegisterState::printerFatalError},
    {"cutterError", &RegisterState::cutterError},
    {"printerOverheat", &RegisterState::printerOverheat},
    {"blocked", &RegisterState::blocked},
};

// A JSON number with no fraction: 3.0 passes, 3.5 fails.
bool isWholeNumber(const QJsonValue& v) {
    return v.isDouble() && v.toDouble() == static_cast<double>(static_cast<qint64>(v.toDouble()));
}

} // namespace

QJsonObject stateToJson(const RegisterState& state) {
    // Starting from the unknown members keeps them through a round trip; each known key inserted
    // below overwrites any copy of the same key.
    QJsonObject object = state.unknownMembers;
    for (const Field& field : fields) {
        const QString key = QLatin1String(field.key);
        std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(state.*member)>;
                // The qint64 clock offset is written as a double, the number kind isWholeNumber
                // checks when it is read back.
                if constexpr (std::is_same_v<T, qint64>)
                    object.insert(key, static_cast<double>(state.*member));
                else
                    object.insert(key, state.*member);
            },
            field.member);
    }
    // Inserted last, so it replaces any "details" member still held among the unknown ones.
    object.insert(QStringLiteral("details"), detailsToJson(state.details));
    return object;
}

bool stateFromJson(const QJsonObject& object, RegisterState& state, QString& error) {
    // A fresh factory state: members left out keep factory values, and a failure leaves the
    // caller's state untouched.
    RegisterState read;
    for (const Field& field : fields) {
        const QString key = QLatin1String(field.key);
        const QJsonValue value = object.value(key);
        if (value.isUndefined())
            continue;
        const bool ok = std::visit(
            [&](auto member) {
                using T = std::decay_t<decltype(read.*member)>;
                // Each branch assigns before it checks the type; a wrong value only lands in
                // `read`, which is dropped when the check fails.
                if constexpr (std::is_same_v<T, bool>) {
                    read.*member = value.toBool();
                    return value.isBool();
                } else if constexpr (std::is_same_v<T, QString>) {
                    read.*member = value.toString();
                    return value.isString();
                } else if constexpr (std::is_same_v<T, double>) {
                    read.*member = value.toDouble();
                    return value.isDouble();
                } else {
                    read.*member = static_cast<T>(value.toDouble());
                    // Integer members need a whole number, and an int member also needs the int
                    // range: 2147483648 fails for shiftNumber but passes for clockOffset.
                    return isWholeNumber(value) &&
                           (std::is_same_v<T, qint64> ||
                            (value.toDouble() >= std::numeric_limits<int>::min() &&
                             value.toDouble() <= std::numeric_limits<int>::max()));
                }
            },
            field.member);
        if (!ok) {
            error = QStringLiteral("неверное значение «%1»").arg(key);
            return false;
        }
    }
    // Every member whose key is not in the table is kept, so members written by a newer library
    // survive the next save.
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const Field& field : fields)
            known = known || it.key() == QLatin1String(field.key);
        if (!known)
            read.unknownMembers.insert(it.key(), it.value());
    }
    // "details" is read into read.details below and written afresh by stateToJson, so it must not
    // also sit among the unknown members.
    read.unknownMembers.remove(QStringLiteral("details"));
    // A failure here returns before `state` is assigned, with `error` as detailsFromJson set it.
    if (!detailsFromJson(object.value(QStringLiteral("details")), read.details, error))
        return false;
    state = read;
    return true;
}

} // namespace tillo10
