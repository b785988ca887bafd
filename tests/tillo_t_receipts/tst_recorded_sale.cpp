// A sale recorded through the window as a scenario: what the file holds against what the window
// did (the emulated register's journal of setters and methods), a failure with its error, the
// recording's switch and limit; and the sale replayed on a new register, as recorded and on a
// register that answers otherwise.
#include "receiptinputs.h"

#include "linked_driver.h"
#include "recorder.h"
#include "replay.h"
#include "scenario_format.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fstream>
#include <sstream>

using scenario::Call;
using scenario::CallKind;

namespace {

// A call of the scenario in the journal's words (journaltext.h); getters and the other calls
// the journal does not keep give an empty text.
QString asJournalLine(const Call& call) {
    const QString id = QString::number(call.id);
    switch (call.kind) {
    case CallKind::SetInt:
        return setInt(call.id, call.number);
    case CallKind::SetBool:
        return setBool(call.id, call.number != 0);
    case CallKind::SetDouble:
        return QStringLiteral("set %1 double %2").arg(id, QString::number(call.real, 'g', 17));
    case CallKind::SetString:
        return setString(call.id, QString::fromStdString(call.text));
    case CallKind::Method:
        return called(call.method.c_str(), call.result >= 0);
    default:
        return QString();
    }
}

// The journal, doubles written as QString::number(.., 'g', 17) writes them, so that both sides
// print a double alike.
QStringList journalAsRecorded() {
    QStringList lines;
    for (QString line : journalLines()) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() == 4 && parts[2] == QLatin1String("double"))
            line = QStringLiteral("set %1 double %2")
                       .arg(parts[1], QString::number(parts[3].toDouble(), 'g', 17));
        lines << line;
    }
    return lines;
}

} // namespace

class RecordedSaleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void recordingHoldsEveryCallTheWindowMade();
    void failedMethodIsRecordedWithItsError();
    void recordingRunsOnlyWhileTheBoxIsTicked();
    void fullRecordingStopsWithWholeLines();
    void recordedSaleReplaysOnANewRegister_data();
    void recordedSaleReplaysOnANewRegister();

private:
    // Ticks or unticks the recording box on the log page.
    void record(bool on);
    void step(const char* button);
    void sellOneLoaf();
    // Saves the recording through the save button and reads it back.
    scenario::Scenario saved();

    std::unique_ptr<ReceiptDesk> desk;
    QTemporaryDir folder;
};

void RecordedSaleTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void RecordedSaleTest::record(bool on) {
    desk->click("pbtnSectionLog");
    desk->set({{"cbRecordScenario", on}});
}

void RecordedSaleTest::step(const char* button) {
    desk->click(button);
    QVERIFY2(desk->status().isEmpty(),
             qPrintable(QLatin1String(button) + QStringLiteral(": ") + desk->status()));
}

void RecordedSaleTest::sellOneLoaf() {
    desk->click("pbtnSectionReceipt");
    step("pbtnOpenShift");
    step("pbtnOpenReceipt");
    desk->set(
        {{"leCommodityName", "Хлеб"}, {"spinPrice", 45.5}, {"spinQuantity", 2}, {"cmbTaxType", 2}});
    step("pbtnRegistration");
    desk->set({{"cmbPaymentType", 0}, {"spinPaymentSum", 100}});
    step("pbtnPayment");
    step("pbtnCloseReceipt");
}

scenario::Scenario RecordedSaleTest::saved() {
    const QString file = folder.filePath(QStringLiteral("sale.jsonl"));
    QFile::remove(file);
    desk->click("pbtnSectionLog");
    FileDialog::setNextFileName(file);
    desk->click("pbtnSaveScenario");
    std::ifstream in(file.toStdString(), std::ios::binary);
    if (!in)
        return scenario::Scenario();
    return scenario::readScenario(in);
}

