// The register's rules for shifts, receipts, cash and reports, through the C interface: what it
// refuses (code and text), the counters the device and FN queries read and the document a sale
// leaves in the FN, the TLV bytes of the forming utilities, a failure inside each call that
// changes the register (it must be left as it was), and how a new register starts.
#include "register_calls.h"

using namespace fixture;
namespace emu = tillo10::emulator;

using namespace driverCalls;

namespace {

// What the register shows of itself: status, receipt, counters, FN, printout, document status.
QStringList snapshot(Driver& d) {
    const libtillo_handle h = d.handle;
    QStringList s;
    for (const int id : {65592, 65599, 65597, 65598, 65545, 65600})
        s << queried(h, 0, id);
    for (const int id : {65566, 65567, 65614})
        s << queried(h, id == 65614 ? 37 : 15, id);
    const QList<std::pair<int, QList<Arg>>> sums = {{1, {}},
                                                    {5, {{65545, 1}}},
                                                    {7, {{65545, 1}, {65564, 0}}},
                                                    {8, {}},
                                                    {10, {}},
                                                    {12, {}},
                                                    {25, {{65545, 1}}},
                                                    {29, {}},
                                                    {24, {{65569, 1}}}};
    for (const auto& [type, args] : sums)
        s << queried(h, type, 65613, args);
    s << queried(h, 6, 65614, {{65545, 1}}) << queried(h, 27, 65625);
    s << fnQueried(h, 5, 65598) << fnQueried(h, 6, 65597) << fnQueried(h, 3, 65598);
    s << d.printedLines().join(QLatin1Char('|'));
    libtillo_check_document_closed(h);
    s << paramString(h, 65644) << paramString(h, 65709);
    return s;
}

// A printed line of 32 characters: the label left, the value right.
QString printedRow(const QString& label, const QString& value) {
    return label + QString(32 - label.size() - value.size(), QLatin1Char(' ')) + value;
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace

class TestReceipts : public QObject {
    Q_OBJECT

private slots:
    void newRegisterStarts_data();
    void newRegisterStarts();
    void exampleRegistrationReport();

    void refusals_data();
    void refusals();
    void refusedOpeningOpensNoShift();
    void closingReportClosesAnExpiredShift();

    void saleMovesCountersAndMakesItsDocument();
    void paymentsGiveRemainderAndChange_data();
    void paymentsGiveRemainderAndChange();
    void taxesOfPositions_data();
    void taxesOfPositions();
    void moneyIsExactAndRoundsHalfUp_data();
    void moneyIsExactAndRoundsHalfUp();
    void positionAboveTheMaximumIsRefusedBeforeItsTax();
    void countersAddUpExactly();
    void cashierIsOnTheNextDocuments();
    void documentWaitsForPaper();

    void formedTlv_data();
    void formedTlv();
    void formingTakesOnlyWhatWasSetSinceTheLastCall();
    void formedMarkingCode_data();
    void formedMarkingCode();

    void failureInsideACallLeavesTheRegisterAsItWas_data();
    void failureInsideACallLeavesTheRegisterAsItWas();
};

// --- A new register ---------------------------------------------------------------------------

void TestReceipts::newRegisterStarts_data() {
    QTest::addColumn<bool>("factoryNew");
    QTest::addColumn<QStringList>("expected"); // fiscalized, FN phase, last document, opening
    QTest::newRow("registered with example data, sells at once")
        << false << QStringList{"true", "3", "1", "[0] Ошибок нет"};
    QTest::newRow("factory-new: not registered, refuses to sell")
        << true << QStringList{"false", "1", "0", "[12] ККТ не зарегистрирована"};
}

void TestReceipts::newRegisterStarts() {
    QFETCH(bool, factoryNew);
    QFETCH(QStringList, expected);
    Driver d;
    if (factoryNew)
        setFactoryNew(d);
    d.open();
    QStringList seen{queried(d.handle, 0, 65591), fnQueried(d.handle, 2, 65648),
                     fnQueried(d.handle, 5, 65598)};
    run(d.handle, openShift());
    seen << failure(d.handle);
    QCOMPARE(seen, expected);
    if (factoryNew) // a receipt and cash are refused just the same
        for (const Call& call : {openReceipt(), cash(true, 100)}) {
            QCOMPARE(run(d.handle, call), -1);
            QCOMPARE(failure(d.handle), QStringLiteral("[12] ККТ не зарегистрирована"));
        }
}

void TestReceipts::exampleRegistrationReport() {
    Driver d;
    d.open();
    const QDateTime now = registerClock(d.handle);
    QCOMPARE(fnQueried(d.handle, 13, 65697, {{65598, 1}}), QStringLiteral("1"));
    QCOMPARE(paramString(d.handle, 1018), QStringLiteral("7725123450"));
    QCOMPARE(paramString(d.handle, 1037), QStringLiteral("0000000001012345"));
    QCOMPARE(paramString(d.handle, 1062), QStringLiteral("3"));
    QCOMPARE(paramString(d.handle, 1017), QStringLiteral("7704000000"));
    QDateTime issued =
        QDateTime::fromString(paramString(d.handle, 65590), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    issued.setTimeSpec(Qt::UTC);
    QVERIFY(qAbs(issued.secsTo(now)) <= 5);
    // The fiscal sign is ten digits, and attribute 1077 holds it in its bytes 2 to 5.
    const QString sign = paramString(d.handle, 65626);
    QCOMPARE(sign.size(), 10);
    const QString sign1077 = recordOf(documentRecords(d.handle, 1), 1077);
    QCOMPARE(QStringLiteral("%1").arg(sign1077.mid(6).remove(QLatin1Char(' ')).toUInt(nullptr, 16),
                                      10, 10, QLatin1Char('0')),
             sign);
    QCOMPARE(fnQueried(d.handle, 9, 1048), QStringLiteral("ООО «Ромашка»"));
    QCOMPARE(paramString(d.handle, 1013), QStringLiteral("0010650000001"));
    QCOMPARE(fnQueried(d.handle, 3, 65598), QStringLiteral("1"));
    QCOMPARE(paramString(d.handle, 65638), QStringLiteral("1"));
    QCOMPARE(fnQueried(d.handle, 8, 65590),
             QStringLiteral("%1 00:00:00").arg(now.date().addMonths(36).toString(Qt::ISODate)));
}

// --- Refusals ---------------------------------------------------------------------------------

void TestReceipts::refusals_data() {
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("refused");
    QTest::addColumn<QString>("error");

    const Calls inReceipt{openShift(), openReceipt()};
    const Calls withPosition = inReceipt + Calls{chips()};

    QTest::newRow("a second receipt") << inReceipt << openReceipt() << "[16] Чек уже открыт";
    QTest::newRow("a shift already open")
        << Calls{openShift()} << openShift() << "[13] Смена уже открыта";
    QTest::newRow("a receipt in a shift past 24 hours")
        << Calls{openShift(), simple("advance_clock", {{0, 25}})} << openReceipt()
        << "[14] Смена превысила 24 часа";
    QTest::newRow("cash in a shift past 24 hours")
        << Calls{openShift(), simple("advance_clock", {{0, 24}})} << cash(true, 10)
        << "[14] Смена превысила 24 часа";
    QTest::newRow("opening a shift over one past 24 hours")
        << Calls{openShift(), simple("advance_clock", {{0, 25}})} << openShift()
        << "[14] Смена превысила 24 часа";
    QTest::newRow("a closing report without a shift")
        << Calls{} << report(0) << "[15] Смена не открыта";

    for (const Call& call : {chips(), payment(0, 10), closeReceipt(), simple("cancel_receipt"),
                             simple("receipt_total", {{65613, 1.0}}),
                             simple("receipt_tax", {{65569, 1}, {65570, 1.0}})})
        QTest::addRow("%s without a receipt", qPrintable(call.method))
            << Calls{openShift()} << call << "[17] Чек не открыт";
    for (const Call& call : {report(1), cash(true, 10), openShift(),
                             simple("operator_login", {{1021, QStringLiteral("Иванов")}})})
        QTest::addRow("%s while a receipt is open", qPrintable(call.method))
            << inReceipt << call << "[18] Открыт чек - операция невозможна";

    QTest::newRow("closing an unpaid receipt")
        << withPosition + Calls{payment(0, 10)} << closeReceipt()
        << "[22] Чек оплачен не полностью: остаток 2.90";
    QTest::newRow("closing a receipt without positions")
        << inReceipt << closeReceipt() << "[26] Чек не содержит позиций";
    QTest::newRow("paying a receipt without positions")
        << inReceipt << payment(0, 10) << "[26] Чек не содержит позиций";
    QTest::newRow("a payment of 0")
        << withPosition << payment(0, 0) << "[19] Неверная сумма: оплата 0";
    QTest::newRow("a negative payment")
        << withPosition << payment(0, -5) << "[19] Неверная сумма: оплата -5";
    QTest::newRow("an unknown payment type")
        << withPosition << payment(10, 1) << "[7] Некорректное значение параметра: тип оплаты 10";
    QTest::newRow("a card payment above the receipt's sum")
        << withPosition + Calls{payment(1, 10)} << payment(2, 3)
        << "[24] Безналичная оплата превышает сумму чека: сумма чека 12.90, безналичная оплата "
           "13.00";
    QTest::newRow("a position after the payment began")
        << withPosition + Calls{payment(0, 1)} << chips() << "[25] Оплата чека уже начата";
    QTest::newRow("a total after the payment began")
        << withPosition + Calls{payment(0, 1)} << simple("receipt_total", {{65613, 12.9}})
        << "[25] Оплата чека уже начата";
    QTest::newRow("a negative price")
        << inReceipt << position(QStringLiteral("x"), -1, 1) << "[21] Неверная цена: -1";
    QTest::newRow("a quantity of 0")
        << inReceipt << position(QStringLiteral("x"), 1, 0) << "[20] Неверное количество: 0";
    QTest::newRow("piece goods in a fraction")
        << inReceipt << position(QStringLiteral("x"), 1, 1.5, 1, {{65654, true}})
        << "[20] Неверное количество: штучный товар в количестве 1.5";
    QTest::newRow("a sum that is not price × quantity, checked")
        << inReceipt << position(QStringLiteral("x"), 5.5, 2.345, 1, {{65634, 13.0}, {65630, true}})
        << "[19] Неверная сумма: сумма позиции 13.00 не равна цене × количеству 12.90";
    QTest::newRow("a negative position sum")
        << inReceipt << position(QStringLiteral("x"), 1, 1, 1, {{65634, -1.0}})
        << "[19] Неверная сумма: сумма позиции -1";
    QTest::newRow("an unknown tax rate") << inReceipt << position(QStringLiteral("x"), 1, 1, 7)
                                         << "[7] Некорректное значение параметра: ставка налога 7";
    QTest::newRow("a tax sum above the position's sum")
        << inReceipt << position(QStringLiteral("x"), 1, 1, 1, {{65570, 2.0}})
        << "[19] Неверная сумма: сумма налога 2 при сумме позиции 1.00";
    QTest::newRow("a supplier taxpayer number of 11 digits")
        << inReceipt
        << position(QStringLiteral("x"), 1, 1, 1, {{1226, QStringLiteral("12345678901")}})
        << "[7] Некорректное значение параметра: реквизит 1226: ИНН «12345678901» должен состоять "
           "из 10 или 12 цифр";
    QTest::newRow("a negative excise")
        << inReceipt << position(QStringLiteral("x"), 1, 1, 1, {{1229, -1.0}})
        << "[7] Некорректное значение параметра: реквизит 1229: сумма -1 вне допустимых пределов";
    QTest::newRow("a total above the positions' sum")
        << withPosition << simple("receipt_total", {{65613, 13.0}})
        << "[19] Неверная сумма: итог 13 при сумме позиций 12.90";
    QTest::newRow("a total 1.00 below the positions' sum")
        << withPosition << simple("receipt_total", {{65613, 11.9}})
        << "[19] Неверная сумма: итог 11.9 при сумме позиций 12.90";
    QTest::newRow("a tax at 0% that is not 0")
        << withPosition << simple("receipt_tax", {{65569, 5}, {65570, 1.0}})
        << "[19] Неверная сумма: налог 1 при сумме чека 12.90";
    QTest::newRow("cash out beyond the drawer's cash")
        << Calls{cash(true, 50)} << cash(false, 100)
        << "[23] Недостаточно наличных в денежном ящике: в ящике 50.00, выплата 100.00";
    QTest::newRow("a return paid in cash beyond the drawer's cash")
        << Calls{openShift(), openReceipt(2), chips(), payment(0, 12.9)} << closeReceipt()
        << "[23] Недостаточно наличных в денежном ящике: в ящике 0.00, к выдаче 12.90";
    QTest::newRow("a cash-in of 0")
        << Calls{} << cash(true, 0) << "[19] Неверная сумма: внесение 0";
    QTest::newRow("an unknown receipt type")
        << Calls{} << openReceipt(3) << "[7] Некорректное значение параметра: тип чека 3";
    QTest::newRow("a correction without its basis")
        << Calls{} << openReceipt(7, {{1173, 0}})
        << "[6] Не задан обязательный параметр: 1174 (основание коррекции)";
    QTest::newRow("an electronic receipt without the customer's address")
        << Calls{} << openReceipt(1, {{65572, true}})
        << "[6] Не задан обязательный параметр: 1008 (адрес покупателя для электронного чека)";
    QTest::newRow("a taxation system the registration lacks")
        << Calls{} << openReceipt(1, {{1055, 4}})
        << "[7] Некорректное значение параметра: система налогообложения 4 не указана при "
           "регистрации ККТ";
    QTest::newRow("a customer taxpayer number of letters")
        << Calls{} << openReceipt(1, {{1228, QStringLiteral("ИНН")}})
        << "[7] Некорректное значение параметра: реквизит 1228: ИНН «ИНН» должен состоять из 10 "
           "или 12 цифр";
    QTest::newRow("a cashier taxpayer number of 11 digits")
        << Calls{}
        << simple("operator_login",
                  {{1021, QStringLiteral("Иванов")}, {1203, QStringLiteral("12345678901")}})
        << "[7] Некорректное значение параметра: ИНН кассира «12345678901» должен состоять из 10 "
           "или 12 цифр";
    QTest::newRow("an unknown report type")
        << Calls{} << report(20) << "[7] Некорректное значение параметра: тип отчета 20";
    QTest::newRow("printing a document the FN does not hold")
        << Calls{} << report(7, {{65598, 99}})
        << "[7] Некорректное значение параметра: документ 99 отсутствует в ФН";
    QTest::newRow("a receipt without its type")
        << Calls{} << simple("open_receipt") << "[6] Не задан обязательный параметр: 65545";
}

void TestReceipts::refusals() {
    QFETCH(Calls, before);
    QFETCH(Call, refused);
    QFETCH(QString, error);
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, before));
    QCOMPARE(run(d.handle, refused), -1);
    QCOMPARE(failure(d.handle), error);
}

// The shift a receipt opens goes with the receipt when the register refuses it.
void TestReceipts::refusedOpeningOpensNoShift() {
    Driver d;
    d.open();
    QCOMPARE(run(d.handle, openReceipt(1, {{1055, 4}})), -1);
    QCOMPARE(queried(d.handle, 0, 65592), QStringLiteral("0"));
    QCOMPARE(fnQueried(d.handle, 5, 65598), QStringLiteral("1"));
    // Accepted, the receipt opens the shift first.
    QVERIFY(runAll(d.handle, {openReceipt()}));
    QCOMPARE(queried(d.handle, 0, 65592), QStringLiteral("1"));
    QCOMPARE(fnQueried(d.handle, 13, 65697, {{65598, 2}}), QStringLiteral("2"));
}

void TestReceipts::closingReportClosesAnExpiredShift() {
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, {openShift(), simple("advance_clock", {{0, 25}})}));
    QCOMPARE(queried(d.handle, 14, 65592), QStringLiteral("2"));
    QVERIFY(runAll(d.handle, {report(0)}));
    QCOMPARE(queried(d.handle, 14, 65592), QStringLiteral("0"));
    QCOMPARE(fnQueried(d.handle, 13, 65697, {{65598, 3}}), QStringLiteral("5"));
    QVERIFY(runAll(d.handle, {openReceipt()})); // the next sale opens shift 2
    QCOMPARE(queried(d.handle, 0, 65599), QStringLiteral("2"));
}

