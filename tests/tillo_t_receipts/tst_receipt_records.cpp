// The life of the one-shot records (correction basis, receipt and position agent and supplier,
// marking code): what their dialogs store in the window, that a failure in any call of the
// operation keeps them for the next attempt, and that the call that sends them consumes them.
#include "receiptinputs.h"

namespace {

// `lines` holds every line of `part`, in that order (other lines may come between).
bool containsInOrder(const QStringList& lines, const QStringList& part) {
    // Greedy subsequence match: `next` is the index of the first line of `part` not yet found, and
    // each line of `lines` can match at most one entry. For lines [a, x, b] and part [a, b],
    // `next` goes 0, 1, 1, 2 and equals the size, so the result is true. Two equal-tag entries,
    // such as the two 1073 phones, need two separate matching lines in that order. An empty `part`
    // always matches.
    int next = 0;
    for (const QString& line : lines) {
        if (next < part.size() && line == part.at(next))
            ++next;
    }
    return next == part.size();
}

// The receipt's records: a correction basis, an agent and a supplier, and the lines they make.
RecordEdits receiptRecords() {
    // The dialogs open in this order: the basis, then the agent, then a supplier that has only
    // phones set.
    return {correctionBasis(),
            {"pbtnReceiptAgent", fullAgentInput()},
            {"pbtnReceiptSupplier", {{{"lePhones", supplierPhones}}}}};
}
QStringList receiptRecordLines() {
    return correctionBasisLines() + fullAgentLines() + QStringList{setInt(1057, fullAgentFlags)} +
           supplierPhoneLines();
}

// The marking comes first, then the position agent, then the position supplier.
RecordEdits positionRecords(const RecordEdit& marking) {
    return {marking, {"pbtnCommodityAgent", fullAgentInput()}, commoditySupplier()};
}
// Each position block that is formed gets its own util_form_tlv call: one after the agent lines
// and one after the supplier lines. The flags and both formed blocks, 1223 and 1224, come last.
// Both blocks carry formedData because fixFormedData fixes what forming answers.
QStringList positionRecordLines(const QStringList& markingLines) {
    return markingLines + fullAgentLines() + QStringList{called("util_form_tlv")} +
           QStringList{setString(1225, QStringLiteral("ООО Поставщик"))} + supplierPhoneLines() +
           QStringList{called("util_form_tlv")} +
           QStringList{setInt(1222, fullAgentFlags), setBytes(1223, formedData),
                       setBytes(1224, formedData), setString(1226, QStringLiteral("7704358518"))};
}

} // namespace

class ReceiptRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Destroying the desk here means the next init starts with no window open.
    void cleanup() { desk.reset(); }

    void dialogsStoreClearAndKeep_data();
    void dialogsStoreClearAndKeep();
    void keptAfterFailure_data();
    void keptAfterFailure();
    void consumedAfterSuccess_data();
    void consumedAfterSuccess();
    void openedReceiptKeepsNoRecordsWhenPanelRefreshFails();

private:
    // Held by pointer so that each test gets a new window and can destroy it before the register
    // reset.
    std::unique_ptr<ReceiptDesk> desk;
};

void ReceiptRecordsTest::init() {
    // The reset below reaches the window's register through its own handle only while no window is
    // open, so the old desk goes first.
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
    // Set after the reset, so every test starts with the forming answer fixed before it enters any
    // record.
    fixFormedData();
}

