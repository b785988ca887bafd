// The FN's life on the register, through the C interface and its JSON tasks: registration from
// the factory state, re-registration with its reasons, archive closing and FN replacement, what
// each refuses (code and text), the report each leaves in the FN attribute by attribute in the
// sizes of their types, the registration data read back in the task's shape, attributes written
// into the FN, a failure inside each of these calls leaving the register as it was, and all of it
// seen again by a new handle and by another process.
#include "register_calls.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace driverCalls;
namespace emu = tillo10::emulator;

namespace {

// The same parameter number carries a JSON task into `process_json` and carries the register's
// answer back out, as `jsonCall` and `answered` both use it.
constexpr int JsonTask = 65645;

// A member of a task by its path ("device.autoMode") and the value it is given; an undefined
// value removes it.
struct Change {
    // A dot-separated path: `task` splits it on '.', so "ofd.port" reaches the `port` member
    // inside `ofd`.
    QString path;
    QJsonValue value;
};
using Changes = QList<Change>;

// Returns a modified copy, because `object` is taken by value. The recursion walks `path` one name
// at a time and rebuilds each level on the way out. A missing member, or one that is not an
// object, is read as an empty object, so the levels are created as needed. For example, removing
// "a.b" when there is no "a" still inserts `"a": {}`. `path` must not be empty, since `first()` is
// called on it unchecked.
QJsonObject changed(QJsonObject object, const QStringList& path, const QJsonValue& value) {
    const QString name = path.first();
    if (path.size() == 1) {
        if (value.isUndefined())
            object.remove(name);
        else
            object.insert(name, value);
    } else {
        // The child object has to be inserted again, because `toObject()` returned a copy and
        // changing it does not change `object`.
        object.insert(name, changed(object.value(name).toObject(), path.mid(1), value));
    }
    return object;
}

// A whole task as tillo_t sends it, for the example register's user (its taxpayer and
// registration numbers), on FFD 1.1.
QJsonObject task(const QString& type, const Changes& changes = {}) {
    // The defaults describe a valid FFD 1.1 registration. The refusal rows break one member at a
    // time, so each error can be traced to the single change that caused it.
    QJsonObject t{{"type", type},
                  {"reason", "ofdChange"},
                  {"changeInfoReasons", QJsonArray{1, 7}},
                  {"organization", QJsonObject{{"name", "ООО «Вектор»"},
                                               {"vatin", "7725123450"},
                                               {"email", "kassa@vektor.ru"},
                                               {"address", "г. Тверь, ул. Советская, д. 5"},
                                               {"taxationTypes", QJsonArray{"osn", "usnIncome"}},
                                               {"agents", QJsonArray{"payingAgent", "attorney"}}}},
                  {"device", QJsonObject{{"paymentsAddress", "Магазин «Вектор»"},
                                         {"defaultTaxationType", "usnIncome"},
                                         {"autoMode", false},
                                         {"bso", false},
                                         {"encryption", true},
                                         {"excise", true},
                                         {"gambling", false},
                                         {"internet", false},
                                         {"lottery", false},
                                         {"service", true},
                                         {"machineInstallation", false},
                                         {"offlineMode", false},
                                         {"machineNumber", ""},
                                         {"fnsUrl", "www.nalog.gov.ru"},
                                         {"registrationNumber", "0000000001012345"},
                                         {"ffdVersion", "1.1"},
                                         {"ofdChannel", "gsm"}}},
                  {"ofd", QJsonObject{{"name", "ООО «Ярус»"},
                                      {"vatin", "7704358518"},
                                      {"dns", "8.8.8.8"},
                                      {"host", "k-server.1-ofd.ru"},
                                      {"port", 7777}}}};
    // Changes are applied in list order, so a later change to the same path wins. A change can
    // also replace a whole object with a scalar, as the "an object given as text" row does with
    // `ofd`.
    for (const Change& change : changes)
        t = changed(t, change.path.split(QLatin1Char('.')), change.value);
    return t;
}

// Sends the text exactly as given, so malformed JSON such as `{"type": ` reaches the register's
// parser unchanged.
Call jsonCall(const QString& text) {
    return {QStringLiteral("process_json"), {{JsonTask, text}}};
}
// `QJsonDocument::toJson` writes the indented form. The register must therefore parse whitespace
// between tokens.
Call jsonCall(const QJsonObject& task) {
    return jsonCall(QString::fromUtf8(QJsonDocument(task).toJson()));
}
Call registration(const Changes& changes = {}) {
    return jsonCall(task(QStringLiteral("registration"), changes));
}
Call reregistration(const Changes& changes = {}) {
    return jsonCall(task(QStringLiteral("changeRegistrationParameters"), changes));
}
Call fnChange(const Changes& changes = {}) {
    return jsonCall(task(QStringLiteral("fnChange"), changes));
}
// Archive closing and the registration-info query send nothing but their `type`. None of the
// organization, device or OFD data goes with them.
Call closeArchive() {
    return jsonCall(QJsonObject{{"type", "closeArchive"}});
}
Call registrationInfo() {
    return jsonCall(QJsonObject{{"type", "getRegistrationInfo"}});
}
// The tag/value pairs go to `fn_write_attributes` exactly as listed. An empty list is a valid
// call, and `writtenAttributesAreKept` expects it to succeed.
Call writeAttributes(QList<Arg> attributes) {
    return {QStringLiteral("fn_write_attributes"), attributes};
}
// Logs in a cashier whose name (1021) and taxpayer number (1203) match `registeredCashier`.
// Reports made after this call carry these records instead of `administrator`.
Call cashierLogin() {
    return simple("operator_login", {{1021, QStringLiteral("Петрова А. В.")},
                                     {1203, QStringLiteral("500100732259")}});
}

// The register's answer to a JSON task, or its failure.
QString answered(libtillo_handle h, const Call& call) {
    // A negative result from `run` means refusal. In that case the error text is returned in place
    // of the answer, so a snapshot taken before registration records the "[12]" refusal as its
    // registration data.
    return run(h, call) < 0 ? failure(h) : paramString(h, JsonTask);
}
QJsonObject answerObject(libtillo_handle h, const Call& call) {
    // A failure text is not JSON. `QJsonDocument::fromJson` then gives a null document, whose
    // `object()` is empty, so a refused task produces `{}` here.
    return QJsonDocument::fromJson(answered(h, call).toUtf8()).object();
}

// --- Expected records of a document: "tag=hex bytes" -------------------------------------------

QString textRecord(int tag, const QString& text) {
    // The text is encoded as UTF-8 and written as uppercase hex with a space between bytes. For
    // example, "77" becomes "37 37", and each Cyrillic letter takes two bytes. Empty text gives a
    // record such as "1036=" with nothing after the '='.
    return QStringLiteral("%1=%2").arg(tag).arg(
        QString::fromLatin1(text.toUtf8().toHex(' ').toUpper()));
}
QString byteRecord(int tag, int value) {
    // Writes the value as at least two hex digits and then uppercases the whole record; the tag
    // digits are unaffected. For example, `byteRecord(1057, 20)` gives "1057=14".
    return QStringLiteral("%1=%2").arg(tag).arg(value, 2, 16, QLatin1Char('0')).toUpper();
}
QString numberRecord(int tag, quint32 value) {
    // The bytes are little-endian. For example, `numberRecord(1040, 4)` gives "1040=04 00 00 00",
    // and 0x80000000 gives "00 00 00 80".
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return QStringLiteral("%1=%2").arg(tag).arg(QString::fromLatin1(bytes.toHex(' ').toUpper()));
}

// The document's records with its date (1012) and fiscal sign (1077) checked against what the FN
// query of the document answers, and written as their sizes.
QStringList checkedRecords(libtillo_handle h, int number) {
    // The date (1012) and sign (1077) change from run to run. This function replaces them with
    // their byte counts, so expected lists can be fixed. When a value disagrees with the FN query,
    // the decoded value is appended after ": " and shows up in the failed comparison.
    QStringList records = documentRecords(h, number);
    const QString dateTime = fnQueried(h, 13, 65590, {{65598, number}});
    // The sign is read from the parameter that the document query on the previous line left
    // behind. That query must therefore run first.
    const QString sign = paramString(h, 65626);
    for (QString& record : records) {
        // `section(…, 1)` with no end index keeps everything after the first '='.
        // `QByteArray::fromHex` skips the spaces between the hex pairs.
        const QString tag = record.section(QLatin1Char('='), 0, 0);
        const QByteArray bytes =
            QByteArray::fromHex(record.section(QLatin1Char('='), 1).toLatin1());
        if (tag == QLatin1String("1012")) {
            // Reads up to the first four bytes as a little-endian count of seconds. For example,
            // bytes 10 20 30 40 give 0x40302010. An empty value skips the loop and leaves 0.
            quint32 seconds = 0;
            for (int i = qMin(3, bytes.size() - 1); i >= 0; --i)
                seconds = (seconds << 8) | static_cast<unsigned char>(bytes.at(i));
            // The date is formatted in UTC and in the same "yyyy-MM-dd HH:mm:ss" form that the FN
            // query answers in, so equal moments compare equal as text.
            const QString written = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)
                                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            record = QStringLiteral("1012=<%1 bytes%2>")
                         .arg(bytes.size())
                         .arg(written == dateTime ? QString() : QStringLiteral(": ") + written);
        } else if (tag == QLatin1String("1077")) {
            // Bytes 2 to 5 are read big-endian and written as ten decimal digits padded with
            // zeros. For example, a tail of 00 00 00 2A gives "0000000042". Eight hex digits
            // always fit the `uint` that `toUInt` returns.
            const QString written = QStringLiteral("%1").arg(
                bytes.mid(2, 4).toHex().toUInt(nullptr, 16), 10, 10, QLatin1Char('0'));
            record = QStringLiteral("1077=<%1 bytes%2>")
                         .arg(bytes.size())
                         .arg(written == sign ? QString() : QStringLiteral(": ") + written);
        }
    }
    return records;
}