// --- A sale -----------------------------------------------------------------------------------

// Bread 2 × 45.50 at 10% and milk 89.90 at 20%: 180.90, paid 50.00 by card and 200.00 in cash.
void TestReceipts::saleMovesCountersAndMakesItsDocument() {
    Driver d;
    d.open();
    const libtillo_handle h = d.handle;
    QVERIFY(
        runAll(h, {openShift(), openReceipt(), position(QStringLiteral("Хлеб"), 45.5, 2, 2),
                   position(QStringLiteral("Молоко"), 89.9, 1, 1, {{1197, QStringLiteral("шт.")}}),
                   payment(1, 50)}));
    QCOMPARE(queried(h, 15, 65600), QStringLiteral("180.9"));
    QCOMPARE(queried(h, 15, 65566), QStringLiteral("130.9"));
    QCOMPARE(queried(h, 24, 65613, {{65569, 2}}), QStringLiteral("8.27"));
    QCOMPARE(run(h, payment(0, 200)), 0);
    QCOMPARE(paramString(h, 65566), QStringLiteral("0.00"));
    QCOMPARE(paramString(h, 65567), QStringLiteral("69.10"));
    QCOMPARE(run(h, closeReceipt()), 0);

    // The device's counters.
    const QList<std::tuple<int, QList<Arg>, int, QString>> device = {
        {0, {}, 65545, "0"},                           // no receipt open
        {0, {}, 65597, "1"},                           // receipts in the shift
        {0, {}, 65598, "3"},                           // last document
        {5, {{65545, 1}}, 65613, "180.9"},             // registrations of income
        {6, {{65545, 1}}, 65614, "2"},                 // two positions
        {7, {{65545, 1}, {65564, 0}}, 65613, "130.9"}, // cash, change given back
        {7, {{65545, 1}, {65564, 1}}, 65613, "50"},
        {12, {}, 65613, "180.9"},                       // revenue
        {1, {}, 65613, "130.9"},                        // cash in the drawer
        {23, {{65545, 1}, {65569, 2}}, 65613, "8.27"},  // 91.00 × 10/110
        {23, {{65545, 1}, {65569, 1}}, 65613, "14.98"}, // 89.90 × 20/120
        {25, {{65545, 1}}, 65613, "180.9"},
        {26, {{65545, 1}}, 65625, "1"},
        {32, {{65545, 1}, {65564, 1}}, 65613, "50"},
    };
    for (const auto& [type, args, id, value] : device)
        QVERIFY2(queried(h, type, id, args) == value,
                 qPrintable(QStringLiteral("query %1 of %2: %3")
                                .arg(type)
                                .arg(id)
                                .arg(queried(h, type, id, args))));

    // The FN: its last receipt, shift and the document.
    QCOMPARE(fnQueried(h, 4, 65598), QStringLiteral("3"));
    QCOMPARE(paramString(h, 65600), QStringLiteral("180.9"));
    QCOMPARE(paramString(h, 65545), QStringLiteral("1"));
    const QString sign = paramString(h, 65626);
    QCOMPARE(fnQueried(h, 6, 65597), QStringLiteral("1"));
    QCOMPARE(fnQueried(h, 10, 65625), QStringLiteral("2"));
    QCOMPARE(fnQueried(h, 13, 65697, {{65598, 3}}), QStringLiteral("3"));
    QCOMPARE(paramString(h, 65626), sign);
    QCOMPARE(paramString(h, 1020), QStringLiteral("180.9"));

    const QStringList records = documentRecords(h, 3);
    QCOMPARE(tagsOf(records), QStringList({"1048", "1018", "1009", "1187", "1037", "1041", "1040",
                                           "1012", "1038", "1042", "1054", "1055", "1059", "1059",
                                           "1020", "1031", "1081", "1102", "1103", "1077"}));
    QCOMPARE(recordOf(records, 1020), QStringLiteral("AA 46")); // 18090 kopecks
    QCOMPARE(recordOf(records, 1031), QStringLiteral("22 33")); // 13090
    QCOMPARE(recordOf(records, 1081), QStringLiteral("88 13")); // 5000
    QCOMPARE(recordOf(records, 1103), QStringLiteral("3B 03")); // 827
    QCOMPARE(recordOf(records, 1054), QStringLiteral("01"));
    QCOMPARE(recordOf(records, 1040), QStringLiteral("03 00 00 00"));
    // The first position: name, price, quantity, sum, rate, tax.
    QCOMPARE(recordOf(records, 1059),
             QStringLiteral("06 04 08 00 D0 A5 D0 BB D0 B5 D0 B1 37 04 02 00 C6 11 FF 03 02 00 00 "
                            "02 13 04 02 00 8C 23 AF 04 01 00 02 B0 04 02 00 3B 03"));

    // The printed receipt is the last document.
    const QStringList printed = d.printedLines();
    QVERIFY2(
        printed.contains(QStringLiteral("Хлеб")) &&
            printed.contains(printedRow(QStringLiteral("2 x 45.50"), QStringLiteral("=91.00"))) &&
            printed.contains(printedRow(QStringLiteral("ИТОГ"), QStringLiteral("=180.90"))) &&
            printed.contains(printedRow(QStringLiteral("НАЛИЧНЫМИ"), QStringLiteral("=130.90"))) &&
            printed.last() == printedRow(QStringLiteral("ФП"), sign),
        qPrintable(printed.join(QLatin1Char('\n'))));

    // Cash in and out, then the closing report; the next shift starts its counters again.
    QVERIFY(runAll(h, {cash(true, 100), cash(false, 30)}));
    QCOMPARE(queried(h, 1, 65613), QStringLiteral("200.9"));
    QCOMPARE(queried(h, 8, 65613) + QLatin1Char(' ') + queried(h, 9, 65625),
             QStringLiteral("100 1"));
    QCOMPARE(queried(h, 10, 65613) + QLatin1Char(' ') + queried(h, 11, 65625),
             QStringLiteral("30 1"));
    QVERIFY(runAll(h, {report(0)}));
    const QStringList closing = documentRecords(h, 4);
    QCOMPARE(recordOf(closing, 1118), QStringLiteral("01 00 00 00"));
    QCOMPARE(recordOf(closing, 1111), QStringLiteral("03 00 00 00"));
    QCOMPARE(queried(h, 0, 65592), QStringLiteral("0"));
    QVERIFY(runAll(h, {openShift()}));
    QCOMPARE(queried(h, 0, 65599), QStringLiteral("2"));
    QCOMPARE(queried(h, 5, 65613, {{65545, 1}}), QStringLiteral("0"));
    QCOMPARE(queried(h, 8, 65613), QStringLiteral("0"));
    QCOMPARE(queried(h, 1, 65613), QStringLiteral("200.9"));
    QCOMPARE(queried(h, 25, 65613, {{65545, 1}}), QStringLiteral("180.9"));
}