void ReceiptRecordsTest::dialogsStoreClearAndKeep_data() {
    QTest::addColumn<RecordEdit>("record");
    QTest::addColumn<QString>("shownField"); // a field of the dialog that shows the record
    QTest::addColumn<QString>("shownText");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("firstCall"); // the operation's first call
    QTest::addColumn<QString>("finalCall");
    QTest::addColumn<QString>("marker"); // the line that shows the record was sent

    // The basis is formed before the opening, so the first call that can fail is util_form_tlv.
    QTest::newRow("correction basis")
        << correctionBasis() << "leBase"
        << "Предписание ФНС"
        << "pbtnOpenReceipt"
        << "util_form_tlv"
        << "open_receipt" << setString(1177, QStringLiteral("Предписание ФНС"));
    // The agent is not formed through a utility, so its first call is the opening itself. The
    // dialog shows the phones joined by a bare comma, without the blank that was typed.
    QTest::newRow("receipt agent")
        << RecordEdit{"pbtnReceiptAgent", fullAgentInput()} << "lePayingAgentPhones"
        << "+79001112233,+79004445566"
        << "pbtnOpenReceipt"
        << "open_receipt"
        << "open_receipt" << setString(1044, QStringLiteral("Оплата услуг"));
    QTest::newRow("receipt supplier")
        << RecordEdit{"pbtnReceiptSupplier", {{{"lePhones", supplierPhones}}}} << "lePhones"
        << supplierPhones << "pbtnOpenReceipt"
        << "open_receipt"
        << "open_receipt" << setString(1171, QStringLiteral("+79001234567"));
    QTest::newRow("position agent")
        << RecordEdit{"pbtnCommodityAgent", fullAgentInput()} << "leMoneyTransferOperatorName"
        << "ООО Перевод"
        << "pbtnRegistration"
        << "util_form_tlv"
        << "registration" << setString(1026, QStringLiteral("ООО Перевод"));
    QTest::newRow("position supplier")
        << commoditySupplier() << "leVATIN"
        << "7704358518"
        << "pbtnRegistration"
        << "util_form_tlv"
        << "registration" << setString(1225, QStringLiteral("ООО Поставщик"));
    // Combo value -1 selects raw bytes, which are sent unchanged as 1162. No forming call comes
    // before the registration.
    QTest::newRow("raw marking code") << rawMarking("01 02 AA FF") << "leRawData"
                                      << "01 02 AA FF"
                                      << "pbtnRegistration"
                                      << "registration"
                                      << "registration" << setBytes(1162, "01 02 AA FF");
    // The marker is the GTIN line, which is sent before util_form_nomenclature runs.
    QTest::newRow("tobacco marking code")
        << tobaccoMarking() << "leTobaccoSerial"
        << "ABC+123"
        << "pbtnRegistration"
        << "util_form_nomenclature"
        << "registration" << setString(65696, QStringLiteral("04606203084623"));
}

// "ОК" stores the record, "Отмена" keeps it as it was (the dialog showed it), "Очистить" removes
// it: seen in what the next operation sends.
void ReceiptRecordsTest::dialogsStoreClearAndKeep() {
    QFETCH(RecordEdit, record);
    QFETCH(QString, shownField);
    QFETCH(QString, shownText);
    QFETCH(QString, operation);
    QFETCH(QString, firstCall);
    QFETCH(QString, finalCall);
    QFETCH(QString, marker);

    // A failure is queued for both the first and the final call, so every attempt fails and none
    // consumes the record. With the record stored, the first call fails. Once it is cleared, no
    // forming call is left and the final call fails, which the last check confirms.
    const auto attempt = [&] {
        tillo10::emulator::clearJournal();
        failNext(qPrintable(firstCall));
        failNext(qPrintable(finalCall));
        desk->click(qPrintable(operation));
        QCOMPARE(desk->status(), injectedError());
    };

    // "ОК" stores the record. The first attempt must send it, as the marker line shows.
    desk->edit(record);
    attempt();
    QVERIFY2(journalLines().contains(marker), qPrintable(journalLines().join('\n')));

    QString shown;
    // The answer reads what the dialog shows, overwrites the field with "0" and cancels. The next
    // attempt still sending the marker proves that Cancel dropped the edit.
    answerNextDialog([&](QDialog* dialog) {
        auto* field = child<QLineEdit>(dialog, qPrintable(shownField));
        shown = field->text();
        field->setText(QStringLiteral("0"));
        QTest::mouseClick(child<QAbstractButton>(dialog, "pbtnCancel"), Qt::LeftButton);
    });
    desk->click(qPrintable(record.button));
    QCOMPARE(shown, shownText);
    attempt();
    QVERIFY2(journalLines().contains(marker), qPrintable(journalLines().join('\n')));

    // No values and no ticks: the dialog is ended with "Очистить" only.
    desk->edit({record.button, {{}, {}, QStringLiteral("pbtnClear")}});
    attempt();
    QVERIFY2(!journalLines().contains(marker), qPrintable(journalLines().join('\n')));
    // Without the record, the operation reaches its final call, and the journal ends there with
    // the failure.
    QVERIFY(journalLines().last() == called(qPrintable(finalCall), false));
}

