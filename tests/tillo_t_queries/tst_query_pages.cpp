// The device information page, the FN queries tab and the data page, driven through the window
// against the emulated register: the driver calls each button makes (from the emulator's journal)
// and the exact text or rows shown.
#include "expected_texts.h"
#include "testenvironment.h"

#include "labels.h"
#include "mainwindow.h"
#include "tillo10/emulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

namespace emu = tillo10::emulator;

using Overrides = QVector<QPair<int, QVariant>>;
// Registers the list of id/value pairs as a metatype so it can be a QTest data column. Each pair
// becomes one result override in the emulator.
Q_DECLARE_METATYPE(Overrides)

namespace {

// The exact style sheet the window puts on the status label for an error. The failure tests
// compare against it verbatim.
const QString errorStyle = QStringLiteral("color: rgb(255, 0, 51);");

// Dispatches each pair by the QVariant's type to the emulator setter of that type: bool, double,
// string (as a wide string) and date-time (split into six fields). Every other type goes through
// the int setter. So 3.0 and 3 in a data row reach the emulator through different setters.
void applyOverrides(const Overrides& overrides) {
    for (const auto& [id, value] : overrides) {
        switch (value.type()) {
        case QVariant::Bool:
            emu::overrideResultBool(id, value.toBool());
            break;
        case QVariant::Double:
            emu::overrideResult(id, value.toDouble());
            break;
        case QVariant::String:
            emu::overrideResult(id, value.toString().toStdWString());
            break;
        // The six fields are taken as the QDateTime stores them. For the utc() values below that
        // is the UTC wall clock, so 12:00 UTC goes in as hour 12 whatever the machine's zone.
        case QVariant::DateTime: {
            const QDateTime t = value.toDateTime();
            emu::overrideResultDateTime(id, t.date().year(), t.date().month(), t.date().day(),
                                        t.time().hour(), t.time().minute(), t.time().second());
            break;
        }
        // Int rows land here, and so does any other type; toInt gives 0 for a value it cannot
        // convert.
        default:
            emu::overrideResult(id, value.toInt());
        }
    }
}

// The journal since the last clear: "id=value" per setter, the method's name per call.
QString journalText() {
    // Entries with an empty method name are parameter setters and show as id=value; the others
    // show as the method name. Joined by single blanks, "65587=0 query_data" means one setter
    // followed by one call, in journal order.
    QStringList parts;
    for (const emu::CallRecord& record : emu::journal())
        parts << (record.method.empty() ? QStringLiteral("%1=%2").arg(record.id).arg(
                                              QString::fromStdWString(record.value))
                                        : QString::fromStdString(record.method));
    // An empty journal gives an empty string, which the tests use to prove that no driver call was
    // made.
    return parts.join(' ');
}

// Builds date-times in UTC so that what applyOverrides passes on does not depend on the machine's
// zone.
QDateTime utc(int year, int month, int day, int hour, int minute, int second) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

// One attribute as the state file holds it: its number under "tag" and its value under a key
// naming its type. For example, tag(1062, "int", 5) gives {"tag": 1062, "int": 5}.
QJsonObject tag(int number, const char* type, const QJsonValue& value) {
    return {{"tag", number}, {type, value}};
}

// Registration attributes shared by the registration data and the registration reports.
QJsonArray registrationTags(bool withReason) {
    // The int value 1 | 4 is 5, with two bits set. The registration data row expects two entries
    // under its tax-system heading.
    QJsonArray tags{tag(1018, "string", "7701234567"), tag(1037, "string", "0000000001012345"),
                    tag(1062, "int", 1 | 4),           tag(1002, "bool", false),
                    tag(1108, "bool", false),          tag(1110, "bool", false),
                    tag(1056, "bool", true),           tag(1001, "bool", false),
                    tag(1109, "bool", true),           tag(1221, "bool", false),
                    tag(1207, "bool", false),          tag(1193, "bool", false),
                    tag(1126, "bool", false),          tag(1017, "string", "7704358518")};
    // The two extra attributes go only into document 4's copy of the list. registeredRegister's
    // FN-level registration is built without them.
    if (withReason) {
        tags.append(tag(1101, "int", 2));
        tags.append(tag(1205, "int", 0x2b));
    }
    return tags;
}

// A register registered in March 2026, shift 3 open, with four documents in its FN.
QJsonObject registeredRegister() {
    // The FN's current registration is the shared list plus the organisation's text attributes.
    // These extras feed only the registration data answer, not the tags of documents 1 and 4.
    QJsonArray registration = registrationTags(false);
    for (const QJsonObject& extra :
         {tag(1048, "string", "ООО Ромашка"), tag(1117, "string", "shop@example.ru"),
          tag(1057, "int", 0), tag(1009, "string", "Москва, ул. Ленина, 1"),
          tag(1187, "string", "Магазин"), tag(1060, "string", "www.nalog.gov.ru"),
          tag(1036, "string", "А-17"), tag(1046, "string", "ОФД-Я"), tag(1209, "int", 110)})
        registration.append(extra);
    // Document 1 alone carries an OFD receipt, so the exchange status counts three unsent
    // documents starting at 2. Document 3 is the latest receipt (150.5), and document 4, the
    // latest in time, is both the last document and the last re-registration.
    const QJsonArray documents{
        QJsonObject{{"number", 1},
                    {"type", 1},
                    {"dateTime", "2026-03-01 10:00:00"},
                    {"fiscalSign", "3826378101"},
                    {"ofdReceipt", true},
                    {"ofdDateTime", "2026-03-01 10:00:05"},
                    {"ofdSign", "0A 1B 2C 3D"},
                    {"tags", registrationTags(false)}},
        QJsonObject{{"number", 2},
                    {"type", 2},
                    {"dateTime", "2026-03-02 09:00:00"},
                    {"fiscalSign", "1200000002"},
                    {"shiftNumber", 3},
                    {"tags", QJsonArray{tag(1038, "int", 3)}}},
        QJsonObject{{"number", 3},
                    {"type", 3},
                    {"dateTime", "2026-03-02 09:15:00"},
                    {"fiscalSign", "1200000003"},
                    {"shiftNumber", 3},
                    {"receiptType", 1},
                    {"tags", QJsonArray{tag(1020, "double", 150.5), tag(1054, "int", 1),
                                        tag(1008, "string", "a@b.ru")}}},
        QJsonObject{{"number", 4},
                    {"type", 11},
                    {"dateTime", "2026-03-02 12:00:00"},
                    {"fiscalSign", "1200000004"},
                    {"tags", registrationTags(true)}},
    };
    // The registration counts and validity appear verbatim in the validity answer: 2, 28 and
    // 2027.03.01 00:00:00.
    const QJsonObject fn{{"phase", 3},
                         {"registrationsDone", 2},
                         {"registrationsLeft", 28},
                         {"validUntil", "2027-03-01 00:00:00"},
                         {"registration", registration},
                         {"documents", documents}};
    // documentNumber 4 and shiftNumber 3 agree with the documents above, so the shift and
    // last-document answers are consistent with the FN's contents.
    return {{"fiscalized", true}, {"fnFiscalized", true}, {"shiftState", 1},
            {"shiftNumber", 3},   {"documentNumber", 4},  {"details", QJsonObject{{"fn", fn}}}};
}

} // namespace