void TestReceipts::paymentsGiveRemainderAndChange_data() {
    QTest::addColumn<Calls>("payments"); // on a receipt of 12.90
    QTest::addColumn<QString>("remainder");
    QTest::addColumn<QString>("change");
    QTest::newRow("part in cash") << Calls{payment(0, 10)} << "2.90"
                                  << "0.00";
    QTest::newRow("cash with change") << Calls{payment(0, 100)} << "0.00"
                                      << "87.10";
    QTest::newRow("card, then cash with change") << Calls{payment(1, 2.9), payment(0, 20)} << "0.00"
                                                 << "10.00";
    QTest::newRow("card for the whole sum") << Calls{payment(1, 12.9)} << "0.00"
                                            << "0.00";
    QTest::newRow("two cash payments add up") << Calls{payment(0, 5), payment(0, 5)} << "2.90"
                                              << "0.00";
    QTest::newRow("a registered total rounds down")
        << Calls{simple("receipt_total", {{65613, 12.0}}), payment(0, 12)} << "0.00"
        << "0.00";
}

void TestReceipts::paymentsGiveRemainderAndChange() {
    QFETCH(Calls, payments);
    QFETCH(QString, remainder);
    QFETCH(QString, change);
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, Calls{openShift(), openReceipt(), chips()} + payments));
    QCOMPARE(paramString(d.handle, 65566) + QLatin1Char('/') + paramString(d.handle, 65567),
             remainder + QLatin1Char('/') + change);
    // The status query reports the same.
    QCOMPARE(queried(d.handle, 15, 65566), QString::number(remainder.toDouble()));
    QCOMPARE(queried(d.handle, 15, 65567), QString::number(change.toDouble()));
}