// `ExampleFn` is the FN the register starts with. `NextFn` is the serial that the first FN
// replacement gives, as `lifeOfTheFn` and `nextFnSerialNumber` expect.
const QString ExampleFn = QStringLiteral("9999078900004312");
const QString NextFn = QStringLiteral("9999078900004313");

// Every document of the FN operations starts with this head.
QStringList reportHead(const QString& fn, int number) {
    // The head is built from the task's organization and device data. Its 1040 record is the
    // document number in four bytes. Its 1012 record is already in the reduced form that
    // `checkedRecords` produces.
    return {textRecord(1048, "ООО «Вектор»"),
            textRecord(1018, "7725123450"),
            textRecord(1009, "г. Тверь, ул. Советская, д. 5"),
            textRecord(1187, "Магазин «Вектор»"),
            textRecord(1037, "0000000001012345"),
            textRecord(1041, fn),
            numberRecord(1040, number),
            QStringLiteral("1012=<4 bytes>")};
}

// The registration's own attributes in the reports, for the task above; `ffd` is the code of the
// register's FFD version, which is the version in use.
QStringList registrationRecords(int ffd) {
    // The records follow the task's defaults in the order the reports write them. Each device flag
    // is one byte, 0 or 1. The machine number is empty, so its record is "1036=". 1057 is 4|16 =
    // 20, the same "20" the register's parameter 1057 reads back after this task. The FFD code 3
    // is used for FFD 1.1 and 2 for FFD 1.05, as the report rows pass them.
    return {textRecord(1013, "0010650000001"),
            byteRecord(1062, 3),
            byteRecord(1057, 4 | 16),
            byteRecord(1002, 0),
            byteRecord(1221, 0),
            byteRecord(1110, 0),
            byteRecord(1056, 1),
            byteRecord(1001, 0),
            textRecord(1036, ""),
            byteRecord(1108, 0),
            byteRecord(1207, 1),
            byteRecord(1109, 1),
            byteRecord(1193, 0),
            byteRecord(1126, 0),
            textRecord(1046, "ООО «Ярус»"),
            textRecord(1017, "7704358518"),
            textRecord(1060, "www.nalog.gov.ru"),
            textRecord(1117, "kassa@vektor.ru"),
            textRecord(1188, "5.8.18"),
            byteRecord(1189, ffd),
            byteRecord(1209, ffd)};
}

