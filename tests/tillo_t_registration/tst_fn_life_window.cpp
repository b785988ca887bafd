// The FN operations end to end through the window on the emulated register, which leaves the
// factory unregistered (the driver's setting "FactoryNew", set through its properties dialog):
// a registration, a re-registration, an archive closing and an FN replacement, each shown in its
// report dialog with the texts and the file name of the document the register made. The reports'
// texts are printed, for the record.
#include "registrationdesk.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// The register's own view of a document, read through a handle of the test's own.
struct MadeDocument {
    int number = 0;
    QDateTime dateTime; // its date and time (1012)
    QString fiscalSign;
};

QString registerText(libtillo_handle h, int id) {
    std::vector<wchar_t> buffer(4096, L'\0');
    libtillo_get_param_str(h, id, buffer.data(), static_cast<int>(buffer.size()));
    return QString::fromWCharArray(buffer.data());
}

MadeDocument lastDocument() {
    libtillo_handle h = nullptr;
    libtillo_create(&h);
    MadeDocument made;
    if (libtillo_open(h) == 0) {
        libtillo_set_param_int(h, 65622, 5);
        if (libtillo_fn_query_data(h) == 0) {
            made.number = libtillo_get_param_int(h, 65598);
            made.fiscalSign = registerText(h, 65626);
            made.dateTime = QDateTime::fromString(registerText(h, 65590),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        libtillo_close(h);
    }
    libtillo_destroy(&h);
    return made;
}

// A report text with the document's date, number and fiscal sign put in.
QString withDocument(const char* text, const MadeDocument& made) {
    return QString::fromUtf8(text)
        .replace(QStringLiteral("%DATE%"),
                 made.dateTime.toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")))
        .replace(QStringLiteral("%NUMBER%"),
                 QStringLiteral("%1").arg(made.number, 10, 10, QLatin1Char('0')))
        .replace(QStringLiteral("%SIGN%"), made.fiscalSign);
}

QString proposedFileName(const MadeDocument& made) {
    return QStringLiteral("57_0010650000001_%1.txt")
        .arg(made.dateTime.toString(QStringLiteral("yyMMdd_hhmm")));
}

// The organisation's registration as the operator fills the form, on FFD 1.1.
const WidgetValues registrationForm{
    {"leRNM", "0000000002054321"},
    {"leOrganizationName", "ООО «Вектор»"},
    {"leOrganizationVATIN", "7707083893"},
    {"leOrganizationAddress", "г. Тверь, ул. Советская, д. 5"},
    {"leOrganizationPlace", "Магазин «Вектор»"},
    {"leOrganizationEmail", "kassa@vektor.ru"},
    {"cbSnoOsn", true},
    {"cbSnoUsnIncome", true},
    {"cbPayingAgent", true},
    {"cbAttorney", true},
    {"cbFlagAutomaticMode", true},
    {"leMachineNumber", "А-17"},
    {"cbFlagEncryption", true},
    {"cbFlagExcise", true},
    {"cbFlagService", true},
    {"cmbFfdVersion", 110},
    {"leFNSUrl", "www.nalog.gov.ru"},
    {"leOFDVATIN", "7704358518"},
    {"leOFDName", "ООО «Ярус»"},
    {"leOFDHost", "k-server.1-ofd.ru"},
    {"spinOFDPort", 7777},
    {"leOFDDNS", "8.8.8.8"},
    {"cmbOfdChannel", 3},
};

const char* const registrationText = R"(Отчёт о регистрации
====================================
наименование пользователя: ООО «Вектор»
адрес: г. Тверь, ул. Советская, д. 5
ИНН пользователя: 7707083893
рег. номер ККТ: 0000000002054321
зав. номер ККТ: 0010650000001
системы налогообложения:
   - общая 
   - упрощенная Доход 
автономный режим: 0
признак услуги: 1
признак шифрования: 1
признак расчетов в интернете: 0
признак проведения азартных игр: 0
признак проведения лотереи: 0
признак торговли подакцизными товарами: 1
признак платежного агента: 20
признак установки принтера в автомате: 0
автоматический режим: 1
номер автомата: А-17
признак АС БСО: 0
место расчетов: Магазин «Вектор»
адрес сайта ФНС: www.nalog.gov.ru
адрес электронной почты отправителя чека: kassa@vektor.ru
наименование ОФД: ООО «Ярус»
ИНН ОФД: 7704358518
версия ККТ: 5.8.18
версия ФФД ККТ: 3
версия ФФД: 3
зав. номер ФН: 9999078900004312
дата, время: %DATE%
порядковый номер ФД: %NUMBER%
ФП документа: %SIGN%
кассир: Петрова А. В.
ИНН кассира: 500100732259)";

// The shop moves and leaves the automatic mode; the reasons are the change-info bits 3
// (address) and 9 (out of the automatic mode): 8 + 512.
const WidgetValues reregistrationChanges{
    {"leOrganizationAddress", "г. Тверь, ул. Новая, д. 1"},
    {"cbFlagAutomaticMode", false},
    {"leMachineNumber", ""},
    {"spinChangeInfoReasons", 520},
};

const char* const reregistrationText = R"(Отчёт о перерегистрации
====================================
код причины перерегистрации: 520
наименование пользователя: ООО «Вектор»
адрес: г. Тверь, ул. Новая, д. 1
ИНН пользователя: 7707083893
рег. номер ККТ: 0000000002054321
зав. номер ККТ: 0010650000001
системы налогообложения:
   - общая 
   - упрощенная Доход 
автономный режим: 0
признак услуги: 1
признак шифрования: 1
признак расчетов в интернете: 0
признак проведения азартных игр: 0
признак проведения лотереи: 0
признак торговли подакцизными товарами: 1
признак платежного агента: 20
признак установки принтера в автомате: 0
автоматический режим: 0
признак АС БСО: 0
место расчетов: Магазин «Вектор»
адрес сайта ФНС: www.nalog.gov.ru
адрес электронной почты отправителя чека: kassa@vektor.ru
наименование ОФД: ООО «Ярус»
ИНН ОФД: 7704358518
версия ККТ: 5.8.18
версия ФФД ККТ: 3
версия ФФД: 3
зав. номер ФН: 9999078900004312
дата, время: %DATE%
порядковый номер ФД: %NUMBER%
ФП документа: %SIGN%
кассир: Петрова А. В.
ИНН кассира: 500100732259)";

const char* const archiveClosingText = R"(Отчёт о закрытии архива
====================================
наименование пользователя: ООО «Вектор»
адрес: г. Тверь, ул. Советская, д. 5
место расчетов: Магазин «Вектор»
ИНН пользователя: 7707083893
рег. номер ККТ: 0000000002054321
зав. номер ККТ: 0010650000001
версия ФФД: 3
номер смены: 1
кассир: Петрова А. В.
ИНН кассира: 500100732259
зав. номер ФН: 9999078900004312
дата, время: %DATE%
порядковый номер ФД: %NUMBER%
ФП документа: %SIGN%)";

