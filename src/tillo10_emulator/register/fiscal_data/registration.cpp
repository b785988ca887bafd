/*
 * Maps a Registration to and from the FN's registration attributes through a single table of tags
 * and member pointers. registrationTags and registrationReportTags read the table to write
 * attributes, and loadRegistration uses it to set members from the stored ones. The OFD host,
 * port, DNS, channel and default taxation are not FN attributes, so they go to a single-row
 * registration_settings table. checkRegistration validates a registration before saving.
 * saveRegistration replaces the FN's registration tags but keeps attributes written apart.
 */
#include "register/fiscal_data/registration.h"

#include "core/errors.h"
#include "store/row_mapping.h"

#include <algorithm>
#include <variant>

namespace tillo10 {

namespace {

using R = Registration;

// The registration's attributes in the order of the registration data. 1013 (the register's
// serial number) follows the first five; 1209 (the FFD version) ends them.
struct Field {
    int tag;
    // Each alternative's member type lets fieldValue and setField choose the matching Value
    // conversion at compile time.
    std::variant<QString R::*, bool R::*, int R::*> member;
};

// Both registrationTags and registrationReportTags depend on this order. The first HeadFields
// entries are the document head, and 1013 goes in right after them.
const std::vector<Field>& fields() {
    static const std::vector<Field> list = {
        {1048, &R::userName},      {1018, &R::userVatin},          {1009, &R::address},
        {1187, &R::place},         {1037, &R::registrationNumber}, {1062, &R::taxationSystems},
        {1057, &R::agents},        {1002, &R::offlineMode},        {1221, &R::machineInstallation},
        {1110, &R::bso},           {1056, &R::encryption},         {1001, &R::autoMode},
        {1036, &R::machineNumber}, {1108, &R::internet},           {1207, &R::excise},
        {1109, &R::service},       {1193, &R::gambling},           {1126, &R::lottery},
        {1046, &R::ofdName},       {1017, &R::ofdVatin},           {1060, &R::fnsUrl},
        {1117, &R::email},
    };
    return list;
}

constexpr int SerialNumberTag = 1013;
constexpr int FfdVersionTag = 1209;
constexpr int HeadFields = 5; // 1048, 1018, 1009, 1187, 1037: every document's head

Value fieldValue(const Registration& r, const Field& field) {
    return std::visit(
        [&r](auto member) {
            using M = std::decay_t<decltype(r.*member)>;
            // int members, the only remaining alternative, go through Value::ofInt.
            if constexpr (std::is_same_v<M, QString>)
                return Value::ofString(r.*member);
            else if constexpr (std::is_same_v<M, bool>)
                return Value::ofBool(r.*member);
            else
                return Value::ofInt(r.*member);
        },
        field.member);
}

// The reverse of fieldValue. The stored value is converted to the member's type whatever type the
// Value holds.
void setField(Registration& r, const Field& field, const Value& value) {
    std::visit(
        [&r, &value](auto member) {
            using M = std::decay_t<decltype(r.*member)>;
            if constexpr (std::is_same_v<M, QString>)
                r.*member = value.toString();
            else if constexpr (std::is_same_v<M, bool>)
                r.*member = value.toBool();
            else
                r.*member = value.toInt();
        },
        field.member);
}

// --- The checks -------------------------------------------------------------------------------

[[noreturn]] void missing(const char* what, int tag) {
    throw DeviceError(MissingParameter,
                      QStringLiteral("%1 (%2)").arg(QString::fromUtf8(what)).arg(tag));
}

[[noreturn]] void invalid(const QString& why) {
    throw DeviceError(InvalidParameter, why);
}

void requireText(const QString& text, const char* what, int tag) {
    // A text made only of spaces counts as missing.
    if (text.trimmed().isEmpty())
        missing(what, tag);
}

// The attributes' lengths the fiscal data format allows, in characters.
void checkLength(const QString& text, int limit, const char* what) {
    // QString::size counts UTF-16 code units, so a character outside the Basic Multilingual Plane
    // counts twice against the limit.
    if (text.size() > limit)
        invalid(QStringLiteral("%1 длиннее %2 символов: «%3»")
                    .arg(QString::fromUtf8(what))
                    .arg(limit)
                    .arg(quotedInput(text)));
}

void checkTaxpayerNumber(const QString& text, const char* whose) {
    if (!isTaxpayerNumber(text))
        invalid(QStringLiteral("%1 «%2» неверен: нужны 10 или 12 цифр с верными контрольными "
                               "цифрами")
                    .arg(QString::fromUtf8(whose), quotedInput(text)));
}

bool isSingleBit(int bits) {
    // True only for powers of two. For example, 4 & 3 is 0, so 4 is accepted, while 6 & 5 is 4, so
    // 6 is refused.
    return bits > 0 && (bits & (bits - 1)) == 0;
}

int lowestBit(int bits) {
    // Two's complement keeps only the lowest set bit. For example, 12 (1100) gives 4, and 0 gives
    // 0.
    return bits & -bits;
}

// --- The register's settings beside the registration data --------------------------------------

const store::Columns<R>& settingColumns() {
    static const store::Columns<R> list = {
        {"ofd_host", &R::ofdHost},
        {"ofd_port", &R::ofdPort},
        {"ofd_dns", &R::ofdDns},
        {"ofd_channel", &R::ofdChannel},
        {"default_taxation", &R::defaultTaxation},
    };
    return list;
}

// Only the first row is read. Without a row, r's settings keep their defaults.
void loadSettings(store::Database& db, Registration& r) {
    static const std::string sql =
        "SELECT " + store::columnList(settingColumns()) + " FROM registration_settings";
    store::Query query(db, sql.c_str());
    if (query.next())
        store::readRow(query, settingColumns(), r);
}

void saveSettings(store::Database& db, const Registration& r) {
    // The fixed id 1 with INSERT OR REPLACE keeps the table at a single row.
    static const std::string sql = "INSERT OR REPLACE INTO registration_settings (id, " +
                                   store::columnList(settingColumns()) + ") VALUES (1, " +
                                   store::placeholders(settingColumns().size()) + ")";
    store::Query query(db, sql.c_str());
    store::bindRow(query, settingColumns(), r);
    query.run();
}

} // namespace

// Example: in "1234567894" the first nine digits weighted 2,4,10,3,5,9,4,6,8 sum to 279. 279 % 11
// is 4, which matches the last digit.
bool isTaxpayerNumber(const QString& text) {
    if (text.size() != 10 && text.size() != 12)
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const auto digit = [&text](int i) { return text[i].unicode() - '0'; };
    // The check digit over the digits before it, with these weights (the last weights apply).
    const auto checkDigit = [&digit](int position) {
        // For check position p the weights start at index 11 - p. Position 9 uses the last nine
        // weights, position 10 the last ten, and position 11 all eleven.
        static const int weights[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
        int sum = 0;
        for (int i = 0; i < position; ++i)
            sum += digit(i) * weights[11 - position + i];
        // A remainder of 10 becomes check digit 0.
        return sum % 11 % 10;
    };
    if (text.size() == 10)
        return checkDigit(9) == digit(9);
    // The 11th digit checks the first ten. The 12th then checks the first eleven, including the
    // 11th.
    return checkDigit(10) == digit(10) && checkDigit(11) == digit(11);
}

int ffdCode(int version) {
    switch (version) {
    case 100:
        return 1;
    case 105:
        return 2;
    case 110:
        return 3;
    }
    // Any other version gives 0, which checkRegistration refuses as unsupported.
    return 0;
}

// Missing values are all checked before invalid ones, so an incomplete registration reports
// MissingParameter even if it is also inconsistent.
void checkRegistration(const Registration& r, int ffdMinimum, int ffdMaximum) {
    requireText(r.userName, "наименование пользователя", 1048);
    requireText(r.userVatin, "ИНН пользователя", 1018);
    if (r.taxationSystems == 0)
        missing("система налогообложения", 1062);
    requireText(r.address, "адрес расчетов", 1009);
    requireText(r.registrationNumber, "регистрационный номер ККТ", 1037);
    requireText(r.fnsUrl, "адрес сайта ФНС", 1060);
    if (r.autoMode)
        requireText(r.machineNumber, "номер автомата в автоматическом режиме", 1036);
    if (!r.offlineMode) {
        requireText(r.ofdName, "наименование ОФД", 1046);
        requireText(r.ofdVatin, "ИНН ОФД", 1017);
    }

    checkTaxpayerNumber(r.userVatin, "ИНН пользователя");
    // In offline mode the OFD's number may be empty, and then it is not checked.
    if (!r.ofdVatin.isEmpty())
        checkTaxpayerNumber(r.ofdVatin, "ИНН ОФД");
    // An empty number was already refused as missing above, so this only has to enforce digits and
    // at most 20 of them.
    if (r.registrationNumber.size() > 20 ||
        std::any_of(r.registrationNumber.begin(), r.registrationNumber.end(),
                    [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); }))
        invalid(QStringLiteral("регистрационный номер ККТ «%1» должен состоять из 1-20 цифр")
                    .arg(quotedInput(r.registrationNumber)));
    checkLength(r.userName, 256, "наименование пользователя");
    checkLength(r.address, 256, "адрес расчетов");
    checkLength(r.place, 256, "место расчетов");
    checkLength(r.fnsUrl, 256, "адрес сайта ФНС");
    checkLength(r.ofdName, 256, "наименование ОФД");
    checkLength(r.email, 64, "адрес электронной почты отправителя");
    checkLength(r.machineNumber, 20, "номер автомата");
    if (!r.email.isEmpty() && !r.email.contains(QLatin1Char('@')))
        invalid(QStringLiteral("адрес электронной почты отправителя «%1» без @")
                    .arg(quotedInput(r.email)));

    // Only the six low bits (1 to 32) name taxation systems. Agents use the seven low bits (1 to
    // 64).
    if (r.taxationSystems < 0 || (r.taxationSystems & ~63) != 0)
        invalid(QStringLiteral("системы налогообложения %1").arg(r.taxationSystems));
    if (r.agents < 0 || (r.agents & ~127) != 0)
        invalid(QStringLiteral("признаки агента %1").arg(r.agents));
    // 0 is accepted here; loadRegistration and saveRegistration then replace it with the lowest
    // registered system. For example, taxationSystems 6 gives default 2.
    if (r.defaultTaxation != 0 &&
        (!isSingleBit(r.defaultTaxation) || !(r.taxationSystems & r.defaultTaxation)))
        invalid(QStringLiteral("система налогообложения по умолчанию %1 не из систем "
                               "налогообложения регистрации")
                    .arg(r.defaultTaxation));
    // For example, with a range of 105 to 110, version 105 passes, while 120 is refused because
    // its code is 0.
    if (ffdCode(r.ffdVersion) == 0 || r.ffdVersion < ffdMinimum || r.ffdVersion > ffdMaximum)
        invalid(QStringLiteral("версия ФФД %1 не поддерживается ККТ (от %2 до %3)")
                    .arg(r.ffdVersion)
                    .arg(ffdMinimum)
                    .arg(ffdMaximum));
    if (r.offlineMode && r.encryption)
        invalid(QStringLiteral("шифрование невозможно в автономном режиме"));
    if (r.ofdPort < 0 || r.ofdPort > 65535)
        invalid(QStringLiteral("порт ОФД %1").arg(r.ofdPort));
    if (r.ofdChannel < 0 || r.ofdChannel > 5)
        invalid(QStringLiteral("канал обмена с ОФД %1").arg(r.ofdChannel));
}

// Order: the five head attributes, 1013, the rest of the table, then 1209. Here 1209 holds the
// version number itself, for example 110, not its code.
std::vector<FnTag> registrationTags(const Registration& r, const QString& serialNumber) {
    std::vector<FnTag> tags;
    for (std::size_t i = 0; i < fields().size(); ++i) {
        if (i == HeadFields)
            tags.push_back({SerialNumberTag, Value::ofString(serialNumber)});
        tags.push_back({fields()[i].tag, fieldValue(r, fields()[i])});
    }
    tags.push_back({FfdVersionTag, Value::ofInt(r.ffdVersion)});
    return tags;
}

std::vector<FnTag> registrationReportTags(const Registration& r, const RegisterIdentity& identity,
                                          int registerFfd) {
    // Starts with 1013 and skips the head fields, since issueDocument adds those to every
    // document.
    std::vector<FnTag> tags{{SerialNumberTag, Value::ofString(identity.serialNumber)}};
    for (std::size_t i = HeadFields; i < fields().size(); ++i)
        tags.push_back({fields()[i].tag, fieldValue(r, fields()[i])});
    tags.push_back({1188, Value::ofString(identity.firmware)});
    tags.push_back({1189, Value::ofInt(ffdCode(registerFfd))});
    // Unlike the registration data, the report carries the code here, so 110 becomes 3.
    tags.push_back({FfdVersionTag, Value::ofInt(ffdCode(r.ffdVersion))});
    return tags;
}

// True for exactly the tags that registrationTags writes.
bool isRegistrationTag(int tag) {
    return tag == SerialNumberTag || tag == FfdVersionTag ||
           std::any_of(fields().begin(), fields().end(),
                       [tag](const Field& field) { return field.tag == tag; });
}

Registration loadRegistration(store::Database& db) {
    Registration r;
    for (const FnTag& tag : FnArchive(db).registration()) {
        // 1209 is not in the table, so it is read apart. Tags matching neither 1209 nor the table
        // leave the Registration unchanged.
        if (tag.tag == FfdVersionTag)
            r.ffdVersion = tag.value.toInt();
        for (const Field& field : fields())
            if (field.tag == tag.tag)
                setField(r, field, tag.value);
    }
    loadSettings(db, r);
    // The same fallback as in saveRegistration, for settings saved before a default existed or
    // without one.
    if (r.defaultTaxation == 0)
        r.defaultTaxation = lowestBit(r.taxationSystems);
    return r;
}

void saveRegistration(store::Database& db, const Registration& registration,
                      const QString& serialNumber) {
    FnArchive fn(db);
    std::vector<FnTag> tags = registrationTags(registration, serialNumber);
    // Attributes written into the FN apart from the registration are kept and placed after the new
    // registration tags.
    for (const FnTag& written : fn.registration())
        if (!isRegistrationTag(written.tag))
            tags.push_back(written);
    fn.setRegistration(tags);

    Registration settings = registration;
    // Channel 0 means keep the stored channel. With no stored row, it stays 0.
    if (settings.ofdChannel == 0) {
        Registration stored;
        loadSettings(db, stored);
        settings.ofdChannel = stored.ofdChannel;
    }
    if (settings.defaultTaxation == 0)
        settings.defaultTaxation = lowestBit(settings.taxationSystems);
    saveSettings(db, settings);
}

} // namespace tillo10
