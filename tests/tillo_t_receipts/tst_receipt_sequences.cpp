// The parameters each receipt, position, payment, cashier, shift, cash and report operation sends,
// in order, read from the emulated register's journal. The operation's own method is made to fail
// so that each sequence ends with it, whatever the register would answer.
#include "receiptinputs.h"

#include <QStackedWidget>

// Each test builds a fresh desk on a reset register in init. The cases make the operation's own
// driver method fail, so every expected journal ends with that failed call, and the lines before
// it are the parameters the click sent.
class ReceiptSequencesTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void opening_data();
    void opening();
    void registration_data();
    void registration();
    void operation_data();
    void operation();

    void positionSum_data();
    void positionSum();
    void handTypedSumIsSentUntilPriceChanges();

private:
    std::unique_ptr<ReceiptDesk> desk;
};

void ReceiptSequencesTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
    // fixFormedData runs for every test. Rows that expect a util_form_tlv call then expect
    // formedData as the bytes sent after it.
    fixFormedData();
}

void ReceiptSequencesTest::opening_data() {
    QTest::addColumn<RecordEdits>("records");
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<QStringList>("expected");

    // These are the lines sent when no header widget is changed. Comparing the two correction rows
    // shows they are set calls on 65572, 65545, 65738 and 1055, in that order.
    const QStringList header = defaultHeaderLines();

    QTest::newRow("no correction basis, agent or supplier")
        << RecordEdits() << WidgetValues() << header;
    // The seven lines replace the header instead of following it: the four header IDs carry the
    // chosen values. The three customer fields come after them because they are not empty.
    QTest::newRow("header fields chosen")
        << RecordEdits()
        << WidgetValues{{"cbElectronicalReceipt", true},
                        {"cmbReceiptType", 2},
                        {"cbUseVAT18", true},
                        {"cmbTaxationType", 4},
                        {"leReceiverEmail", "buyer@example.ru"},
                        {"leReceiverName", "Иванов Иван"},
                        {"leReceiverVATIN", "500100732259"}}
        << QStringList{setBool(65572, true),
                       setInt(65545, 2),
                       setBool(65738, true),
                       setInt(1055, 4),
                       setString(1008, QStringLiteral("buyer@example.ru")),
                       setString(1227, QStringLiteral("Иванов Иван")),
                       setString(1228, QStringLiteral("500100732259"))};
    // Customer fields are sent only when not empty, and a field of blanks counts as filled: its
    // text goes out untrimmed, after the header.
    QTest::newRow("customer fields of blanks are sent unchanged")
        << RecordEdits()
        << WidgetValues{{"leReceiverEmail", " "},
                        {"leReceiverName", "  "},
                        {"leReceiverVATIN", " "}}
        << header + QStringList{setString(1008, " "), setString(1227, "  "), setString(1228, " ")};

    // The agent's field lines follow the header, and the agent type is sent after them as one
    // value, fullAgentFlags.
    QTest::newRow("agent with every field")
        << RecordEdits{{"pbtnReceiptAgent", fullAgentInput()}} << WidgetValues()
        << header + fullAgentLines() + QStringList{setInt(1057, fullAgentFlags)};
    // An agent accepted with no box ticked and no field filled still sends 1057, with 0.
    QTest::newRow("agent accepted with nothing filled sends its type 0")
        << RecordEdits{{"pbtnReceiptAgent", {}}} << WidgetValues()
        << header + QStringList{setInt(1057, 0)};
    // Blank texts are sent as typed. " , " splits into two empty phone entries, and a phone list
    // of empty entries sends no line. The single ticked box agent-64 gives the type 64.
    QTest::newRow("agent texts of blanks are sent, blank phones are not")
        << RecordEdits{{"pbtnReceiptAgent",
                        {{{"lePayingAgentOperation", " "},
                          {"leMoneyTransferOperatorName", "  "},
                          {"lePayingAgentPhones", " , "}},
                         {"agent-64"}}}}
        << WidgetValues()
        << header + QStringList{setString(1044, " "), setString(1026, "  "), setInt(1057, 64)};
    // A receipt supplier contributes only its phone lines; no name or taxpayer number is sent.
    QTest::newRow("supplier sends its phones only")
        << RecordEdits{{"pbtnReceiptSupplier", {{{"lePhones", supplierPhones}}}}} << WidgetValues()
        << header + supplierPhoneLines();

    // The correction basis is sent and formed before the header, and the receipt type 7 chosen
    // here appears as the second header line.
    QTest::newRow("correction basis formed first")
        << RecordEdits{correctionBasis()} << WidgetValues{{"cmbReceiptType", 7}}
        << correctionBasisLines() + QStringList{setBool(65572, false), setInt(65545, 7),
                                                setBool(65738, false), setInt(1055, 0)};
    // The blank base text is sent as typed, and the date goes out as midnight of the chosen day.
    // The untouched base number goes out as an empty string. After util_form_tlv come the formed
    // bytes and then the type, 0 when it is not chosen.
    QTest::newRow("correction basis with blank texts")
        << RecordEdits{{"pbtnCorrectionInfo",
                        {{{"leBase", " "}, {"deBaseDate", QDate(2025, 12, 31)}}}}}
        << WidgetValues()
        << QStringList{setString(1177, " "),       setDateTime(1178, "2025-12-31 00:00:00"),
                       setString(1179, QString()), called("util_form_tlv"),
                       setBytes(1174, formedData), setInt(1173, 0)} +
               header;
    // The full order is: correction basis, header, agent fields, agent type, supplier phones.
    QTest::newRow("correction basis, agent and supplier together")
        << RecordEdits{correctionBasis(),
                       {"pbtnReceiptAgent", fullAgentInput()},
                       {"pbtnReceiptSupplier", {{{"lePhones", supplierPhones}}}}}
        << WidgetValues{{"cmbReceiptType", 7}}
        << correctionBasisLines() +
               QStringList{setBool(65572, false), setInt(65545, 7), setBool(65738, false),
                           setInt(1055, 0)} +
               fullAgentLines() + QStringList{setInt(1057, fullAgentFlags)} + supplierPhoneLines();
}