void TestReceipts::taxesOfPositions_data() {
    QTest::addColumn<Call>("position");
    QTest::addColumn<QList<Arg>>("opening");
    QTest::addColumn<QString>("tax"); // of the receipt at the position's rate (query 24)
    QTest::addColumn<int>("rate");
    QTest::newRow("20% of 120.00")
        << position(QStringLiteral("x"), 120, 1, 1) << QList<Arg>{} << "20" << 1;
    QTest::newRow("18% when the receipt asks for it")
        << position(QStringLiteral("x"), 118, 1, 1) << QList<Arg>{{65738, true}} << "18" << 1;
    QTest::newRow("10/110 of 55.00")
        << position(QStringLiteral("x"), 55, 1, 4) << QList<Arg>{} << "5" << 4;
    QTest::newRow("the department's rate is 20%")
        << position(QStringLiteral("x"), 12, 1, 0) << QList<Arg>{} << "2" << 1;
    QTest::newRow("on the unit price: 3 × tax of 0.10")
        << position(QStringLiteral("x"), 0.1, 3, 1, {{65571, 1}}) << QList<Arg>{} << "0.06" << 1;
    QTest::newRow("on the position's sum: tax of 0.30")
        << position(QStringLiteral("x"), 0.1, 3, 1) << QList<Arg>{} << "0.05" << 1;
    QTest::newRow("a tax sum given")
        << position(QStringLiteral("x"), 120, 1, 1, {{65570, 7.5}}) << QList<Arg>{} << "7.5" << 1;
    QTest::newRow("no tax sum worked out")
        << position(QStringLiteral("x"), 120, 1, 1, {{65563, true}}) << QList<Arg>{} << "0" << 1;
    QTest::newRow("not taxed") << position(QStringLiteral("x"), 120, 1, 6) << QList<Arg>{} << "0"
                               << 6;
}