// These are the records that `cashierLogin` leaves in reports. When no cashier has logged in,
// reports carry the single `administrator` record instead.
const QStringList registeredCashier{textRecord(1021, "Петрова А. В."),
                                    textRecord(1203, "500100732259")};
const QStringList administrator{textRecord(1021, "СИС. АДМИНИСТРАТОР")};
// Only the sign's size is fixed here. `checkedRecords` compares its value separately.
const QString sign = QStringLiteral("1077=<6 bytes>");

// What the register shows of its FN's life.
QStringList lifeSnapshot(libtillo_handle h) {
    // Each entry is the answer text of one query, in a fixed order, so two snapshots can be
    // compared as whole lists. Because the registration-info answer may be a failure text, a
    // refused call is also caught if it changes which refusal the register gives.
    QStringList s;
    s << queried(h, 0, 65591) << paramString(h, 65662);    // fiscalized, FN fiscalized
    s << fnQueried(h, 2, 65559) << paramString(h, 65648);  // FN serial number, phase
    s << fnQueried(h, 5, 65598);                           // last document
    s << fnQueried(h, 3, 65598) << paramString(h, 65638);  // last registration, their count
    s << fnQueried(h, 8, 65637) << fnQueried(h, 7, 65627); // registrations left, FFD
    s << fnQueried(h, 0, 65624, {{65623, 1008}});          // an attribute written apart
    s << answered(h, registrationInfo());
    return s;
}

} // namespace

Q_DECLARE_METATYPE(Changes)

class TestFnLife : public QObject {
    Q_OBJECT

private slots:
    void lifeOfTheFn();
    void refusals_data();
    void refusals();
    void reportsCarryEveryAttribute_data();
    void reportsCarryEveryAttribute();
    void registrationDataReadBackInTheTasksShape();
    void offlineRegistrationNeedsNoOfd();
    void writtenAttributesAreKept();
    void reregistrationsRunOut();
    void nextFnSerialNumber_data();
    void nextFnSerialNumber();

    // Each `_data` slot fills rows for the slot of the same name, which reads the columns through
    // `QFETCH`.
    void failureInsideACallLeavesTheRegisterAsItWas_data();
    void failureInsideACallLeavesTheRegisterAsItWas();
    void lifeSurvivesARestart();
};

// From the factory to a second FN, as the status queries tell it at every step.
void TestFnLife::lifeOfTheFn() {
    // `expected` lists the seven answers in the same order as `seen` below.
    struct Step {
        const char* what;
        Calls calls;
        QStringList expected; // fiscalized, FN fiscalized, FN, phase, last document, last
                              // registration document, registrations done
    };
    // Document numbers count every FN document. Registration is 1. The sale adds the shift opening
    // (2), the receipt (3) and the report closing the shift (4). Re-registration is 5, and is also
    // the last registration, with 2 registrations done. Archive closing is 6, sets phase 7 and
    // clears "FN fiscalized". `fnChange` starts the new FN at document 1, with 1 registration.
    const QList<Step> steps = {
        {"from the factory", {}, {"false", "false", ExampleFn, "1", "0", "0", "0"}},
        {"registered", {registration()}, {"true", "true", ExampleFn, "3", "1", "1", "1"}},
        {"a sale",
         {openShift(), openReceipt(), chips(), payment(0, 20), closeReceipt(), report(0)},
         {"true", "true", ExampleFn, "3", "4", "1", "1"}},
        {"re-registered", {reregistration()}, {"true", "true", ExampleFn, "3", "5", "5", "2"}},
        {"archive closed", {closeArchive()}, {"true", "false", ExampleFn, "7", "6", "5", "2"}},
        {"FN replaced: documents counted anew",
         {fnChange()},
         {"true", "true", NextFn, "3", "1", "1", "1"}},
        {"selling on the new FN", {openShift()}, {"true", "true", NextFn, "3", "2", "1", "1"}},
    };
    Driver d;
    // The factory state is set before `open`. Without it, the handle opens a register that is
    // already registered, as the "registering twice" refusal shows.
    setFactoryNew(d);
    d.open();
    for (const Step& step : steps) {
        QVERIFY2(runAll(d.handle, step.calls), step.what);
        const libtillo_handle h = d.handle;
        // The first two entries say whether the register and its FN are fiscalized. The others are
        // the FN serial number, the phase, the last document, the last registration document and
        // the count of registrations done.
        const QStringList seen{queried(h, 0, 65591),   paramString(h, 65662),
                               fnQueried(h, 2, 65559), paramString(h, 65648),
                               fnQueried(h, 5, 65598), fnQueried(h, 3, 65598),
                               paramString(h, 65638)};
        QVERIFY2(seen == step.expected, qPrintable(QStringLiteral("%1: %2")
                                                       .arg(QLatin1String(step.what))
                                                       .arg(seen.join(QLatin1Char(' ')))));
    }
    // The first shift of the new FN is shift 1; the closed archive's documents stay where they
    // were, not in the new FN.
    QCOMPARE(queried(d.handle, 0, 65599), QStringLiteral("1"));
    // Document 6 was the archive closing on the old FN. The new FN holds only documents 1 and 2,
    // so querying document 6 is refused with code 7.
    QCOMPARE(fnQueried(d.handle, 13, 65697, {{65598, 6}}),
             QStringLiteral("[7] Некорректное значение параметра: документ 6 отсутствует в ФН"));
}

