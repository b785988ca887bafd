// The reports of the FN operations: their texts built from a document's attributes (the reason
// code rules, the lines shown only with their attribute, the document number and fiscal sign
// texts, the proposed file name), the attributes read from the register in their kinds, the
// report dialog opened by the operations, and saving a report.
#include "registrationdesk.h"

#include "driverexceptions.h"
#include "fnoperationresultdialog.h"
#include "operationreports.h"

#include <QTemporaryDir>

using TagValues = QMap<int, QVariant>;
// Registers the map type with Qt's meta-type system so that it can serve as a QTest data column
// and be read back with QFETCH in linesShownOnlyWithTheirAttribute.
Q_DECLARE_METATYPE(TagValues)

namespace {

// The time is given in UTC. The reports print it as "2024.03.05 14:07:00", and the proposed file
// names end in "240305_1407" from it.
const QDateTime documentTime(QDate(2024, 3, 5), QTime(14, 7, 0), Qt::UTC);

// The registration report's document with every attribute the reports show.
TagValues fullDocument() {
    // Tag 1062 holds the bits 1 | 4 | 32 = 37, which the report lists as three taxation systems.
    // Tag 1040 (12) becomes the number text "0000000012". Tag 1077 is six bytes, from which the
    // fiscal sign text "0305419896" is taken. Tag 1189 is 2, so the re-registration reason code
    // comes from the reason name rather than from the change-info bits.
    return {{1048, QStringLiteral("ООО «Ромашка»")},
            {1009, QStringLiteral("Москва, ул. Ленина, 1")},
            {1018, QStringLiteral("7701234567")},
            {1037, QStringLiteral("0000000001012345")},
            {1013, QStringLiteral("0010650000001")},
            {1062, 1 | 4 | 32},
            {1002, 0},
            {1109, 1},
            {1056, 1},
            {1108, 0},
            {1193, 0},
            {1126, 1},
            {1207, 0},
            {1057, 4},
            {1221, 1},
            {1001, 1},
            {1036, QStringLiteral("А-17")},
            {1110, 0},
            {1187, QStringLiteral("Магазин №5")},
            {1060, QStringLiteral("www.nalog.gov.ru")},
            {1117, QStringLiteral("shop@example.ru")},
            {1046, QStringLiteral("ООО «Ярус»")},
            {1017, QStringLiteral("7704358518")},
            {1188, QStringLiteral("5.8.18")},
            {1189, 2},
            {1209, 2},
            {1041, QStringLiteral("9999078900001234")},
            {1012, documentTime},
            {1040, 12},
            {1077, QByteArray::fromHex("000012345678")},
            {1021, QStringLiteral("Иванов И.И.")},
            {1203, QStringLiteral("500100732259")}};
}

// The expected text for fullDocument re-registered with the reason "attributesChange". That reason
// yields code 3, because tag 1189 is 2. The three system lines each end in a blank, and the
// spelling of the patent system line is kept exactly as the report writes it.
const char* const fullReregistrationReport = R"(Отчёт о перерегистрации
====================================
код причины перерегистрации: 3
наименование пользователя: ООО «Ромашка»
адрес: Москва, ул. Ленина, 1
ИНН пользователя: 7701234567
рег. номер ККТ: 0000000001012345
зав. номер ККТ: 0010650000001
системы налогообложения:
   - общая 
   - упрощенная Доход - Расход 
   - патентная система налогооблажения 
автономный режим: 0
признак услуги: 1
признак шифрования: 1
признак расчетов в интернете: 0
признак проведения азартных игр: 0
признак проведения лотереи: 1
признак торговли подакцизными товарами: 0
признак платежного агента: 4
признак установки принтера в автомате: 1
автоматический режим: 1
номер автомата: А-17
признак АС БСО: 0
место расчетов: Магазин №5
адрес сайта ФНС: www.nalog.gov.ru
адрес электронной почты отправителя чека: shop@example.ru
наименование ОФД: ООО «Ярус»
ИНН ОФД: 7704358518
версия ККТ: 5.8.18
версия ФФД ККТ: 2
версия ФФД: 2
зав. номер ФН: 9999078900001234
дата, время: 2024.03.05 14:07:00
порядковый номер ФД: 0000000012
ФП документа: 0305419896
кассир: Иванов И.И.
ИНН кассира: 500100732259)";

