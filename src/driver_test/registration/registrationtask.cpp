/*
 * Builds the JSON registration task from RegistrationData, and reads the register's JSON answer
 * back into RegistrationData. Four name tables map the task's names to the form's values: nameOf
 * and valueOf search them for single values, and namesOfBits and bitsOfNames turn bit sets into
 * arrays of names and back. registrationTaskText writes every member into a new object and renders
 * it with the styled writer. registrationDataFromAnswer first parses and checks the root with
 * parseAnswer, then reads each member through an AnswerObject. The first member of the wrong type
 * throws RegistrationAnswerError, naming that member's dotted path, so no partly read data is ever
 * returned.
 */
#include "registrationtask.h"

#include "value_texts.h"

#include <QCoreApplication>

#include <json/json.h>

#include <memory>

namespace {

// Looks up translations under the "TilloMainWindow" context, so the QT_TR_NOOP words passed to
// wrongType are translated at the time of the throw.
QString tr(const char* text) {
    return QCoreApplication::translate("TilloMainWindow", text);
}

struct NamedValue {
    int value;
    const char* name;
};

// Taxation types and agents are single bits, so one bit set stands for several names; reasons and
// channels are plain numbers, 1 to 4 and 1 to 5. No table uses 0, so 0 is free to mean "none".
const NamedValue taxationTypeNames[] = {{1, "osn"},  {2, "usnIncome"}, {4, "usnIncomeOutcome"},
                                        {8, "envd"}, {16, "esn"},      {32, "patent"}};
const NamedValue agentTypeNames[] = {
    {1, "bankPayingAgent"}, {2, "bankPayingSubagent"}, {4, "payingAgent"}, {8, "payingSubagent"},
    {16, "attorney"},       {32, "commissionAgent"},   {64, "another"}};
const NamedValue registrationReasonNames[] = {
    {1, "fnChange"}, {2, "ofdChange"}, {3, "attributesChange"}, {4, "settingsChange"}};
const NamedValue ofdChannelNames[] = {
    {1, "usb"}, {2, "wifi"}, {3, "ethernet"}, {4, "gsm"}, {5, "proto"}};

// A linear search in which the first matching entry wins. A value with no entry gives the empty
// name, including 0 or a combination of bits: taxation 3 (1|2) gives "".
template <size_t N> QString nameOf(const NamedValue (&table)[N], int value) {
    for (const NamedValue& entry : table) {
        if (entry.value == value)
            return QLatin1String(entry.name);
    }
    return QString();
}

// The name must match exactly, case included; an unknown or empty name gives 0.
template <size_t N> int valueOf(const NamedValue (&table)[N], const QString& name) {
    for (const NamedValue& entry : table) {
        if (name == QLatin1String(entry.name))
            return entry.value;
    }
    return 0;
}

// QString::toStdString encodes as UTF-8, which is what JsonCpp stores and writes.
std::string utf8(const QString& text) {
    return text.toStdString();
}

// The names of the bits set in `bits`, in the table's order.
template <size_t N> Json::Value namesOfBits(const NamedValue (&table)[N], int bits) {
    Json::Value names(Json::arrayValue);
    for (const NamedValue& entry : table) {
        // Example: taxation bits 5 (1|4) give ["osn", "usnIncomeOutcome"]. A set bit with no
        // entry, such as 64 in the taxation table, is dropped silently.
        if (bits & entry.value)
            names.append(entry.name);
    }
    return names;
}

// --- Reading an answer: every member is checked before anything is used ------------------------

[[noreturn]] void wrongType(const std::string& path, const char* expected) {
    // The message names the member's full path, such as "organization.agents", and the translated
    // expected kind.
    throw RegistrationAnswerError(tr("Данные регистрации не приняты: член «%1» должен быть %2")
                                      .arg(QString::fromStdString(path), tr(expected)));
}

// A member of `object`; null when it is absent or null.
const Json::Value* member(const Json::Value& object, const char* name) {
    // Called only on values already known to be objects, because the AnswerObject constructor
    // checks that. A member whose value is JSON null counts as absent.
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    return found && !found->isNull() ? found : nullptr;
}

// At the root ("") the path is the bare name; "device" and "bso" give "device.bso".
std::string memberPath(const std::string& parent, const char* name) {
    return parent.empty() ? std::string(name) : parent + '.' + name;
}

// One object of the answer ("" for the root), read member by member.
class AnswerObject {
public:
    // A null value means the group is absent: every read on it then gives its empty value, so a
    // missing "device" reads as empty data rather than failing. A group that is present but is not
    // an object throws here.
    AnswerObject(const Json::Value* value, std::string path) : value(value), path(std::move(path)) {
        if (value && !value->isObject())
            wrongType(this->path, QT_TR_NOOP("объектом"));
    }

    // The child extends this object's path, so errors in nested members name the whole path.
    AnswerObject object(const char* name) const { return {find(name), memberPath(path, name)}; }

