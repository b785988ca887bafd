/*
 * Turns RegisterDetails into JSON and back, and holds small helpers over it: counter keys,
 * document and tag lookup, and the buffer of the last printed document. Each struct's members are
 * listed once in a visit function. Given a Writer, that list inserts every member into a
 * QJsonObject; given a Reader, it reads each member that is present back and checks its type.
 * Reading fills a fresh default RegisterDetails, so members a JSON leaves out keep their defaults.
 * A wrong type throws BadMember, which detailsFromJson catches; it then reports the member's key
 * and leaves its target untouched. FN tags are written with a member whose name gives their
 * value's type.
 */
#include "register_details.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace tillo10 {

namespace {

// The last printed document keeps at most this many lines, as a register's buffer does.
constexpr std::size_t MaxPrintedLines = 500;

// A member of the wrong type while reading; caught by detailsFromJson.
struct BadMember : std::runtime_error {
    // key names the member for the error text; the what() text is always the same.
    explicit BadMember(const QString& key) : std::runtime_error("bad member"), key(key) {}
    QString key;
};

// A DateTime is written in Value's text form, the same form Reader parses back through
// Value::ofString.
QString dateTimeText(const DateTime& value) {
    return Value::ofDateTime(value).toString();
}

// --- Writing ------------------------------------------------------------------------------------

struct Writer {
    // Writer refers to the object being built, and written() makes one for each struct. The
    // overload chosen by the member's type sets its encoding: a DateTime as text and a QByteArray
    // as hex.
    QJsonObject& object;
    void operator()(const char* key, int value) { object.insert(QLatin1String(key), value); }
    void operator()(const char* key, bool value) { object.insert(QLatin1String(key), value); }
    void operator()(const char* key, double value) { object.insert(QLatin1String(key), value); }
    void operator()(const char* key, const QString& value) {
        object.insert(QLatin1String(key), value);
    }
    void operator()(const char* key, const DateTime& value) {
        object.insert(QLatin1String(key), dateTimeText(value));
    }
    void operator()(const char* key, const QByteArray& value) {
        object.insert(QLatin1String(key), hexText(value));
    }
};

// --- Reading ------------------------------------------------------------------------------------

struct Reader {
    const QJsonObject& object;

    // The member `key`, or undefined when it is left out.
    QJsonValue member(const char* key) const { return object.value(QLatin1String(key)); }

