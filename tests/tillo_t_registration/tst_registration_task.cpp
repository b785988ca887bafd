// The registration task each of the three operations sends, byte for byte as JsonCpp's styled
// writer renders it, and the members that follow single widgets (names, bits, trimming). The
// task's run is made to fail, so that each test ends with the task sent, whatever the register
// would answer.
#include "registrationdesk.h"

#include <QJsonParseError>

namespace {

// A fresh form: the first reason (2, "ofdChange"), no reasons, no taxation system, no agent, FFD
// 1.0, channel 1 ("usb"), port 1.
const char* const freshTask = R"({
   "changeInfoReasons" : [],
   "device" : {
      "autoMode" : false,
      "bso" : false,
      "defaultTaxationType" : "",
      "encryption" : false,
      "excise" : false,
      "ffdVersion" : "1.0",
      "fnsUrl" : "",
      "gambling" : false,
      "internet" : false,
      "lottery" : false,
      "machineInstallation" : false,
      "machineNumber" : "",
      "ofdChannel" : "usb",
      "offlineMode" : false,
      "paymentsAddress" : "",
      "registrationNumber" : "",
      "service" : false
   },
   "ofd" : {
      "dns" : "",
      "host" : "",
      "name" : "",
      "port" : 1,
      "vatin" : ""
   },
   "organization" : {
      "address" : "",
      "agents" : [],
      "email" : "",
      "name" : "",
      "taxationTypes" : [],
      "vatin" : ""
   },
   "reason" : "ofdChange",
   "type" : "registration"
}
)";

// Every field filled: texts with blanks around them (trimmed only where the task trims), "ЕНВД"
// ticked before "Общая" (the default stays on "ЕНВД"), three agents, reasons 5 (bits 0 and 2).
// JsonCpp writes every character beyond ASCII as a \u escape.
WidgetValues filledForm() {
    return {{"leRNM", " 0000000001012345 "},
            {"cmbRegistrationReason", 3},
            {"spinChangeInfoReasons", 5},
            {"leOrganizationName", "  ООО «Ромашка» "},
            {"leOrganizationVATIN", " 7701234567 "},
            {"leOrganizationAddress", "г. Москва, ул. Ленина, 1"},
            {"leOrganizationPlace", " Магазин №5 "},
            {"leOrganizationEmail", "shop@example.ru "},
            {"cbSnoEnvd", true},
            {"cbSnoOsn", true},
            {"cbFlagOffline", true},
            {"cbFlagService", true},
            {"cbFlagLottery", true},
            {"cbFlagAutomaticMode", true},
            {"leMachineNumber", " А-17"},
            {"cbFlagMachineInstallation", true},
            {"cbFlagEncryption", true},
            {"cmbFfdVersion", 110},
            {"leFNSUrl", "www.nalog.gov.ru "},
            {"cbPayingAgent", true},
            {"cbAttorney", true},
            {"cbAnotherAgent", true},
            {"leOFDVATIN", "7704358518"},
            {"leOFDName", " ООО «Ярус» "},
            {"leOFDHost", "k-server.1-ofd.ru "},
            {"spinOFDPort", 7777},
            {"leOFDDNS", " 8.8.8.8"},
            {"cmbOfdChannel", 3}};
}

// The members appear in name order, as the styled writer emits them. The type is
// "changeRegistrationParameters" because the re-registration button sends this task.
const char* const filledTask = R"({
   "changeInfoReasons" : [ 0, 2 ],
   "device" : {
      "autoMode" : true,
      "bso" : false,
      "defaultTaxationType" : "envd",
      "encryption" : true,
      "excise" : false,
      "ffdVersion" : "1.1",
      "fnsUrl" : "www.nalog.gov.ru ",
      "gambling" : false,
      "internet" : false,
      "lottery" : true,
      "machineInstallation" : true,
      "machineNumber" : " \u0410-17",
      "ofdChannel" : "ethernet",
      "offlineMode" : true,
      "paymentsAddress" : "\u041c\u0430\u0433\u0430\u0437\u0438\u043d \u21165",
      "registrationNumber" : " 0000000001012345 ",
      "service" : true
   },
   "ofd" : {
      "dns" : "8.8.8.8",
      "host" : "k-server.1-ofd.ru",
      "name" : "\u041e\u041e\u041e \u00ab\u042f\u0440\u0443\u0441\u00bb",
      "port" : 7777,
      "vatin" : "7704358518"
   },
   "organization" : {
      "address" : "\u0433. \u041c\u043e\u0441\u043a\u0432\u0430, \u0443\u043b. \u041b\u0435\u043d\u0438\u043d\u0430, 1",
      "agents" : [ "payingAgent", "attorney", "another" ],
      "email" : "shop@example.ru",
      "name" : "\u041e\u041e\u041e \u00ab\u0420\u043e\u043c\u0430\u0448\u043a\u0430\u00bb",
      "taxationTypes" : [ "osn", "envd" ],
      "vatin" : "7701234567"
   },
   "reason" : "attributesChange",
   "type" : "changeRegistrationParameters"
}
)";