void ReceiptSequencesTest::opening() {
    QFETCH(RecordEdits, records);
    QFETCH(WidgetValues, widgets);
    QFETCH(QStringList, expected);

    // Records come first, then widget values. Only open_receipt is made to fail, so util_form_tlv
    // and every set call still succeed and stay in the journal.
    desk->edit(records);
    desk->set(widgets);
    failNext("open_receipt");
    desk->click("pbtnOpenReceipt");

    REQUIRE_INJECTED_FAILURE(*desk);
    // No journal clear is needed: editing records and setting widgets leave no lines, so the
    // journal is exactly what the click sent, ending with the failed call.
    QCOMPARE(journalLines(), expected + QStringList{called("open_receipt", false)});
}

void ReceiptSequencesTest::registration_data() {
    QTest::addColumn<RecordEdits>("records");
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<QStringList>("expected");

    // These are the lines of a fresh window's position, sent in this order when no position widget
    // changes.
    const QStringList position = defaultPositionLines();

    QTest::newRow("fresh window") << RecordEdits() << WidgetValues() << position;
    // Price goes out before quantity, unlike their widget order. The sum 179.8 = 2 × 89.9 is then
    // sent from the sum box, and the excise comes last.
    QTest::newRow("every position field filled")
        << RecordEdits()
        << WidgetValues{{"spinDepartment", 3},
                        {"cbCheckSum", true},
                        {"leCommodityName", "Молоко 3,2%"},
                        {"spinQuantity", 2},
                        {"spinPrice", 89.9},
                        {"cmbTaxType", 6},
                        {"cbCommodityPiece", true},
                        {"spinTaxSum", 1.5},
                        {"cbWithOutTaxSum", true},
                        {"spinInfoDiscountSum", -2.5},
                        {"cmbTaxMode", 1},
                        {"leUnitName", "шт."},
                        {"cmbCommodityType", 4},
                        {"cmbCommodityPaymentMethod", 7},
                        {"leCountryCode", "643"},
                        {"leCustomsDeclaration", "10702020/060520/0013422"},
                        {"spinExcise", 12.5}}
        << QStringList{setInt(65568, 3),
                       setBool(65630, true),
                       setString(65631, QStringLiteral("Молоко 3,2%")),
                       setDouble(65632, "89.9"),
                       setDouble(65633, "2"),
                       setDouble(65634, "179.8"),
                       setInt(65569, 6),
                       setBool(65654, true),
                       setDouble(65570, "1.5"),
                       setBool(65563, true),
                       setDouble(65562, "-2.5"),
                       setInt(65571, 1),
                       setString(1197, QStringLiteral("шт.")),
                       setInt(1212, 4),
                       setInt(1214, 7),
                       setString(1230, QStringLiteral("643")),
                       setString(1231, QStringLiteral("10702020/060520/0013422")),
                       setDouble(1229, "12.5")};
    // An empty commodity name still gives its set line, with an empty string in place of the
    // default name.
    QTest::newRow("empty commodity name is still sent")
        << RecordEdits() << WidgetValues{{"leCommodityName", ""}}
        << QStringList(position).replaceInStrings(QStringLiteral("Чипсы с беконом LAYS"),
                                                  QString());
    // The unit line goes in after the twelfth default line, while country and declaration follow
    // the whole position. Blanks count as filled and are sent as typed.
    QTest::newRow("unit, country and declaration of blanks are sent unchanged")
        << RecordEdits()
        << WidgetValues{{"leUnitName", " "}, {"leCountryCode", "  "}, {"leCustomsDeclaration", " "}}
        << position.mid(0, 12) + QStringList{setString(1197, " ")} + position.mid(12) +
               QStringList{setString(1230, "  "), setString(1231, " ")};
    // The default lines carry no 1229 line; an excise of 0.01 is enough to add it, last.
    QTest::newRow("excise of 0.01 is sent") << RecordEdits() << WidgetValues{{"spinExcise", 0.01}}
                                            << position + QStringList{setDouble(1229, "0.01")};
    // A raw code is sent as its bytes after the position, with no forming call. The next row shows
    // that a raw code of no bytes sends nothing.
    QTest::newRow("raw marking code 01 02 AA FF")
        << RecordEdits{rawMarking("01 02 AA FF")} << WidgetValues()
        << position + QStringList{setBytes(1162, "01 02 AA FF")};
    QTest::newRow("raw marking code of no bytes is not sent")
        << RecordEdits{rawMarking("")} << WidgetValues() << position;

    // The tobacco code is formed before any position line, and its formed bytes go out after the
    // position.
    QTest::newRow("tobacco marking code formed first")
        << RecordEdits{tobaccoMarking()} << WidgetValues()
        << tobaccoMarkingLines() + position + QStringList{setBytes(1162, formedData)};
    // Agent fields are set and formed before the position; the agent type and the formed bytes
    // follow it.
    QTest::newRow("agent formed before the position")
        << RecordEdits{{"pbtnCommodityAgent", fullAgentInput()}} << WidgetValues()
        << fullAgentLines() + QStringList{called("util_form_tlv")} + position +
               QStringList{setInt(1222, fullAgentFlags), setBytes(1223, formedData)};
    // With only boxes ticked, no field lines are sent, yet the data is still formed. The ticked
    // values 16 and 32 combine into the type 48.
    QTest::newRow("agent with types only still forms its data")
        << RecordEdits{{"pbtnCommodityAgent", {{}, {"agent-16", "agent-32"}}}} << WidgetValues()
        << QStringList{called("util_form_tlv")} + position +
               QStringList{setInt(1222, 48), setBytes(1223, formedData)};
    // With no box ticked, the 1222 type line is left out, while the formed bytes are still sent.
    QTest::newRow("agent without types sends no agent type")
        << RecordEdits{{"pbtnCommodityAgent", {{{"lePayingAgentOperation", "Оплата"}}}}}
        << WidgetValues()
        << QStringList{setString(1044, QStringLiteral("Оплата")), called("util_form_tlv")} +
               position + QStringList{setBytes(1223, formedData)};
    // The supplier name is sent even when empty, ahead of the phones. An empty taxpayer number is
    // not sent: 1226 appears only in the last row, where it is filled.
    QTest::newRow("supplier with an empty name still sends the name")
        << RecordEdits{{"pbtnCommoditySupplier", {{{"lePhones", supplierPhones}}}}}
        << WidgetValues()
        << QStringList{setString(1225, QString())} + supplierPhoneLines() +
               QStringList{called("util_form_tlv")} + position +
               QStringList{setBytes(1224, formedData)};
    // Each record is formed in turn before the position: marking, then agent, then supplier. After
    // the position come excise, agent type, agent bytes, supplier bytes, supplier taxpayer number
    // and marking bytes, in that order.
    QTest::newRow("marking, agent and supplier, each formed in turn")
        << RecordEdits{tobaccoMarking(),
                       {"pbtnCommodityAgent", fullAgentInput()},
                       commoditySupplier()}
        << WidgetValues{{"spinExcise", 0.01}}
        << tobaccoMarkingLines() + fullAgentLines() + QStringList{called("util_form_tlv")} +
               QStringList{setString(1225, QStringLiteral("ООО Поставщик"))} +
               supplierPhoneLines() + QStringList{called("util_form_tlv")} + position +
               QStringList{setDouble(1229, "0.01"),
                           setInt(1222, fullAgentFlags),
                           setBytes(1223, formedData),
                           setBytes(1224, formedData),
                           setString(1226, QStringLiteral("7704358518")),
                           setBytes(1162, formedData)};
}