// One window serves the whole run; it is created in initTestCase and destroyed in cleanupTestCase.
// Widget values therefore persist between tests, which is why init resets the register, the
// journal and every argument widget before each test.
class QueryPagesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase() { window.reset(); }

    void deviceQuery_data();
    void deviceQuery();
    void fnQuery_data();
    void fnQuery();
    void failingQueryShowsTheErrorAndNoText_data();
    void failingQueryShowsTheErrorAndNoText();
    void everyOfferedQueryIsAnsweredByAFreshRegister();
    void clockReadingThatIsNoDateTimeShowsNoText_data();
    void clockReadingThatIsNoDateTimeShowsNoText();
    void paddedColumnsLineUp_data();
    void paddedColumnsLineUp();

    void recordsTypeShowsItsTable();
    void readingLinesTwiceReplacesTheRows();
    void readingDocumentTags();
    void documentAttributesReadInTheirOwnType();
    void readingADocumentWithoutAttributes();
    void readingAnUnknownDocumentFails();
    void recordThatCannotBeReadShowsTheError();
    void readingScriptResults_data();
    void readingScriptResults();
    void printingSendsTheRowsAsTheyAreNow();
    void printingAnEmptyTableCallsNothing();
    void printingStopsAtTheFailingRow();
    void printedLinesSurviveAReconnection();
    void aStateFileWithBadDetailsIsRefused();

private:
    // Looks a widget up by object name and stops the whole run with qFatal if it is missing, so a
    // renamed widget fails loudly instead of leaving a null pointer.
    template <class T> T* widget(const char* name) {
        T* found = window->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no widget %s", name);
        return found;
    }
    QLabel* status() { return widget<QLabel>("errorLabel"); }
    // A real mouse click through QTest, so the button's clicked signal fires as it would for a
    // user.
    void click(const char* button) {
        QTest::mouseClick(widget<QPushButton>(button), Qt::LeftButton);
    }
    // Checking and unchecking cbEnable is how the tests open and close the connection. setChecked
    // signals only on a change, so setConnected(true) on an already checked box does not
    // reconnect.
    void setConnected(bool connected) { widget<QCheckBox>("cbEnable")->setChecked(connected); }
    void writeRegister(const QJsonObject& state);
    void loadRegister(const QJsonObject& state);
    void reconnect();
    QStringList row(QTableWidget* table, int row);

    std::unique_ptr<TilloMainWindow> window;
};

// The status must be empty after this first connection, or every later expectation would start
// from an error.
void QueryPagesTest::initTestCase() {
    window = std::make_unique<TilloMainWindow>();
    window->show();
    setConnected(true);
    QVERIFY(status()->text().isEmpty());
}

void QueryPagesTest::init() {
    // The register is reset first, then the connection is reopened in case a previous test closed
    // it. The journal is cleared last, so no connection call appears in a test's expected calls.
    emu::resetRegister();
    setConnected(true);
    emu::clearJournal();
    // Argument widgets on values that tell them apart in the journal.
    selectComboValue(widget<QComboBox>("cmbQueryReceiptType"), 2);
    selectComboValue(widget<QComboBox>("cmbReceiptType"), 4);
    selectComboValue(widget<QComboBox>("cmbQueryPaymentType"), 1);
    selectComboValue(widget<QComboBox>("cmbQueryTaxType"), 3);
    selectComboValue(widget<QComboBox>("cmbModuleType"), 2);
    selectComboValue(widget<QComboBox>("cmbCounterType"), 1);
    selectComboValue(widget<QComboBox>("cmbStepCounterType"), 0);
    selectComboValue(widget<QComboBox>("cmbPowerSourceType"), 2);
    // Picture 1 is the one picture a fresh register holds.
    widget<QSpinBox>("spinQueryPictureNumber")->setValue(1);
    // Attribute 1209 is among registeredRegister's registration tags with the value 110, which FN
    // query 0 shows in every form.
    widget<QSpinBox>("spinAttributeNumber")->setValue(1209);
    // Document 1 is the only one with an OFD receipt, which FN query 12 and the registration
    // report read.
    widget<QSpinBox>("spinFNDocNumber")->setValue(1);
}

// Closes the connection, puts `state` where the register is kept, as a state file of an earlier
// version, and connects again: the register imports it.
void QueryPagesTest::writeRegister(const QJsonObject& state) {
    // The file is written only while the connection is closed, so the register picks it up on the
    // next connection.
    setConnected(false);
    QVERIFY(writeRegisterStateFile(state));
    setConnected(true);
}

void QueryPagesTest::loadRegister(const QJsonObject& state) {
    writeRegister(state);
    // A load must succeed with an empty status, and a failure message is shown if not. The journal
    // is then cleared so the import's calls do not count.
    QVERIFY2(status()->text().isEmpty(), qPrintable(status()->text()));
    emu::clearJournal();
}

// Closes and reopens the connection without resetting the register. The test of printed lines
// relies on the emulator keeping its state across this.
void QueryPagesTest::reconnect() {
    setConnected(false);
    setConnected(true);
    QCOMPARE(status()->text(), QString());
    emu::clearJournal();
}

QStringList QueryPagesTest::row(QTableWidget* table, int row) {
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->item(row, column);
        if (!item)
            cells << QStringLiteral("<none>");
        else if (item->data(Qt::CheckStateRole).isValid())
            cells << (item->checkState() == Qt::Checked ? QStringLiteral("[x]")
                                                        : QStringLiteral("[ ]"));
        else
            cells << item->text();
    }
    return cells;
}

// --- Device information ----------------------------------------------------------------------