// If parsing fails, the function only warns and returns document.object(), which is empty. Later
// lookups then give undefined values, so the test's comparison fails instead of the test stopping
// early.
QJsonObject parsedTask(const QString& text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("task is no JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

} // namespace

// The fixture matches the form test's: init gives a desk on the registration section with the
// emulated register reset, and cleanup destroys the desk.
class RegistrationTaskTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void wholeTask_data();
    void wholeTask();
    void operationName_data();
    void operationName();
    void member_data();
    void member();
    void changeInfoReasons_data();
    void changeInfoReasons();
    void failedTaskShowsTheErrorAndNoReport();

private:
    // Clicks `button` with the task's run failing; returns the one task it sent.
    QString sendTask(const char* button);

    std::unique_ptr<ReceiptDesk> desk;
};

// The old desk is destroyed before the emulated register is reset.
void RegistrationTaskTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    QVERIFY(desk->ready());
}

// A wrong task count or status only warns. The first task, or an empty string when none was sent,
// is still returned, so the caller's comparison reports the failure.
QString RegistrationTaskTest::sendTask(const char* button) {
    failNext("process_json");
    desk->click(button);
    const QStringList tasks = sentTasks();
    if (tasks.size() != 1 || desk->status() != injectedError())
        qWarning("%d tasks, status %s", int(tasks.size()), qPrintable(desk->status()));
    return tasks.value(0);
}

void RegistrationTaskTest::wholeTask_data() {
    QTest::addColumn<WidgetValues>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");

    // The fresh form's defaults are the ones the freshTask comment lists, sent through the
    // registration button.
    QTest::newRow("fresh form, registration")
        << WidgetValues() << "pbtnFNRegistration" << QString::fromUtf8(freshTask);
    QTest::newRow("filled form, re-registration")
        << filledForm() << "pbtnFNReregistration" << QString::fromUtf8(filledTask);
}

void RegistrationTaskTest::wholeTask() {
    QFETCH(WidgetValues, form);
    QFETCH(QString, button);
    QFETCH(QString, expected);

    desk->set(form);
    QCOMPARE(sendTask(qPrintable(button)), expected);
    // The journal shows only that the task was set and that process_json was called once; nothing
    // else reaches the register.
    QCOMPARE(journalLines(),
             QStringList({setString(jsonTaskId, expected), called("process_json", false)}));
}

// Each of the three operation buttons sends its own "type" name, taken from the same form.
void RegistrationTaskTest::operationName_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("type");

    QTest::newRow("Регистрация") << "pbtnFNRegistration"
                                 << "registration";
    QTest::newRow("Перерегистрация") << "pbtnFNReregistration"
                                     << "changeRegistrationParameters";
    QTest::newRow("Замена ФН") << "pbtnFNChange"
                               << "fnChange";
}

void RegistrationTaskTest::operationName() {
    QFETCH(QString, button);
    QFETCH(QString, type);

    QCOMPARE(parsedTask(sendTask(qPrintable(button)))["type"].toString(), type);
}