// Unlike the registration report, the register serial number and shift number come from the
// arguments of archiveClosingReport and not from the tags. Here the serial is "0010650000002" and
// the shift is 3, while fullDocument's tag 1013 holds "0010650000001".
const char* const fullArchiveClosingReport = R"(Отчёт о закрытии архива
====================================
наименование пользователя: ООО «Ромашка»
адрес: Москва, ул. Ленина, 1
место расчетов: Магазин №5
ИНН пользователя: 7701234567
рег. номер ККТ: 0000000001012345
зав. номер ККТ: 0010650000002
версия ФФД: 2
номер смены: 3
кассир: Иванов И.И.
ИНН кассира: 500100732259
зав. номер ФН: 9999078900001234
дата, время: 2024.03.05 14:07:00
порядковый номер ФД: 0000000012
ФП документа: 0305419896)";

// Copies every key and value into the reports' tag container one by one. An empty map gives an
// empty container, which the title tests use to build reports with no attributes at all.
DocumentTagMap tagMap(const TagValues& values) {
    DocumentTagMap tags;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        tags.insert(it.key(), it.value());
    return tags;
}

// `base` with `changes` applied: a value replaces the attribute, an invalid one removes it.
TagValues changed(TagValues base, const TagValues& changes) {
    // An invalid QVariant marks removal, so a test can express both "attribute absent" and
    // "attribute replaced" in one map. Keys not in `changes` keep their base value.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value().isValid())
            base.insert(it.key(), it.value());
        else
            base.remove(it.key());
    }
    return base;
}

// Builds the report for model 57 and splits its text on '\n'. Tests can then look for whole lines
// or pick a line by index. The reason name and change-info bits default to empty and 0.
QStringList registrationLines(const QString& operation, const TagValues& tags,
                              const QString& reason = QString(), quint32 reasons = 0) {
    return registrationReport({operation, reason, reasons}, 57, tagMap(tags)).text.split('\n');
}

// The same document as the emulated register keeps it in its FN.
QJsonArray fullDocumentInRegister() {
    // Each attribute's JSON kind follows its QVariant type: strings stay text, 1012 becomes a
    // date-time text, 1077 becomes space-separated hex bytes, and 1001 and 1126 become booleans.
    // Every other value is written as an integer.
    QJsonArray tags;
    const TagValues values = fullDocument();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QVariant& value = it.value();
        if (value.type() == QVariant::String)
            tags << documentTag(it.key(), "string", value.toString());
        else if (value.type() == QVariant::DateTime)
            tags << documentTag(it.key(), "dateTime", "2024-03-05 14:07:00");
        else if (value.type() == QVariant::ByteArray)
            tags << documentTag(it.key(), "bytes", "00 00 12 34 56 78");
        else if (it.key() == 1001 || it.key() == 1126) // flags the register keeps as such
            tags << documentTag(it.key(), "bool", value.toInt() != 0);
        else
            tags << documentTag(it.key(), "int", value.toInt());
    }
    // A single document, number 12, whose date and fiscal sign repeat the values of tags 1012 and
    // 1077. This lets readings of the header and of the tags agree.
    return {QJsonObject{{"number", 12},
                        {"type", 11},
                        {"dateTime", "2024-03-05 14:07:00"},
                        {"fiscalSign", "0305419896"},
                        {"tags", tags}}};
}

} // namespace

class OperationReportsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void wholeReports();
    void titles_data();
    void titles();
    void reasonCode_data();
    void reasonCode();
    void linesShownOnlyWithTheirAttribute_data();
    void linesShownOnlyWithTheirAttribute();
    void taxationSystemLines_data();
    void taxationSystemLines();
    void documentNumberText_data();
    void documentNumberText();
    void fiscalSignText_data();
    void fiscalSignText();
    void fileName_data();
    void fileName();

    void attributesReadInTheirKinds();
    void reportOfTheLastDocument();
    void reportWithoutItsDocumentShowsNoDialog();
    void failedTaskShowsNoReport_data();
    void failedTaskShowsNoReport();
    void archiveClosingThroughItsButton();

    void savingWritesUtf8WithLineFeeds();
    void cancelledFileDialogKeepsTheReportOpen();
    void fileThatCannotBeCreatedShowsTheErrorAndKeepsTheReportOpen();
    void closeDoesNotSave();