void TestReceipts::taxesOfPositions() {
    QFETCH(Call, position);
    QFETCH(QList<Arg>, opening);
    QFETCH(QString, tax);
    QFETCH(int, rate);
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, {openShift(), openReceipt(1, opening), position}));
    QCOMPARE(queried(d.handle, 24, 65613, {{65569, rate}}), tax);
    // A tax registered for the whole receipt takes the place of the positions' at that rate.
    if (rate != 6) {
        QVERIFY(runAll(d.handle, {simple("receipt_tax", {{65569, rate}, {65570, 0.01}})}));
        QCOMPARE(queried(d.handle, 24, 65613, {{65569, rate}}), QStringLiteral("0.01"));
    }
}

// A position's sum is price × quantity as decimals, rounded half up to the kopeck; its tax is
// rounded half up from the exact fraction of that sum (or of the unit price, then × quantity).
void TestReceipts::moneyIsExactAndRoundsHalfUp_data() {
    QTest::addColumn<Call>("position");
    QTest::addColumn<QString>("sum"); // of the receipt (65600)
    QTest::addColumn<QString>("tax"); // of the receipt at the position's rate (query 24)
    const auto at = [](double price, double quantity, int rate = 1, QList<Arg> more = {}) {
        return position(QStringLiteral("x"), price, quantity, rate, more);
    };
    QTest::newRow("0.10 × 1.45 = 0.145") << at(0.1, 1.45, 6) << "0.15"
                                         << "0";
    QTest::newRow("0.41 × 2.5 = 1.025") << at(0.41, 2.5, 6) << "1.03"
                                        << "0";
    QTest::newRow("0.09 × 2.5 = 0.225") << at(0.09, 2.5, 6) << "0.23"
                                        << "0";
    QTest::newRow("1.29 × 0.015 = 0.01935") << at(1.29, 0.015, 6) << "0.02"
                                            << "0";
    QTest::newRow("0.10 × 1.444444 = 0.1444444") << at(0.1, 1.444444, 6) << "0.14"
                                                 << "0";
    QTest::newRow("99999.99 × 0.000001 = 0.09999999") << at(99999.99, 0.000001, 6) << "0.1"
                                                      << "0";
    QTest::newRow("a price of three decimals: 1.005 is 1.01") << at(1.005, 1, 6) << "1.01"
                                                              << "0";
    QTest::newRow("20/120 of 0.03 = 0.005") << at(0.03, 1, 1) << "0.03"
                                            << "0.01";
    QTest::newRow("20/120 of 0.09 = 0.015") << at(0.09, 1, 3) << "0.09"
                                            << "0.02";
    QTest::newRow("20/120 of 0.02 = 0.0033") << at(0.02, 1, 1) << "0.02"
                                             << "0";
    QTest::newRow("20/120 of 0.145 rounded first: of 0.15") << at(0.1, 1.45, 1) << "0.15"
                                                            << "0.03";
    QTest::newRow("10/110 of 1.03 = 0.0936") << at(0.41, 2.5, 4) << "1.03"
                                             << "0.09";
    QTest::newRow("10/110 of 0.06 = 0.0054") << at(0.06, 1, 2) << "0.06"
                                             << "0.01";
    QTest::newRow("20/120 of 999999999999.99") << at(999999999999.99, 1, 1) << "999999999999.99"
                                               << "166666666666.67";
    QTest::newRow("on the unit price: 0.0167 → 0.02, × 2.5 = 0.05")
        << at(0.1, 2.5, 1, {{65571, 1}}) << "0.25"
        << "0.05";
    QTest::newRow("on the unit price: 0.025 → 0.03, × 0.5 = 0.015")
        << at(0.15, 0.5, 1, {{65571, 1}}) << "0.08"
        << "0.02";
}

