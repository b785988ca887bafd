// What the operations show after the register answered: the remainder and change of a payment,
// the document status in its message box, and the device panel refreshed after the receipt
// operations that change the receipt's state.
#include "receiptinputs.h"

namespace {

// The payment's results, read back as the driver formats them.
const int remainderId = 65566;
const int changeId = 65567;
// The document status check's results.
const int documentClosedId = 65644;
const int documentPrintedId = 65709;

// The four labels of the device panel. devicePanelAfterSuccess clears them before the button under
// test and then expects every one filled when the panel is refreshed, and every one still empty
// when it is not.
const char* const panelLabels[] = {"lbShiftState", "lbReceiptState", "lbReceiptLineLength",
                                   "lbDeviceName"};

} // namespace

// Each test gets its own ReceiptDesk: init builds it on a freshly reset emulated register, and
// cleanup destroys it, so no widget values or desk state carry from one test into the next.
class ReceiptResultsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void paymentShowsRemainderAndChange();
    void failedPaymentKeepsRemainderAndChange();
    void documentStatusBox_data();
    void documentStatusBox();
    void failedDocumentStatusShowsNoBox();
    void devicePanelAfterSuccess_data();
    void devicePanelAfterSuccess();

private:
    std::unique_ptr<ReceiptDesk> desk;
};

// The previous desk is released before the emulated register is reset, and the new one is built
// only after the reset. QVERIFY ends the test at once if the new desk does not report itself
// ready.
void ReceiptResultsTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void ReceiptResultsTest::paymentShowsRemainderAndChange() {
    // Shift, receipt and one position are opened through their buttons, each required to succeed,
    // so the payment below is made on a receipt with a registered position.
    for (const char* button : {"pbtnOpenShift", "pbtnOpenReceipt", "pbtnRegistration"}) {
        desk->click(button);
        REQUIRE_STEP_SUCCEEDED(*desk);
    }
    // The remainder and change the driver reads back are overridden here, so the expected field
    // texts are fixed in advance. The 87.1 matches 100 less the default position sum of 12.9.
    tillo10::emulator::overrideResult(remainderId, std::wstring(L"0"));
    tillo10::emulator::overrideResult(changeId, std::wstring(L"87.1"));
    desk->set({{"spinPaymentSum", 100}});
    desk->click("pbtnPayment");
    REQUIRE_STEP_SUCCEEDED(*desk);
    QCOMPARE(desk->text("leRemainder"), QStringLiteral("0"));
    QCOMPARE(desk->text("leChange"), QStringLiteral("87.1"));
}

void ReceiptResultsTest::failedPaymentKeepsRemainderAndChange() {
    // The fields are preset by hand with values no payment produced. Finding them unchanged
    // afterwards shows that a failed payment writes neither field.
    desk->get<QLineEdit>("leRemainder")->setText(QStringLiteral("2.5"));
    desk->get<QLineEdit>("leChange")->setText(QStringLiteral("0"));
    // No shift or receipt is opened. The payment fails with the injected error, the status must
    // equal injectedError(), and the error label turns red through its style sheet.
    failNext("payment");
    desk->click("pbtnPayment");
    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(desk->get<QLabel>("errorLabel")->styleSheet(),
             QStringLiteral("color: rgb(255, 0, 51);"));
    QCOMPARE(desk->text("leRemainder"), QStringLiteral("2.5"));
    QCOMPARE(desk->text("leChange"), QStringLiteral("0"));
}

void ReceiptResultsTest::documentStatusBox_data() {
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");

    // Closed and printed gives Information, and closed but not printed gives Warning. Not closed
    // gives Critical whatever the printed flag, and its text then has no printed line at all.
    QTest::newRow("closed and printed") << true << true << int(PromptRecord::Information)
                                        << "Документ закрылся!\nДокумент допечатался!";
    QTest::newRow("closed, not printed") << true << false << int(PromptRecord::Warning)
                                         << "Документ закрылся!\nДокумент не допечатался!";
    QTest::newRow("not closed") << false << true << int(PromptRecord::Critical)
                                << "Документ не закрылся!";
}