private:
    std::unique_ptr<ReceiptDesk> desk;
};

// Each test that builds a window stores it here. The prompt recorder is emptied so that the prompt
// counts checked by the dialog tests start from zero.
void OperationReportsTest::cleanup() {
    desk.reset();
    PromptSeam::reset();
}

// Checks both complete texts and file names at once. The file name is model, serial, date and
// time: 57_0010650000001_240305_1407.txt. For the closing report, model 61 and the serial argument
// replace them: 61_0010650000002_240305_1407.txt.
void OperationReportsTest::wholeReports() {
    const OperationReport reregistration = registrationReport(
        {"changeRegistrationParameters", "attributesChange", 0}, 57, tagMap(fullDocument()));
    QCOMPARE(reregistration.text, QString::fromUtf8(fullReregistrationReport));
    QCOMPARE(reregistration.fileName, QStringLiteral("57_0010650000001_240305_1407.txt"));

    const OperationReport closing =
        archiveClosingReport(61, QStringLiteral("0010650000002"), 3, tagMap(fullDocument()));
    QCOMPARE(closing.text, QString::fromUtf8(fullArchiveClosingReport));
    QCOMPARE(closing.fileName, QStringLiteral("61_0010650000002_240305_1407.txt"));
}

// The window title spells "Отчет" with е for both registration kinds, while the text's first line
// spells "Отчёт" with ё. Each row pins both spellings.
void OperationReportsTest::titles_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("registration") << "registration"
                                  << "Отчет о регистрации"
                                  << "Отчёт о регистрации";
    QTest::newRow("re-registration") << "changeRegistrationParameters"
                                     << "Отчет о перерегистрации"
                                     << "Отчёт о перерегистрации";
    QTest::newRow("FN replacement") << "fnChange"
                                    << "Отчет о перерегистрации"
                                    << "Отчёт о перерегистрации";
}

void OperationReportsTest::titles() {
    QFETCH(QString, operation);
    QFETCH(QString, title);
    QFETCH(QString, firstLine);

    // An empty tag map is enough, because title and first line depend only on the operation.
    const OperationReport report = registrationReport({operation, {}, 0}, 57, tagMap({}));
    QCOMPARE(report.title, title);
    QCOMPARE(report.text.section('\n', 0, 0), firstLine);
    // The archive closing title uses ё, unlike the registration titles. It does not depend on the
    // row's operation.
    QCOMPARE(archiveClosingReport(57, {}, 0, tagMap({})).title,
             QStringLiteral("Отчёт о закрытии архива"));
}

// The rows show how the code is chosen. When tag 1189 is absent, 1 or 2, the code comes from the
// operation and reason: fnChange gives 1 whatever the reason, ofdChange 2, attributesChange 3, and
// settingsChange or no reason 4. When 1189 is 0, 3 or 4, the change-info bits are printed as they
// are. For example, 2147483649 prints without a sign, and 0 prints as "0".
void OperationReportsTest::reasonCode_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QVariant>("registerFfd"); // tag 1189; invalid: absent
    QTest::addColumn<quint32>("changeInfoReasons");
    QTest::addColumn<QString>("code");

    const QVariant absent;
    QTest::newRow("no FFD tag, FN replacement") << "fnChange"
                                                << "attributesChange" << absent << 5u << "1";
    QTest::newRow("no FFD tag, OFD change") << "changeRegistrationParameters"
                                            << "ofdChange" << absent << 5u << "2";
    QTest::newRow("no FFD tag, attributes change") << "changeRegistrationParameters"
                                                   << "attributesChange" << absent << 5u << "3";
    QTest::newRow("no FFD tag, settings change") << "changeRegistrationParameters"
                                                 << "settingsChange" << absent << 5u << "4";
    QTest::newRow("no FFD tag, no reason") << "changeRegistrationParameters"
                                           << "" << absent << 5u << "4";
    QTest::newRow("FFD 1.0 register, OFD change") << "changeRegistrationParameters"
                                                  << "ofdChange" << QVariant(1) << 5u << "2";
    QTest::newRow("FFD 1.05 register, FN replacement") << "fnChange"
                                                       << "ofdChange" << QVariant(2) << 5u << "1";
    QTest::newRow("FFD 1.1 register: the change-info reasons, unsigned")
        << "changeRegistrationParameters"
        << "ofdChange" << QVariant(3) << 2147483649u << "2147483649";
    QTest::newRow("FFD 1.2 register, FN replacement: the change-info reasons")
        << "fnChange"
        << "ofdChange" << QVariant(4) << 0u << "0";
    QTest::newRow("FFD tag 0: the change-info reasons") << "fnChange"
                                                        << "" << QVariant(0) << 9u << "9";
}