void ReceiptSequencesTest::registration() {
    QFETCH(RecordEdits, records);
    QFETCH(WidgetValues, widgets);
    QFETCH(QStringList, expected);

    desk->edit(records);
    desk->set(widgets);
    // The journal is cleared after records and widgets are set, so only the lines the registration
    // click sent are compared.
    tillo10::emulator::clearJournal();
    failNext("registration");
    desk->click("pbtnRegistration");

    REQUIRE_INJECTED_FAILURE(*desk);
    QCOMPARE(journalLines(), expected + QStringList{called("registration", false)});
}

void ReceiptSequencesTest::operation_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("expected");

    // Each row first clicks its section button. The empty cashier row clicks the receipt section
    // and still reaches operator_login.
    const QString receipt = QStringLiteral("pbtnSectionReceipt");
    const QString cash = QStringLiteral("pbtnSectionCashMovement");
    const QString reports = QStringLiteral("pbtnSectionReports");

    QTest::newRow("payment: type and sum")
        << receipt << WidgetValues{{"cmbPaymentType", 1}, {"spinPaymentSum", 150.75}}
        << "pbtnPayment"
        << "payment" << QStringList{setInt(65564, 1), setDouble(65565, "150.75")};
    // Closing sends only the payment type chosen for payments, not the sum entered.
    QTest::newRow("closing: the payment type chosen for payments")
        << receipt << WidgetValues{{"cmbPaymentType", 2}, {"spinPaymentSum", 10}}
        << "pbtnCloseReceipt"
        << "close_receipt" << QStringList{setInt(65564, 2)};
    // The receipt total and the cash amounts go out under the same ID, 65613.
    QTest::newRow("receipt total")
        << receipt << WidgetValues{{"spinReceiptTotal", 99.99}} << "pbtnReceiptTotal"
        << "receipt_total" << QStringList{setDouble(65613, "99.99")};
    QTest::newRow("receipt tax") << receipt
                                 << WidgetValues{{"cmbReceiptTaxType", 3},
                                                 {"spinReceiptTaxSum", 4.5}}
                                 << "pbtnTax"
                                 << "receipt_tax"
                                 << QStringList{setInt(65569, 3), setDouble(65570, "4.5")};
    // Cancelling, continuing print, the status check and opening the shift send no parameters:
    // their expected journal is the failed call alone.
    QTest::newRow("cancelling") << receipt << WidgetValues() << "pbtnCancelReceipt"
                                << "cancel_receipt" << QStringList();
    QTest::newRow("continue print") << receipt << WidgetValues() << "pbtnContinuePrint"
                                    << "continue_print" << QStringList();
    QTest::newRow("document status") << receipt << WidgetValues() << "pbtnCheckReceiptClosed"
                                     << "check_document_closed" << QStringList();
    QTest::newRow("cashier registration")
        << reports
        << WidgetValues{{"leOperatorName", "Кассир Иванов"}, {"leOperatorVATIN", "500100732259"}}
        << "pbtnOperatorLogin"
        << "operator_login"
        << QStringList{setString(1021, QStringLiteral("Кассир Иванов")),
                       setString(1203, QStringLiteral("500100732259"))};
    // Empty cashier fields are still sent, as empty strings.
    QTest::newRow("cashier registration with empty fields")
        << receipt << WidgetValues() << "pbtnOperatorLogin"
        << "operator_login" << QStringList{setString(1021, ""), setString(1203, "")};
    QTest::newRow("opening the shift") << receipt << WidgetValues() << "pbtnOpenShift"
                                       << "open_shift" << QStringList();
    // No widget is set, so 100 is the cash field's start value; the cash-out row below reads the
    // same field.
    QTest::newRow("cash-in of the start amount")
        << cash << WidgetValues() << "pbtnIncome"
        << "cash_income" << QStringList{setDouble(65613, "100")};
    QTest::newRow("cash-out of 0 from the same field")
        << cash << WidgetValues{{"spinCashSum", 0}} << "pbtnOutcome"
        << "cash_outcome" << QStringList{setDouble(65613, "0")};
    // Report type 0 leaves out the document number, so 5 is not sent. Type 7 sends the number
    // after the type, and type 19 again does not.
    QTest::newRow("closing-of-shift report without the document number")
        << reports << WidgetValues{{"spinDocumentNumber", 5}} << "pbtnPrintReport"
        << "report" << QStringList{setInt(65546, 0)};
    QTest::newRow("document printed by its number")
        << reports << WidgetValues{{"cmbReportType", 7}, {"spinDocumentNumber", 5}}
        << "pbtnPrintReport"
        << "report" << QStringList{setInt(65546, 7), setInt(65598, 5)};
    QTest::newRow("service report")
        << reports << WidgetValues{{"cmbReportType", 19}} << "pbtnPrintReport"
        << "report" << QStringList{setInt(65546, 19)};
}