// `factoryNew` false means the row starts from the default state, which is already registered.
// `before` runs first and must succeed. `refused` is the call that must fail with exactly `error`.
void TestFnLife::refusals_data() {
    QTest::addColumn<bool>("factoryNew");
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("refused");
    QTest::addColumn<QString>("error");

    const QString invalid = QStringLiteral("[7] Некорректное значение параметра: ");
    const QString missing = QStringLiteral("[6] Не задан обязательный параметр: ");
    // Rows given `closed` run archive closing first, so their refused call meets a closed archive.
    const Calls closed{closeArchive()};

    // The task itself.
    QTest::newRow("no JSON") << false << Calls() << jsonCall(QStringLiteral("{\"type\": "))
                             << invalid +
                                    "задание JSON: ошибка JSON в позиции 9: unterminated object";
    QTest::newRow("no object") << false << Calls() << jsonCall(QStringLiteral("[1, 2]"))
                               << invalid + "задание JSON: задание должно быть JSON-объектом";
    QTest::newRow("no type") << false << Calls() << jsonCall(QJsonObject{{"kind", "x"}})
                             << missing + "задание JSON: «type»";
    QTest::newRow("a type that is no text")
        << false << Calls() << jsonCall(QJsonObject{{"type", 1}})
        << invalid + "задание JSON: «type» должен быть строкой";
    QTest::newRow("a type the register does not know")
        << false << Calls() << jsonCall(QJsonObject{{"type", "launchRocket"}})
        << "[5] Не поддерживается в данной версии эмулятора ККТ: задание JSON «launchRocket»";
    QTest::newRow("a flag given as text")
        << true << Calls() << registration({{"device.autoMode", "true"}})
        << invalid + "задание JSON: «device.autoMode» должен быть логическим значением";
    QTest::newRow("an object given as text")
        << true << Calls() << registration({{"ofd", "ООО «Ярус»"}})
        << invalid + "задание JSON: «ofd» должен быть объектом";
    // A port has to fit in 0 to 65535. The message names both the member and the value given.
    QTest::newRow("a port beyond 65535")
        << true << Calls() << registration({{"ofd.port", 70000}})
        << invalid + "задание JSON: «ofd.port» = 70000: нужно от 0 до 65535";
    QTest::newRow("an unknown taxation system")
        << true << Calls() << registration({{"organization.taxationTypes", QJsonArray{"osno"}}})
        << invalid + "задание JSON: «organization.taxationTypes»: система налогообложения «osno» "
                     "неизвестна";
    QTest::newRow("an FFD version the register does not know")
        << true << Calls() << registration({{"device.ffdVersion", "1.2"}})
        << invalid + "задание JSON: «device.ffdVersion»: версия ФФД «1.2» неизвестна";
    QTest::newRow("no FFD version")
        << true << Calls() << registration({{"device.ffdVersion", QJsonValue::Undefined}})
        << missing + "задание JSON: «device.ffdVersion»";

    // Registration.
    QTest::newRow("registering twice")
        << false << Calls() << registration() << "[31] ККТ уже зарегистрирована";
    // An empty list of taxation systems counts as missing, not invalid, and the message names the
    // attribute 1062.
    QTest::newRow("no taxation system")
        << true << Calls() << registration({{"organization.taxationTypes", QJsonArray()}})
        << missing + "система налогообложения (1062)";
    QTest::newRow("a taxpayer number whose check digit fails")
        << true << Calls() << registration({{"organization.vatin", "7725123451"}})
        << invalid + "ИНН пользователя «7725123451» неверен: нужны 10 или 12 цифр с верными "
                     "контрольными цифрами";
    QTest::newRow("a taxpayer number of 11 digits")
        << true << Calls() << registration({{"organization.vatin", "77251234500"}})
        << invalid + "ИНН пользователя «77251234500» неверен: нужны 10 или 12 цифр с верными "
                     "контрольными цифрами";
    QTest::newRow("a person's taxpayer number whose last digit fails")
        << true << Calls() << registration({{"organization.vatin", "500100732258"}})
        << invalid + "ИНН пользователя «500100732258» неверен: нужны 10 или 12 цифр с верными "
                     "контрольными цифрами";
    QTest::newRow("an OFD taxpayer number whose check digit fails")
        << true << Calls() << registration({{"ofd.vatin", "7704358519"}})
        << invalid + "ИНН ОФД «7704358519» неверен: нужны 10 или 12 цифр с верными контрольными "
                     "цифрами";
    QTest::newRow("a user name of blanks")
        << true << Calls() << registration({{"organization.name", "  "}})
        << missing + "наименование пользователя (1048)";
    QTest::newRow("no address") << true << Calls()
                                << registration({{"organization.address", QJsonValue::Undefined}})
                                << missing + "адрес расчетов (1009)";
    QTest::newRow("no registration number")
        << true << Calls() << registration({{"device.registrationNumber", ""}})
        << missing + "регистрационный номер ККТ (1037)";
    QTest::newRow("a registration number of letters")
        << true << Calls() << registration({{"device.registrationNumber", "РН-1"}})
        << invalid + "регистрационный номер ККТ «РН-1» должен состоять из 1-20 цифр";
    QTest::newRow("automatic mode without the machine number")
        << true << Calls() << registration({{"device.autoMode", true}})
        << missing + "номер автомата в автоматическом режиме (1036)";
    QTest::newRow("no OFD outside the offline mode")
        << true << Calls() << registration({{"ofd.name", ""}})
        << missing + "наименование ОФД (1046)";
    QTest::newRow("encryption in the offline mode")
        << true << Calls() << registration({{"device.offlineMode", true}})
        << invalid + "шифрование невозможно в автономном режиме";
    // "patent" is not among the task's registered systems (osn, usnIncome). The message gives its
    // code, 32, instead of its name.
    QTest::newRow("a default taxation system not registered")
        << true << Calls() << registration({{"device.defaultTaxationType", "patent"}})
        << invalid + "система налогообложения по умолчанию 32 не из систем налогообложения "
                     "регистрации";
    // Addresses are limited to 256 characters. The message quotes only the first 64, followed by
    // an ellipsis and the full length, here 257.
    QTest::newRow("an address too long")
        << true << Calls() << registration({{"organization.address", QString(257, 'a')}})
        << invalid + "адрес расчетов длиннее 256 символов: «" + QString(64, 'a') +
               "… (257 символов)»";
    QTest::newRow("registration data of an unregistered register")
        << true << Calls() << registrationInfo() << "[12] ККТ не зарегистрирована";

    // Re-registration.
    QTest::newRow("re-registering an unregistered register")
        << true << Calls() << reregistration() << "[12] ККТ не зарегистрирована";
    QTest::newRow("re-registration while a shift is open")
        << false << Calls{openShift()} << reregistration()
        << "[32] Открыта смена - операция невозможна";
    QTest::newRow("re-registration while a receipt is open")
        << false << Calls{openReceipt()} << reregistration()
        << "[18] Открыт чек - операция невозможна";
    // The taxpayer number and the registration number may change only together with the FN. A
    // plain re-registration that changes either one is refused, and the message shows both the old
    // and the new value.
    QTest::newRow("a new taxpayer number without a new FN")
        << false << Calls() << reregistration({{"organization.vatin", "7707083893"}})
        << invalid + "ИНН пользователя 7725123450 меняется на 7707083893 только с заменой ФН";
    QTest::newRow("a new registration number without a new FN")
        << false << Calls() << reregistration({{"device.registrationNumber", "0000000002054321"}})
        << invalid + "регистрационный номер ККТ 0000000001012345 меняется на 0000000002054321 "
                     "только с заменой ФН";
    QTest::newRow("FFD 1.1 without change-info reasons")
        << false << Calls() << reregistration({{"changeInfoReasons", QJsonArray()}})
        << missing + "причины изменения сведений о ККТ (1205)";
    QTest::newRow("FFD 1.1 with the FN replacement among the reasons")
        << false << Calls() << reregistration({{"changeInfoReasons", QJsonArray{0, 2}}})
        << invalid + "причина изменения сведений о ККТ «замена ФН»: ФН заменяют заданием "
                     "fnChange";
    // Reason 2 is accepted but 25 is not. The message gives the unknown bits as a hex mask: 1 <<
    // 25 = 2000000h.
    QTest::newRow("FFD 1.1 with a reason there is not")
        << false << Calls() << reregistration({{"changeInfoReasons", QJsonArray{2, 25}}})
        << invalid + "неизвестные причины изменения сведений о ККТ 2000000h";
    // Reasons are bit positions in the four-byte 1205 attribute, so 32 is refused before any bit
    // is set.
    QTest::newRow("a change-info reason beyond bit 31")
        << false << Calls() << reregistration({{"changeInfoReasons", QJsonArray{32}}})
        << invalid + "задание JSON: «changeInfoReasons» содержит 32: нужно от 0 до 31";
    // On FFD 1.05 the single `reason` (1101) is used instead of the change-info reasons, so an
    // empty `reason` is reported as missing.
    QTest::newRow("FFD 1.05 without a reason")
        << false << Calls() << reregistration({{"device.ffdVersion", "1.05"}, {"reason", ""}})
        << missing + "причина перерегистрации (1101)";
    QTest::newRow("FFD 1.05 with the FN replacement as its reason")
        << false << Calls()
        << reregistration({{"device.ffdVersion", "1.05"}, {"reason", "fnChange"}})
        << invalid + "причина перерегистрации «замена ФН»: ФН заменяют заданием fnChange";
    QTest::newRow("an unknown reason")
        << false << Calls() << reregistration({{"reason", "newOwner"}})
        << invalid + "задание JSON: «reason»: причина перерегистрации «newOwner» неизвестна";

    // Archive closing and what a closed archive refuses.
    QTest::newRow("closing the archive of an unregistered register")
        << true << Calls() << closeArchive() << "[12] ККТ не зарегистрирована";
    QTest::newRow("closing the archive while a shift is open")
        << false << Calls{openShift()} << closeArchive()
        << "[32] Открыта смена - операция невозможна";
    QTest::newRow("closing the archive twice")
        << false << closed << closeArchive() << "[33] Архив ФН закрыт";
    QTest::newRow("a receipt on a closed archive")
        << false << closed << openReceipt() << "[33] Архив ФН закрыт";
    QTest::newRow("a shift on a closed archive")
        << false << closed << openShift() << "[33] Архив ФН закрыт";
    QTest::newRow("cash on a closed archive")
        << false << closed << cash(true, 10) << "[33] Архив ФН закрыт";
    QTest::newRow("the report on settlements on a closed archive")
        << false << closed << report(3) << "[33] Архив ФН закрыт";
    QTest::newRow("re-registration on a closed archive")
        << false << closed << reregistration() << "[33] Архив ФН закрыт";
    QTest::newRow("registration on a closed archive")
        << false << closed << registration()
        << "[33] Архив ФН закрыт: для новой регистрации замените ФН";

    // FN replacement.
    QTest::newRow("replacing an FN whose archive is open")
        << false << Calls() << fnChange()
        << "[34] Архив ФН не закрыт: закройте архив ФН 9999078900004312 перед его заменой";
    QTest::newRow("replacing the FN of a register never registered")
        << true << Calls() << fnChange()
        << "[12] ККТ не зарегистрирована: первую регистрацию делает задание registration";
    // The task for the new FN is checked just like a registration, and its errors are reported the
    // same way.
    QTest::newRow("an incomplete task for the new FN")
        << false << closed << fnChange({{"organization.taxationTypes", QJsonArray()}})
        << missing + "система налогообложения (1062)";

    // Attributes written into the FN.
    QTest::newRow("writing an attribute of the registration")
        << false << Calls() << writeAttributes({{1062, 4}})
        << invalid + "реквизит 1062 задает регистрация ККТ";
    QTest::newRow("writing an attribute the register makes")
        << false << Calls() << writeAttributes({{1008, QStringLiteral("a@b.ru")}, {1040, 5}})
        << invalid + "реквизит 1040 формирует ККТ";
    QTest::newRow("writing a value the attribute cannot hold")
        << false << Calls() << writeAttributes({{1173, 300}})
        << invalid + "реквизит 1173: значение 300 не помещается в один байт";
    QTest::newRow("writing into a closed archive")
        << false << closed << writeAttributes({{1008, QStringLiteral("a@b.ru")}})
        << "[33] Архив ФН закрыт";
}