// The reason code line is the third line, after the title and the rule of equals signs.
// lines.value(2) returns an empty string if the report is shorter, so the comparison fails instead
// of crashing.
void OperationReportsTest::reasonCode() {
    QFETCH(QString, operation);
    QFETCH(QString, reason);
    QFETCH(QVariant, registerFfd);
    QFETCH(quint32, changeInfoReasons);
    QFETCH(QString, code);

    const QStringList lines = registrationLines(
        operation, changed(fullDocument(), {{1189, registerFfd}}), reason, changeInfoReasons);
    QCOMPARE(lines.value(2), QStringLiteral("код причины перерегистрации: ") + code);
}

// Two behaviours are pinned. Some lines disappear with their tag: machine number, register
// version, the FFD versions and the cashier VATIN. Others stay with an empty or zero value: user
// name, flags, date and cashier. The machine number also needs tag 1001 to be non-zero. An empty
// register version text still counts as present. FFD version 0 is shown.
void OperationReportsTest::linesShownOnlyWithTheirAttribute_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<TagValues>("changes");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("shown");

    const QVariant absent;
    // "closeArchive" is only a marker used inside this test to choose archiveClosingReport instead
    // of registrationReport. It is never passed to registrationReport.
    const QString closing = QStringLiteral("closeArchive");
    QTest::newRow("no reason code in the registration report")
        << "registration" << TagValues() << "код причины перерегистрации: 4" << false;
    QTest::newRow("reason code in the FN replacement report")
        << "fnChange" << TagValues() << "код причины перерегистрации: 1" << true;
    QTest::newRow("machine number in automatic mode")
        << "registration" << TagValues() << "номер автомата: А-17" << true;
    QTest::newRow("no machine number outside automatic mode")
        << "registration" << TagValues{{1001, 0}} << "номер автомата: А-17" << false;
    QTest::newRow("no machine number without the automatic mode flag")
        << "registration" << TagValues{{1001, absent}} << "номер автомата: А-17" << false;
    QTest::newRow("no register version without its tag")
        << "registration" << TagValues{{1188, absent}} << "версия ККТ: " << false;
    QTest::newRow("register version of an empty text")
        << "registration" << TagValues{{1188, QString()}} << "версия ККТ: " << true;
    QTest::newRow("no register FFD version without its tag")
        << "registration" << TagValues{{1189, absent}} << "версия ФФД ККТ: 2" << false;
    QTest::newRow("FFD version 0 shown")
        << "registration" << TagValues{{1209, 0}} << "версия ФФД: 0" << true;
    QTest::newRow("no FFD version without its tag")
        << "registration" << TagValues{{1209, absent}} << "версия ФФД: 2" << false;
    QTest::newRow("no cashier VATIN without its tag")
        << "registration" << TagValues{{1203, absent}} << "ИНН кассира: 500100732259" << false;
    QTest::newRow("user name line kept without its tag")
        << "registration" << TagValues{{1048, absent}} << "наименование пользователя: " << true;
    QTest::newRow("flag line kept without its tag, as 0")
        << "registration" << TagValues{{1109, absent}} << "признак услуги: 0" << true;
    QTest::newRow("date line kept without its tag, empty")
        << "registration" << TagValues{{1012, absent}} << "дата, время: " << true;
    QTest::newRow("archive closing: no FFD version without its tag")
        << closing << TagValues{{1209, absent}} << "версия ФФД: 2" << false;
    QTest::newRow("archive closing: no cashier VATIN without its tag")
        << closing << TagValues{{1203, absent}} << "ИНН кассира: 500100732259" << false;
    QTest::newRow("archive closing: cashier line kept without its tag")
        << closing << TagValues{{1021, absent}} << "кассир: " << true;
}