void ReceiptRecordsTest::keptAfterFailure_data() {
    QTest::addColumn<RecordEdits>("records");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QString>("finalCall");
    QTest::addColumn<QStringList>("recordLines");

    // The first attempt stops at forming the basis. The second fails only at the opening, after
    // every record was sent.
    QTest::newRow("opening: forming the correction basis fails")
        << receiptRecords() << "pbtnOpenReceipt"
        << "util_form_tlv"
        << "open_receipt" << receiptRecordLines();
    // With no basis there is no forming call, so the failing call and the final call are the same
    // opening.
    QTest::newRow("opening: the opening fails")
        << RecordEdits{{"pbtnReceiptAgent", fullAgentInput()},
                       {"pbtnReceiptSupplier", {{{"lePhones", supplierPhones}}}}}
        << "pbtnOpenReceipt"
        << "open_receipt"
        << "open_receipt"
        << fullAgentLines() + QStringList{setInt(1057, fullAgentFlags)} + supplierPhoneLines();
    QTest::newRow("opening: the opening fails after the basis was formed")
        << receiptRecords() << "pbtnOpenReceipt"
        << "open_receipt"
        << "open_receipt" << receiptRecordLines();

    // The tobacco code is formed first, and its formed bytes then go out as 1162 alongside the
    // other position blocks.
    QTest::newRow("registration: forming the marking code fails")
        << positionRecords(tobaccoMarking()) << "pbtnRegistration"
        << "util_form_nomenclature"
        << "registration"
        << positionRecordLines(tobaccoMarkingLines()) + QStringList{setBytes(1162, formedData)};
    QTest::newRow("registration: forming the agent data fails")
        << positionRecords(rawMarking("01 02 AA FF")) << "pbtnRegistration"
        << "util_form_tlv"
        << "registration" << positionRecordLines({}) + QStringList{setBytes(1162, "01 02 AA FF")};
    // With no agent, only one util_form_tlv runs, and no 1222 or 1223 lines are expected.
    QTest::newRow("registration: forming the supplier data fails")
        << RecordEdits{rawMarking("01 02 AA FF"), commoditySupplier()} << "pbtnRegistration"
        << "util_form_tlv"
        << "registration"
        << QStringList{setString(1225, QStringLiteral("ООО Поставщик"))} + supplierPhoneLines() +
               QStringList{called("util_form_tlv"), setBytes(1224, formedData),
                           setString(1226, QStringLiteral("7704358518")),
                           setBytes(1162, "01 02 AA FF")};
    // A raw code needs no forming, so only the registration can fail.
    QTest::newRow("registration: the registration fails")
        << RecordEdits{rawMarking("01 02 AA FF")} << "pbtnRegistration"
        << "registration"
        << "registration" << QStringList{setBytes(1162, "01 02 AA FF")};
    QTest::newRow("registration: the registration fails after every block was formed")
        << positionRecords(tobaccoMarking()) << "pbtnRegistration"
        << "registration"
        << "registration"
        << positionRecordLines(tobaccoMarkingLines()) + QStringList{setBytes(1162, formedData)};
}

// A failure anywhere in the operation keeps every record: the next attempt, which gets further,
// sends them all.
void ReceiptRecordsTest::keptAfterFailure() {
    QFETCH(RecordEdits, records);
    QFETCH(QString, operation);
    QFETCH(QString, failingCall);
    QFETCH(QString, finalCall);
    QFETCH(QStringList, recordLines);

    // In the first attempt the operation must stop at the failing call, which is the journal's
    // last line.
    desk->edit(records);
    failNext(qPrintable(failingCall));
    desk->click(qPrintable(operation));
    REQUIRE_INJECTED_FAILURE(*desk);
    QCOMPARE(journalLines().last(), called(qPrintable(failingCall), false));

    // The second attempt fails only at the final call, so every forming step succeeds. All record
    // lines must then appear in order, whatever else comes between them.
    tillo10::emulator::clearJournal();
    failNext(qPrintable(finalCall));
    desk->click(qPrintable(operation));
    REQUIRE_INJECTED_FAILURE(*desk);
    const QStringList lines = journalLines();
    QVERIFY2(containsInOrder(lines, recordLines), qPrintable(lines.join('\n')));
}