// One member of the task, as "<path>=<compact JSON of the value>"; a member absent from the task
// shows as "<path>=".
void RegistrationTaskTest::member_data() {
    QTest::addColumn<WidgetValues>("form");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");

    // Reason 2 is the fresh form's first reason, "ofdChange"; reason 4 sends "settingsChange".
    QTest::newRow("reason 2") << WidgetValues{{"cmbRegistrationReason", 2}} << "reason"
                              << "\"ofdChange\"";
    QTest::newRow("reason 4") << WidgetValues{{"cmbRegistrationReason", 4}} << "reason"
                              << "\"settingsChange\"";
    // The boxes are ticked in reverse order, yet the list is sent in bit order, from "osn" to
    // "patent".
    QTest::newRow("every taxation system, in bit order")
        << WidgetValues{{"cbSnoPatent", true},    {"cbSnoEsn", true},
                        {"cbSnoEnvd", true},      {"cbSnoUsnIncomeOutcome", true},
                        {"cbSnoUsnIncome", true}, {"cbSnoOsn", true}}
        << "organization.taxationTypes"
        << R"(["osn","usnIncome","usnIncomeOutcome","envd","esn","patent"])";
    QTest::newRow("every agent, in bit order")
        << WidgetValues{{"cbAnotherAgent", true},   {"cbCommissionAgent", true},
                        {"cbAttorney", true},       {"cbPayingSubagent", true},
                        {"cbPayingAgent", true},    {"cbBankPayingSubagent", true},
                        {"cbBankPayingAgent", true}}
        << "organization.agents"
        << R"(["bankPayingAgent","bankPayingSubagent","payingAgent","payingSubagent","attorney","commissionAgent","another"])";
    // With only one system ticked, that system becomes the default without a choice being made.
    QTest::newRow("default taxation system of the only ticked one")
        << WidgetValues{{"cbSnoPatent", true}} << "device.defaultTaxationType"
        << "\"patent\"";
    QTest::newRow("channel 5") << WidgetValues{{"cmbOfdChannel", 5}} << "device.ofdChannel"
                               << "\"proto\"";
    // Channel 0 drops the member altogether, which member() shows as an empty text.
    QTest::newRow("no channel chosen: no member")
        << WidgetValues{{"cmbOfdChannel", 0}} << "device.ofdChannel"
        << "";
    QTest::newRow("FFD 1.05") << WidgetValues{{"cmbFfdVersion", 105}} << "device.ffdVersion"
                              << "\"1.05\"";
    // FFD 0 still sends a member, unlike channel 0: a text naming the unknown version and its
    // number.
    QTest::newRow("no FFD version chosen")
        << WidgetValues{{"cmbFfdVersion", 0}} << "device.ffdVersion"
        << "\"неизвестная версия [0]\"";
    QTest::newRow("blank texts trimmed to empty") << WidgetValues{{"leOFDDNS", "   "}} << "ofd.dns"
                                                  << "\"\"";
    QTest::newRow("registration number not trimmed")
        << WidgetValues{{"leRNM", "  "}} << "device.registrationNumber"
        << "\"  \"";
    // A fresh form has automatic mode unticked, so the machine number box is disabled, yet its
    // text is still sent.
    QTest::newRow("machine number sent while disabled")
        << WidgetValues{{"leMachineNumber", "17"}} << "device.machineNumber"
        << "\"17\"";
}

// A missing member gives an undefined value, and its toObject() is empty, so every deeper lookup
// stays undefined. Only strings and arrays are rendered; anything else, including a number or an
// absent member, leaves the text empty.
void RegistrationTaskTest::member() {
    QFETCH(WidgetValues, form);
    QFETCH(QString, member);
    QFETCH(QString, expected);

    desk->set(form);
    QJsonValue value = parsedTask(sendTask("pbtnFNRegistration"));
    for (const QString& name : member.split('.'))
        value = value.toObject().value(name);
    QString text;
    if (value.isString())
        text = '"' + value.toString() + '"';
    else if (value.isArray())
        text = QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    QCOMPARE(text, expected);
}

// "bits" lists the expected array entries in order.
void RegistrationTaskTest::changeInfoReasons_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QList<int>>("bits");

    QTest::newRow("0: none") << 0.0 << QList<int>();
    QTest::newRow("5: bits 0 and 2") << 5.0 << QList<int>{0, 2};
    // 2147483649 is 2^31 + 1.
    QTest::newRow("2147483649: bits 0 and 31") << 2147483649.0 << QList<int>{0, 31};
    QList<int> all;
    for (int bit = 0; bit < 32; ++bit)
        all << bit;
    // 4294967295 is 2^32 − 1, so all 32 bits from 0 to 31 are set.
    QTest::newRow("4294967295: every bit") << 4294967295.0 << all;
    // The box goes a little beyond 32 bits; only the low 32 bits of the whole number count.
    QTest::newRow("4294970000: its low 32 bits, 2704") << 4294970000.0 << QList<int>{4, 7, 9, 11};
}

// The reasons are sent with the FN change operation too. toInt(-1) turns a non-integer entry into
// -1, which fails the comparison.
void RegistrationTaskTest::changeInfoReasons() {
    QFETCH(double, value);
    QFETCH(QList<int>, bits);

    desk->set({{"spinChangeInfoReasons", value}});
    QList<int> sent;
    for (const QJsonValue bit : parsedTask(sendTask("pbtnFNChange"))["changeInfoReasons"].toArray())
        sent << bit.toInt(-1);
    QCOMPARE(sent, bits);
}

// The task fails in the driver: its error in red, no report dialog, the form as it was.
void RegistrationTaskTest::failedTaskShowsTheErrorAndNoReport() {
    // The report watcher starts before the click, so any report the failed task opened would be
    // counted.
    desk->set(filledForm());
    const QStringList before = registrationFormSnapshot(desk->window());
    ReportWatcher watcher;
    sendTask("pbtnFNRegistration");
    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(desk->get<QLabel>("errorLabel")->styleSheet(),
             QStringLiteral("color: rgb(255, 0, 51);"));
    QVERIFY(watcher.reports.isEmpty());
    // The failed process_json call is the last thing the register sees; nothing follows it.
    QCOMPARE(journalLines().last(), called("process_json", false));
    QCOMPARE(registrationFormSnapshot(desk->window()), before);
}

TILLO_T_TEST_MAIN(RegistrationTaskTest)
#include "tst_registration_task.moc"