void OperationReportsTest::linesShownOnlyWithTheirAttribute() {
    QFETCH(QString, operation);
    QFETCH(TagValues, changes);
    QFETCH(QString, line);
    QFETCH(bool, shown);

    // Starts from the full document, so a row changes only the one attribute it names.
    const TagValues tags = changed(fullDocument(), changes);
    const QStringList lines =
        operation == QLatin1String("closeArchive")
            ? archiveClosingReport(57, QStringLiteral("1"), 3, tagMap(tags)).text.split('\n')
            : registrationLines(operation, tags);
    QCOMPARE(lines.contains(line), shown);
}

// Bit i of tag 1062 selects the i-th system line, from bit 0 to bit 5. Bits above these, such as
// 64, add nothing: 8 | 64 lists only the bit 3 system.
void OperationReportsTest::taxationSystemLines_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<QStringList>("systems");

    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("every one, in bit order")
        << 63
        << QStringList{"   - общая ",
                       "   - упрощенная Доход ",
                       "   - упрощенная Доход - Расход ",
                       "   - единый налог на вмененный доход ",
                       "   - единый сельскохозяйственный налог ",
                       "   - патентная система налогооблажения "};
    QTest::newRow("ЕНВД and a bit without a system")
        << (8 | 64) << QStringList{"   - единый налог на вмененный доход "};
}

void OperationReportsTest::taxationSystemLines() {
    QFETCH(int, bits);
    QFETCH(QStringList, systems);

    // A document carrying only 1062. Every flag line is therefore printed as 0, which gives the
    // known line "автономный режим: 0" right after the list.
    const QStringList lines = registrationLines("registration", {{1062, bits}});
    // indexOf returns -1 if the header is missing, which makes `first` 0. The comparisons would
    // then fail on the report's opening lines instead of passing by chance.
    const int first = lines.indexOf(QStringLiteral("системы налогообложения:")) + 1;
    QCOMPARE(lines.mid(first, systems.size()), systems);
    // Checks that the system list ends exactly where expected, with no extra system line before
    // the next attribute.
    QCOMPARE(lines.value(first + systems.size()), QStringLiteral("автономный режим: 0"));
}

// The number is zero-padded to ten digits. The largest int already has ten digits, so it prints
// unpadded. A document without 1040 prints ten zeros.
void OperationReportsTest::documentNumberText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("7") << 7 << "0000000007";
    QTest::newRow("12") << 12 << "0000000012";
    QTest::newRow("absent: 0") << 0 << "0000000000";
    QTest::newRow("ten digits") << 2147483647 << "2147483647";
}

void OperationReportsTest::documentNumberText() {
    QFETCH(int, number);
    QFETCH(QString, text);

    // The free function is named with :: because the slot of the same name would hide it inside
    // the class.
    QCOMPARE(::documentNumberText(number), text);
    const QStringList lines = registrationLines("registration", {{1040, number}});
    QVERIFY(lines.contains(QStringLiteral("порядковый номер ФД: ") + text));
}

// The rows show the rule. Bytes 2 to 5 are read as an unsigned big-endian number and padded to ten
// digits. For example, 00 00 12 34 56 78 gives 0x12345678 = 305419896, shown as 0305419896. Bytes
// 0 and 1 and any byte after the sixth are ignored. Fewer than six bytes, including none, give an
// empty text.
void OperationReportsTest::fiscalSignText_data() {
    QTest::addColumn<QByteArray>("sign");
    QTest::addColumn<QString>("text");

    QTest::newRow("00 00 12 34 56 78") << QByteArray::fromHex("000012345678") << "0305419896";
    QTest::newRow("bytes 0 and 1 not counted")
        << QByteArray::fromHex("ffff00000001") << "0000000001";
    QTest::newRow("largest") << QByteArray::fromHex("0000ffffffff") << "4294967295";
    QTest::newRow("bytes after the sixth not counted")
        << QByteArray::fromHex("00000000000aff") << "0000000010";
    QTest::newRow("five bytes: empty") << QByteArray::fromHex("0000123456") << "";
    QTest::newRow("absent: empty") << QByteArray() << "";
}