void ReceiptResultsTest::documentStatusBox() {
    QFETCH(bool, closed);
    QFETCH(bool, printed);
    QFETCH(int, kind);
    QFETCH(QString, text);

    tillo10::emulator::overrideResultBool(documentClosedId, closed);
    tillo10::emulator::overrideResultBool(documentPrintedId, printed);
    desk->click("pbtnCheckReceiptClosed");
    REQUIRE_STEP_SUCCEEDED(*desk);

    // Exactly one box is raised, with the same title for every outcome, the closed line first and
    // the printed line after a newline.
    const QList<PromptRecord> prompts = PromptSeam::history();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(int(prompts[0].kind), kind);
    QCOMPARE(prompts[0].title, QStringLiteral("Состояние документа"));
    QCOMPARE(prompts[0].text, text);
    // Since init reset the register, the journal holds only the call itself. So the check sends no
    // parameters, and the overrides above leave no journal line.
    QCOMPARE(journalLines(), QStringList{called("check_document_closed")});
}

// A driver error goes to the status label only, never into a message box.
void ReceiptResultsTest::failedDocumentStatusShowsNoBox() {
    failNext("check_document_closed");
    desk->click("pbtnCheckReceiptClosed");
    QCOMPARE(desk->status(), injectedError());
    QVERIFY(PromptSeam::history().isEmpty());
}

void ReceiptResultsTest::devicePanelAfterSuccess_data() {
    QTest::addColumn<QStringList>("before"); // buttons whose operations must succeed first
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("refreshed");

    // The before list is the setup each button needs in order to succeed. Opening, closing and
    // cancelling a receipt and continuing print refresh the panel; registering a position and
    // opening the shift do not.
    QTest::newRow("opening a receipt") << QStringList{"pbtnOpenShift"} << "pbtnOpenReceipt" << true;
    QTest::newRow("closing a receipt")
        << QStringList{"pbtnOpenShift", "pbtnOpenReceipt", "pbtnRegistration", "pbtnPayment"}
        << "pbtnCloseReceipt" << true;
    QTest::newRow("cancelling a receipt")
        << QStringList{"pbtnOpenShift", "pbtnOpenReceipt"} << "pbtnCancelReceipt" << true;
    QTest::newRow("continue print") << QStringList() << "pbtnContinuePrint" << true;
    QTest::newRow("registering a position: no refresh")
        << QStringList{"pbtnOpenShift", "pbtnOpenReceipt"} << "pbtnRegistration" << false;
    QTest::newRow("opening the shift: no refresh") << QStringList() << "pbtnOpenShift" << false;
}

void ReceiptResultsTest::devicePanelAfterSuccess() {
    QFETCH(QStringList, before);
    QFETCH(QString, button);
    QFETCH(bool, refreshed);

    // The payment sum is set first, so the payment step in the closing row pays 100.
    desk->set({{"spinPaymentSum", 100}});
    for (const QString& step : before) {
        desk->click(qPrintable(step));
        REQUIRE_STEP_SUCCEEDED(*desk);
    }
    // Labels and journal are cleared only after the setup, so any label text and journal line
    // checked below come from the tested click alone.
    for (const char* label : panelLabels)
        desk->get<QLabel>(label)->clear();
    tillo10::emulator::clearJournal();
    desk->click(qPrintable(button));
    REQUIRE_STEP_SUCCEEDED(*desk);

    const QStringList lines = journalLines();
    // A refresh shows as these two lines at the very end of the journal, the set call before
    // query_data.
    const QStringList refresh{setInt(65587, 0), called("query_data")};
    // The tail must equal the refresh exactly when the row expects one, so a no-refresh row fails
    // if the journal ends with these two lines. Each label is then checked the same way, and its
    // name is printed on failure.
    QCOMPARE(lines.mid(lines.size() - 2) == refresh, refreshed);
    for (const char* label : panelLabels)
        QVERIFY2(desk->get<QLabel>(label)->text().isEmpty() != refreshed, label);
}

TILLO_T_TEST_MAIN(ReceiptResultsTest)
#include "tst_receipt_results.moc"