// Each refused call must return -1, give exactly the expected text, and leave every answer in
// `lifeSnapshot` as it was before the call.
void TestFnLife::refusals() {
    QFETCH(bool, factoryNew);
    QFETCH(Calls, before);
    QFETCH(Call, refused);
    QFETCH(QString, error);
    Driver d;
    if (factoryNew)
        setFactoryNew(d);
    d.open();
    QVERIFY(runAll(d.handle, before));
    const QStringList was = lifeSnapshot(d.handle);
    QCOMPARE(run(d.handle, refused), -1);
    QCOMPARE(failure(d.handle), error);
    QCOMPARE(lifeSnapshot(d.handle), was);
}

// `type` is the document type as the FN query 65697 answers it. These rows use 1 for registration,
// 11 for re-registration and FN replacement, and 6 for archive closing. `records` lists every
// record of the report, in order.
void TestFnLife::reportsCarryEveryAttribute_data() {
    QTest::addColumn<bool>("factoryNew");
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("operation");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("records");

    QTest::newRow("registration, before any cashier")
        << true << Calls() << registration() << 1
        << reportHead(ExampleFn, 1) + registrationRecords(3) + administrator + QStringList{sign};
    QTest::newRow("registration on FFD 1.05, by the registered cashier")
        << true << Calls{cashierLogin()} << registration({{"device.ffdVersion", "1.05"}}) << 1
        << reportHead(ExampleFn, 1) + registrationRecords(2) + registeredCashier +
               QStringList{sign};
    // The task's reasons [1, 7] become bits 1 and 7: 2 + 128 = 0x82, written as "82 00 00 00".
    QTest::newRow("re-registration on FFD 1.1: the change-info reasons")
        << false << Calls{cashierLogin()} << reregistration() << 11
        << reportHead(ExampleFn, 2) + registrationRecords(3) +
               QStringList{numberRecord(1205, (1 << 1) | (1 << 7))} + registeredCashier +
               QStringList{sign};
    // On FFD 1.05 the reason becomes a single byte. Here "attributesChange" is written as 1101 =
    // 03, and no 1205 record appears.
    QTest::newRow("re-registration on FFD 1.05: the reason's code")
        << false << Calls()
        << reregistration({{"device.ffdVersion", "1.05"}, {"reason", "attributesChange"}}) << 11
        << reportHead(ExampleFn, 2) + registrationRecords(2) + QStringList{byteRecord(1101, 3)} +
               administrator + QStringList{sign};
    // Reason 31 sets the top bit, so 1205 holds 0x80000000. This shows the value is unsigned and
    // always four bytes long.
    QTest::newRow("re-registration with reason 31: bit 31 in four bytes")
        << false << Calls() << reregistration({{"changeInfoReasons", QJsonArray{31}}}) << 11
        << reportHead(ExampleFn, 2) + registrationRecords(3) +
               QStringList{numberRecord(1205, 0x80000000u)} + administrator + QStringList{sign};
    // FN replacement adds bit 0 to the task's reasons, giving 0x83. The report is document 1 of
    // the new FN.
    QTest::newRow("FN replacement on FFD 1.1: bit 0 added")
        << false << Calls{closeArchive()} << fnChange() << 11
        << reportHead(NextFn, 1) + registrationRecords(3) +
               QStringList{numberRecord(1205, 1 | (1 << 1) | (1 << 7))} + administrator +
               QStringList{sign};
    QTest::newRow("FN replacement on FFD 1.05: code 1")
        << false << Calls{closeArchive()} << fnChange({{"device.ffdVersion", "1.05"}}) << 11
        << reportHead(NextFn, 1) + registrationRecords(2) + QStringList{byteRecord(1101, 1)} +
               administrator + QStringList{sign};

    // The example register's registration, its shift 1 closed.
    const QStringList exampleHead{textRecord(1048, "ООО «Ромашка»"),
                                  textRecord(1018, "7725123450"),
                                  textRecord(1009, "г. Москва, ул. Примерная, д. 1"),
                                  textRecord(1187, "Магазин «Ромашка»"),
                                  textRecord(1037, "0000000001012345"),
                                  textRecord(1041, ExampleFn),
                                  numberRecord(1040, 4),
                                  QStringLiteral("1012=<4 bytes>")};
    QTest::newRow("archive closing: the last shift and the FFD version")
        << false << Calls{openShift(), report(0), cashierLogin()} << closeArchive() << 6
        << exampleHead + QStringList{numberRecord(1038, 1), byteRecord(1209, 3)} +
               registeredCashier + QStringList{sign};
}