void OperationReportsTest::fiscalSignText() {
    QFETCH(QByteArray, sign);
    QFETCH(QString, text);

    QCOMPARE(::fiscalSignText(sign), text);
    // With an empty sign the tag is left out entirely, so the absent-attribute case goes through
    // the report code too.
    const TagValues tags = sign.isEmpty() ? TagValues() : TagValues{{1077, sign}};
    QVERIFY(registrationLines("fnChange", tags).contains(QStringLiteral("ФП документа: ") + text));
    // In the archive closing report the fiscal sign is the last line, so the test checks the end
    // of the text.
    QVERIFY(archiveClosingReport(57, {}, 0, tagMap(tags))
                .text.endsWith(QStringLiteral("\nФП документа: ") + text));
}

// The name is model_serial_yyMMdd_hhmm.txt, with hours from 00 to 23. An invalid time leaves both
// date parts empty: 57_0001__.txt. In the serial, slashes, backslashes, the characters : * ? " < >
// | and control characters each become _. Dots, blanks and letters stay, so "../.." becomes
// ".._..".
void OperationReportsTest::fileName_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("model 57, serial 0001, 2024-03-05 14:07")
        << 57 << "0001" << documentTime << "57_0001_240305_1407.txt";
    QTest::newRow("hours from 00 to 23")
        << 61 << "7" << QDateTime(QDate(2025, 12, 31), QTime(0, 5, 59), Qt::UTC)
        << "61_7_251231_0005.txt";
    QTest::newRow("no date: empty date and time") << 57 << "0001" << QDateTime() << "57_0001__.txt";
    QTest::newRow("path separators become _")
        << 57 << "../..\\Windows/evil" << documentTime << "57_.._.._Windows_evil_240305_1407.txt";
    QTest::newRow("characters Windows forbids become _")
        << 57 << "a:b*c?d\"e<f>g|h" << documentTime << "57_a_b_c_d_e_f_g_h_240305_1407.txt";
    QTest::newRow("control characters become _")
        << 57 << QStringLiteral("00\n01\t02") << documentTime << "57_00_01_02_240305_1407.txt";
    QTest::newRow("letters, blanks and dots kept")
        << 57 << "Зав. № 1.2" << documentTime << "57_Зав. № 1.2_240305_1407.txt";
}

void OperationReportsTest::fileName() {
    QFETCH(int, model);
    QFETCH(QString, serial);
    QFETCH(QDateTime, time);
    QFETCH(QString, fileName);

    // Both report builders must produce the same name from the same serial and time:
    // registrationReport takes them from tags 1013 and 1012, and archiveClosingReport takes the
    // serial as an argument.
    QCOMPARE(reportFileName(model, serial, time), fileName);
    TagValues tags{{1013, serial}};
    // Without a valid time, tag 1012 is left out so that both reports see no date.
    if (time.isValid())
        tags.insert(1012, time);
    QCOMPARE(registrationReport({"registration", {}, 0}, model, tagMap(tags)).fileName, fileName);
    QCOMPARE(archiveClosingReport(model, serial, 1, tagMap(tags)).fileName, fileName);
}

// Each attribute of a document as the register gives it: the chosen ones as text, 1012 as a
// date-time, 1077 as bytes, the rest as integers (a flag as 0 or 1).
void OperationReportsTest::attributesReadInTheirKinds() {
    // The emulated register is reset before the window is made, so the loaded FN documents and the
    // journal belong to this test only.
    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    QVERIFY(loadFnDocuments(*desk, fullDocumentInRegister()));

    // The second argument lists tags to return as text. 1040 is normally an integer, yet it comes
    // back as "12". 1018 is text either way.
    const DocumentTagMap tags = desk->window()->readDocumentTags(12, {1018, 1040});
    QCOMPARE(tags.text(1018), QStringLiteral("7701234567"));
    QCOMPARE(tags.text(1040), QStringLiteral("12"));
    QCOMPARE(tags.dateTime(1012), documentTime);
    QCOMPARE(tags.bytes(1077), QByteArray::fromHex("000012345678"));
    // 37 is the 1 | 4 | 32 written by fullDocumentInRegister.
    QCOMPARE(tags.integer(1062), 37);
    QCOMPARE(tags.integer(1001), 1);
    // A tag the document lacks is not in the map at all, rather than present with a default value.
    QVERIFY(!tags.contains(1000));

    const QStringList lines = journalLines();
    // Reading starts with two parameters set (the second is the document number 12) and only then
    // begins the record read. The order matters to the register.
    QCOMPARE(lines.mid(0, 3),
             QStringList({setInt(65668, 1), setInt(65598, 12), called("begin_read_records")}));
    // There is one read_next_record call for each attribute and one more. The read is always
    // finished by end_read_records.
    QCOMPARE(lines.count(called("read_next_record")), fullDocument().size() + 1);
    QCOMPARE(lines.last(), called("end_read_records"));
}