    QString text(const char* name) const {
        const Json::Value* found = find(name);
        if (!found)
            return QString();
        if (!found->isString())
            wrongType(memberPath(path, name), QT_TR_NOOP("строкой"));
        return QString::fromStdString(found->asString());
    }

    bool flag(const char* name) const {
        const Json::Value* found = find(name);
        if (!found)
            return false;
        if (!found->isBool())
            wrongType(memberPath(path, name), QT_TR_NOOP("логическим значением"));
        return found->asBool();
    }

    int integer(const char* name) const {
        const Json::Value* found = find(name);
        if (!found)
            return 0;
        if (!found->isInt())
            wrongType(memberPath(path, name), QT_TR_NOOP("целым числом"));
        return found->asInt();
    }

    // The bits of the names in an array of names; a name without a bit adds nothing.
    template <size_t N> int bitsOfNames(const char* name, const NamedValue (&table)[N]) const {
        const Json::Value* found = find(name);
        if (!found)
            return 0;
        // wrongType never returns, so a non-array or a non-string element ends the read at that
        // point.
        const auto notNames = [&] {
            wrongType(memberPath(path, name), QT_TR_NOOP("массивом строк"));
        };
        if (!found->isArray())
            notNames();
        int bits = 0;
        for (const Json::Value& element : *found) {
            if (!element.isString())
                notNames();
            // Bits are OR-ed together, so a repeated name sets its bit once (["osn", "osn"] gives
            // 1), and an unknown name adds 0.
            bits |= valueOf(table, QString::fromStdString(element.asString()));
        }
        return bits;
    }

private:
    const Json::Value* find(const char* name) const {
        return value ? member(*value, name) : nullptr;
    }

    const Json::Value* value;
    std::string path;
};

// Comments are allowed but discarded. failIfExtra rejects text after the root value, so "{} x"
// fails as not JSON.
Json::Value parseAnswer(const std::string& answer) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(answer.data(), answer.data() + answer.size(), &root, &errors)) {
        // The reader's error text is collapsed onto one line and stripped of a leading "* ", so it
        // fits inside the parentheses of the message.
        QString detail = QString::fromStdString(errors).simplified();
        if (detail.startsWith(QLatin1String("* ")))
            detail.remove(0, 2);
        throw RegistrationAnswerError(
            tr("Данные регистрации не приняты: ответ ККТ не является JSON (%1)").arg(detail));
    }
    // Valid JSON that is not an object, such as an array or a number, still is not registration
    // data.
    if (!root.isObject())
        throw RegistrationAnswerError(
            tr("Данные регистрации не приняты: ответ ККТ не является JSON-объектом"));
    return root;
}

} // namespace

// The message is stored as UTF-8, which is what what() returns.
RegistrationAnswerError::RegistrationAnswerError(const QString& message)
    : std::runtime_error(message.toStdString()) {}

QString taxationTypeName(int flag) {
    return nameOf(taxationTypeNames, flag);
}

int taxationTypeFlag(const QString& name) {
    return valueOf(taxationTypeNames, name);
}

QString agentTypeName(int flag) {
    return nameOf(agentTypeNames, flag);
}

int agentTypeFlag(const QString& name) {
    return valueOf(agentTypeNames, name);
}

QString registrationReasonName(int reason) {
    return nameOf(registrationReasonNames, reason);
}

QString ofdChannelName(int channel) {
    return nameOf(ofdChannelNames, channel);
}

int ofdChannelValue(const QString& name) {
    return valueOf(ofdChannelNames, name);
}

// Only these three exact texts are recognised; "1.2", " 1.1" or "" give 0.
int ffdVersionCode(const QString& text) {
    if (text == QLatin1String("1.0"))
        return 100;
    if (text == QLatin1String("1.05"))
        return 105;
    if (text == QLatin1String("1.1"))
        return 110;
    return 0;
}

// Takes the whole part and keeps its low 32 bits. Examples: 5.7 gives 5, 4294967299 (2^32 + 3)
// gives 3, and 0, -1 and NaN give 0.
quint32 changeInfoReasonBits(double spinValue) {
    if (!(spinValue > 0)) // also NaN
        return 0;
    // Converting a double of 2^64 or more to quint64 is undefined, so such values are turned away
    // before the cast.
    if (spinValue >= 18446744073709551616.0) // 2^64: no whole number the box can hold
        return 0;
    return static_cast<quint32>(static_cast<quint64>(spinValue));
}

std::string styledJson(const Json::Value& value) {
    return Json::StyledWriter().write(value);
}

std::string typeOnlyTask(const char* type) {
    Json::Value task(Json::objectValue);
    task["type"] = type;
    return styledJson(task);
}

