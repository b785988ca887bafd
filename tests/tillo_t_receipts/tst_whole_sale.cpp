// One whole sale through the window, on the emulated register: the shift opened, a receipt with
// two positions paid in two parts with change, closed; then the device and FN query pages show
// its counters and its document, and agree with each other.
#include "receiptinputs.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

// The register's clock is set to this moment before the sale; the texts show the times it had
// when the documents were made (a few seconds later).
const QDateTime saleStart(QDate(2026, 3, 10), QTime(12, 0, 0), Qt::UTC);

// Sets the clock of the window's register (the default one) through a handle of the test's own.
bool setRegisterClock(const QDateTime& at) {
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    bool done = libtillo_open(handle) == 0;
    libtillo_set_param_datetime(handle, 65590, at.date().year(), at.date().month(), at.date().day(),
                                at.time().hour(), at.time().minute(), at.time().second());
    done = done && libtillo_write_date_time(handle) == 0;
    libtillo_destroy(&handle);
    return done;
}

// Compares a page's text with the expected one, line by line. In an expected line "@T" stands for
// a date-time "yyyy.MM.dd HH:mm:ss" within two minutes after the sale started, "@E" for one 24
// hours later (the end of the shift), and "@S" for the fiscal sign `sign`. Returns the first
// difference, or nothing.
QString difference(const QString& actual, const QString& expected, const QString& sign) {
    const QStringList got = actual.split(QLatin1Char('\n'));
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QString dateTime = QStringLiteral("(\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d)");
    for (int i = 0; i < qMax(got.size(), want.size()); ++i) {
        const QString line = got.value(i);
        const QString wanted = want.value(i);
        // The placeholders become groups; the rest of the line is matched as it stands.
        QString pattern;
        for (const QString& part :
             wanted.split(QRegularExpression(QStringLiteral("(?=@[TES])|(?<=@[TES])")))) {
            if (part == QLatin1String("@T") || part == QLatin1String("@E"))
                pattern += dateTime;
            else if (part == QLatin1String("@S"))
                pattern += QRegularExpression::escape(sign);
            else
                pattern += QRegularExpression::escape(part);
        }
        const bool shiftEnd = wanted.contains(QLatin1String("@E"));
        const QRegularExpressionMatch match =
            QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(line);
        bool fits = match.hasMatch();
        if (fits && match.lastCapturedIndex() == 1) {
            QDateTime at =
                QDateTime::fromString(match.captured(1), QStringLiteral("yyyy.MM.dd HH:mm:ss"));
            at.setTimeSpec(Qt::UTC);
            const QDateTime from = saleStart.addSecs(shiftEnd ? 24 * 3600 : 0);
            fits = at >= from && at <= from.addSecs(120);
        }
        if (!fits)
            return QStringLiteral("line %1: \"%2\", expected \"%3\"").arg(i + 1).arg(line, wanted);
    }
    return QString();
}

// The value after the label of a line "label   value" of a page's text.
QString valueOf(const QString& text, const QString& label) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed();
    return QString();
}

} // namespace

class WholeSaleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void saleShowsInTheDeviceAndFnQueries();

private:
    QString deviceAnswer(int type, const WidgetValues& arguments = {});
    QString fnAnswer(int type, const WidgetValues& arguments = {});
    void step(const char* button);

    std::unique_ptr<ReceiptDesk> desk;
};

