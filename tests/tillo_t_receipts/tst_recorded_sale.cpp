// A sale recorded through the window as a scenario: what the file holds against what the window
// did (the emulated register's journal of setters and methods), a failure with its error, and
// the recording's switch and limit.
#include "receiptinputs.h"

#include "recorder.h"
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

TILLO_T_TEST_MAIN(RecordedSaleTest)
#include "tst_recorded_sale.moc"