void TestReceipts::moneyIsExactAndRoundsHalfUp() {
    QFETCH(Call, position);
    QFETCH(QString, sum);
    QFETCH(QString, tax);
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, {openShift(), openReceipt(), position}));
    QCOMPARE(queried(d.handle, 0, 65600), sum);
    const int rate = position.args[3].value.toInt();
    QCOMPARE(queried(d.handle, 24, 65613, {{65569, rate}}), tax);
}

// The sum is checked against the register's maximum before any tax is worked out from it.
void TestReceipts::positionAboveTheMaximumIsRefusedBeforeItsTax() {
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, {openShift(), openReceipt()}));
    for (const Call& huge :
         {position(QStringLiteral("x"), 1e12, 1e4), position(QStringLiteral("x"), 1e12, 1.000001),
          position(QStringLiteral("x"), 1e12, 1e12, 1, {{65571, 1}})}) {
        QCOMPARE(run(d.handle, huge), -1);
        QVERIFY2(failure(d.handle).startsWith(QStringLiteral("[19] ")) &&
                     failure(d.handle).contains(QStringLiteral("больше 1000000000000.00")),
                 qPrintable(failure(d.handle)));
    }
    QCOMPARE(queried(d.handle, 0, 65600), QStringLiteral("0"));
    QVERIFY(runAll(d.handle, {position(QStringLiteral("x"), 1e12, 1)})); // the maximum itself
    QCOMPARE(queried(d.handle, 0, 65600), QStringLiteral("1000000000000"));
}

