/*
 * Converts a JSON register state file into the bytes of a SQLite register database.
 * databaseFromJsonState checks the frame (format name, whole version 1, an object under
 * "register"), then readState reads every member into an ImportedState through Reader, which keeps
 * a default for each member left out and throws BadMember for one of the wrong kind. Only then
 * does one write transaction on an in-memory Database run migrate and writeState, which lays the
 * imported records over the factory state, and the serialized database is returned. A BadMember
 * from either stage becomes StateUnreadable naming the member; a higher version becomes
 * NewerState.
 */
#include "store/json_import.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/device_state.h"
#include "register/factory_state.h"
#include "register/fiscal_storage.h"
#include "register/hardware.h"
#include "register/memory.h"
#include "register/money.h"
#include "register/printout.h"
#include "store/database.h"
#include "store/schema.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace tillo10::store {

namespace {

const QString FormatName = QStringLiteral("tillo10-register-state");
constexpr int FormatVersion = 1;
// A clock set further from the computer's than this is no clock a register can show.
constexpr double MaxClockOffsetSeconds = 100.0 * 366 * 24 * 3600;

// A member of the wrong type; reported as "неверное значение «key»".
struct BadMember : std::runtime_error {
    explicit BadMember(const QString& key, const QString& reason = QString())
        : std::runtime_error("bad member"), key(key), reason(reason) {}
    QString key;
    QString reason; // what is wrong with it, when more can be said than "a wrong value"
};

// A counter of the file, its keys split and its value checked: kopecks for a sum.
struct ImportedCounter {
    QString kind;
    int first = counter::NoKey;
    int second = counter::NoKey;
    qint64 value = 0;
};

// Everything a JSON state file held, in the model's records.
struct ImportedState {
    DeviceState device;
    FiscalStorage fn;
    std::vector<FnTag> registration;
    std::vector<FnDocument> documents;
    std::vector<ImportedCounter> counters;
    std::vector<PrintedLine> lastDocument;
    std::vector<StoredPicture> pictures;
    // Kept as JSON and only checked by readState; writeState reads each entry over the power
    // source already stored, so members left out keep those values.
    QJsonArray power; // read over the factory's power sources
    EthernetConfig ethernet;
};

// Reads members of one JSON object by key; a member left out keeps its value.
struct Reader {
    QJsonObject object;

    QJsonValue member(const char* key) const { return object.value(QLatin1String(key)); }