void QueryPagesTest::deviceQuery_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("text");

    // Noon UTC on 13 December 2026, which the clock lines show as 2026.12.13 12:00:00.
    const QDateTime noon = utc(2026, 12, 13, 12, 0, 0);
    // The full general-status answer of a fresh register, one line per field in a fixed order. The
    // next row derives its expected text from this one by replacing lines.
    const QString status = "Номер кассира: 0\n"
                           "Номер ККТ: 1\n"
                           "Дата и время в ККТ: 2026.12.13 12:00:00\n"
                           "ККТ фискализирована\n"
                           "ФН найден\n"
                           "ФН фискализирован\n"
                           "Заводской номер: 0010650000001\n"
                           "Код модели: 57\n"
                           "Название ККТ: Тилло 10Ф\n"
                           "Версия прошивки: 5.8.18\n"
                           "Режим ККТ: 0\n"
                           "Подрежим ККТ: 0\n"
                           "Смена закрыта\n"
                           "Номер смены: 0\n"
                           "Значение внутреннего счетчика чеков: 0\n"
                           "Значение внутреннего счетчика документов: 1\n"
                           "Чек закрыт\n"
                           "Сумма чека: 0.00\n"
                           "Крышка закрыта\n"
                           "Денежный ящик закрыт\n"
                           "Чековая лента присутствует\n"
                           "Ширина чековой ленты: 32/384\n"
                           "Соединение с принтером: да\n"
                           "Невосстановимая ошибка принтера: нет\n"
                           "Ошибка отрезчика: нет\n"
                           "Перегрев ТПГ: нет\n"
                           "Блокировка ККТ: нет";
    // A new register is registered (its registration report is document 1) and can sell at once.
    QTest::newRow("0 general status of a fresh register")
        << 0 << Overrides{{65590, noon}} << "65587=0 query_data" << status;
    // Three lines change. One overridden value has no label, so its line keeps only "Смена " with
    // its trailing blank.
    QString troubled = status;
    troubled.replace("Соединение с принтером: да", "Соединение с принтером: нет")
        .replace("Невосстановимая ошибка принтера: нет", "Невосстановимая ошибка принтера: да")
        .replace("Смена закрыта", "Смена ");
    QTest::newRow("0 printer lost, fatal error, shift state without a label")
        << 0 << Overrides{{65590, noon}, {65605, 1}, {65606, 1}, {65592, 7}} << "65587=0 query_data"
        << troubled;

    // The zero answers shared by the many rows that read a single sum or count.
    const QString sumZero = QStringLiteral("Сумма: 0.00");
    const QString countZero = QStringLiteral("Количество: 0");
    QTest::newRow("1 cash in drawer") << 1 << Overrides{} << "65587=1 query_data" << sumZero;
    // The setter between the type and the call comes from the argument widgets set in init. For
    // example, cmbModuleType at 2 gives 65609=2.
    QTest::newRow("2 module version") << 2 << Overrides{} << "65587=2 65609=2 query_data"
                                      << "Версия: 1.4.6\nНомер релиза: 95";
    QTest::newRow("3 factory picture") << 3 << Overrides{} << "65587=3 65586=1 query_data"
                                       << "Размер картинки: 256x64";
    QTest::newRow("5 registrations sum, 12.5")
        << 5 << Overrides{{65613, 12.5}} << "65587=5 65545=2 query_data"
        << "Сумма: 12.50";
    QTest::newRow("6 registrations count")
        << 6 << Overrides{} << "65587=6 65545=2 query_data" << countZero;
    QTest::newRow("7 payments: receipt type, then payment type")
        << 7 << Overrides{} << "65587=7 65545=2 65564=1 query_data" << sumZero;
    // addRow names each row after its type. The rows differ only in the type written into the
    // journal.
    for (int type : {8, 10, 12, 29})
        QTest::addRow("%d sum without arguments", type)
            << type << Overrides{} << QStringLiteral("65587=%1 query_data").arg(type) << sumZero;
    // The override is set, yet each row still expects a count of 0, so these types must not show
    // that result. Type 19 below does show it, as 1200.
    for (int type : {9, 11, 27})
        QTest::addRow("%d count B", type)
            << type << Overrides{{65614, 5}} << QStringLiteral("65587=%1 query_data").arg(type)
            << countZero;
    QTest::newRow("13 clock") << 13 << Overrides{{65590, noon}} << "65587=13 query_data"
                              << "Дата и время в ККТ: 2026.12.13 12:00:00";
    // A closed shift has no end time, and the line says so with a placeholder rather than an epoch
    // date.
    QTest::newRow("14 closed shift has no end")
        << 14 << Overrides{} << "65587=14 query_data"
        << "Смена закрыта\nДата и время окончания смены: <не определено>\nНомер смены: 0";
    // The overridden 0.5 shows with two decimals as 0.50 on the last line.
    QTest::newRow("15 receipt state")
        << 15 << Overrides{{65567, 0.5}} << "65587=15 query_data"
        << "Чек закрыт\nЗначение внутреннего счетчика чеков: 0\n"
           "Значение внутреннего счетчика документов: 1\nСумма чека: 0.00\n"
           "Неоплаченный остаток: 0.00\nСдача: 0.50";
    QTest::newRow("16 serial number") << 16 << Overrides{} << "65587=16 query_data"
                                      << "Заводской номер: 0010650000001";
    QTest::newRow("17 register info")
        << 17 << Overrides{} << "65587=17 query_data"
        << "Код модели: 57\nНазвание ККТ: Тилло 10Ф\nВерсия прошивки: 5.8.18";
    QTest::newRow("18 line width") << 18 << Overrides{} << "65587=18 query_data"
                                   << "Ширина чековой ленты: 32/384";
    QTest::newRow("19 cutter resource")
        << 19 << Overrides{{65614, 1200}} << "65587=19 65615=1 query_data"
        << "Количество: 1200";
    QTest::newRow("20 step motor: counter type, then step counter type")
        << 20 << Overrides{} << "65587=20 65615=1 65616=0 query_data" << countZero;
    QTest::newRow("21 print head resource")
        << 21 << Overrides{} << "65587=21 65615=1 query_data" << countZero;
    // Type 22 makes its call and answers with empty text, which must still replace the "previous
    // answer" put in by deviceQuery.
    QTest::newRow("22 runs and shows nothing") << 22 << Overrides{} << "65587=22 query_data"
                                               << "";
    // 65545=4 comes from cmbReceiptType (4), while the other receipt-type rows get 2 from
    // cmbQueryReceiptType, so the journal shows which widget each query reads.
    QTest::newRow("23 receipt section's type, then tax type")
        << 23 << Overrides{} << "65587=23 65545=4 65569=3 query_data" << sumZero;
    QTest::newRow("24 tax on receipt")
        << 24 << Overrides{} << "65587=24 65569=3 query_data" << sumZero;
    for (int type : {25, 28})
        QTest::addRow("%d sum by receipt type", type)
            << type << Overrides{} << QStringLiteral("65587=%1 65545=2 query_data").arg(type)
            << sumZero;
    for (int type : {26, 31})
        QTest::addRow("%d count by receipt type", type)
            << type << Overrides{} << QStringLiteral("65587=%1 65545=2 query_data").arg(type)
            << countZero;
    QTest::newRow("30 built-in batteries")
        << 30 << Overrides{} << "65587=30 65655=2 query_data"
        << "Работа от аккумуляторов: Нет\nАккумулятор заряжается: Нет\nМожет печатать: Да\n"
           "Напряжение: 7.4 В\nЗаряд аккумулятора: 100%";
    QTest::newRow("32 non-nullable by payment: receipt type, then payment type")
        << 32 << Overrides{} << "65587=32 65545=2 65564=1 query_data" << sumZero;
    QTest::newRow("33 print head temperature") << 33 << Overrides{} << "65587=33 query_data"
                                               << "Температура: 32 ℃";
    QTest::newRow("34 self-test without failures")
        << 34 << Overrides{{65683, true}} << "65587=34 query_data" << selfTestText();
    QTest::newRow("34 FN failure flag")
        << 34 << Overrides{{65678, true}} << "65587=34 query_data" << selfTestText({8});
    QTest::newRow("35 MAC") << 35 << Overrides{} << "65587=35 query_data"
                            << "MAC-адрес: 00:22:5A:10:4C:7E";
    // Passed as a string, so the string setter carries it and the answer shows it unchanged.
    QTest::newRow("36 uptime") << 36 << Overrides{{65694, QStringLiteral("86400")}}
                               << "65587=36 query_data"
                               << "Uptime: 86400 c";
    QTest::newRow("37 bytes in open receipt")
        << 37 << Overrides{} << "65587=37 query_data" << countZero;
    // Written as 3.0 so applyOverrides sends a double. The labels are padded so both values start
    // in one column.
    QTest::newRow("38 discounts and markups")
        << 38 << Overrides{{65711, 3.0}} << "65587=38 65545=2 query_data"
        << "Сумма скидок:   0.00\nСумма надбавок: 3.00";
    QTest::newRow("39 account code") << 39 << Overrides{} << "65587=39 query_data"
                                     << "Код привязки к ЛК: 48213-90571";
    QTest::newRow("40 nothing sent to the OFD yet")
        << 40 << Overrides{} << "65587=40 query_data"
        << "Дата и время последней успешной отправки документа в ОФД: <не определено>";
    QTest::newRow("41 short status") << 41 << Overrides{} << "65587=41 query_data"
                                     << "Крышка закрыта\nДенежный ящик закрыт\n"
                                        "Чековая лента присутствует";
    QTest::newRow("42 pictures") << 42 << Overrides{} << "65587=42 query_data"
                                 << "Количество картинок: 1";
    const QString ethernet = "DHCP:                       Да\n"
                             "IP-адрес:                   192.168.10.77\n"
                             "Маска сети:                 255.255.255.0\n"
                             "Шлюз:                       192.168.10.1\n"
                             "Порт:                       5555\n"
                             "DNS:                        192.168.10.1, получен по DHCP\n"
                             "Время получения настроек :  3";
    QTest::newRow("43 Ethernet from DHCP")
        << 43 << Overrides{} << "65587=43 query_data" << ethernet;
    // Two overrides change only the DNS line, from the DHCP-obtained address to a static one.
    QString staticDns = ethernet;
    staticDns.replace("192.168.10.1, получен по DHCP", "8.8.8.8, статичный");
    QTest::newRow("43 static DNS")
        << 43 << Overrides{{65733, QStringLiteral("8.8.8.8")}, {65734, true}}
        << "65587=43 query_data" << staticDns;
}