// Ten receipts of 0.20 and nine of 0.10: every counter reads 1.10, not 1.0999999999999999.
void TestReceipts::countersAddUpExactly() {
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, {openShift()}));
    for (const double price : {0.2, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1})
        QVERIFY(runAll(d.handle, {openReceipt(), position(QStringLiteral("x"), price, 1, 6),
                                  payment(1, price), closeReceipt()}));
    QCOMPARE(queried(d.handle, 12, 65613), QStringLiteral("1.1"));              // revenue
    QCOMPARE(queried(d.handle, 5, 65613, {{65545, 1}}), QStringLiteral("1.1")); // sales
    QCOMPARE(queried(d.handle, 7, 65613, {{65545, 1}, {65564, 1}}), QStringLiteral("1.1"));
    QCOMPARE(queried(d.handle, 25, 65613, {{65545, 1}}), QStringLiteral("1.1"));
    QCOMPARE(queried(d.handle, 32, 65613, {{65545, 1}, {65564, 1}}), QStringLiteral("1.1"));
    QVERIFY(runAll(d.handle, {report(1)})); // the X report
    QVERIFY2(d.printedLines().contains(printedRow(QStringLiteral("ВЫРУЧКА"), "=1.10")),
             qPrintable(d.printedLines().join(QLatin1Char('\n'))));
}

void TestReceipts::cashierIsOnTheNextDocuments() {
    Driver d;
    d.open();
    const Call login = simple("operator_login", {{1021, QStringLiteral("Иванова А. П.")},
                                                 {1203, QStringLiteral("500100732259")}});
    // A registration that failed inside its call leaves no cashier on the next document.
    emu::failNextCommit("operator_login", 4, L"Сбой записи");
    QCOMPARE(run(d.handle, login), -1);
    QVERIFY(runAll(d.handle, {openShift()}));
    QCOMPARE(recordOf(documentRecords(d.handle, 2), 1021), QStringLiteral("<none>"));

    QVERIFY(runAll(d.handle, {login, report(0)}));
    const QStringList records = documentRecords(d.handle, 3);
    QCOMPARE(recordOf(records, 1021),
             QString::fromLatin1(QStringLiteral("Иванова А. П.").toUtf8().toHex(' ').toUpper()));
    QCOMPARE(recordOf(records, 1203),
             QString::fromLatin1(QByteArray("500100732259").toHex(' ').toUpper()));
    QCOMPARE(recordOf(records, 1038), QStringLiteral("01 00 00 00"));
}

// Closed without paper, a receipt is in the FN but not printed until "continue print" finds
// paper.
void TestReceipts::documentWaitsForPaper() {
    Driver d;
    writeFile(d.stateFile, R"({"format": "tillo10-register-state", "version": 1,
                   "register": {"paperPresent": false, "details": {"fn": {"phase": 3}}}})");
    d.open();
    QVERIFY(runAll(d.handle, {openShift(), openReceipt(), chips(), payment(0, 20), closeReceipt(),
                              simple("check_document_closed")}));
    QCOMPARE(paramString(d.handle, 65644) + QLatin1Char(' ') + paramString(d.handle, 65709),
             QStringLiteral("true false"));
    QCOMPARE(run(d.handle, simple("continue_print")), -1);
    QCOMPARE(failure(d.handle), QStringLiteral("[27] Нет бумаги"));
    QCOMPARE(fnQueried(d.handle, 4, 65598), QStringLiteral("2"));
}

// --- Forming utilities ------------------------------------------------------------------------

void TestReceipts::formedTlv_data() {
    QTest::addColumn<QList<Arg>>("attributes");
    QTest::addColumn<QByteArray>("bytes");
    const QDateTime march5(QDate(2026, 3, 5), QTime(0, 0), Qt::UTC);
    QTest::newRow("nothing set: no bytes") << QList<Arg>{} << QByteArray();
    QTest::newRow("a text as UTF-8") << QList<Arg>{{1177, QStringLiteral("AБ")}}
                                     << hex("99040300"
                                            "41d091");
    QTest::newRow("a date as Unix time") << QList<Arg>{{1178, march5}} << hex("9a04040080c7a869");
    QTest::newRow("a code in one byte") << QList<Arg>{{1173, 1}} << hex("9504010001");
    QTest::newRow("a flag in one byte") << QList<Arg>{{1002, true}} << hex("ea03010001");
    QTest::newRow("a sum in kopecks") << QList<Arg>{{1079, 12.9}} << hex("370402000a05");
    QTest::newRow("a quantity with its decimals")
        << QList<Arg>{{1023, 2.345}} << hex("ff030300032909");
    QTest::newRow("bytes as they are")
        << QList<Arg>{{1162, QByteArray("\x01\xAA", 2)}} << hex("8a04020001aa");
    QTest::newRow("one attribute per setting, in order")
        << QList<Arg>{{1073, QStringLiteral("1")}, {1073, QStringLiteral("2")}, {1044, QString()}}
        << hex("3104010031"
               "3104010032"
               "14040000");
    QTest::newRow("the driver's own parameters are no attributes")
        << QList<Arg>{{65545, 1}, {1173, 0}} << hex("9504010000");
}

void TestReceipts::formedTlv() {
    QFETCH(QList<Arg>, attributes);
    QFETCH(QByteArray, bytes);
    Driver d; // no connection: the utility builds data only
    for (const Arg& arg : attributes)
        setArg(d.handle, arg);
    QCOMPARE(libtillo_util_form_tlv(d.handle), 0);
    QCOMPARE(paramBytes(d.handle, 65624).toHex(' '), bytes.toHex(' '));
}