// The new FN is registered on FFD 1.05 with a new OFD: the reason code of an FN replacement.
const WidgetValues replacementChanges{
    {"cmbFfdVersion", 105},
    {"cmbRegistrationReason", 2},
    {"leOFDName", "АО «Такском»"},
    {"leOFDVATIN", "7704211201"},
};

const char* const replacementText = R"(Отчёт о перерегистрации
====================================
код причины перерегистрации: 1
наименование пользователя: ООО «Вектор»
адрес: г. Тверь, ул. Советская, д. 5
ИНН пользователя: 7707083893
рег. номер ККТ: 0000000002054321
зав. номер ККТ: 0010650000001
системы налогообложения:
   - общая 
   - упрощенная Доход 
автономный режим: 0
признак услуги: 1
признак шифрования: 1
признак расчетов в интернете: 0
признак проведения азартных игр: 0
признак проведения лотереи: 0
признак торговли подакцизными товарами: 1
признак платежного агента: 20
признак установки принтера в автомате: 0
автоматический режим: 1
номер автомата: А-17
признак АС БСО: 0
место расчетов: Магазин «Вектор»
адрес сайта ФНС: www.nalog.gov.ru
адрес электронной почты отправителя чека: kassa@vektor.ru
наименование ОФД: АО «Такском»
ИНН ОФД: 7704211201
версия ККТ: 5.8.18
версия ФФД ККТ: 2
версия ФФД: 2
зав. номер ФН: 9999078900004313
дата, время: %DATE%
порядковый номер ФД: %NUMBER%
ФП документа: %SIGN%
кассир: Петрова А. В.
ИНН кассира: 500100732259)";

} // namespace

class FnLifeWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registrationFromTheFactory();
    void reregistration();
    void archiveClosing();
    void fnReplacement();
    void unreadableDocumentShowsTheErrorAndNoReport_data();
    void unreadableDocumentShowsTheErrorAndNoReport();

private:
    // Runs the operation of `button` and returns the one report it showed.
    ShownReport operate(const char* button);
    // Registers the register through the form, as registrationFromTheFactory does.
    void registerThroughTheForm();
    // The report is the one of the register's last document, with its texts and file name.
    void expectReport(const ShownReport& report, const char* title, const char* text);

    std::unique_ptr<ReceiptDesk> desk;
};