void QueryPagesTest::deviceQuery() {
    QFETCH(int, type);
    QFETCH(Overrides, overrides);
    QFETCH(QString, calls);
    QFETCH(QString, text);

    // Overrides go in before the type is chosen. teInfo is prefilled so that an empty answer, as
    // for type 22, proves the text was replaced.
    applyOverrides(overrides);
    selectComboValue(widget<QComboBox>("cmbQueryDeviceType"), type);
    widget<QPlainTextEdit>("teInfo")->setPlainText(QStringLiteral("previous answer"));
    click("pbtnQueryDeviceInfo");

    QCOMPARE(status()->text(), QString());
    QCOMPARE(journalText(), calls);
    QCOMPARE(widget<QPlainTextEdit>("teInfo")->toPlainText(), text);
}

// --- FN queries -------------------------------------------------------------------------------

void QueryPagesTest::fnQuery_data() {
    QTest::addColumn<bool>("registered");
    QTest::addColumn<int>("type");
    QTest::addColumn<Overrides>("overrides");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("text");

    // Every FN query is preceded by a query of type 7. The failing row whose chosen type does not
    // run shows that a failure there stops the chosen query.
    const QString first = QStringLiteral("65622=7 fn_query_data ");
    // 110 in six forms: as a date-time it is 110 seconds after the epoch, 00:01:50, and as bytes
    // it is 0x6E.
    QTest::newRow("0 registration attribute in every form")
        << true << 0 << Overrides{} << first + "65622=0 65623=1209 fn_query_data"
        << "Строка:        110\nЦелое:         110\nДробное:       110\nЛогическое:    1\n"
           "Дата и время:  1970.01.01 00:01:50\nМассив байтов: [6E]";
    // Documents 2, 3 and 4 lack OFD receipts, so three are unsent and the first of them is
    // document 2, at its own date and time.
    QTest::newRow("1 exchange status, three documents unsent")
        << true << 1 << Overrides{} << first + "65622=1 fn_query_data"
        << "Статус информационного обмена с ОФД:\n"
           "Транспортное соединение установлено:                Нет\n"
           "Eсть сообщение для передачи в ОФД:                  Да\n"
           "Ожидание ответного сообщения (квитанции) от ОФД:    Нет\n"
           "Eсть команда от ОФД:                                Нет\n"
           "Изменились настройки соединения с ОФД:              Нет\n"
           "Ожидание ответа на команду от ОФД:                  Нет\n"
           "\n"
           "Производится чтение сообщения для ОФД:              Нет\n"
           "Непереданных документов:                            3\n"
           "Номер первого непереданного документа:              2\n"
           "Дата и время первого непереданного документа:       2026.03.02 09:00:00";
    // Loading an empty object leaves the register at factory values, so the FN is still before
    // activation.
    QTest::newRow("2 FN of an unregistered register, before activation")
        << false << 2 << Overrides{} << first + "65622=2 fn_query_data"
        << "Серийный номер:                         9999078900004312\n"
           "Версия:                                 fn v 1.2.13 debug\n"
           "Тип ФН:                                 отладочная версия\n"
           "Состояние ФН:                           Готовность к активации\n"
           "\n"
           "Флаги предупреждений (00h):\n"
           "Требуется срочная замена ФН:            Нет\n"
           "Исчерпан ресурс ФН:                     Нет\n"
           "Память ФН переполнена:                  Нет\n"
           "Превышено время ожидания ответа от ОФД: Нет\n"
           "Критическая ошибка ФН :                 Нет";
    QTest::newRow("3 last re-registration")
        << true << 3 << Overrides{} << first + "65622=3 fn_query_data"
        << "Дата и время:                           2026.03.02 12:00:00\n"
           "Номер регистрации/перерегистрации:      2\n"
           "Номер ФД регистрации/перерегистрации:   4";
    QTest::newRow("4 last receipt")
        << true << 4 << Overrides{} << first + "65622=4 fn_query_data"
        << "Дата и время:    2026.03.02 09:15:00\nНомер документа: 3\nФПД:             1200000003\n"
           "Сумма:           150.50\nЧек прихода";
    QTest::newRow("5 last document")
        << true << 5 << Overrides{} << first + "65622=5 fn_query_data"
        << "Дата и время:    2026.03.02 12:00:00\nНомер документа: 4\nФПД:             1200000004";
    QTest::newRow("6 shift") << true << 6 << Overrides{} << first + "65622=6 fn_query_data"
                             << "Кол-во чеков за смену: 1\nНомер смены:           3";
    QTest::newRow("7 FFD versions") << false << 7 << Overrides{} << first + "65622=7 fn_query_data"
                                    << "Версия ФФД ККТ:  1.1\nВерсия ФФД ФН:   1.1\n"
                                       "Версия ФФД:      1.1\nМинимальная версия ФФД ККТ:  1.0\n"
                                       "Максимальная версия ФФД ККТ:  1.1";
    // An FFD code the window does not know is shown with its raw number in brackets rather than
    // rejected.
    QTest::newRow("7 unknown FFD version")
        << false << 7 << Overrides{{65628, 120}} << first + "65622=7 fn_query_data"
        << "Версия ФФД ККТ:  1.1\nВерсия ФФД ФН:   неизвестная версия [120]\n"
           "Версия ФФД:      1.1\nМинимальная версия ФФД ККТ:  1.0\n"
           "Максимальная версия ФФД ККТ:  1.1";
    QTest::newRow("8 validity") << true << 8 << Overrides{} << first + "65622=8 fn_query_data"
                                << "Дата и время:             2027.03.01 00:00:00\n"
                                   "Перерегистраций сделано:  2\n"
                                   "Перерегистраций осталось: 28";
    QTest::newRow("9 registration data")
        << true << 9 << Overrides{} << first + "65622=9 fn_query_data"
        << "Регистрационный номер ККТ:                  0000000001012345\n"
           "ИНН организации:                            7701234567\n"
           "Наименование организации:                   ООО Ромашка\n"
           "E-mail:                                     shop@example.ru\n"
           "Системы налогообложения:\n"
           "  - Общая\n"
           "  - Упрощенная Доход минус Расход\n"
           "Агент:\n"
           "  - Нет\n"
           "Адрес расчетов:                             Москва, ул. Ленина, 1\n"
           "Место расчетов:                             Магазин\n"
           "Адрес сайта ФНС:                            www.nalog.gov.ru\n"
           "Номер автомата:                             А-17\n"
           "Признак автономного режима:                 Нет\n"
           "Признак установки принтера в автомате:      Нет\n"
           "Признак АС БСО:                             Нет\n"
           "Признак шифрования:                         Да\n"
           "Признак автоматического режима:             Нет\n"
           "Признак ККТ для расчетов только в Интернет: Нет\n"
           "Продажа подакцизного товара:                Нет\n"
           "Признак расчетов за услуги:                 Да\n"
           "Признак проведения азартных игр:            Нет\n"
           "Признак проведения лотереи:                 Нет\n"
           "ОФД:                                        ОФД-Я (7704358518)\n"
           "Версия ФФД:                                 1.1";
    QTest::newRow("10 documents in shift")
        << true << 10 << Overrides{} << first + "65622=10 fn_query_data"
        << "Кол-во документов за смену: 2";
    // 0x3a shows as "3Ah" in upper-case hex with an h suffix. The description beside it still
    // reads no errors.
    QTest::newRow("11 errors") << false << 11 << Overrides{{65664, 0x3a}}
                               << first + "65622=11 fn_query_data"
                               << "Ошибка сети:     00h (Нет ошибок)\n"
                                  "Ошибка ОФД:      3Ah (Нет ошибок)\n"
                                  "Ошибка ФН:       00h (Нет ошибок)\n"
                                  "Номер ФД:        0\n"
                                  "Код команды ФН:  00h";
    // 65598=1 comes from spinFNDocNumber, set to 1 in init.
    QTest::newRow("12 OFD receipt of document 1")
        << true << 12 << Overrides{} << first + "65622=12 65598=1 fn_query_data"
        << "Дата и время ОФД:       2026.03.01 10:00:05\n"
           "Фискальный признак ОФД: 0A 1B 2C 3D\n"
           "Номер ФД:               1";

    // The registration report is assembled from shared blocks. The FFD 1.05 row below leaves out
    // the ffd11 block.
    const QString head = "Квитанция ОФД:                              Да\n"
                         "Дата и время:                               2026.03.01 10:00:00\n"
                         "Номер ФД:                                   1\n"
                         "Фискальный признак:                         3826378101\n";
    const QString sixFlags = "ИНН организации:                            7701234567\n"
                             "Регистрационный номер ККТ:                  0000000001012345\n"
                             "Системы налогообложения:\n"
                             "  - Общая\n"
                             "  - Упрощенная Доход минус Расход\n"
                             "Признак автономного режима:                 Нет\n"
                             "Признак ККТ для расчетов только в Интернет: Нет\n"
                             "Признак АС БСО:                             Нет\n"
                             "Признак шифрования:                         Да\n"
                             "Признак автоматического режима:             Нет\n"
                             "Признак расчетов за услуги:                 Да";
    const QString ffd11 = "\nПризнак установки принтера в автомате:      Нет\n"
                          "Продажа подакцизного товара:                Нет\n"
                          "Признак проведения азартных игр:            Нет\n"
                          "Признак проведения лотереи:                 Нет\n"
                          "ИНН ОФД:                                    7704358518";
    QTest::newRow("13 registration report, FFD 1.1")
        << true << 13 << Overrides{} << first + "65622=13 65598=1 fn_query_data"
        << "Отчет о регистрации\n" + head + sixFlags + ffd11;
    QTest::newRow("13 registration report, FFD 1.05")
        << true << 13 << Overrides{{65627, 105}} << first + "65622=13 65598=1 fn_query_data"
        << "Отчет о регистрации\n" + head + sixFlags;
}