void TestReceipts::formingTakesOnlyWhatWasSetSinceTheLastCall() {
    Driver d;
    libtillo_set_param_str(d.handle, 1225, L"A");
    QCOMPARE(libtillo_util_form_tlv(d.handle), 0);
    libtillo_set_param_str(d.handle, 1171, L"B");
    QCOMPARE(libtillo_util_form_tlv(d.handle), 0);
    QCOMPARE(paramBytes(d.handle, 65624).toHex(' '), QByteArray("93 04 01 00 42"));
    QCOMPARE(paramString(d.handle, 65624), QStringLiteral("93 04 01 00 42"));

    // A value an attribute cannot hold is refused, with nothing formed.
    libtillo_set_param_int(d.handle, 1057, 300);
    QCOMPARE(libtillo_util_form_tlv(d.handle), -1);
    QCOMPARE(failure(d.handle),
             QStringLiteral("[7] Некорректное значение параметра: реквизит 1057: значение 300 не "
                            "помещается в один байт"));
    QCOMPARE(paramBytes(d.handle, 65624), QByteArray());
}

void TestReceipts::formedMarkingCode_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("gtin");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("result"); // hex bytes, or the error
    QTest::newRow("tobacco") << 2 << "04606203084623"
                             << "ABC+123"
                             << "44 4D 04 30 77 19 3F 4F 41 42 43 2B 31 32 33";
    QTest::newRow("fur") << 0 << "1"
                         << "X"
                         << "00 02 00 00 00 00 00 01 58";
    QTest::newRow("medicine") << 1 << "99999999999999"
                              << "12"
                              << "00 03 5A F3 10 7A 3F FF 31 32";
    QTest::newRow("an unknown kind") << 5 << "1"
                                     << "X"
                                     << "[7] Некорректное значение параметра: код маркировки: "
                                        "неизвестный вид товара 5";
    QTest::newRow("a GTIN with letters")
        << 2 << "12AB"
        << "X"
        << "[7] Некорректное значение параметра: код маркировки: GTIN «12AB» должен состоять из "
           "1-14 цифр";
    QTest::newRow("an empty serial")
        << 2 << "1"
        << ""
        << "[7] Некорректное значение параметра: код маркировки: серийный номер «» должен состоять "
           "из 1-24 печатных символов ASCII без пробелов";
}

void TestReceipts::formedMarkingCode() {
    QFETCH(int, type);
    QFETCH(QString, gtin);
    QFETCH(QString, serial);
    QFETCH(QString, result);
    Driver d;
    libtillo_set_param_int(d.handle, 65695, type);
    libtillo_set_param_str(d.handle, 65696, wide(gtin).c_str());
    libtillo_set_param_str(d.handle, 65559, wide(serial).c_str());
    if (libtillo_util_form_nomenclature(d.handle) < 0)
        QCOMPARE(failure(d.handle), result);
    else
        QCOMPARE(paramString(d.handle, 65624), result);
}

// --- Transactions -----------------------------------------------------------------------------

void TestReceipts::failureInsideACallLeavesTheRegisterAsItWas_data() {
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("call");

    const Calls inReceipt{openShift(), openReceipt()};
    const Calls withPosition = inReceipt + Calls{chips()};
    QTest::newRow("opening the shift") << Calls{} << openShift();
    QTest::newRow("opening a receipt, and the shift with it") << Calls{} << openReceipt();
    QTest::newRow("registering a position") << inReceipt << chips();
    QTest::newRow("a payment") << withPosition << payment(0, 5);
    QTest::newRow("the receipt total") << withPosition << simple("receipt_total", {{65613, 12.5}});
    QTest::newRow("the receipt tax")
        << withPosition << simple("receipt_tax", {{65569, 1}, {65570, 1.0}});
    QTest::newRow("closing a receipt") << withPosition + Calls{payment(0, 20)} << closeReceipt();
    QTest::newRow("cancelling a receipt") << withPosition << simple("cancel_receipt");
    QTest::newRow("cash in, and the shift with it") << Calls{} << cash(true, 100);
    QTest::newRow("cash out") << Calls{cash(true, 100)} << cash(false, 40);
    QTest::newRow("the closing-of-shift report") << Calls{openShift()} << report(0);
    QTest::newRow("the report on the state of settlements") << Calls{} << report(3);
    QTest::newRow("the X report") << Calls{} << report(1);
    // The cashier shows on documents only: cashierIsOnTheNextDocuments.
}

void TestReceipts::failureInsideACallLeavesTheRegisterAsItWas() {
    QFETCH(Calls, before);
    QFETCH(Call, call);
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, before));
    const QStringList was = snapshot(d);

    emu::failNextCommit(call.method.toStdString(), 4, L"Сбой записи");
    QCOMPARE(run(d.handle, call), -1);
    QCOMPARE(failure(d.handle), QStringLiteral("[4] Сбой записи"));
    QCOMPARE(snapshot(d), was);

    // Without the failure the same call goes through and changes the register.
    QVERIFY(runAll(d.handle, {call}));
    QVERIFY(snapshot(d) != was);
}

QTEST_GUILESS_MAIN(TestReceipts)
#include "tst_tillo10_receipts.moc"