void WholeSaleTest::init() {
    desk.reset();
    resetEmulatedRegister();
    QVERIFY(setRegisterClock(saleStart));
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void WholeSaleTest::step(const char* button) {
    desk->click(button);
    QVERIFY2(desk->status().isEmpty(),
             qPrintable(QLatin1String(button) + QStringLiteral(": ") + desk->status()));
}

QString WholeSaleTest::deviceAnswer(int type, const WidgetValues& arguments) {
    desk->click("pbtnSectionQueryInfo");
    desk->set(WidgetValues{{"cmbQueryDeviceType", type}} + arguments);
    desk->click("pbtnQueryDeviceInfo");
    return desk->status().isEmpty() ? desk->get<QPlainTextEdit>("teInfo")->toPlainText()
                                    : desk->status();
}

QString WholeSaleTest::fnAnswer(int type, const WidgetValues& arguments) {
    desk->click("pbtnSectionFN");
    desk->set(WidgetValues{{"cmbFNDataType", type}} + arguments);
    desk->click("pbtnQueryFNDataType");
    return desk->status().isEmpty() ? desk->get<QPlainTextEdit>("teFNDataInfo")->toPlainText()
                                    : desk->status();
}

// Bread 2 × 45.50 at 10% and milk 89.90 at 20%: 180.90, paid 50.00 by card, then 200.00 in cash
// with 69.10 change.
void WholeSaleTest::saleShowsInTheDeviceAndFnQueries() {
    desk->click("pbtnSectionReceipt");
    step("pbtnOpenShift");
    step("pbtnOpenReceipt");
    desk->set(
        {{"leCommodityName", "Хлеб"}, {"spinPrice", 45.5}, {"spinQuantity", 2}, {"cmbTaxType", 2}});
    step("pbtnRegistration");
    desk->set({{"leCommodityName", "Молоко"},
               {"spinPrice", 89.9},
               {"spinQuantity", 1},
               {"cmbTaxType", 1}});
    step("pbtnRegistration");

    desk->set({{"cmbPaymentType", 1}, {"spinPaymentSum", 50}});
    step("pbtnPayment");
    QCOMPARE(desk->text("leRemainder") + QLatin1Char('/') + desk->text("leChange"),
             QStringLiteral("130.90/0.00"));
    desk->set({{"cmbPaymentType", 0}, {"spinPaymentSum", 200}});
    step("pbtnPayment");
    QCOMPARE(desk->text("leRemainder") + QLatin1Char('/') + desk->text("leChange"),
             QStringLiteral("0.00/69.10"));
    step("pbtnCloseReceipt");
    QCOMPARE(desk->get<QLabel>("lbReceiptState")->text(), QStringLiteral("Чек закрыт"));
    QCOMPARE(desk->get<QLabel>("lbShiftState")->text(), QStringLiteral("Смена открыта"));

    // The FN: the receipt is document 3 (after the registration report and the shift's opening).
    const QString lastReceipt = fnAnswer(4);
    const QString sign = valueOf(lastReceipt, QStringLiteral("ФПД:"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{10}$")).match(sign).hasMatch(),
             qPrintable(lastReceipt));
    const QString fnTexts[][2] = {
        {lastReceipt, "Дата и время:    @T\n"
                      "Номер документа: 3\n"
                      "ФПД:             @S\n"
                      "Сумма:           180.90\n"
                      "Чек прихода"},
        {fnAnswer(6), "Кол-во чеков за смену: 1\n"
                      "Номер смены:           1"},
        {fnAnswer(10), "Кол-во документов за смену: 2"},
        {fnAnswer(13, {{"spinFNDocNumber", 3}}),
         "Кассовый чек\n"
         "Квитанция ОФД:                              Нет\n"
         "Дата и время:                               @T\n"
         "Номер ФД:                                   3\n"
         "Фискальный признак:                         @S\n"
         "Тип чека (БСО):                              Чек прихода\n"
         "Сумма чека (БСО):                            180.9"},
    };
    for (const auto& [shown, expected] : fnTexts)
        QVERIFY2(difference(shown, expected, sign).isEmpty(),
                 qPrintable(difference(shown, expected, sign) + QStringLiteral("\n") + shown));

    // The device: its counters of the shift and of the receipt's type.
    const WidgetValues income{{"cmbQueryReceiptType", 1}};
    const QString status = deviceAnswer(0);
    const QString deviceTexts[][2] = {
        {status, "Номер кассира: 0\n"
                 "Номер ККТ: 1\n"
                 "Дата и время в ККТ: @T\n"
                 "ККТ фискализирована\n"
                 "ФН найден\n"
                 "ФН фискализирован\n"
                 "Заводской номер: 0010650000001\n"
                 "Код модели: 57\n"
                 "Название ККТ: Тилло 10Ф\n"
                 "Версия прошивки: 5.8.18\n"
                 "Режим ККТ: 0\n"
                 "Подрежим ККТ: 0\n"
                 "Смена открыта\n"
                 "Номер смены: 1\n"
                 "Значение внутреннего счетчика чеков: 1\n"
                 "Значение внутреннего счетчика документов: 3\n"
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
                 "Блокировка ККТ: нет"},
        {deviceAnswer(5, income), "Сумма: 180.90"},
        {deviceAnswer(6, income), "Количество: 2"},
        {deviceAnswer(7, income + WidgetValues{{"cmbQueryPaymentType", 0}}), "Сумма: 130.90"},
        {deviceAnswer(7, income + WidgetValues{{"cmbQueryPaymentType", 1}}), "Сумма: 50.00"},
        {deviceAnswer(12), "Сумма: 180.90"},
        {deviceAnswer(1), "Сумма: 130.90"},
        {deviceAnswer(26, income), "Количество: 1"},
        {deviceAnswer(14), "Смена открыта\n"
                           "Дата и время окончания смены: @E\n"
                           "Номер смены: 1"},
    };
    for (const auto& [shown, expected] : deviceTexts)
        QVERIFY2(difference(shown, expected, sign).isEmpty(),
                 qPrintable(difference(shown, expected, sign) + QStringLiteral("\n") + shown));

    // The two pages agree: the same document, shift, receipt count and sum.
    QCOMPARE(valueOf(status, QStringLiteral("Значение внутреннего счетчика документов:")),
             valueOf(lastReceipt, QStringLiteral("Номер документа:")));
    QCOMPARE(valueOf(status, QStringLiteral("Номер смены:")),
             valueOf(fnAnswer(6), QStringLiteral("Номер смены:")));
    QCOMPARE(valueOf(status, QStringLiteral("Значение внутреннего счетчика чеков:")),
             valueOf(fnAnswer(6), QStringLiteral("Кол-во чеков за смену:")));
    QCOMPARE(valueOf(deviceAnswer(5, income), QStringLiteral("Сумма:")),
             valueOf(lastReceipt, QStringLiteral("Сумма:")));

    // The document's attributes on the data page, as TLV values.
    desk->click("pbtnSectionData");
    desk->set({{"cmbRecordsType", 1}, {"spinRecordsDocumentNumber", 3}});
    step("pbtnReadData");
    QCOMPARE(desk->get<QLabel>("lbFNDocumentType")->text(), QStringLiteral("Кассовый чек"));
    auto* table = desk->get<QTableWidget>("tbDocumentTLVS");
    QMap<QString, QString> attributes;
    for (int row = 0; row < table->rowCount(); ++row)
        attributes.insert(table->item(row, 0)->text(), table->item(row, 1)->text());
    QCOMPARE(attributes.value(QStringLiteral("1020")), QStringLiteral("AA 46")); // 180.90
    QCOMPARE(attributes.value(QStringLiteral("1031")), QStringLiteral("22 33")); // 130.90
    QCOMPARE(attributes.value(QStringLiteral("1081")), QStringLiteral("88 13")); // 50.00
    QCOMPARE(attributes.value(QStringLiteral("1040")), QStringLiteral("03 00 00 00"));
}

TILLO_T_TEST_MAIN(WholeSaleTest)
#include "tst_whole_sale.moc"