void QueryPagesTest::fnQuery() {
    QFETCH(bool, registered);
    QFETCH(int, type);
    QFETCH(Overrides, overrides);
    QFETCH(QString, calls);
    QFETCH(QString, text);

    // An unregistered register: a state file that leaves everything at the factory's values.
    loadRegister(registered ? registeredRegister() : QJsonObject());
    applyOverrides(overrides);
    selectComboValue(widget<QComboBox>("cmbFNDataType"), type);
    // The journal must hold exactly the type-7 query and the chosen one, each with its setters.
    click("pbtnQueryFNDataType");

    QCOMPARE(status()->text(), QString());
    QCOMPARE(journalText(), calls);
    QCOMPARE(widget<QPlainTextEdit>("teFNDataInfo")->toPlainText(), text);
}

void QueryPagesTest::failingQueryShowsTheErrorAndNoText_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("textArea");
    QTest::addColumn<QString>("failingMethod"); // failNextCall; empty: the register refuses
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("fnType");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QString>("error");

    QTest::newRow("device query fails") << "pbtnQueryDeviceInfo"
                                        << "teInfo"
                                        << "query_data" << true << 0 << "65587=0 query_data"
                                        << "[42] Нет бумаги";
    QTest::newRow("device query while the connection is closed")
        << "pbtnQueryDeviceInfo"
        << "teInfo"
        << "" << false << 0 << "65587=0 query_data"
        << "[1] Соединение с ККТ не установлено";
    QTest::newRow("FFD version query fails: the chosen one does not run")
        << "pbtnQueryFNDataType"
        << "teFNDataInfo"
        << "fn_query_data" << true << 2 << "65622=7 fn_query_data"
        << "[42] Нет бумаги";
    QTest::newRow("OFD receipt of a document the OFD has not acknowledged")
        << "pbtnQueryFNDataType"
        << "teFNDataInfo"
        << "" << true << 12 << "65622=7 fn_query_data 65622=12 65598=1 fn_query_data"
        << "[7] Некорректное значение параметра: квитанция ОФД на документ 1 не получена";
}