void RecordedSaleTest::recordingHoldsEveryCallTheWindowMade() {
    record(true);
    tillo10::emulator::clearJournal();
    sellOneLoaf();
    record(false);
    const QStringList journal = journalAsRecorded();
    const scenario::Scenario sale = saved();

    QCOMPARE(QString::fromStdString(sale.header.library),
             QString::fromUtf8(libtillo_get_version_string()));
    QVERIFY(sale.header.opened);
    QVERIFY2(QDateTime::fromString(QString::fromStdString(sale.header.recorded), Qt::ISODate)
                 .isValid(),
             sale.header.recorded.c_str());
    QCOMPARE(sale.header.vary, scenario::registerVaryingParameters());

    QStringList recorded;
    for (const Call& call : sale.calls)
        if (!asJournalLine(call).isEmpty())
            recorded << asJournalLine(call);
    QCOMPARE(recorded, journal);

    // What the window read back is there too: the payment's change and the device panel's name.
    const auto readBack = [&sale](int id) {
        for (const Call& call : sale.calls)
            if (call.kind == CallKind::GetString && call.id == id)
                return QString::fromStdString(call.text);
        return QStringLiteral("(not read)");
    };
    QCOMPARE(readBack(65567), QStringLiteral("9.00"));
    QCOMPARE(readBack(65603), QStringLiteral("Тилло 10Ф"));
}