// The report reads the model, the last document's number and that document, and shows it.
void OperationReportsTest::reportOfTheLastDocument() {
    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    QVERIFY(loadFnDocuments(*desk, fullDocumentInRegister()));
    ReportWatcher watcher;
    // The operation and reason names select the re-registration texts. The report must therefore
    // equal the fullDocument expectation, with reason code 3 taken from "attributesChange".
    desk->window()->showOperationReport("changeRegistrationParameters", "attributesChange");

    QCOMPARE(watcher.reports.size(), 1);
    QCOMPARE(watcher.reports[0].title, QStringLiteral("Отчет о перерегистрации"));
    QCOMPARE(watcher.reports[0].text, QString::fromUtf8(fullReregistrationReport));
    QCOMPARE(watcher.reports[0].proposedFileName,
             QStringLiteral("57_0010650000001_240305_1407.txt"));
    // The first six journal entries fix the order: a query_data, then fn_query_data, then the
    // record read set up for document 12. The report therefore reads the document number the
    // register just gave.
    QCOMPARE(journalLines().mid(0, 6),
             QStringList({setInt(65587, 17), called("query_data"), setInt(65622, 5),
                          called("fn_query_data"), setInt(65668, 1), setInt(65598, 12)}));
}

void OperationReportsTest::reportWithoutItsDocumentShowsNoDialog() {
    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    // The FN holds no documents, so the last document cannot be read.
    QVERIFY(loadFnDocuments(*desk, QJsonArray()));
    ReportWatcher watcher;
    bool failed = false;
    // The failure reaches the caller as a DriverException, and no dialog is opened before the
    // throw.
    try {
        desk->window()->showOperationReport("registration", "ofdChange");
    } catch (const DriverException&) {
        failed = true;
    }
    QVERIFY(failed);
    QVERIFY(watcher.reports.isEmpty());
}

// An empty task means that row does not check the first journal entry. For archive closing, that
// entry must be the JSON task as written to the register.
void OperationReportsTest::failedTaskShowsNoReport_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("task");

    QTest::newRow("Регистрация") << "pbtnFNRegistration"
                                 << "";
    QTest::newRow("Закрытие архива") << "pbtnFNCloseArchive"
                                     << "{\n   \"type\" : \"closeArchive\"\n}\n";
}

void OperationReportsTest::failedTaskShowsNoReport() {
    QFETCH(QString, button);
    QFETCH(QString, task);

    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    QVERIFY(loadFnDocuments(*desk, fullDocumentInRegister()));
    ReportWatcher watcher;
    // Only the next process_json call fails. The status must show the injected error, and no
    // report may appear.
    failNext("process_json");
    desk->click(qPrintable(button));
    QCOMPARE(desk->status(), injectedError());
    QVERIFY(watcher.reports.isEmpty());
    const QStringList lines = journalLines();
    // Exactly two entries means nothing, not even a document read, follows the failed task.
    QCOMPARE(lines.size(), 2);
    if (!task.isEmpty())
        QCOMPARE(lines[0], setString(jsonTaskId, task));
    QCOMPARE(lines[1], called("process_json", false));
}

// The closing report of the register's own document; its lines depend on what the register
// wrote, its head and its file name on the register's identity.
void OperationReportsTest::archiveClosingThroughItsButton() {
    // No FN documents are loaded. The emulated register makes the closing document itself, so only
    // its head, serial and file name prefix are fixed, not its date or fiscal sign.
    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    ReportWatcher watcher;
    desk->click("pbtnFNCloseArchive");
    // REQUIRE_STEP_SUCCEEDED stops the test here if the click left an error, before the report is
    // inspected.
    REQUIRE_STEP_SUCCEEDED(*desk);
    QCOMPARE(watcher.reports.size(), 1);
    const ShownReport& report = watcher.reports[0];
    QCOMPARE(report.title, QStringLiteral("Отчёт о закрытии архива"));
    const QStringList lines = report.text.split('\n');
    QCOMPARE(lines.mid(0, 2),
             QStringList({"Отчёт о закрытии архива", "===================================="}));
    QVERIFY(lines.contains(QStringLiteral("зав. номер ККТ: 0010650000001")));
    QVERIFY2(report.proposedFileName.startsWith(QLatin1String("57_0010650000001_")),
             qPrintable(report.proposedFileName));
}