void QueryPagesTest::failingQueryShowsTheErrorAndNoText() {
    QFETCH(QString, button);
    QFETCH(QString, textArea);
    QFETCH(QString, failingMethod);
    QFETCH(bool, connected);
    QFETCH(int, fnType);
    QFETCH(QString, calls);
    QFETCH(QString, error);

    // The emulator's failure gives code 42 and its text, which the window shows as "[42] Нет
    // бумаги".
    if (!failingMethod.isEmpty())
        emu::failNextCall(failingMethod.toStdString(), 42, L"Нет бумаги");
    // The journal is cleared after closing so the close does not count. The expected calls still
    // list the setter and query_data, so the window calls the driver, which refuses with error 1.
    if (!connected) {
        setConnected(false);
        emu::clearJournal();
    }
    // Both combos are set in each row; only the one behind the clicked button matters.
    selectComboValue(widget<QComboBox>("cmbQueryDeviceType"), 0);
    selectComboValue(widget<QComboBox>("cmbFNDataType"), fnType);
    auto* text = window->findChild<QPlainTextEdit*>(textArea);
    text->setPlainText(QStringLiteral("previous answer"));
    click(button.toLatin1().constData());

    QCOMPARE(journalText(), calls);
    // A failure empties the text area rather than leaving the earlier answer in it.
    QCOMPARE(text->toPlainText(), QString());
    QCOMPARE(status()->text(), error);
    QCOMPARE(status()->styleSheet(), errorStyle);
}

// Every type the two combo boxes offer is one the register knows: it may refuse an argument (a
// document a fresh FN does not hold yet), never the type itself.
void QueryPagesTest::everyOfferedQueryIsAnsweredByAFreshRegister() {
    // Each page is tried on every index its combo offers, one click per index.
    const struct {
        const char* combo;
        const char* button;
    } pages[] = {{"cmbQueryDeviceType", "pbtnQueryDeviceInfo"},
                 {"cmbFNDataType", "pbtnQueryFNDataType"}};
    for (const auto& page : pages) {
        auto* combo = widget<QComboBox>(page.combo);
        for (int index = 0; index < combo->count(); ++index) {
            combo->setCurrentIndex(index);
            click(page.button);
            const QString shown = status()->text();
            // Only an error starting with "[5]" fails the check. Refusals of an argument, such as
            // a document missing from a fresh FN, are allowed.
            QVERIFY2(!shown.startsWith(QLatin1String("[5]")),
                     qPrintable(combo->currentText() + ": " + shown));
        }
    }
}

void QueryPagesTest::clockReadingThatIsNoDateTimeShowsNoText_data() {
    // The six fields are in the order overrideResultDateTime takes them.
    QTest::addColumn<QVector<int>>("fields"); // year, month, day, hour, minute, second
    QTest::addColumn<QString>("text");

    const QString prefix = QStringLiteral("Дата и время в ККТ: ");
    QTest::newRow("an ordinary reading")
        << QVector<int>{2026, 3, 1, 23, 59, 59} << prefix + QStringLiteral("2026.03.01 23:59:59");
    // The epoch reads as no date. The invalid readings below leave the prefix with nothing after
    // it.
    QTest::newRow("the epoch: no date")
        << QVector<int>{1970, 1, 1, 0, 0, 0} << prefix + QStringLiteral("<не определено>");
    QTest::newRow("valid date, 25:61:00") << QVector<int>{2026, 3, 1, 25, 61, 0} << prefix;
    QTest::newRow("valid date, 24:00:00") << QVector<int>{2026, 3, 1, 24, 0, 0} << prefix;
    QTest::newRow("valid date, second 60") << QVector<int>{2026, 3, 1, 12, 0, 60} << prefix;
    QTest::newRow("valid date, negative minute") << QVector<int>{2026, 3, 1, 12, -1, 0} << prefix;
    QTest::newRow("February 30 at noon") << QVector<int>{2026, 2, 30, 12, 0, 0} << prefix;
    QTest::newRow("year 0") << QVector<int>{0, 1, 1, 0, 0, 0} << prefix;
}

void QueryPagesTest::clockReadingThatIsNoDateTimeShowsNoText() {
    QFETCH(QVector<int>, fields);
    QFETCH(QString, text);

    // Passed field by field so that combinations a QDateTime cannot hold, such as 24:00:00 or 30
    // February, still reach the window.
    emu::overrideResultDateTime(65590, fields[0], fields[1], fields[2], fields[3], fields[4],
                                fields[5]);
    selectComboValue(widget<QComboBox>("cmbQueryDeviceType"), 13);
    click("pbtnQueryDeviceInfo");

    QCOMPARE(status()->text(), QString());
    QCOMPARE(widget<QPlainTextEdit>("teInfo")->toPlainText(), text);
}

void QueryPagesTest::paddedColumnsLineUp_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("textArea");

    QTest::newRow("device self-test") << "cmbQueryDeviceType"
                                      << "pbtnQueryDeviceInfo" << 34 << "teInfo";
    QTest::newRow("Ethernet configuration") << "cmbQueryDeviceType"
                                            << "pbtnQueryDeviceInfo" << 43 << "teInfo";
    QTest::newRow("FN shift information") << "cmbFNDataType"
                                          << "pbtnQueryFNDataType" << 6 << "teFNDataInfo";
}

// The answers pad their labels with blanks so that the values start in one column: they do on
// screen only in a font whose every character has the same width.
void QueryPagesTest::paddedColumnsLineUp() {
    QFETCH(QString, combo);
    QFETCH(QString, button);
    QFETCH(int, type);
    QFETCH(QString, textArea);

    selectComboValue(widget<QComboBox>(qPrintable(combo)), type);
    click(qPrintable(button));
    QCOMPARE(status()->text(), QString());

    const auto* area = widget<QPlainTextEdit>(qPrintable(textArea));
    const QStringList lines = area->toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 1);
    const QFontMetrics metrics(area->font());
    // Keyed by the pixel width of each line up to where its value starts. A single key means every
    // value starts in the same column.
    QMap<int, QStringList> valueColumns; // where each line's value starts, in pixels
    for (const QString& line : lines) {
        // indexOf gives -1 when a line has no colon, so start is 0 and only leading blanks are
        // skipped.
        int start = line.indexOf(QLatin1Char(':')) + 1;
        while (start < line.size() && line[start] == QLatin1Char(' '))
            ++start;
        // horizontalAdvance measures the prefix in the area's own font. In a proportional font,
        // prefixes with equal character counts differ in width and fall under different keys.
        valueColumns[metrics.horizontalAdvance(line.left(start))] << line;
    }
    QVERIFY2(valueColumns.size() == 1, qPrintable(QStringLiteral("values start in %1 columns in %2")
                                                      .arg(valueColumns.size())
                                                      .arg(QFontInfo(area->font()).family())));
}

// --- Records ----------------------------------------------------------------------------------