    // Read as a double that starts from the current value, so a member left out keeps it; 3.5 or
    // 3e9 throws.
    void operator()(const char* key, int& value) const {
        double d = value;
        (*this)(key, d);
        if (d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            throw BadMember(QLatin1String(key));
        value = static_cast<int>(d);
    }
    // As for int, but bounded by MaxClockOffsetSeconds, 100 × 366 × 86400 = 3162240000 seconds,
    // instead of the int range; only clockOffset is read this way here.
    void operator()(const char* key, qint64& value) const {
        double d = static_cast<double>(value);
        (*this)(key, d);
        if (d != std::floor(d) || std::abs(d) > MaxClockOffsetSeconds)
            throw BadMember(QLatin1String(key));
        value = static_cast<qint64>(d);
    }
    void operator()(const char* key, bool& value) const {
        const QJsonValue v = member(key);
        if (v.isUndefined())
            return;
        if (!v.isBool())
            throw BadMember(QLatin1String(key));
        value = v.toBool();
    }
    void operator()(const char* key, double& value) const {
        const QJsonValue v = member(key);
        if (v.isUndefined())
            return;
        if (!v.isDouble())
            throw BadMember(QLatin1String(key));
        value = v.toDouble();
    }
    // A sum in rubles, kept in kopecks: a number within the register's maximum.
    void money(const char* key, qint64& kopecksValue) const {
        // Starts from the current sum in rubles, so a member left out keeps it; NaN, infinity and
        // sums beyond MaxSum in either sign throw.
        double d = rubles(kopecksValue);
        (*this)(key, d);
        if (!std::isfinite(d) || std::fabs(d) > MaxSum)
            throw BadMember(QLatin1String(key));
        kopecksValue = kopecks(d);
    }
    void operator()(const char* key, QString& value) const {
        const QJsonValue v = member(key);
        if (v.isUndefined())
            return;
        if (!v.isString())
            throw BadMember(QLatin1String(key));
        value = v.toString();
    }
    void operator()(const char* key, DateTime& value) const {
        QString text;
        (*this)(key, text);
        // An empty string, like a member left out, keeps the value.
        if (text.isEmpty())
            return;
        // Parsed through Value's string conversion; a result isValidDateTime rejects throws.
        const DateTime read = Value::ofString(text).toDateTime();
        if (!isValidDateTime(read))
            throw BadMember(QLatin1String(key));
        value = read;
    }
    void operator()(const char* key, QByteArray& value) const {
        // Unlike the other readers, a member left out reads as empty text and so sets an empty
        // array.
        QString text;
        (*this)(key, text);
        value = QByteArray::fromHex(text.toLatin1());
    }

    // A nested object or list member: undefined when left out, else of the right kind.
    QJsonObject object_(const char* key) const {
        // A member left out gives an empty object or array, so a Reader over it keeps every
        // default.
        const QJsonValue v = member(key);
        if (!v.isUndefined() && !v.isObject())
            throw BadMember(QLatin1String(key));
        return v.toObject();
    }
    QJsonArray array(const char* key) const {
        const QJsonValue v = member(key);
        if (!v.isUndefined() && !v.isArray())
            throw BadMember(QLatin1String(key));
        return v.toArray();
    }
};

// Each element of a list must be an object; `key` names the list in the error.
Reader readerOf(const QJsonValue& value, const char* key) {
    if (!value.isObject())
        throw BadMember(QLatin1String(key));
    return Reader{value.toObject()};
}

void readDevice(const Reader& r, const Reader& details, DeviceState& d) {
    r("operatorNumber", d.operatorNumber);
    r("logicalNumber", d.logicalNumber);
    r("clockOffset", d.clockOffset);
    r("fiscalized", d.fiscalized);
    r("fnPresent", d.fnPresent);
    r("fnFiscalized", d.fnFiscalized);
    r("mode", d.mode);
    r("subMode", d.subMode);
    r("receiptState", d.receiptState);
    r.money("receiptSum", d.receiptSum);
    r("coverOpened", d.coverOpened);
    r("drawerOpened", d.drawerOpened);
    r("paperPresent", d.paperPresent);
    r("printerConnectionLost", d.printerConnectionLost);
    r("printerFatalError", d.printerFatalError);
    r("cutterError", d.cutterError);
    r("printerOverheat", d.printerOverheat);
    r("blocked", d.blocked);
    // The shift, its number, the receipt and document counters follow from the FN's documents
    // now; they are checked but not kept.
    int derived = 0;
    // Read into a throwaway so a wrong type still fails the import though the value is dropped.
    for (const char* key : {"shiftState", "shiftNumber", "receiptCounter", "documentNumber"})
        r(key, derived);
    DateTime shiftOpenedAt;
    // Checked the same way and then dropped.
    details("shiftOpenedAt", shiftOpenedAt);

    details("printoutOpen", d.printoutOpen);
    details("lastOfdExchange", d.lastOfdExchange);
    details.money("receiptRemainder", d.receiptRemainder);
    details.money("receiptChange", d.receiptChange);
    details("openReceiptBytes", d.openReceiptBytes);
    details("accountBindingCode", d.accountBindingCode);
    details("printHeadTemperature", d.printHeadTemperature);
    details("selfTestFailures", d.selfTestFailures);
}

void readStorage(const Reader& r, FiscalStorage& fn) {
    r("serialNumber", fn.serialNumber);
    r("version", fn.version);
    r("type", fn.type);
    r("phase", fn.phase);
    r("warnings", fn.warnings);
    r("ffdRegister", fn.ffdRegister);
    r("ffdStorage", fn.ffdStorage);
    r("ffdInUse", fn.ffdInUse);
    r("ffdMinimum", fn.ffdMinimum);
    r("ffdMaximum", fn.ffdMaximum);
    r("validUntil", fn.validUntil);
    r("registrationsDone", fn.registrationsDone);
    r("registrationsLeft", fn.registrationsLeft);
    r("exchangeStatus", fn.exchangeStatus);
    r("readingMessage", fn.readingMessage);
    r("networkError", fn.networkError);
    r("networkErrorText", fn.networkErrorText);
    r("ofdError", fn.ofdError);
    r("ofdErrorText", fn.ofdErrorText);
    r("storageError", fn.storageError);
    r("storageErrorText", fn.storageErrorText);
    r("storageCommand", fn.storageCommand);
}

// A tag as {"tag": 1018, "string": "7701234567"}: the member name gives the value's type.
FnTag readTag(const QJsonValue& json) {
    const Reader r = readerOf(json, "tags");
    FnTag tag;
    r("tag", tag.tag);
    // The first value member found wins, in the order int, double, bool, string, dateTime, bytes:
    // {"tag": 1008, "int": 2, "string": "x"} gives the int 2. A tag with none of them throws.
    if (r.object.contains(QLatin1String("int"))) {
        int v = 0;
        r("int", v);
        tag.value = Value::ofInt(v);
    } else if (r.object.contains(QLatin1String("double"))) {
        double v = 0;
        r("double", v);
        tag.value = Value::ofDouble(v);
    } else if (r.object.contains(QLatin1String("bool"))) {
        bool v = false;
        r("bool", v);
        tag.value = Value::ofBool(v);
    } else if (r.object.contains(QLatin1String("string"))) {
        QString v;
        r("string", v);
        tag.value = Value::ofString(v);
    } else if (r.object.contains(QLatin1String("dateTime"))) {
        DateTime v;
        r("dateTime", v);
        tag.value = Value::ofDateTime(v);
    } else if (r.object.contains(QLatin1String("bytes"))) {
        QByteArray v;
        r("bytes", v);
        tag.value = Value::ofBytes(v);
    } else {
        throw BadMember(QStringLiteral("tags"));
    }
    return tag;
}

std::vector<FnTag> readTags(const QJsonArray& array) {
    std::vector<FnTag> tags;
    for (const QJsonValue& json : array)
        tags.push_back(readTag(json));
    return tags;
}

FnDocument readDocument(const QJsonValue& json) {
    const Reader r = readerOf(json, "documents");
    FnDocument d;
    r("number", d.number);
    r("type", d.type);
    r("dateTime", d.dateTime);
    r("fiscalSign", d.fiscalSign);
    r("shiftNumber", d.shiftNumber);
    r("receiptType", d.receiptType);
    r("ofdReceipt", d.ofdReceipt);
    r("ofdDateTime", d.ofdDateTime);
    r("ofdSign", d.ofdSign);
    // A list left out gives no tags.
    d.tags = readTags(r.array("tags"));
    return d;
}

PrintedLine readLine(const QJsonValue& json) {
    const Reader r = readerOf(json, "lastDocument");
    PrintedLine l;
    r("text", l.text);
    r("font", l.font);
    r("doubleWidth", l.doubleWidth);
    r("doubleHeight", l.doubleHeight);
    r("brightness", l.brightness);
    r("lineSpacing", l.lineSpacing);
    return l;
}

void readPower(const QJsonValue& json, PowerSource& p) {
    // Members left out keep what `p` held: the stored source in writeState, defaults in
    // readState's check.
    const Reader r = readerOf(json, "power");
    r("onBattery", p.onBattery);
    r("charging", p.charging);
    r("canPrint", p.canPrint);
    r("voltage", p.voltage);
    r("charge", p.charge);
}

void readEthernet(const Reader& r, EthernetConfig& e) {
    r("dhcp", e.dhcp);
    r("address", e.address);
    r("mask", e.mask);
    r("gateway", e.gateway);
    r("port", e.port);
    r("dns", e.dns);
    r("staticDns", e.staticDns);
    r("settingsTime", e.settingsTime);
    r("mac", e.mac);
}

// "kind/first/second" with the keys left out when they are none.
bool splitCounterKey(const QString& key, QString& kind, int& first, int& second) {
    const QStringList parts = key.split(QLatin1Char('/'));
    // QString::split gives one empty part for empty text, which the parts[0] test rejects; more
    // than three parts fail.
    if (parts.isEmpty() || parts.size() > 3 || parts[0].isEmpty())
        return false;
    kind = parts[0];
    int keys[2] = {counter::NoKey, counter::NoKey};
    for (int i = 1; i < parts.size(); ++i) {
        bool ok = false;
        // Each key must be a non-negative int: "paymentSum/1/0" gives paymentSum, 1, 0;
        // "paymentSum//0" and "paymentSum/-1" fail, and keys left out stay counter::NoKey.
        keys[i - 1] = parts[i].toInt(&ok);
        if (!ok || keys[i - 1] < 0)
            return false;
    }
    first = keys[0];
    second = keys[1];
    return true;
}

QString numberText(double value) {
    // The shortest text that reads back as the same double, so 0.1 shows as 0.1 in the error.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A counter as the file has it: a known kind, a sum within the register's maximum (rubles) or a
// count that is a whole number an int holds.
ImportedCounter readCounter(const QString& key, const QJsonValue& json) {
    ImportedCounter imported;
    // A malformed key and an unknown kind both throw with the same reason, before the value is
    // looked at.
    if (!splitCounterKey(key, imported.kind, imported.first, imported.second) ||
        !counter::isKnown(imported.kind))
        throw BadMember(key, QStringLiteral("неизвестный счетчик"));
    // A member that is no number reads as NaN; the isDouble test rejects it either way.
    const double value = json.toDouble(std::nan(""));
    if (!json.isDouble() || !std::isfinite(value))
        throw BadMember(key, QStringLiteral("счетчик должен быть числом"));
    if (counter::isSum(imported.kind)) {
        if (std::fabs(value) > MaxSum)
            throw BadMember(
                key, QStringLiteral("сумма %1 вне допустимых пределов").arg(numberText(value)));
        // Sums arrive in rubles, bounded by MaxSum in either sign, and are stored in kopecks
        // through kopecks().
        imported.value = kopecks(value);
    } else {
        // Counts must be whole and from 0 to INT_MAX: 2.5, -1 and 3e9 fail.
        if (value != std::floor(value) || value < 0 || value > std::numeric_limits<int>::max())
            throw BadMember(key, QStringLiteral("количество %1 должно быть целым от 0 до %2")
                                     .arg(numberText(value))
                                     .arg(std::numeric_limits<int>::max()));
        imported.value = static_cast<qint64>(value);
    }
    return imported;
}

// Starts from the factory state, as the state file did for members it left out.
ImportedState readState(const QJsonObject& registerObject) {
    ImportedState state;
    const Reader r{registerObject};
    // A "details" member left out reads as an empty object, leaving every detail at its default.
    const Reader details{r.object_("details")};
    readDevice(r, details, state.device);

    const Reader fn{details.object_("fn")};
    readStorage(fn, state.fn);
    state.registration = readTags(fn.array("registration"));
    for (const QJsonValue& json : fn.array("documents"))
        state.documents.push_back(readDocument(json));
    // Documents are added in number order whatever the file's order; the sort is stable, so equal
    // numbers keep the file's order.
    std::stable_sort(state.documents.begin(), state.documents.end(),
                     [](const FnDocument& a, const FnDocument& b) { return a.number < b.number; });

    const QJsonObject counters = details.object_("counters");
    for (auto it = counters.begin(); it != counters.end(); ++it)
        state.counters.push_back(readCounter(it.key(), it.value()));
    for (const QJsonValue& json : details.array("lastDocument"))
        state.lastDocument.push_back(readLine(json));
    for (const QJsonValue& json : details.array("pictures")) {
        const Reader p = readerOf(json, "pictures");
        StoredPicture picture;
        p("width", picture.width);
        p("height", picture.height);
        state.pictures.push_back(picture);
    }
    state.power = details.array("power");
    for (const QJsonValue& json : state.power) {
        // Each entry is read into a throwaway only to reject a wrong type before the transaction
        // starts.
        PowerSource checked;
        readPower(json, checked);
    }
    readEthernet(Reader{details.object_("ethernet")}, state.ethernet);
    return state;
}

// Over the factory state, as the state file read members it left out.
void writeState(Database& db, const ImportedState& state, const QJsonObject& details) {
    // The factory state goes in first, so anything the file left out keeps its factory value.
    writeFactoryState(db);
    saveDevice(db, state.device);
    FnArchive fn(db);
    fn.saveStorage(state.fn);
    fn.setRegistration(state.registration);
    for (const FnDocument& document : state.documents) {
        try {
            fn.add(document);
        } catch (const DeviceError&) {
            // A document FnArchive refuses is reported as a bad "documents" member, so it becomes
            // StateUnreadable like any other bad member.
            throw BadMember(QStringLiteral("documents"));
        }
    }
    // Counters the documents give were counted again as they were added; the others are kept.
    Counters counters(db);
    // Kinds that follow from documents were recounted by fn.add; the file's values for them are
    // dropped.
    for (const ImportedCounter& imported : state.counters)
        if (!counter::followsFromDocuments(imported.kind))
            counters.set(imported.kind, imported.first, imported.second, imported.value);
    // Replaced only when the file has the list: an empty list clears the factory content, a list
    // left out keeps it.
    if (details.contains(QStringLiteral("lastDocument")))
        setLastDocument(db, state.lastDocument);
    if (details.contains(QStringLiteral("pictures")))
        setPictures(db, state.pictures);
    // Entries beyond PowerSourceKinds are ignored; fewer entries leave the remaining sources at
    // their factory values.
    for (int kind = 0; kind < state.power.size() && kind < PowerSourceKinds; ++kind) {
        PowerSource source = powerSource(db, kind);
        readPower(state.power[kind], source);
        setPowerSource(db, kind, source);
    }
    setEthernet(db, state.ethernet);
}

[[noreturn]] void unreadable(const QString& path, const QString& reason) {
    throw DeviceError(StateUnreadable,
                      QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

bool looksLikeJsonState(const QByteArray& content) {
    // JSON, perhaps after a byte order mark and blanks; anything else that is no SQLite
    // database (a damaged header, say) is left to SQLite to call damaged.
    QByteArray text = content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content;
    text = text.trimmed();
    // A leading '[' counts as JSON too, so an array document is parsed and then rejected as no
    // state file.
    return text.startsWith('{') || text.startsWith('[');
}

QByteArray databaseFromJsonState(const QString& path, const QByteArray& content) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError)
        unreadable(path, QStringLiteral("ошибка JSON в позиции %1: %2")
                             .arg(error.offset)
                             .arg(error.errorString()));
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != FormatName)
        unreadable(path, QStringLiteral("это не файл состояния ККТ"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    const QJsonValue registerValue = root.value(QStringLiteral("register"));
    if (!version.isDouble() || !registerValue.isObject())
        unreadable(path, QStringLiteral("нет версии или данных ККТ"));
    // The version must be a whole number of at least 1: 0 and 1.5 are unreadable, while 2 throws
    // NewerState below.
    if (version.toDouble() < FormatVersion || version.toDouble() != std::floor(version.toDouble()))
        unreadable(path, QStringLiteral("неизвестная версия файла состояния"));
    if (version.toDouble() > FormatVersion)
        throw DeviceError(NewerState,
                          QStringLiteral("%1 (версия файла состояния %2, эта версия знает %3): "
                                         "откройте его более новой версией драйвера или удалите "
                                         "файл, чтобы начать с новой ККТ")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(version.toDouble())
                              .arg(FormatVersion));

    // An in-memory database: nothing reaches the disk here; the caller gets the serialized bytes.
    Database db;
    try {
        // Reading and checking end before the transaction starts, so most bad members are found
        // before anything is written.
        const ImportedState state = readState(registerValue.toObject());
        Transaction transaction(db, Transaction::Write);
        migrate(db);
        // A BadMember thrown inside the transaction, as from a refused document, leaves it
        // uncommitted, so its destructor rolls it back before the catch below runs.
        writeState(db, state, registerValue.toObject().value(QStringLiteral("details")).toObject());
        transaction.commit();
    } catch (const BadMember& bad) {
        // The member's key is quoted through quotedInput; the reason, when BadMember has one,
        // follows after a colon.
        const QString what = QStringLiteral("неверное значение «%1»").arg(quotedInput(bad.key));
        unreadable(path, bad.reason.isEmpty() ? what : what + QStringLiteral(": ") + bad.reason);
    }
    // Serialized after the committed transaction has ended.
    return db.serialize();
}

} // namespace tillo10::store