// The driver's setting "Новая ККТ - с завода, без регистрации", kept in the program's settings
// for every window of this test.
void FnLifeWindowTest::initTestCase() {
    desk = std::make_unique<ReceiptDesk>();
    bool ticked = false;
    whenPropertiesDialogOpens([&ticked](QDialog* dialog) {
        auto* factoryNew = dialog->findChild<QCheckBox*>(QStringLiteral("cbFactoryNew"));
        ticked = factoryNew != nullptr;
        if (factoryNew)
            factoryNew->setChecked(true);
        QTest::mouseClick(
            child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    });
    desk->click("pbtnShowSettings");
    QVERIFY(ticked);
    desk.reset(); // the window saves its driver's settings
}

// A window whose register has just left the factory, the cashier logged in, on the registration
// section.
void FnLifeWindowTest::init() {
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
    resetEmulatedRegister();
    desk->set({{"leOperatorName", "Петрова А. В."}, {"leOperatorVATIN", "500100732259"}});
    desk->click("pbtnOperatorLogin");
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    desk->click("pbtnSectionRegistration");
    tillo10::emulator::clearJournal();
}

void FnLifeWindowTest::cleanup() {
    desk.reset();
}

ShownReport FnLifeWindowTest::operate(const char* button) {
    ReportWatcher watcher;
    desk->click(button);
    if (!desk->status().isEmpty() || watcher.reports.size() != 1) {
        QTest::qFail(qPrintable(QStringLiteral("%1: «%2», %3 reports")
                                    .arg(QLatin1String(button), desk->status())
                                    .arg(watcher.reports.size())),
                     __FILE__, __LINE__);
        return {};
    }
    return watcher.reports.first();
}

void FnLifeWindowTest::registerThroughTheForm() {
    desk->set(registrationForm);
    desk->set({{"cmbSnoDefault", 2}}); // once its systems are ticked
    operate("pbtnFNRegistration");
}

void FnLifeWindowTest::expectReport(const ShownReport& report, const char* title,
                                    const char* text) {
    const MadeDocument made = lastDocument();
    QVERIFY(made.dateTime.isValid());
    qInfo().noquote() << "\n" + report.text + "\n";
    QCOMPARE(report.title, QString::fromUtf8(title));
    QCOMPARE(report.text, withDocument(text, made));
    QCOMPARE(report.proposedFileName, proposedFileName(made));
}

void FnLifeWindowTest::registrationFromTheFactory() {
    desk->set(registrationForm);
    desk->set({{"cmbSnoDefault", 2}});
    const ShownReport report = operate("pbtnFNRegistration");
    expectReport(report, "Отчет о регистрации", registrationText);
    QCOMPARE(lastDocument().number, 1);
}

void FnLifeWindowTest::reregistration() {
    registerThroughTheForm();
    desk->set(reregistrationChanges);
    const ShownReport report = operate("pbtnFNReregistration");
    expectReport(report, "Отчет о перерегистрации", reregistrationText);
    QCOMPARE(lastDocument().number, 2);
}

// After a shift; the archive's report names the last shift.
void FnLifeWindowTest::archiveClosing() {
    registerThroughTheForm();
    desk->click("pbtnSectionReports");
    desk->click("pbtnOpenShift");
    desk->set({{"cmbReportType", 0}});
    desk->click("pbtnPrintReport");
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    desk->click("pbtnSectionRegistration");

    const ShownReport report = operate("pbtnFNCloseArchive");
    expectReport(report, "Отчёт о закрытии архива", archiveClosingText);
    QCOMPARE(lastDocument().number, 4);
}

// The archive closed, the register takes a new FN: its documents start again at 1.
void FnLifeWindowTest::fnReplacement() {
    registerThroughTheForm();
    operate("pbtnFNCloseArchive");
    desk->set(replacementChanges);
    const ShownReport report = operate("pbtnFNChange");
    expectReport(report, "Отчет о перерегистрации", replacementText);
    QCOMPARE(lastDocument().number, 1);
}

void FnLifeWindowTest::unreadableDocumentShowsTheErrorAndNoReport_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("documentNumber"); // of the document the operation made

    QTest::newRow("Перерегистрация") << "pbtnFNReregistration" << 2;
    QTest::newRow("Закрытие архива") << "pbtnFNCloseArchive" << 2;
}

// The operation is done, but its document cannot be read whole: the record's error is shown and
// no report of a part of the document (blank lines, document 0000000000) opens.
void FnLifeWindowTest::unreadableDocumentShowsTheErrorAndNoReport() {
    QFETCH(QString, button);
    QFETCH(int, documentNumber);

    registerThroughTheForm();
    desk->set(reregistrationChanges);
    tillo10::emulator::clearJournal();
    ReportWatcher watcher;
    failNext("read_next_record");
    desk->click(qPrintable(button));

    QCOMPARE(desk->status(), injectedError());
    QVERIFY(watcher.reports.isEmpty());
    const QStringList lines = journalLines();
    QCOMPARE(lines.mid(lines.size() - 2),
             QStringList({called("read_next_record", false), called("end_read_records")}));
    QCOMPARE(lastDocument().number, documentNumber);
}

TILLO_T_TEST_MAIN(FnLifeWindowTest)
#include "tst_fn_life_window.moc"