void QueryPagesTest::recordsTypeShowsItsTable() {
    auto* combo = widget<QComboBox>("cmbRecordsType");
    auto* stack = widget<QStackedWidget>("stackDataTables");
    // The lines page is on show before any choice is made.
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageLastDocumentLines"));
    const char* pages[] = {"pageLastDocumentLines", "pageDocumentTLVS", "pageUserScript"};
    // Kinds go 2, 1, 0 so each step changes the page, and kind k must show pages[k].
    for (int kind : {2, 1, 0}) {
        selectComboValue(combo, kind);
        QCOMPARE(stack->currentWidget()->objectName(), QLatin1String(pages[kind]));
    }
}

void QueryPagesTest::readingLinesTwiceReplacesTheRows() {
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 0);
    auto* table = widget<QTableWidget>("tbLastDocumentLines");
    // Each click reads all rows again. The table must end with 4 rows, not 8, so a second reading
    // replaces rather than appends.
    for (int reading = 0; reading < 2; ++reading)
        click("pbtnReadData");

    QCOMPARE(status()->text(), QString());
    // Four rows take five read_next_record calls each time: one per row, plus one that ends the
    // reading.
    QCOMPARE(journalText(), QString("65668=0 begin_read_records") +
                                QString(" read_next_record").repeated(5) +
                                " end_read_records 65668=0 begin_read_records" +
                                QString(" read_next_record").repeated(5) + " end_read_records");
    QCOMPARE(table->rowCount(), 4);
    QCOMPARE(row(table, 0), QStringList({"ТЕСТ ПЕЧАТИ", "2", "[x]", "[x]", "0", "0"}));
    QCOMPARE(row(table, 3), QStringList({"ТЕСТ ЗАВЕРШЕН", "1", "[ ]", "[x]", "1", "2"}));
    // The check-box cells are shown but not enabled, so the user cannot toggle them.
    QVERIFY(!(table->item(0, 2)->flags() & Qt::ItemIsEnabled));
}

void QueryPagesTest::readingDocumentTags() {
    loadRegister(registeredRegister());
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 1);
    widget<QSpinBox>("spinRecordsDocumentNumber")->setValue(3);
    click("pbtnReadData");

    QCOMPARE(status()->text(), QString());
    // Three attributes take four read_next_record calls: one per attribute, plus one that ends the
    // reading.
    QCOMPARE(journalText(), QString("65668=1 65598=3 begin_read_records") +
                                QString(" read_next_record").repeated(4) + " end_read_records");
    QCOMPARE(widget<QLabel>("lbFNDocumentType")->text(), QStringLiteral("Кассовый чек"));
    // 1020 in kopecks as a little-endian number of variable length, 1054 as one byte, 1008 as
    // UTF-8.
    QCOMPARE(widget<QLabel>("lbFNDocumentSize")->text(), QStringLiteral("Размер - 21 б."));
    auto* table = widget<QTableWidget>("tbDocumentTLVS");
    QCOMPARE(table->rowCount(), 3);
    // 150.50 is 15050 kopecks, which is 0x3ACA, shown little-endian as CA 3A. The three values
    // take 2 + 1 + 6 = 9 bytes; the remaining 12 of the 21 come to 4 per attribute.
    QCOMPARE(row(table, 0), QStringList({"1020", "CA 3A"}));
    QCOMPARE(row(table, 1), QStringList({"1054", "01"}));
    QCOMPARE(row(table, 2), QStringList({"1008", "61 40 62 2E 72 75"}));
}

// The report of an FN operation reads the same records with other getters: a text attribute as
// text, a number as a number.
void QueryPagesTest::documentAttributesReadInTheirOwnType() {
    loadRegister(registeredRegister());
    // Goes to the driver's C interface directly, with its own handle, and sets the record kind and
    // document number as the window does.
    libtillo_handle reader = nullptr;
    libtillo_create(&reader);
    QCOMPARE(libtillo_open(reader), 0);
    libtillo_set_param_int(reader, 65668, 1);
    libtillo_set_param_int(reader, 65598, 3);
    QCOMPARE(libtillo_begin_read_records(reader), 0);
    QMap<int, QString> texts;
    QMap<int, int> numbers;
    // Reads until the driver returns non-zero. Each attribute is read both as an int and as a
    // string from the same result, so each map shows one getter's view of it.
    while (libtillo_read_next_record(reader) == 0) {
        const int tag = libtillo_get_param_int(reader, 65623);
        // Zero-filled, with its 64-character size passed to the driver.
        wchar_t buffer[64] = {};
        libtillo_get_param_str(reader, 65624, buffer, 64);
        texts[tag] = QString::fromWCharArray(buffer);
        numbers[tag] = libtillo_get_param_int(reader, 65624);
    }
    QCOMPARE(libtillo_end_read_records(reader), 0);
    libtillo_destroy(&reader);

    QCOMPARE(texts.value(1008), QStringLiteral("a@b.ru"));
    QCOMPARE(numbers.value(1054), 1);
    // The amount read as text comes back as "150.5", not as the kopeck number stored in the
    // record.
    QCOMPARE(texts.value(1020), QStringLiteral("150.5"));
}

void QueryPagesTest::readingADocumentWithoutAttributes() {
    // Qt's JSON types are values, so each nested object is copied out, changed and written back
    // level by level up to state.
    QJsonObject state = registeredRegister();
    QJsonObject details = state["details"].toObject();
    QJsonObject fn = details["fn"].toObject();
    QJsonArray documents = fn["documents"].toArray();
    // Document 5 has no "tags" key at all.
    documents.append(QJsonObject{{"number", 5}, {"type", 7}, {"dateTime", "2026-03-03 08:00:00"}});
    fn["documents"] = documents;
    details["fn"] = fn;
    state["details"] = details;
    loadRegister(state);
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 1);
    widget<QSpinBox>("spinRecordsDocumentNumber")->setValue(5);
    auto* table = widget<QTableWidget>("tbDocumentTLVS");
    // Three leftover rows must be cleared by a reading that finds nothing.
    table->setRowCount(3);
    click("pbtnReadData");

    QCOMPARE(status()->text(), QString());
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(widget<QLabel>("lbFNDocumentType")->text(), QStringLiteral("Подтверждение оператора"));
    QCOMPARE(widget<QLabel>("lbFNDocumentSize")->text(), QStringLiteral("Размер - 0 б."));
}

void QueryPagesTest::readingAnUnknownDocumentFails() {
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 1);
    auto* table = widget<QTableWidget>("tbDocumentTLVS");
    table->setRowCount(2);
    widget<QSpinBox>("spinRecordsDocumentNumber")->setValue(9);
    click("pbtnReadData");

    // The journal ends at begin_read_records: once the start is refused, nothing else is called.
    QCOMPARE(journalText(), QStringLiteral("65668=1 65598=9 begin_read_records"));
    QCOMPARE(table->rowCount(), 0);
    QCOMPARE(status()->text(),
             QStringLiteral("[7] Некорректное значение параметра: документ 9 отсутствует в ФН"));
    QCOMPARE(status()->styleSheet(), errorStyle);
}