// An unknown reason writes "reason": "", and a default taxation type of 0 writes "". All other
// members are always written, except ofdChannel.
std::string registrationTaskText(const RegistrationData& data, const QString& operation) {
    Json::Value task(Json::objectValue);
    task["type"] = utf8(operation);
    task["reason"] = utf8(registrationReasonName(data.reason));
    Json::Value changeInfoReasons(Json::arrayValue);
    // The array holds bit numbers, not bit values: changeInfoReasons 5 (bits 0 and 2) gives [0,
    // 2].
    for (int bit = 0; bit < 32; ++bit) {
        if (data.changeInfoReasons & (quint32(1) << bit))
            changeInfoReasons.append(bit);
    }
    task["changeInfoReasons"] = changeInfoReasons;

    Json::Value organization(Json::objectValue);
    // Organization, OFD and payments-address texts are trimmed; machineNumber, fnsUrl and
    // registrationNumber are written as they are.
    organization["name"] = utf8(data.organizationName.trimmed());
    organization["vatin"] = utf8(data.organizationVatin.trimmed());
    organization["email"] = utf8(data.organizationEmail.trimmed());
    organization["address"] = utf8(data.organizationAddress.trimmed());
    organization["taxationTypes"] = namesOfBits(taxationTypeNames, data.taxationTypes);
    organization["agents"] = namesOfBits(agentTypeNames, data.agents);
    task["organization"] = organization;

    Json::Value ofd(Json::objectValue);
    ofd["name"] = utf8(data.ofdName.trimmed());
    ofd["vatin"] = utf8(data.ofdVatin.trimmed());
    ofd["dns"] = utf8(data.ofdDns.trimmed());
    ofd["host"] = utf8(data.ofdHost.trimmed());
    ofd["port"] = data.ofdPort;
    task["ofd"] = ofd;

    Json::Value device(Json::objectValue);
    device["paymentsAddress"] = utf8(data.paymentsAddress.trimmed());
    device["defaultTaxationType"] = utf8(taxationTypeName(data.defaultTaxationType));
    device["autoMode"] = data.autoMode;
    device["bso"] = data.bso;
    device["encryption"] = data.encryption;
    device["excise"] = data.excise;
    device["gambling"] = data.gambling;
    device["internet"] = data.internet;
    device["lottery"] = data.lottery;
    device["service"] = data.service;
    device["machineInstallation"] = data.machineInstallation;
    device["offlineMode"] = data.offlineMode;
    device["machineNumber"] = utf8(data.machineNumber);
    device["fnsUrl"] = utf8(data.fnsUrl);
    device["registrationNumber"] = utf8(data.registrationNumber);
    device["ffdVersion"] = utf8(ffdVersionText(data.ffdVersion));
    // The channel member is written only when the value has a name; 0 or any value outside 1 to 5
    // leaves it out.
    const QString channel = ofdChannelName(data.ofdChannel);
    if (!channel.isEmpty())
        device["ofdChannel"] = utf8(channel);
    task["device"] = device;

    return styledJson(task);
}

// reason and changeInfoReasons are not read and keep their defaults of 0. Members are read in
// turn, and the first one of the wrong type throws before anything is returned.
RegistrationData registrationDataFromAnswer(const std::string& answer) {
    const Json::Value root = parseAnswer(answer);
    const AnswerObject answerRoot(&root, std::string());
    // Each group may be absent. A group that is present but is not an object throws here, before
    // any of its members is read.
    const AnswerObject organization = answerRoot.object("organization");
    const AnswerObject device = answerRoot.object("device");
    const AnswerObject ofd = answerRoot.object("ofd");

    RegistrationData data;
    data.organizationAddress = organization.text("address");
    data.organizationEmail = organization.text("email");
    data.organizationName = organization.text("name");
    data.organizationVatin = organization.text("vatin");
    data.taxationTypes = organization.bitsOfNames("taxationTypes", taxationTypeNames);
    data.agents = organization.bitsOfNames("agents", agentTypeNames);

    data.paymentsAddress = device.text("paymentsAddress");
    data.autoMode = device.flag("autoMode");
    data.bso = device.flag("bso");
    data.encryption = device.flag("encryption");
    data.excise = device.flag("excise");
    data.gambling = device.flag("gambling");
    data.internet = device.flag("internet");
    data.lottery = device.flag("lottery");
    data.machineInstallation = device.flag("machineInstallation");
    data.offlineMode = device.flag("offlineMode");
    data.service = device.flag("service");
    data.machineNumber = device.text("machineNumber");
    data.fnsUrl = device.text("fnsUrl");
    data.registrationNumber = device.text("registrationNumber");
    // An unknown FFD text, channel name or taxation name becomes 0, not an error; only a member of
    // the wrong JSON type fails.
    data.ffdVersion = ffdVersionCode(device.text("ffdVersion"));
    data.ofdChannel = ofdChannelValue(device.text("ofdChannel"));
    data.defaultTaxationType = taxationTypeFlag(device.text("defaultTaxationType"));

    data.ofdName = ofd.text("name");
    data.ofdVatin = ofd.text("vatin");
    data.ofdDns = ofd.text("dns");
    data.ofdHost = ofd.text("host");
    data.ofdPort = ofd.integer("port");
    return data;
}