void ReceiptSequencesTest::operation() {
    QFETCH(QString, section);
    QFETCH(WidgetValues, widgets);
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QStringList, expected);

    // The section is shown first and the widgets are set after it. Because init reset the register
    // and neither step writes to the journal, it holds only the parameters and the failed call.
    desk->click(qPrintable(section));
    desk->set(widgets);
    failNext(qPrintable(method));
    desk->click(qPrintable(button));

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines(), expected + QStringList{called(qPrintable(method), false)});
}

// The decimal product rounded half up to kopecks, as the register counts it; binary doubles
// would give 0.14, 1.02 and 0.22 for the first three halves.
void ReceiptSequencesTest::positionSum_data() {
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<double>("sum");
    QTest::addColumn<QString>("sent"); // 65634 as the journal writes it

    // 2.345 × 5.5 = 12.8975 rounds to 12.90, which the journal writes as "12.9" without the
    // trailing zero.
    QTest::newRow("start values: 2.345 x 5.5 rounded") << WidgetValues() << 12.9 << "12.9";
    QTest::newRow("quantity changed") << WidgetValues{{"spinQuantity", 3}} << 16.5 << "16.5";
    QTest::newRow("price changed") << WidgetValues{{"spinPrice", 10}} << 23.45 << "23.45";
    QTest::newRow("1.45 x 0.1 = 0.145: the half rounds up")
        << WidgetValues{{"spinQuantity", 1.45}, {"spinPrice", 0.1}} << 0.15 << "0.15";
    QTest::newRow("0.41 x 2.5 = 1.025: the half rounds up")
        << WidgetValues{{"spinQuantity", 0.41}, {"spinPrice", 2.5}} << 1.03 << "1.03";
    QTest::newRow("0.09 x 2.5 = 0.225: the half rounds up")
        << WidgetValues{{"spinQuantity", 0.09}, {"spinPrice", 2.5}} << 0.23 << "0.23";
    QTest::newRow("1.5 x 0.01 = 0.015: the half rounds up")
        << WidgetValues{{"spinQuantity", 1.5}, {"spinPrice", 0.01}} << 0.02 << "0.02";
    // In decimal the product is exactly 1.005, so the half rounds up to 1.01.
    QTest::newRow("1.005 x 1: a half of the quantity's own digits rounds up")
        << WidgetValues{{"spinQuantity", 1.005}, {"spinPrice", 1}} << 1.01 << "1.01";
    // 0.0125 is 1.25 kopecks, below the half, so it gives 0.01.
    QTest::newRow("0.125 x 0.1 = 0.0125: less than a half rounds down")
        << WidgetValues{{"spinQuantity", 0.125}, {"spinPrice", 0.1}} << 0.01 << "0.01";
    QTest::newRow("0.004999 x 1: less than a half rounds down to 0")
        << WidgetValues{{"spinQuantity", 0.004999}, {"spinPrice", 1}} << 0.0 << "0";
    // 2 × 100000000 is beyond the sum box's range, so the box holds its maximum, 100000000, and
    // that value is what the register receives.
    QTest::newRow("product above the sum box's range")
        << WidgetValues{{"spinPrice", 100000000}, {"spinQuantity", 2}} << 100000000.0
        << "100000000";
    QTest::newRow("largest quantity and price: the sum box's maximum")
        << WidgetValues{{"spinPrice", 100000000}, {"spinQuantity", 100000000}} << 100000000.0
        << "100000000";
    // A zero quantity gives a sum of 0, written as "0".
    QTest::newRow("zero quantity") << WidgetValues{{"spinQuantity", 0}} << 0.0 << "0";
}

