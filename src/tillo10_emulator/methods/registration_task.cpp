/*
 * Converts between the JSON registration task and the Registration record, in both directions.
 * Reading goes through TaskObject. Texts and flags are copied member by member, and single names
 * are looked up in fixed name tables. Arrays of names are OR-ed into bit masks, and an unknown
 * name fails with InvalidParameter, naming its JSON path. Writing walks the same tables back,
 * turning masks into arrays of names and codes into a name or an empty string. The tables are
 * shared by both directions, so an entry added to one is both accepted and written.
 */
#include "methods/registration_task.h"

#include "core/errors.h"
#include "methods/json_tasks.h"

#include <QJsonArray>

namespace tillo10 {

namespace {

// One entry of a name table: the register's code and the task's name for it.
struct Name {
    int value;
    const char* name;
};

// Taxation and agent codes are single bits, so a set of them fits one int mask. For example,
// ["osn", "patent"] reads as 1 | 32 = 33.
const Name taxationNames[] = {{1, "osn"},  {2, "usnIncome"}, {4, "usnIncomeOutcome"},
                              {8, "envd"}, {16, "esn"},      {32, "patent"}};
const Name agentNames[] = {
    {1, "bankPayingAgent"}, {2, "bankPayingSubagent"}, {4, "payingAgent"}, {8, "payingSubagent"},
    {16, "attorney"},       {32, "commissionAgent"},   {64, "another"}};
// Reasons, channels and FFD versions are plain codes rather than bits, mapped one to one.
const Name reasonNames[] = {
    {1, "fnChange"}, {2, "ofdChange"}, {3, "attributesChange"}, {4, "settingsChange"}};
const Name channelNames[] = {{1, "usb"}, {2, "wifi"}, {3, "ethernet"}, {4, "gsm"}, {5, "proto"}};
// The code is the version text without its dot, so "1.05" is kept as 105.
const Name ffdNames[] = {{100, "1.0"}, {105, "1.05"}, {110, "1.1"}};

// A linear search. A code with no entry gives an empty string, which registrationToJson writes as
// it is for the default taxation and FFD version but omits for the channel.
template <std::size_t N> QString nameOf(const Name (&names)[N], int value) {
    for (const Name& entry : names)
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    return QString();
}

// The value of `name` in `names`; an unknown one fails naming the member (`what` at `path`).
template <std::size_t N>
int valueOf(const Name (&names)[N], const QString& name, const QString& path, const char* what) {
    // Names are compared case-sensitively against the table, so "OSN" is unknown.
    for (const Name& entry : names)
        if (name == QLatin1String(entry.name))
            return entry.value;
    throw DeviceError(InvalidParameter, QStringLiteral("задание JSON: «%1»: %2 «%3» неизвестна")
                                            .arg(path, QString::fromUtf8(what), quotedInput(name)));
}

// ORs together the codes of every name listed. Duplicates set their bit only once, and an empty
// list gives 0.
template <std::size_t N>
int bitsOf(const Name (&names)[N], const TaskObject& object, const char* member, const char* what) {
    int bits = 0;
    for (const QString& name : object.texts(member))
        bits |= valueOf(names, name, object.pathOf(member), what);
    return bits;
}

// Goes through the table in its own order, so the output follows the table rather than the order
// names were read. Bits with no entry are dropped: for taxation, 33 | 64 gives ["osn", "patent"].
template <std::size_t N> QJsonArray namesOfBits(const Name (&names)[N], int bits) {
    QJsonArray list;
    for (const Name& entry : names)
        if (bits & entry.value)
            list.append(QString::fromLatin1(entry.name));
    return list;
}

} // namespace

// The first unknown name throws, so a failing task yields no partial RegistrationTask.
RegistrationTask registrationTaskFromJson(const QJsonObject& json) {
    const TaskObject task(json);
    const TaskObject organization = task.object("organization");
    const TaskObject device = task.object("device");
    const TaskObject ofd = task.object("ofd");

    RegistrationTask result;
    Registration& r = result.registration;
    r.userName = organization.text("name");
    r.userVatin = organization.text("vatin");
    r.email = organization.text("email");
    r.address = organization.text("address");
    r.taxationSystems =
        bitsOf(taxationNames, organization, "taxationTypes", "система налогообложения");
    r.agents = bitsOf(agentNames, organization, "agents", "разновидность агента");

    r.place = device.text("paymentsAddress");
    // An empty default taxation leaves r.defaultTaxation as Registration initialises it instead of
    // failing the lookup.
    const QString defaultTaxation = device.text("defaultTaxationType");
    if (!defaultTaxation.isEmpty())
        r.defaultTaxation =
            valueOf(taxationNames, defaultTaxation, device.pathOf("defaultTaxationType"),
                    "система налогообложения");
    r.autoMode = device.flag("autoMode");
    r.bso = device.flag("bso");
    r.encryption = device.flag("encryption");
    r.excise = device.flag("excise");
    r.gambling = device.flag("gambling");
    r.internet = device.flag("internet");
    r.lottery = device.flag("lottery");
    r.service = device.flag("service");
    r.machineInstallation = device.flag("machineInstallation");
    r.offlineMode = device.flag("offlineMode");
    r.machineNumber = device.text("machineNumber");
    r.fnsUrl = device.text("fnsUrl");
    r.registrationNumber = device.text("registrationNumber");
    // Presence is checked first, so a missing version fails with MissingParameter and names the
    // path "device.ffdVersion".
    if (!device.has("ffdVersion"))
        throw DeviceError(MissingParameter, QStringLiteral("задание JSON: «device.ffdVersion»"));
    r.ffdVersion =
        valueOf(ffdNames, device.text("ffdVersion"), device.pathOf("ffdVersion"), "версия ФФД");
    // An absent channel keeps the default, while a channel that is present but unknown fails.
    if (device.has("ofdChannel"))
        r.ofdChannel = valueOf(channelNames, device.text("ofdChannel"), device.pathOf("ofdChannel"),
                               "канал обмена с ОФД");

    r.ofdName = ofd.text("name");
    r.ofdVatin = ofd.text("vatin");
    r.ofdHost = ofd.text("host");
    r.ofdDns = ofd.text("dns");
    // The port is bounded from 0 to 65535 through TaskObject::integer.
    r.ofdPort = ofd.integer("port", 0, 65535);

    // An empty reason leaves the code unset. A non-empty one must be a known name.
    const QString reason = task.text("reason");
    if (!reason.isEmpty())
        result.reason.code =
            valueOf(reasonNames, reason, task.pathOf("reason"), "причина перерегистрации");
    // Each number from 0 to 31 sets that bit. Shifting a quint32 keeps bit 31 defined. For
    // example, [1, 3] gives 2 | 8 = 10.
    for (const int bit : task.integers("changeInfoReasons", 0, 31))
        result.reason.changes |= quint32(1) << bit;
    return result;
}

// Writes under the same member names registrationTaskFromJson reads. The reason is not part of
// Registration and is not written.
QJsonObject registrationToJson(const Registration& r) {
    const QJsonObject organization{
        {QStringLiteral("name"), r.userName},
        {QStringLiteral("vatin"), r.userVatin},
        {QStringLiteral("email"), r.email},
        {QStringLiteral("address"), r.address},
        {QStringLiteral("taxationTypes"), namesOfBits(taxationNames, r.taxationSystems)},
        {QStringLiteral("agents"), namesOfBits(agentNames, r.agents)},
    };
    QJsonObject device{
        {QStringLiteral("paymentsAddress"), r.place},
        {QStringLiteral("defaultTaxationType"), nameOf(taxationNames, r.defaultTaxation)},
        {QStringLiteral("autoMode"), r.autoMode},
        {QStringLiteral("bso"), r.bso},
        {QStringLiteral("encryption"), r.encryption},
        {QStringLiteral("excise"), r.excise},
        {QStringLiteral("gambling"), r.gambling},
        {QStringLiteral("internet"), r.internet},
        {QStringLiteral("lottery"), r.lottery},
        {QStringLiteral("machineInstallation"), r.machineInstallation},
        {QStringLiteral("offlineMode"), r.offlineMode},
        {QStringLiteral("service"), r.service},
        {QStringLiteral("machineNumber"), r.machineNumber},
        {QStringLiteral("fnsUrl"), r.fnsUrl},
        {QStringLiteral("registrationNumber"), r.registrationNumber},
        {QStringLiteral("ffdVersion"), nameOf(ffdNames, r.ffdVersion)},
    };
    // The channel is added only when its code has a name, so an unset or unknown channel is
    // omitted rather than written as an empty string.
    const QString channel = nameOf(channelNames, r.ofdChannel);
    if (!channel.isEmpty())
        device.insert(QStringLiteral("ofdChannel"), channel);
    const QJsonObject ofd{
        {QStringLiteral("name"), r.ofdName}, {QStringLiteral("vatin"), r.ofdVatin},
        {QStringLiteral("dns"), r.ofdDns},   {QStringLiteral("host"), r.ofdHost},
        {QStringLiteral("port"), r.ofdPort},
    };
    return {{QStringLiteral("organization"), organization},
            {QStringLiteral("device"), device},
            {QStringLiteral("ofd"), ofd}};
}

} // namespace tillo10
