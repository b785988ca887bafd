/*
 * Keeps the register's settings as text rows in two tables, addressed by table, row and field.
 * pending_settings holds writes until commit copies them into device_settings and empties the
 * pending table. Every public method first resolves its number or address against the static
 * definition list, so an unknown setting fails with InvalidParameter before any query runs. read
 * prefers a pending row, then a committed row, then the factory value; committed skips the pending
 * row. restoreFactoryValues only deletes rows and lets the factory values show through.
 */
#include "register/service/device_settings.h"

#include "core/errors.h"
#include "store/database.h"

namespace tillo10 {

namespace {

// A printed line of the widest model.
constexpr int MaxLineText = 64;

// A numeric field: maxLength 0 is what makes checked() parse the value as a number between minimum
// and maximum.
SettingDefinition number(int n, SettingAddress at, const char* factory, int minimum, int maximum) {
    return {n, at, QString::fromLatin1(factory), minimum, maximum, 0};
}

// A text field: a nonzero maxLength makes checked() treat the value as text. Here minimum and
// maximum stay 0 and are not consulted.
SettingDefinition text(int n, SettingAddress at, const QString& factory) {
    return {n, at, factory, 0, 0, MaxLineText};
}

// A linear search that returns the first match. The pointer stays valid because it points into a
// function-local static list, which lives until the program ends.
const SettingDefinition* find(int n) {
    for (const SettingDefinition& d : settingDefinitions())
        if (d.number == n)
            return &d;
    return nullptr;
}

const SettingDefinition* find(const SettingAddress& address) {
    for (const SettingDefinition& d : settingDefinitions())
        if (d.address == address)
            return &d;
    return nullptr;
}

// Turns a failed lookup into InvalidParameter with a message naming the missing setting number.
const SettingDefinition& required(int n) {
    if (const SettingDefinition* d = find(n))
        return *d;
    throw DeviceError(InvalidParameter, QStringLiteral("настройки %1 в ККТ нет").arg(n));
}

const SettingDefinition& required(const SettingAddress& a) {
    if (const SettingDefinition* d = find(a))
        return *d;
    throw DeviceError(InvalidParameter, QStringLiteral("поля %3 в ряду %2 таблицы %1 в ККТ нет")
                                            .arg(a.table)
                                            .arg(a.row)
                                            .arg(a.field));
}

QString describe(const SettingDefinition& d) {
    return QStringLiteral("настройка %1 (таблица %2, ряд %3, поле %4)")
        .arg(d.number)
        .arg(d.address.table)
        .arg(d.address.row)
        .arg(d.address.field);
}

// The value as the field keeps it; refuses one it cannot hold.
QString checked(const SettingDefinition& d, const QString& value) {
    // Length is counted in QString's UTF-16 code units. The text is kept exactly as given,
    // surrounding spaces included.
    if (d.maxLength > 0) {
        if (value.size() > d.maxLength)
            throw DeviceError(InvalidParameter,
                              QStringLiteral("%1: не длиннее %2 символов, а не «%3»")
                                  .arg(describe(d))
                                  .arg(d.maxLength)
                                  .arg(quotedInput(value)));
        return value;
    }
    bool ok = false;
    // Surrounding blanks are accepted: " 007 " parses to 7 and is kept as "7". Text that does not
    // parse is refused, and so is a number outside minimum..maximum, such as 3 for AutoCut's range
    // of 0..2.
    const qlonglong n = value.trimmed().toLongLong(&ok);
    if (!ok || n < d.minimum || n > d.maximum)
        throw DeviceError(InvalidParameter, QStringLiteral("%1: число от %2 до %3, а не «%4»")
                                                .arg(describe(d))
                                                .arg(d.minimum)
                                                .arg(d.maximum)
                                                .arg(quotedInput(value)));
    return QString::number(n);
}

// Gives the value of the first matching row. When no row matches it gives nullopt, which lets the
// caller fall back to the next source.
std::optional<QString> stored(store::Database& db, const char* sql, const SettingAddress& a) {
    store::Query query(db, sql);
    query.bind(1, a.table).bind(2, a.row).bind(3, a.field);
    if (!query.next())
        return std::nullopt;
    return query.textAt(0);
}

std::optional<QString> committedValue(store::Database& db, const SettingAddress& a) {
    return stored(db,
                  "SELECT value FROM device_settings WHERE table_number = ?1 AND row_number = ?2 "
                  "AND field_number = ?3",
                  a);
}

std::optional<QString> pendingValue(store::Database& db, const SettingAddress& a) {
    return stored(db,
                  "SELECT value FROM pending_settings WHERE table_number = ?1 AND row_number = ?2 "
                  "AND field_number = ?3",
                  a);
}

} // namespace

// Built on the first call and shared afterwards. find returns the first entry that matches, so
// each number and each address must appear only once.
const std::vector<SettingDefinition>& settingDefinitions() {
    using namespace setting;
    static const std::vector<SettingDefinition> list = {
        // Table 1: printing.
        number(AutoCut, {1, 1, 1}, "1", 0, 2),
        number(DefaultFont, {1, 1, 2}, "1", 1, FontCount),
        number(DefaultSpacing, {1, 1, 3}, "0", 0, 255),
        number(ClicheAtDocument, {1, 1, 4}, "1", 0, 1),
        // Table 2: the cliché, one line a row: the example organisation a new register is
        // registered to.
        text(FirstClicheLine, {2, 1, 1}, QStringLiteral("ООО «Ромашка»")),
        text(FirstClicheLine + 1, {2, 2, 1}, QStringLiteral("г. Москва, ул. Примерная, д. 1")),
        text(FirstClicheLine + 2, {2, 3, 1}, QStringLiteral("Магазин «Ромашка»")),
        text(FirstClicheLine + 3, {2, 4, 1}, QString()),
        // Table 3: the footer of a document, one line a row.
        text(FirstFooterLine, {3, 1, 1}, QStringLiteral("СПАСИБО ЗА ПОКУПКУ!")),
        text(FirstFooterLine + 1, {3, 2, 1}, QString()),
    };
    return list;
}

QString DeviceSettings::read(int n) {
    return read(required(n).address);
}

QString DeviceSettings::read(const SettingAddress& address) {
    const SettingDefinition& d = required(address);
    if (std::optional<QString> pending = pendingValue(db_, address))
        return *pending;
    return committedValue(db_, address).value_or(d.factoryValue);
}

// Ignores pending_settings, so a value that was written but not committed has no effect here.
QString DeviceSettings::committed(int n) {
    const SettingDefinition& d = required(n);
    return committedValue(db_, d.address).value_or(d.factoryValue);
}

// For a text setting, or any text that is not a number, toInt gives 0.
int DeviceSettings::committedNumber(int n) {
    return committed(n).toInt();
}

void DeviceSettings::write(int n, const QString& value) {
    write(required(n).address, value);
}

void DeviceSettings::write(const SettingAddress& address, const QString& value) {
    // The value is checked and normalised before anything is stored, so a refused write leaves
    // pending_settings as it was.
    const QString kept = checked(required(address), value);
    store::Query query(db_, "INSERT OR REPLACE INTO pending_settings "
                            "(table_number, row_number, field_number, value) "
                            "VALUES (?1, ?2, ?3, ?4)");
    query.bind(1, address.table).bind(2, address.row).bind(3, address.field).bind(4, kept);
    query.run();
}

void DeviceSettings::commit() {
    // The pending rows are copied into device_settings before discardPending empties the pending
    // table. In the reverse order, the uncommitted writes would be lost.
    store::Query(db_, "INSERT OR REPLACE INTO device_settings "
                      "SELECT table_number, row_number, field_number, value FROM pending_settings")
        .run();
    discardPending();
}

void DeviceSettings::discardPending() {
    store::Query(db_, "DELETE FROM pending_settings").run();
}

// Deleting the committed rows makes read and committed fall back to each definition's factory
// value. The pending writes are discarded as well.
void DeviceSettings::restoreFactoryValues() {
    store::Query(db_, "DELETE FROM device_settings").run();
    discardPending();
}

} // namespace tillo10