// A record the driver fails to read ends the reading with its error, not as if the document
// had no more attributes.
void QueryPagesTest::recordThatCannotBeReadShowsTheError() {
    loadRegister(registeredRegister());
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 1);
    widget<QSpinBox>("spinRecordsDocumentNumber")->setValue(3);
    emu::failNextCall("read_next_record", 42, L"Нет бумаги");
    click("pbtnReadData");

    // end_read_records is still called after the failing read, closing the reading.
    QCOMPARE(journalText(), QStringLiteral("65668=1 65598=3 begin_read_records read_next_record "
                                           "end_read_records"));
    QCOMPARE(widget<QTableWidget>("tbDocumentTLVS")->rowCount(), 0);
    QCOMPARE(status()->text(), QStringLiteral("[42] Нет бумаги"));
    QCOMPARE(status()->styleSheet(), errorStyle);
}

void QueryPagesTest::readingScriptResults_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<QStringList>("rows");

    // The parameter is sent as upper-case bytes separated by one blank, whatever spacing was
    // typed.
    QTest::newRow("echo of two bytes") << "echo"
                                       << "0a  ff"
                                       << "65668=2 65701=echo 65702=0A FF begin_read_records"
                                          " read_next_record read_next_record end_read_records"
                                       << QStringList{"0A FF"};
    QTest::newRow("a parameter that is no hexadecimal goes as no bytes")
        << "echo"
        << "0a zz"
        << "65668=2 65701=echo 65702= begin_read_records read_next_record read_next_record"
           " end_read_records"
        << QStringList{""};
    // Without a parameter an empty value is still set; three results take four read_next_record
    // calls.
    QTest::newRow("three results") << "info"
                                   << ""
                                   << "65668=2 65701=info 65702= begin_read_records"
                                      " read_next_record read_next_record read_next_record"
                                      " read_next_record end_read_records"
                                   << QStringList{"Тилло 10Ф", "0010650000001", "5.8.18"};
}

void QueryPagesTest::readingScriptResults() {
    QFETCH(QString, script);
    QFETCH(QString, parameter);
    QFETCH(QString, calls);
    QFETCH(QStringList, rows);

    selectComboValue(widget<QComboBox>("cmbRecordsType"), 2);
    widget<QLineEdit>("leUserScriptID")->setText(script);
    widget<QLineEdit>("leUserScriptParameter")->setText(parameter);
    click("pbtnReadData");

    QCOMPARE(status()->text(), QString());
    QCOMPARE(journalText(), calls);
    auto* table = widget<QTableWidget>("tbUserScriptResult");
    QStringList shown;
    // Only column 0 of the result table is compared.
    for (int r = 0; r < table->rowCount(); ++r)
        shown << table->item(r, 0)->text();
    QCOMPARE(shown, rows);
}

void QueryPagesTest::printingSendsTheRowsAsTheyAreNow() {
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 0);
    click("pbtnReadData");
    auto* table = widget<QTableWidget>("tbLastDocumentLines");
    // The table is cut to two of its four rows and the first row edited after reading. Printing
    // must send these cells as they now are.
    table->setRowCount(2);
    table->item(0, 0)->setText(QStringLiteral("ИСПРАВЛЕНО"));
    table->item(0, 1)->setText(QStringLiteral("крупный")); // not a number: font 0
    status()->setText(QStringLiteral("kept"));
    emu::clearJournal();
    click("pbtnPrintLastDocumentLines");

    QCOMPARE(status()->text(), QStringLiteral("kept")); // printing does not clear the status
    // Each row sends six setters, then print_text. Row 0 keeps its checked boxes as true but its
    // font becomes 0; row 1 is sent unchanged.
    QCOMPARE(journalText(),
             QStringLiteral("65536=ИСПРАВЛЕНО 65539=0 65540=true 65541=true 65543=0 65542=0 "
                            "print_text 65536=АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ 65539=1 "
                            "65540=false 65541=false 65543=0 65542=0 print_text"));
    status()->clear();

    // The reprinted lines are now the last printed document.
    click("pbtnReadData");
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(row(table, 0), QStringList({"ИСПРАВЛЕНО", "0", "[x]", "[x]", "0", "0"}));
}

void QueryPagesTest::printingAnEmptyTableCallsNothing() {
    // With zero rows nothing is printed and no driver call is made.
    widget<QTableWidget>("tbLastDocumentLines")->setRowCount(0);
    click("pbtnPrintLastDocumentLines");
    QCOMPARE(journalText(), QString());
    QCOMPARE(status()->text(), QString());
}

void QueryPagesTest::printingStopsAtTheFailingRow() {
    selectComboValue(widget<QComboBox>("cmbRecordsType"), 0);
    click("pbtnReadData");
    // The reading succeeded while connected. Closing afterwards makes the first print_text fail,
    // and the loop stops there.
    setConnected(false); // the first line already fails
    auto* table = widget<QTableWidget>("tbLastDocumentLines");
    QCOMPARE(table->rowCount(), 4);
    emu::clearJournal();
    click("pbtnPrintLastDocumentLines");

    const auto records = emu::journal();
    // Only one print_text is made for the four rows.
    QCOMPARE(std::count_if(records.begin(), records.end(),
                           [](const emu::CallRecord& r) { return r.method == "print_text"; }),
             1);
    QCOMPARE(status()->text(), QStringLiteral("[1] Соединение с ККТ не установлено"));
    QCOMPARE(status()->styleSheet(), errorStyle);
}

void QueryPagesTest::printedLinesSurviveAReconnection() {
    auto* table = widget<QTableWidget>("tbLastDocumentLines");
    table->setRowCount(0);
    // Clearing and then adding one row leaves a row with no items. Only column 0 gets one, so the
    // other cells go out as 0 and unset flags.
    table->setRowCount(1); // a row with text only: empty cells print as 0 and clear flags
    table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Строка после перезапуска")));
    click("pbtnPrintLastDocumentLines");
    QCOMPARE(status()->text(), QString());
    // The emulator keeps the printed lines across the close and reopen.
    reconnect();

    selectComboValue(widget<QComboBox>("cmbRecordsType"), 0);
    click("pbtnReadData");
    QCOMPARE(table->rowCount(), 1);
    // The cells without items come back as 0 and unchecked boxes.
    QCOMPARE(row(table, 0), QStringList({"Строка после перезапуска", "0", "[ ]", "[ ]", "0", "0"}));
}

void QueryPagesTest::aStateFileWithBadDetailsIsRefused() {
    QJsonObject state = registeredRegister();
    // phase is given as a string, so the details cannot be read.
    state["details"] = QJsonObject{{"fn", QJsonObject{{"phase", "фискальный"}}}};
    writeRegister(state);
    // A refused state file leaves the connection closed, and the checkbox unchecked with it.
    QVERIFY(!widget<QCheckBox>("cbEnable")->isChecked());
    QVERIFY2(status()->text().startsWith("[3] Файл состояния ККТ поврежден или не читается: "),
             qPrintable(status()->text()));
    // The error names the field that could not be read.
    QVERIFY2(status()->text().endsWith("(неверное значение «phase»)"),
             qPrintable(status()->text()));
}

TILLO_T_TEST_MAIN(QueryPagesTest)
#include "tst_query_pages.moc"