// The answer's document number and sign must match the FN's last-document queries. The document's
// type and records are then checked by number.
void TestFnLife::reportsCarryEveryAttribute() {
    QFETCH(bool, factoryNew);
    QFETCH(Calls, before);
    QFETCH(Call, operation);
    QFETCH(int, type);
    QFETCH(QStringList, records);
    Driver d;
    if (factoryNew)
        setFactoryNew(d);
    d.open();
    QVERIFY(runAll(d.handle, before));
    const QJsonObject answer = answerObject(d.handle, operation);
    const int number = answer.value(QStringLiteral("fiscalDocumentNumber")).toInt();
    QCOMPARE(fnQueried(d.handle, 5, 65598), QString::number(number));
    QCOMPARE(answer.value(QStringLiteral("fiscalDocumentSign")).toString(),
             fnQueried(d.handle, 5, 65626));
    QCOMPARE(fnQueried(d.handle, 13, 65697, {{65598, number}}), QString::number(type));
    QCOMPARE(checkedRecords(d.handle, number), records);
    // The printed report is the last document.
    QCOMPARE(d.printedLines().last(),
             QStringLiteral("ФП") + QString(20, QLatin1Char(' ')) + paramString(d.handle, 65626));
}

// Registered with a task, the register answers "getRegistrationInfo" with the task's data in the
// task's own shape; the queries of the registration data agree.
void TestFnLife::registrationDataReadBackInTheTasksShape() {
    Driver d;
    setFactoryNew(d);
    d.open();
    const QJsonObject sent = task(QStringLiteral("registration"));
    QVERIFY(runAll(d.handle, {jsonCall(sent)}));

    // The answer omits the task's `type` and both kinds of reasons. Everything else must come back
    // unchanged.
    QJsonObject expected = sent;
    expected.remove(QStringLiteral("type"));
    expected.remove(QStringLiteral("reason"));
    expected.remove(QStringLiteral("changeInfoReasons"));
    QCOMPARE(answerObject(d.handle, registrationInfo()), expected);

    QCOMPARE(fnQueried(d.handle, 9, 1048), QStringLiteral("ООО «Вектор»"));
    // The same registration is read through parameters. The FFD version reads "110" here, while
    // the report writes it as the code 3.
    QCOMPARE(paramString(d.handle, 1062) + QLatin1Char(' ') + paramString(d.handle, 1057) +
                 QLatin1Char(' ') + paramString(d.handle, 1209),
             QStringLiteral("3 20 110"));
    QCOMPARE(fnQueried(d.handle, 7, 65627), QStringLiteral("110"));

    // A re-registration changes them all; a task without a channel keeps the register's.
    const QJsonObject changedTask = task(QStringLiteral("changeRegistrationParameters"),
                                         {{"organization.name", "ООО «Вектор-2»"},
                                          {"organization.taxationTypes", QJsonArray{"patent"}},
                                          {"device.defaultTaxationType", ""},
                                          {"device.autoMode", true},
                                          {"device.machineNumber", "А-17"},
                                          {"device.ffdVersion", "1.05"},
                                          {"device.ofdChannel", QJsonValue::Undefined},
                                          {"ofd.port", 21101}});
    QVERIFY(runAll(d.handle, {jsonCall(changedTask)}));
    expected =
        changed(changed(changed(changed(expected, {"organization", "name"}, "ООО «Вектор-2»"),
                                {"organization", "taxationTypes"}, QJsonArray{"patent"}),
                        {"device", "defaultTaxationType"}, "patent"),
                {"ofd", "port"}, 21101);
    expected = changed(changed(changed(expected, {"device", "autoMode"}, true),
                               {"device", "machineNumber"}, "А-17"),
                       {"device", "ffdVersion"}, "1.05");
    QCOMPARE(answerObject(d.handle, registrationInfo()), expected);
    QCOMPARE(fnQueried(d.handle, 7, 65627), QStringLiteral("105"));
}