// The file path goes through a non-ASCII file name, so the test also covers Unicode paths.
void OperationReportsTest::savingWritesUtf8WithLineFeeds() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("отчёт.txt"));
    FNOperationResultDialog dialog(QStringLiteral("Отчёт\n=====\nИНН: 1"), "57_1_240305_1407.txt");
    dialog.show();
    // The next save prompt answers with this path instead of showing a real file dialog.
    FileDialog::setNextFileName(path);
    QTest::mouseClick(child<QAbstractButton>(&dialog, "pbtnSave"), Qt::LeftButton);

    const QList<PromptRecord> prompts = PromptSeam::history();
    QCOMPARE(prompts.size(), 1);
    // The save prompt is offered the report's proposed file name as its text, with a text-file
    // filter.
    QCOMPARE(int(prompts[0].kind), int(PromptRecord::SaveFile));
    QCOMPARE(prompts[0].title, QStringLiteral("Сохранить в файл"));
    QCOMPARE(prompts[0].text, QStringLiteral("57_1_240305_1407.txt"));
    QCOMPARE(prompts[0].filter, QStringLiteral("Текстовый файл (*.txt)"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The bytes expected are UTF-8 with bare '\n' line ends and no final line feed, exactly as the
    // report text is given.
    QCOMPARE(file.readAll(), QByteArray("\xd0\x9e\xd1\x82\xd1\x87\xd1\x91\xd1\x82\n=====\n"
                                        "\xd0\x98\xd0\x9d\xd0\x9d: 1"));
    // A successful save accepts the dialog and hides it.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
}

void OperationReportsTest::cancelledFileDialogKeepsTheReportOpen() {
    FNOperationResultDialog dialog(QStringLiteral("Отчёт"), "57_1_240305_1407.txt");
    dialog.show();
    // An empty name stands for a cancelled file dialog. The report stays open, and only the save
    // prompt is recorded.
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(child<QAbstractButton>(&dialog, "pbtnSave"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(PromptSeam::history().size(), 1);
}

void OperationReportsTest::fileThatCannotBeCreatedShowsTheErrorAndKeepsTheReportOpen() {
    QTemporaryDir folder;
    // The folder "missing" does not exist, so the file cannot be created there.
    const QString path = folder.filePath(QStringLiteral("missing/report.txt"));
    FNOperationResultDialog dialog(QStringLiteral("Отчёт"), "57_1_240305_1407.txt");
    dialog.show();
    FileDialog::setNextFileName(path);
    QTest::mouseClick(child<QAbstractButton>(&dialog, "pbtnSave"), Qt::LeftButton);

    const QList<PromptRecord> prompts = PromptSeam::history();
    // The second prompt is the critical error shown after the save prompt. The dialog stays
    // visible, and no file is left behind.
    QCOMPARE(prompts.size(), 2);
    QCOMPARE(int(prompts[1].kind), int(PromptRecord::Critical));
    QCOMPARE(prompts[1].title, QStringLiteral("Ошибка: невозможно создать файл"));
    QVERIFY(!prompts[1].text.isEmpty());
    QVERIFY(dialog.isVisible());
    QVERIFY(!QFile::exists(path));
}

void OperationReportsTest::closeDoesNotSave() {
    FNOperationResultDialog dialog(QStringLiteral("Отчёт"), "57_1_240305_1407.txt");
    dialog.show();
    // Cancel rejects the dialog without asking for a file name, so no prompt is recorded.
    QTest::mouseClick(child<QAbstractButton>(&dialog, "pbtnCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QVERIFY(PromptSeam::history().isEmpty());
}

TILLO_T_TEST_MAIN(OperationReportsTest)
#include "tst_operation_reports.moc"