void ReceiptSequencesTest::positionSum() {
    QFETCH(WidgetValues, widgets);
    QFETCH(double, sum);
    QFETCH(QString, sent);

    desk->set(widgets);
    // The sum box follows price and quantity as soon as they change, and that update sends nothing
    // to the register.
    QCOMPARE(desk->get<QDoubleSpinBox>("spinPositionSum")->value(), sum);
    QVERIFY(journalLines().isEmpty());

    failNext("registration");
    desk->click("pbtnRegistration");
    // A contains check is used because the sum is one line among the position's others.
    QVERIFY(journalLines().contains(setDouble(65634, qPrintable(sent))));
}

void ReceiptSequencesTest::handTypedSumIsSentUntilPriceChanges() {
    auto* sum = desk->get<QDoubleSpinBox>("spinPositionSum");
    // A typed sum takes the place of the computed one: 7 is sent while price and quantity keep
    // their start values of 5.5 and 2.345.
    sum->setValue(7);
    failNext("registration");
    desk->click("pbtnRegistration");
    QVERIFY(journalLines().contains(setDouble(65634, "7")));
    QCOMPARE(desk->get<QDoubleSpinBox>("spinPrice")->value(), 5.5);
    QCOMPARE(desk->get<QDoubleSpinBox>("spinQuantity")->value(), 2.345);

    // A later price change recomputes the sum from the widgets, 2.345 × 6 = 14.07, so the typed 7
    // is dropped.
    desk->set({{"spinPrice", 6}});
    QCOMPARE(sum->value(), 14.07);
}

TILLO_T_TEST_MAIN(ReceiptSequencesTest)
#include "tst_receipt_sequences.moc"