void TestFnLife::offlineRegistrationNeedsNoOfd() {
    Driver d;
    setFactoryNew(d);
    d.open();
    // With the offline mode on and encryption off, an empty `ofd` object is accepted. This is the
    // opposite of the "no OFD outside the offline mode" refusal.
    QVERIFY(runAll(d.handle, {registration({{"device.offlineMode", true},
                                            {"device.encryption", false},
                                            {"ofd", QJsonObject()}})}));
    const QStringList records = documentRecords(d.handle, 1);
    // The offline-mode flag is written as the byte 01 in 1002, where `registrationRecords` has 00.
    QCOMPARE(recordOf(records, 1002), QStringLiteral("01"));
    QCOMPARE(recordOf(records, 1017), QString());
}

// Attributes written into the FN are kept beside its registration data: read by number, replaced
// by a later write, kept through a re-registration.
void TestFnLife::writtenAttributesAreKept() {
    // No factory state is set, so the register starts registered and the re-registration below is
    // its document 2.
    Driver d;
    d.open();
    QVERIFY(runAll(
        d.handle,
        {writeAttributes({{1008, QStringLiteral("a@b.ru")}, {1227, QStringLiteral("Иванов")}}),
         writeAttributes({{1008, QStringLiteral("c@d.ru")}}), writeAttributes({})}));
    // The second write replaced 1008. 1227 was not part of that write and keeps its first value.
    // The empty write changed nothing.
    QCOMPARE(fnQueried(d.handle, 0, 65624, {{65623, 1008}}), QStringLiteral("c@d.ru"));
    QCOMPARE(fnQueried(d.handle, 0, 65624, {{65623, 1227}}), QStringLiteral("Иванов"));
    QVERIFY(runAll(d.handle, {reregistration()}));
    QCOMPARE(fnQueried(d.handle, 0, 65624, {{65623, 1008}}), QStringLiteral("c@d.ru"));
    QCOMPARE(fnQueried(d.handle, 0, 65624, {{65623, 1048}}), QStringLiteral("ООО «Вектор»"));
    // The report carries the registration, not the attributes written apart.
    QCOMPARE(recordOf(documentRecords(d.handle, 2), 1008), QStringLiteral("<none>"));
}