    // Numbers arrive as JSON doubles, so a fraction or a value outside int's range throws: 3.0
    // gives 3, while 3.5 or 3e10 are refused. A member that is left out leaves value as it is.
    void operator()(const char* key, int& value) const {
        const QJsonValue v = member(key);
        if (v.isUndefined())
            return;
        const double d = v.toDouble();
        if (!v.isDouble() || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            throw BadMember(QLatin1String(key));
        value = static_cast<int>(d);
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
    void operator()(const char* key, QString& value) const {
        const QJsonValue v = member(key);
        if (v.isUndefined())
            return;
        if (!v.isString())
            throw BadMember(QLatin1String(key));
        value = v.toString();
    }
    // A member that is left out or an empty text keeps value as it is. A text that does not parse
    // into a valid DateTime throws. A non-string member already throws in the QString reader.
    void operator()(const char* key, DateTime& value) const {
        QString text;
        (*this)(key, text);
        if (text.isEmpty())
            return;
        const DateTime read = Value::ofString(text).toDateTime();
        if (!isValidDateTime(read))
            throw BadMember(QLatin1String(key));
        value = read;
    }
    // Unlike the other readers, a member that is left out gives an empty text here, so value
    // becomes an empty array instead of keeping its default.
    void operator()(const char* key, QByteArray& value) const {
        QString text;
        (*this)(key, text);
        value = QByteArray::fromHex(text.toLatin1());
    }
};

// --- The members, one list for writing and reading ----------------------------------------------

template <class Fn, class Visit> void visitStorage(Fn& fn, Visit&& v) {
    // The same list serves writing and reading, so a member added here is both written and read
    // under its key. A renamed key no longer reads JSON that used the old name.
    v("serialNumber", fn.serialNumber);
    v("version", fn.version);
    v("type", fn.type);
    v("phase", fn.phase);
    v("warnings", fn.warnings);
    v("ffdRegister", fn.ffdRegister);
    v("ffdStorage", fn.ffdStorage);
    v("ffdInUse", fn.ffdInUse);
    v("ffdMinimum", fn.ffdMinimum);
    v("ffdMaximum", fn.ffdMaximum);
    v("validUntil", fn.validUntil);
    v("registrationsDone", fn.registrationsDone);
    v("registrationsLeft", fn.registrationsLeft);
    v("exchangeStatus", fn.exchangeStatus);
    v("readingMessage", fn.readingMessage);
    v("networkError", fn.networkError);
    v("networkErrorText", fn.networkErrorText);
    v("ofdError", fn.ofdError);
    v("ofdErrorText", fn.ofdErrorText);
    v("storageError", fn.storageError);
    v("storageErrorText", fn.storageErrorText);
    v("storageCommand", fn.storageCommand);
}

template <class Document, class Visit> void visitDocument(Document& d, Visit&& v) {
    v("number", d.number);
    v("type", d.type);
    v("dateTime", d.dateTime);
    v("fiscalSign", d.fiscalSign);
    v("shiftNumber", d.shiftNumber);
    v("receiptType", d.receiptType);
    v("ofdReceipt", d.ofdReceipt);
    v("ofdDateTime", d.ofdDateTime);
    v("ofdSign", d.ofdSign);
}

template <class Line, class Visit> void visitLine(Line& l, Visit&& v) {
    v("text", l.text);
    v("font", l.font);
    v("doubleWidth", l.doubleWidth);
    v("doubleHeight", l.doubleHeight);
    v("brightness", l.brightness);
    v("lineSpacing", l.lineSpacing);
}

template <class Picture, class Visit> void visitPicture(Picture& p, Visit&& v) {
    v("width", p.width);
    v("height", p.height);
}

template <class Power, class Visit> void visitPower(Power& p, Visit&& v) {
    v("onBattery", p.onBattery);
    v("charging", p.charging);
    v("canPrint", p.canPrint);
    v("voltage", p.voltage);
    v("charge", p.charge);
}

template <class Ethernet, class Visit> void visitEthernet(Ethernet& e, Visit&& v) {
    v("dhcp", e.dhcp);
    v("address", e.address);
    v("mask", e.mask);
    v("gateway", e.gateway);
    v("port", e.port);
    v("dns", e.dns);
    v("staticDns", e.staticDns);
    v("settingsTime", e.settingsTime);
    v("mac", e.mac);
}

template <class Details, class Visit> void visitDetails(Details& d, Visit&& v) {
    v("printoutOpen", d.printoutOpen);
    v("shiftOpenedAt", d.shiftOpenedAt);
    v("lastOfdExchange", d.lastOfdExchange);
    v("receiptRemainder", d.receiptRemainder);
    v("receiptChange", d.receiptChange);
    v("openReceiptBytes", d.openReceiptBytes);
    v("accountBindingCode", d.accountBindingCode);
    v("printHeadTemperature", d.printHeadTemperature);
    v("selfTestFailures", d.selfTestFailures);
}

// visit is one of the member lambdas below; it walks item's members into a Writer built around the
// local object.
template <class T, class VisitFn> QJsonObject written(const T& item, VisitFn visit) {
    QJsonObject object;
    visit(item, Writer{object});
    return object;
}

// A member that is left out leaves item as it is. Anything other than an object throws with key.
template <class T, class VisitFn>
void readInto(const QJsonValue& value, const char* key, T& item, VisitFn visit) {
    if (value.isUndefined())
        return;
    if (!value.isObject())
        throw BadMember(QLatin1String(key));
    visit(item, Reader{value.toObject()});
}

// A list member: each element read into a fresh item.
template <class T, class ReadOne>
void readList(const QJsonValue& value, const char* key, std::vector<T>& list, ReadOne readOne) {
    if (value.isUndefined())
        return;
    if (!value.isArray())
        throw BadMember(QLatin1String(key));
    // Elements are read into a separate vector and assigned only once all have succeeded, so a
    // failing element leaves list unchanged. A present array replaces the whole list: an empty
    // array empties it.
    std::vector<T> read;
    for (const QJsonValue& element : value.toArray()) {
        T item;
        readOne(element, item);
        read.push_back(std::move(item));
    }
    list = std::move(read);
}

// A tag as {"tag": 1018, "string": "7701234567"}: the member name gives the value's type.
const char* const typeKeys[] = {"int", "double", "bool", "string", "dateTime", "bytes"};

QJsonObject tagToJson(const FnTag& tag) {
    QJsonObject object{{QStringLiteral("tag"), tag.tag}};
    // The position in typeKeys is the ValueType's numeric value. tagToJson indexes by type, and
    // tagFromJson casts the position back, so the keys must follow ValueType's order: Int, Double,
    // Bool, String, DateTime, ByteArray.
    const char* key = typeKeys[static_cast<int>(tag.value.type())];
    switch (tag.value.type()) {
    case ValueType::Int:
        object.insert(QLatin1String(key), tag.value.toInt());
        break;
    case ValueType::Double:
        object.insert(QLatin1String(key), tag.value.toDouble());
        break;
    case ValueType::Bool:
        object.insert(QLatin1String(key), tag.value.toBool());
        break;
    default: // texts, date-times and bytes in their text form
        object.insert(QLatin1String(key), tag.value.toString());
        break;
    }
    return object;
}

void tagFromJson(const QJsonValue& json, FnTag& tag) {
    // A non-object element throws with the key "tags", also when it sits in the registration list.
    if (!json.isObject())
        throw BadMember(QStringLiteral("tags"));
    const QJsonObject object = json.toObject();
    Reader reader{object};
    // A "tag" member that is left out keeps the tag number the item already has.
    reader("tag", tag.tag);
    int i = 0;
    // Only the first typed key found in typeKeys order is read, because the loop returns after it.
    // A tag with both "int" and "string" therefore takes the int.
    for (const char* key : typeKeys) {
        const ValueType type = static_cast<ValueType>(i++);
        if (!object.contains(QLatin1String(key)))
            continue;
        switch (type) {
        case ValueType::Int: {
            int v = 0;
            reader(key, v);
            tag.value = Value::ofInt(v);
            break;
        }
        case ValueType::Double: {
            double v = 0;
            reader(key, v);
            tag.value = Value::ofDouble(v);
            break;
        }
        case ValueType::Bool: {
            bool v = false;
            reader(key, v);
            tag.value = Value::ofBool(v);
            break;
        }
        case ValueType::String: {
            QString v;
            reader(key, v);
            tag.value = Value::ofString(v);
            break;
        }
        case ValueType::DateTime: {
            DateTime v;
            reader(key, v);
            tag.value = Value::ofDateTime(v);
            break;
        }
        case ValueType::ByteArray: {
            QByteArray v;
            reader(key, v);
            tag.value = Value::ofBytes(v);
            break;
        }
        }
        return;
    }
    // Reached only when the object holds none of the typed keys.
    throw BadMember(QStringLiteral("tags"));
}

QJsonArray tagsToJson(const std::vector<FnTag>& tags) {
    QJsonArray array;
    for (const FnTag& tag : tags)
        array.append(tagToJson(tag));
    return array;
}

template <class T, class VisitFn> QJsonArray listToJson(const std::vector<T>& list, VisitFn visit) {
    QJsonArray array;
    for (const T& item : list)
        array.append(written(item, visit));
    return array;
}

// The lambdas are generic, so one name serves a const item with a Writer and a mutable item with a
// Reader. written and readInto take them as visit.
const auto storageMembers = [](auto& item, auto&& v) { visitStorage(item, v); };
const auto documentMembers = [](auto& item, auto&& v) { visitDocument(item, v); };
const auto lineMembers = [](auto& item, auto&& v) { visitLine(item, v); };
const auto pictureMembers = [](auto& item, auto&& v) { visitPicture(item, v); };
const auto powerMembers = [](auto& item, auto&& v) { visitPower(item, v); };
const auto ethernetMembers = [](auto& item, auto&& v) { visitEthernet(item, v); };
const auto detailMembers = [](auto& item, auto&& v) { visitDetails(item, v); };

} // namespace

// A new register's details, and what detailsFromJson keeps for every member a JSON leaves out.
RegisterDetails::RegisterDetails() {
    // The register's print test, made before it left the factory.
    lastDocument = {
        {QStringLiteral("ТЕСТ ПЕЧАТИ"), 2, true, true, 0, 0},
        {QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"), 1, false, false, 0, 0},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz 0123456789"), 1, false, false, 0, 0},
        {QStringLiteral("ТЕСТ ЗАВЕРШЕН"), 1, false, true, 1, 2},
    };
    pictures = {{256, 64}}; // the factory logo
    // power has a fixed size; detailsFromJson copies no more elements from JSON than it holds.
    power[0] = {false, false, true, 24.0, 0};
    power[1] = {false, false, true, 3.05, 100};
    power[2] = {false, false, true, 7.4, 100};
}

// A negative part is left out of the key: counterKey("sum", 1, -1) gives "sum/1", and
// counterKey("sum", 2, 3) gives "sum/2/3".
QString counterKey(const char* kind, int first, int second) {
    QString key = QLatin1String(kind);
    for (int value : {first, second})
        if (value >= 0)
            key += QLatin1Char('/') + QString::number(value);
    return key;
}

// A key that is absent reads as 0.
double counter(const RegisterDetails& details, const QString& key) {
    return details.counters.value(key, 0.0);
}

// Returns the first document with that number. The pointer points into fn.documents and lasts only
// while that vector is unchanged.
const FnDocument* findDocument(const FiscalStorage& fn, int number) {
    const auto it = std::find_if(fn.documents.begin(), fn.documents.end(),
                                 [number](const FnDocument& d) { return d.number == number; });
    return it == fn.documents.end() ? nullptr : &*it;
}

const Value* findTag(const std::vector<FnTag>& tags, int tag) {
    const auto it =
        std::find_if(tags.begin(), tags.end(), [tag](const FnTag& t) { return t.tag == tag; });
    return it == tags.end() ? nullptr : &it->value;
}

// Each tag counts 4 bytes on top of its value's bytes: two tags with 5-byte and 12-byte values
// give 4 + 5 + 4 + 12 = 25.
int tlvSize(const std::vector<FnTag>& tags) {
    int size = 0;
    for (const FnTag& tag : tags)
        size += 4 + tag.value.toBytes().size();
    return size;
}

// The first line after finishPrintout clears the previous document and opens a new one. While a
// printout is open, lines pile up; past MaxPrintedLines the oldest is dropped, so the buffer holds
// the last 500 lines.
void addPrintedLine(RegisterDetails& details, const PrintedLine& line) {
    if (!details.printoutOpen)
        details.lastDocument.clear();
    details.printoutOpen = true;
    details.lastDocument.push_back(line);
    if (details.lastDocument.size() > MaxPrintedLines)
        details.lastDocument.erase(details.lastDocument.begin());
}

void finishPrintout(RegisterDetails& details) {
    details.printoutOpen = false;
}

// The FN, its documents and their tags, the counters, the lists and the ethernet settings are
// nested under their own keys. The counters become one object keyed by counter key.
QJsonObject detailsToJson(const RegisterDetails& details) {
    QJsonObject object = written(details, detailMembers);

    QJsonObject fn = written(details.fn, storageMembers);
    fn.insert(QStringLiteral("registration"), tagsToJson(details.fn.registration));
    QJsonArray documents;
    for (const FnDocument& document : details.fn.documents) {
        QJsonObject d = written(document, documentMembers);
        d.insert(QStringLiteral("tags"), tagsToJson(document.tags));
        documents.append(d);
    }
    fn.insert(QStringLiteral("documents"), documents);
    object.insert(QStringLiteral("fn"), fn);

    QJsonObject counters;
    for (auto it = details.counters.begin(); it != details.counters.end(); ++it)
        counters.insert(it.key(), it.value());
    object.insert(QStringLiteral("counters"), counters);
    object.insert(QStringLiteral("lastDocument"), listToJson(details.lastDocument, lineMembers));
    object.insert(QStringLiteral("pictures"), listToJson(details.pictures, pictureMembers));
    QJsonArray power;
    for (const PowerSource& source : details.power)
        power.append(written(source, powerMembers));
    object.insert(QStringLiteral("power"), power);
    object.insert(QStringLiteral("ethernet"), written(details.ethernet, ethernetMembers));
    return object;
}

// Returns false and sets error to the bad member's key, leaving details untouched, when any member
// has the wrong type.
bool detailsFromJson(const QJsonValue& value, RegisterDetails& details, QString& error) {
    RegisterDetails read;
    try {
        // A value that is left out reads as an empty object, so details gets a fresh default
        // RegisterDetails and the call returns true.
        if (!value.isUndefined() && !value.isObject())
            throw BadMember(QStringLiteral("details"));
        const QJsonObject object = value.toObject();
        detailMembers(read, Reader{object});

        const QJsonValue fnValue = object.value(QStringLiteral("fn"));
        readInto(fnValue, "fn", read.fn, storageMembers);
        // A non-object fn has already thrown in readInto. A missing one gives an empty object, so
        // registration and documents keep their defaults.
        const QJsonObject fn = fnValue.toObject();
        readList(fn.value(QStringLiteral("registration")), "registration", read.fn.registration,
                 tagFromJson);
        readList(fn.value(QStringLiteral("documents")), "documents", read.fn.documents,
                 [](const QJsonValue& json, FnDocument& document) {
                     readInto(json, "documents", document, documentMembers);
                     readList(json.toObject().value(QStringLiteral("tags")), "tags", document.tags,
                              tagFromJson);
                 });

        const QJsonValue counters = object.value(QStringLiteral("counters"));
        if (!counters.isUndefined() && !counters.isObject())
            throw BadMember(QStringLiteral("counters"));
        const QJsonObject counterObject = counters.toObject();
        // Every counter must be a number; its key is taken as it stands, with no check of its
        // form.
        for (auto it = counterObject.begin(); it != counterObject.end(); ++it) {
            if (!it.value().isDouble())
                throw BadMember(it.key());
            read.counters.insert(it.key(), it.value().toDouble());
        }

        readList(object.value(QStringLiteral("lastDocument")), "lastDocument", read.lastDocument,
                 [](const QJsonValue& json, PrintedLine& line) {
                     readInto(json, "lastDocument", line, lineMembers);
                 });
        readList(object.value(QStringLiteral("pictures")), "pictures", read.pictures,
                 [](const QJsonValue& json, StoredPicture& picture) {
                     readInto(json, "pictures", picture, pictureMembers);
                 });
        // The power array goes through a vector seeded with its defaults. readList replaces the
        // vector with the JSON elements, each starting from a default-constructed PowerSource
        // rather than the factory values. Only as many elements as read.power holds are copied
        // back: extra elements are dropped, and a shorter list leaves the remaining sources at
        // their factory values.
        std::vector<PowerSource> power(std::begin(read.power), std::end(read.power));
        readList(object.value(QStringLiteral("power")), "power", power,
                 [](const QJsonValue& json, PowerSource& source) {
                     readInto(json, "power", source, powerMembers);
                 });
        for (std::size_t i = 0; i < power.size() && i < std::size(read.power); ++i)
            read.power[i] = power[i];
        readInto(object.value(QStringLiteral("ethernet")), "ethernet", read.ethernet,
                 ethernetMembers);
    } catch (const BadMember& bad) {
        error = QStringLiteral("неверное значение «%1»").arg(bad.key);
        return false;
    }
    // details is replaced only after every member has been read without error.
    details = std::move(read);
    return true;
}

} // namespace tillo10