void RecordedSaleTest::failedMethodIsRecordedWithItsError() {
    desk->click("pbtnSectionReceipt");
    step("pbtnOpenShift");
    record(true);
    failNext("open_receipt");
    desk->click("pbtnSectionReceipt");
    desk->click("pbtnOpenReceipt");
    QCOMPARE(desk->status(), injectedError());
    const scenario::Scenario failed = saved();

    QStringList lines;
    for (const Call& call : failed.calls)
        lines << QString::fromStdString(scenario::callLine(call));
    const int method = lines.indexOf(QRegularExpression(QStringLiteral("^\\{\"call\":\"open_receipt\".*")));
    QVERIFY2(method >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    QVERIFY2(failed.calls[method].result < 0, qPrintable(lines[method]));
    // The error the window read after it, as callMethod reads it: the description, then the code.
    QCOMPARE(lines.mid(method + 1),
             (QStringList{QStringLiteral("{\"call\":\"error_description\",\"size\":128,\"result\":18,"
                                         "\"value\":\"Сбой для проверки\"}"),
                          QStringLiteral("{\"call\":\"error_code\",\"result\":77}")}));
}

void RecordedSaleTest::recordingRunsOnlyWhileTheBoxIsTicked() {
    desk->click("pbtnSectionLog");
    QVERIFY(!desk->get<QPushButton>("pbtnSaveScenario")->isEnabled());

    desk->click("pbtnSectionReceipt");
    step("pbtnOpenShift"); // before the recording: not in it
    record(true);
    desk->click("pbtnSectionReceipt");
    step("pbtnOpenReceipt");
    record(false);
    desk->click("pbtnSectionReceipt");
    step("pbtnCancelReceipt"); // after it: not in it either
    QVERIFY(desk->get<QPushButton>("pbtnSaveScenario")->isEnabled());

    QStringList methods;
    const scenario::Scenario first = saved();
    for (const Call& call : first.calls)
        if (call.kind == CallKind::Method)
            methods << QString::fromStdString(call.method);
    QCOMPARE(methods, (QStringList{"open_receipt", "query_data"}));
    QCOMPARE(desk->get<QLabel>("lbScenarioCalls")->text(),
             QStringLiteral("Записано вызовов: %1").arg(first.calls.size()));

    // Ticking again starts a new recording.
    record(true);
    QCOMPARE(desk->get<QLabel>("lbScenarioCalls")->text(), QStringLiteral("Записано вызовов: 0"));
    QVERIFY(saved().calls.empty());
}

void RecordedSaleTest::fullRecordingStopsWithWholeLines() {
    scenario::Recorder recorder(400);
    recorder.start(scenario::Header());
    Call call;
    call.kind = CallKind::SetString;
    call.id = 1008;
    call.text = "покупатель@example.ru";
    size_t taken = 0;
    while (taken < 1000 && recorder.add(call)) // far more than 400 bytes hold
        ++taken;
    QVERIFY(taken > 0);
    QVERIFY(recorder.full());
    QVERIFY(!recorder.recording());
    QCOMPARE(recorder.callCount(), taken);
    QVERIFY(recorder.text().size() <= 400);
    std::istringstream text(recorder.text());
    QCOMPARE(scenario::readScenario(text).calls.size(), taken);
}

// How the register of the replay answers otherwise, and the first call whose answer then differs
// from the recording (none: it answers as recorded).
enum class Otherwise { Not, RefusesToClose, RoundsTheSumDown };
Q_DECLARE_METATYPE(Otherwise)

void RecordedSaleTest::recordedSaleReplaysOnANewRegister_data() {
    QTest::addColumn<Otherwise>("otherwise");
    QTest::addColumn<QString>("firstDivergingCall");

    QTest::newRow("as recorded") << Otherwise::Not << QString();
    QTest::newRow("a refused call") << Otherwise::RefusesToClose
                                    << QStringLiteral("{\"call\":\"close_receipt\",\"result\":0}");
    // 2.345 x 5.50 = 12.8975 is 12.90 rounded half up, so 20.00 leaves 7.10 change; a register
    // that cuts the sum to 12.89 gives 7.11.
    QTest::newRow("the sum rounded down") << Otherwise::RoundsTheSumDown
                                          << QStringLiteral("{\"call\":\"get_param_str\",\"id\":65567,"
                                                            "\"size\":128,\"result\":5,\"value\":\"7.10\"}");
}

void RecordedSaleTest::recordedSaleReplaysOnANewRegister() {
    QFETCH(Otherwise, otherwise);
    QFETCH(QString, firstDivergingCall);

    record(true);
    desk->click("pbtnSectionReceipt");
    step("pbtnOpenShift");
    step("pbtnOpenReceipt");
    desk->set({{"leCommodityName", "Сыр весовой"},
               {"spinPrice", 5.5},
               {"spinQuantity", 2.345},
               {"cmbTaxType", 1}});
    step("pbtnRegistration");
    desk->set({{"cmbPaymentType", 0}, {"spinPaymentSum", 20}});
    step("pbtnPayment");
    QCOMPARE(desk->text("leChange"), QStringLiteral("7.10"));
    step("pbtnCloseReceipt");
    record(false);
    const scenario::Scenario sale = saved();
    QVERIFY(sale.header.opened);

    // A new register, and a handle of the test's own through the player's table.
    resetEmulatedRegister();
    if (otherwise == Otherwise::RefusesToClose)
        failNext("close_receipt");
    if (otherwise == Otherwise::RoundsTheSumDown)
        tillo10::emulator::overrideResult(65567, std::wstring(L"7.11"));
    const scenario::DriverFunctions& driver = scenario::linkedDriverFunctions();
    libtillo_handle handle = nullptr;
    driver.create(&handle);
    QCOMPARE(driver.method("open")(handle), 0);
    const scenario::ReplayResult result = scenario::replay(sale, driver, handle);
    driver.destroy(&handle);
    tillo10::emulator::clearOverrides();

    QCOMPARE(result.passed + result.failed, int(sale.calls.size()));
    if (firstDivergingCall.isEmpty()) {
        QVERIFY2(result.divergences.empty(),
                 result.divergences.empty() ? ""
                                            : scenario::divergenceLine(result.divergences[0]).c_str());
        return;
    }
    QVERIFY(!result.divergences.empty());
    const scenario::Divergence& first = result.divergences.front();
    QCOMPARE(QString::fromStdString(scenario::callLine(sale.calls.at(first.step - 1))),
             firstDivergingCall);
    QCOMPARE(first.line, first.step + 1); // the header is line 1
    qInfo("%s", scenario::divergenceLine(first).c_str());
}

TILLO_T_TEST_MAIN(RecordedSaleTest)
#include "tst_recorded_sale.moc"