void TestFnLife::reregistrationsRunOut() {
    Driver d;
    // The state file is written before `open`, so the register starts with only 2 registrations
    // left on its FN.
    writeFile(d.stateFile, R"({"format": "tillo10-register-state", "version": 1,
                               "register": {"details": {"fn": {"registrationsLeft": 2}}}})");
    d.open();
    // The registration and the one re-registration use up both, leaving 0. The next
    // re-registration is refused with code 35.
    QVERIFY(runAll(d.handle, {registration(), reregistration()}));
    QCOMPARE(fnQueried(d.handle, 8, 65637), QStringLiteral("0"));
    QCOMPARE(run(d.handle, reregistration()), -1);
    QCOMPARE(failure(d.handle),
             QStringLiteral("[35] Исчерпан ресурс перерегистраций ФН: сделано 2"));
}

void TestFnLife::nextFnSerialNumber_data() {
    QTest::addColumn<QStringList>("serials"); // the FN replaced, then its successors
    QTest::newRow("the example FN") << QStringList{ExampleFn, NextFn, "9999078900004314"};
}

// Each replacement takes the next serial number; the FN closing, replacement and registration
// of each FN are its documents 1 onwards.
void TestFnLife::nextFnSerialNumber() {
    QFETCH(QStringList, serials);
    Driver d;
    d.open();
    // `serials[0]` is the FN the register starts with. Each pass closes the archive and replaces
    // the FN, then expects the next serial and a document count of 1 on the new FN.
    for (int i = 1; i < serials.size(); ++i) {
        QVERIFY(runAll(d.handle, {closeArchive(), fnChange()}));
        QCOMPARE(fnQueried(d.handle, 2, 65559), serials[i]);
        QCOMPARE(fnQueried(d.handle, 5, 65598), QStringLiteral("1"));
    }
}

// --- Transactions -----------------------------------------------------------------------------

void TestFnLife::failureInsideACallLeavesTheRegisterAsItWas_data() {
    QTest::addColumn<bool>("factoryNew");
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("call");

    // FN replacement needs a closed archive before its own call. The other rows need at most the
    // factory state.
    QTest::newRow("registration") << true << Calls() << registration();
    QTest::newRow("re-registration") << false << Calls() << reregistration();
    QTest::newRow("archive closing") << false << Calls() << closeArchive();
    QTest::newRow("FN replacement") << false << Calls{closeArchive()} << fnChange();
    QTest::newRow("attributes written into the FN")
        << false << Calls() << writeAttributes({{1008, QStringLiteral("a@b.ru")}});
}

void TestFnLife::failureInsideACallLeavesTheRegisterAsItWas() {
    QFETCH(bool, factoryNew);
    QFETCH(Calls, before);
    QFETCH(Call, call);
    Driver d;
    if (factoryNew)
        setFactoryNew(d);
    d.open();
    QVERIFY(runAll(d.handle, before));
    // The printout is added to the snapshot, joined with '|', so a failed call must leave no
    // printed lines either.
    const QStringList was = lifeSnapshot(d.handle) << d.printedLines().join(QLatin1Char('|'));

    // The failure is armed under the call's method name, so every JSON-task row arms it under
    // "process_json". Code 4 and the text given here make up the error expected below.
    emu::failNextCommit(call.method.toStdString(), 4, L"Сбой записи");
    QCOMPARE(run(d.handle, call), -1);
    QCOMPARE(failure(d.handle), QStringLiteral("[4] Сбой записи"));
    QCOMPARE(lifeSnapshot(d.handle) << d.printedLines().join(QLatin1Char('|')), was);

    // Without the failure the same call goes through and changes the register.
    QVERIFY(runAll(d.handle, {call}));
    QVERIFY(lifeSnapshot(d.handle) != was);
}

// A new handle, and another process, find the FN's life where it was left.
void TestFnLife::lifeSurvivesARestart() {
    // Both drivers open the same folder. The first is destroyed when its block ends, before the
    // second opens.
    QTemporaryDir folder;
    QStringList seen;
    {
        Driver d(folder.path());
        setFactoryNew(d);
        d.open();
        QVERIFY(
            runAll(d.handle, {registration(), writeAttributes({{1008, QStringLiteral("a@b.ru")}}),
                              reregistration(), closeArchive(),
                              fnChange({{"organization.name", "ООО «Вектор-2»"}})}));
        seen = lifeSnapshot(d.handle);
    }
    // Entries 2 to 4 of the snapshot are the FN serial number, the phase and the last document:
    // the new FN, phase 3, document 1.
    QCOMPARE(seen.mid(2, 3), (QStringList{NextFn, "3", "1"}));
    Driver again(folder.path());
    again.open();
    QCOMPARE(lifeSnapshot(again.handle), seen);
    // Document 1 of the new FN is the replacement report, type 11.
    QCOMPARE(fnQueried(again.handle, 13, 65697, {{65598, 1}}), QStringLiteral("11"));

    QProcess peer;
    // The peer program gets the state file, the word "json" and a task. Its standard output must
    // equal the registration-info answer that the first handle saw last.
    peer.start(QStringLiteral(TILLO10_PEER),
               {again.stateFile, QStringLiteral("json"),
                QStringLiteral("{\"type\": \"getRegistrationInfo\"}")},
               QIODevice::ReadWrite | QIODevice::Text); // "\r\n" line ends on Windows
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(peer.readAllStandardOutput()), seen.last());
}

// Qt Test generates `main` without a GUI application object. The included moc file supplies the
// meta-object code for the `Q_OBJECT` class declared in this `.cpp`.
QTEST_GUILESS_MAIN(TestFnLife)
#include "tst_tillo10_fn_life.moc"