void ReceiptRecordsTest::consumedAfterSuccess_data() {
    QTest::addColumn<QStringList>("before"); // buttons whose operations must succeed first
    QTest::addColumn<RecordEdits>("records");
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("finalCall");
    QTest::addColumn<QStringList>("withoutRecords"); // what the operation sends without records

    // Receipt type 7 changes only the second header line, 65545, from its default value of 1.
    const WidgetValues correctionReceipt{{"cmbReceiptType", 7}};
    QStringList correctionHeader = defaultHeaderLines();
    correctionHeader[1] = setInt(65545, 7);

    // A shift must be open before a receipt can be opened, and a receipt must be open before a
    // position can be registered.
    QTest::newRow("opening consumes correction basis, agent and supplier")
        << QStringList{"pbtnOpenShift"} << receiptRecords() << correctionReceipt
        << "pbtnOpenReceipt"
        << "open_receipt" << correctionHeader;
    QTest::newRow("registration consumes marking code, agent and supplier")
        << QStringList{"pbtnOpenShift", "pbtnOpenReceipt"} << positionRecords(tobaccoMarking())
        << WidgetValues() << "pbtnRegistration"
        << "registration" << defaultPositionLines();
    QTest::newRow("registration consumes a raw marking code")
        << QStringList{"pbtnOpenShift", "pbtnOpenReceipt"} << RecordEdits{rawMarking("01 02 AA FF")}
        << WidgetValues() << "pbtnRegistration"
        << "registration" << defaultPositionLines();
}

// After the operation succeeded, the next one sends what it sends without any record.
void ReceiptRecordsTest::consumedAfterSuccess() {
    QFETCH(QStringList, before);
    QFETCH(RecordEdits, records);
    QFETCH(WidgetValues, widgets);
    QFETCH(QString, operation);
    QFETCH(QString, finalCall);
    QFETCH(QStringList, withoutRecords);

    // Widgets are set before anything is sent, and each preparing step must succeed or the test
    // skips or fails.
    desk->set(widgets);
    for (const QString& button : before) {
        desk->click(qPrintable(button));
        REQUIRE_STEP_SUCCEEDED(*desk);
    }
    desk->edit(records);
    // This successful run is the one expected to consume the records.
    desk->click(qPrintable(operation));
    REQUIRE_STEP_SUCCEEDED(*desk);

    tillo10::emulator::clearJournal();
    failNext(qPrintable(finalCall));
    desk->click(qPrintable(operation));
    QCOMPARE(desk->status(), injectedError());
    // An exact match: no record line and no forming call, only the default lines and the failed
    // final call.
    QCOMPARE(journalLines(), withoutRecords + QStringList{called(qPrintable(finalCall), false)});
}

// Once the register has opened the receipt it holds the records: a failed refresh of the device
// panel afterwards must not leave them for the next receipt.
void ReceiptRecordsTest::openedReceiptKeepsNoRecordsWhenPanelRefreshFails() {
    desk->click("pbtnOpenShift");
    REQUIRE_STEP_SUCCEEDED(*desk);
    // The agent and supplier are given without a basis, so the opening needs no forming call.
    desk->edit({{"pbtnReceiptAgent", fullAgentInput()},
                {"pbtnReceiptSupplier", {{{"lePhones", supplierPhones}}}}});
    // query_data runs after open_receipt succeeded. The journal tail shows the opening succeeded,
    // then 65587 was set, then the refresh failed.
    failNext("query_data");
    desk->click("pbtnOpenReceipt");
    REQUIRE_INJECTED_FAILURE(*desk);
    QCOMPARE(journalLines().mid(journalLines().size() - 3),
             QStringList({called("open_receipt"), setInt(65587, 0), called("query_data", false)}));

    tillo10::emulator::clearJournal();
    failNext("open_receipt");
    desk->click("pbtnOpenReceipt");
    // The next opening sends only the default header. The records went with the receipt that the
    // register opened, even though the step as a whole reported a failure.
    QCOMPARE(journalLines(), defaultHeaderLines() + QStringList{called("open_receipt", false)});
}

TILLO_T_TEST_MAIN(ReceiptRecordsTest)
#include "tst_receipt_records.moc"
