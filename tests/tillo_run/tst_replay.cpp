// The replay engine against the linked emulated register: a recorded sale replays cleanly on a
// new register, a failing method or a different value is reported at its step, and values that
// change from run to run are compared by kind only.
#include "scenario_fixture.h"

#include "replay.h"
#include "tillo10/emulator.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace fixture;
using scenario::Call;
using scenario::CallKind;

// Checks scenario::replay against the emulated register linked into this test. A sale recorded on
// one scratch register must replay on another with no divergence, and an injected method failure
// or an overridden getter answer must show up as a divergence at the right step. A table of
// one-call scenarios then pins down how each kind of value is compared, either exactly or by kind.
// The helpers below build recorded calls that all read parameter 70001, and the emulator's
// overrides set what the register answers live. Call is registered as a metatype so data rows can
// carry whole calls.
Q_DECLARE_METATYPE(Call)

namespace {

// Turns each divergence into its printed line, so a failed QCOMPARE shows the whole message and an
// empty list means a clean replay.
QStringList lines(const scenario::ReplayResult& result) {
    QStringList out;
    for (const scenario::Divergence& d : result.divergences)
        out << QString::fromStdString(scenario::divergenceLine(d));
    return out;
}

// The target register exists only until replay returns, so it never carries state from the
// recording or from an earlier replay.
scenario::ReplayResult replayOnNewRegister(const scenario::Scenario& s) {
    ScratchRegister target;
    return scenario::replay(s, driver(), target.handle);
}

// A getter of parameter 70001 with what the recording got.
Call getter(CallKind kind) {
    Call c;
    c.kind = kind;
    c.id = 70001;
    // A buffer of 64 holds every text and byte value in the tables; only the rows that test
    // cutting set their own size.
    c.size = 64;
    c.line = 2;
    return c;
}

Call recordedInt(int value) {
    Call c = getter(CallKind::GetInt);
    c.result = value;
    return c;
}
Call recordedDouble(double value) {
    Call c = getter(CallKind::GetDouble);
    c.real = value;
    return c;
}
// The result is what a string getter returns: the character count plus one for the terminating
// zero.
Call recordedText(const std::string& value) {
    Call c = getter(CallKind::GetString);
    c.text = value;
    c.result = static_cast<int>(scenario::fromUtf8(value).size()) + 1; // characters and the zero
    return c;
}
Call recordedBytes(std::vector<unsigned char> value) {
    Call c = getter(CallKind::GetByteArray);
    // A byte getter's result is the byte count, so when the buffer held everything, result equals
    // the size of `bytes`.
    c.result = static_cast<int>(value.size());
    c.bytes = std::move(value);
    return c;
}
// A buffer of `size` bytes that took the first of `length`.
Call recordedCutBytes(int size, int length, std::vector<unsigned char> value) {
    Call c = recordedBytes(std::move(value));
    // With size 2 and length 3, the recording keeps the two bytes the buffer held while result
    // says the register had three.
    c.size = size;
    c.result = length;
    return c;
}
// Date-time getters carry no result; the comparison rows show they pass on any valid date-time.
Call recordedDateTime(std::array<int, 6> value) {
    Call c = getter(CallKind::GetDateTime);
    c.dateTime = value;
    return c;
}
// Marks only this call; listing the id in the header's vary is the other way to get a by-kind
// comparison, with the same outcome in the rows below.
Call varying(Call c) {
    c.vary = true;
    return c;
}

// What the register answers for parameter 70001 in a by-kind row.
enum class Live { Int, Double, Text, Bytes, DateTime };

} // namespace

class TestReplay : public QObject {
    Q_OBJECT

private slots:
    // Overrides and injected failures stay in the emulator from one test to the next, so each test
    // and each data row starts with none.
    void init() { tillo10::emulator::clearOverrides(); }

    void recordedSaleReplaysOnNewRegister() {
        scenario::Scenario sale;
        {
            // The source register is destroyed at the end of this block, before the replay, so
            // only the recorded scenario carries the sale across.
            ScratchRegister source;
            sale = recordSale(source.handle);
        }
        // More than 30 calls shows a whole sale was recorded; the next check requires the
        // recording itself to be free of failed methods, since otherwise a clean replay would
        // prove little.
        QVERIFY(sale.calls.size() > 30);
        QVERIFY2(std::all_of(sale.calls.begin(), sale.calls.end(),
                             [](const Call& c) { return c.kind != CallKind::Method || c.result >= 0; }),
                 "the recorded sale has a failing method");
        const scenario::ReplayResult result = replayOnNewRegister(sale);
        QCOMPARE(lines(result), QStringList());
        // Each matching step counts as passed, so a clean replay passes exactly as many steps as
        // were recorded.
        QCOMPARE(result.passed, int(sale.calls.size()));
        QCOMPARE(result.failed, 0);
    }

    // The close fails: the first divergence is its step, and the replay goes on to the end.
    void failingMethodIsReportedAtItsStep() {
        ScratchRegister source;
        const scenario::Scenario sale = recordSale(source.handle);
        // stepOf is 1-based, and the expected line is one more than the step because the header
        // takes the first line.
        const int close = stepOf(sale, "close_receipt");
        // The failure is armed after recording, so only the replayed close_receipt returns -1
        // where the recording got 0.
        tillo10::emulator::failNextCall("close_receipt", 123, L"Нет связи с ФН");
        const scenario::ReplayResult result = replayOnNewRegister(sale);
        QVERIFY(!result.divergences.empty());
        QCOMPARE(QString::fromStdString(scenario::divergenceLine(result.divergences.front())),
                 QStringLiteral("step %1 (line %2) close_receipt: expected result 0, got result -1")
                     .arg(close)
                     .arg(close + 1));
        // the error code and description read after it diverge too: every step is run
        QVERIFY(result.divergences.size() >= 2);
        // The register then reports code 123, the one given to failNextCall, which differs from
        // what the recording read.
        QCOMPARE(result.divergences.at(1).call, std::string("error_code"));
        QCOMPARE(result.divergences.at(1).got, std::string("result 123"));
        // Each step lands in exactly one of the two counts, so together they equal the recorded
        // length.
        QCOMPARE(result.passed + result.failed, int(sale.calls.size()));
    }

    // A register that rounds the tax differently: the getter of the tax sum diverges.
    void differentValueIsReportedAtItsGetter() {
        ScratchRegister source;
        const scenario::Scenario sale = recordSale(source.handle);
        const int taxRead = stepOf(sale, "get_param_double");
        // stepOf is 1-based, so the recorded getter sits at index taxRead - 1.
        const double recorded = sale.calls.at(size_t(taxRead - 1)).real;
        QVERIFY(recorded > 0);
        // For a recorded 2.15 this gives round(215 + 1) / 100 = 2.16: one hundredth more, still
        // two decimals.
        const double roundedUp = std::round(recorded * 100 + 1) / 100; // a kopeck more
        // Parameter 65613 must be the one that getter reads; otherwise no step would diverge and
        // failed would stay 0.
        tillo10::emulator::overrideResult(65613, roundedUp);
        const scenario::ReplayResult result = replayOnNewRegister(sale);
        // Exactly one failure is expected: the override changes only that getter's answer, and the
        // rest of the sale still matches.
        QCOMPARE(result.failed, 1);
        const scenario::Divergence& d = result.divergences.front();
        QCOMPARE(d.step, taxRead);
        QCOMPARE(d.line, taxRead + 1);
        QCOMPARE(d.call, std::string("get_param_double"));
        QCOMPARE(QString::fromStdString(d.expected), QStringLiteral("value %1").arg(recorded));
        QCOMPARE(QString::fromStdString(d.got), QStringLiteral("value %1").arg(roundedUp));
    }

    // One getter of parameter 70001 recorded as `recorded`, the register now answering `live`.
    void comparison_data() {
        QTest::addColumn<Call>("recorded");
        // True puts 70001 in the scenario header's vary list instead of marking the call.
        QTest::addColumn<bool>("headerVary");
        // A Live value stored as int; it selects which override overload comparison() installs.
        QTest::addColumn<int>("live");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("divergence"); // empty when the step passes

        const auto I = int(Live::Int), D = int(Live::Double), T = int(Live::Text),
                   B = int(Live::Bytes), DT = int(Live::DateTime);
        const QString none;
        QTest::newRow("int exact, same") << recordedInt(5) << false << I << QVariant(5) << none;
        QTest::newRow("int exact, other")
            << recordedInt(5) << false << I << QVariant(6) << "expected value 5, got value 6";
        // A varying int passes when recorded and live are both non-zero, whatever they are; moving
        // from non-zero to zero or from zero to non-zero diverges, as the next rows show.
        QTest::newRow("int vary line, other non-zero")
            << varying(recordedInt(5)) << false << I << QVariant(6) << none;
        QTest::newRow("int vary header, other non-zero")
            << recordedInt(5) << true << I << QVariant(6) << none;
        QTest::newRow("int vary line, now zero")
            << varying(recordedInt(5)) << false << I << QVariant(0)
            << "expected a non-zero value, got value 0";
        QTest::newRow("int vary header, was zero")
            << recordedInt(0) << true << I << QVariant(3) << "expected zero, got value 3";
        QTest::newRow("double exact, other")
            << recordedDouble(2.15) << false << D << QVariant(2.16)
            << "expected value 2.15, got value 2.16";
        // NaN is not equal to itself, yet a recorded NaN still matches a live NaN in an exact
        // comparison.
        QTest::newRow("double exact, NaN both")
            << recordedDouble(std::numeric_limits<double>::quiet_NaN()) << false << D
            << QVariant(std::numeric_limits<double>::quiet_NaN()) << none;
        QTest::newRow("double vary, other") << varying(recordedDouble(1.5)) << false << D
                                            << QVariant(2.5) << none;
        QTest::newRow("double vary, now zero")
            << varying(recordedDouble(1.5)) << false << D << QVariant(0.0)
            << "expected a non-zero value, got value 0";
        QTest::newRow("text exact, same") << recordedText("Смена 7") << false << T
                                          << QVariant(QStringLiteral("Смена 7")) << none;
        // "Смена 7" has seven characters, so both sides show result 8, and only the values differ.
        QTest::newRow("text exact, other")
            << recordedText("Смена 7") << false << T << QVariant(QStringLiteral("Смена 8"))
            << "expected result 8, value \"Смена 7\", got result 8, value \"Смена 8\"";
        QTest::newRow("text vary header, other") << recordedText("0001") << true << T
                                                 << QVariant(QStringLiteral("12")) << none;
        // A varying text passes on any other non-empty text but not on an empty one; the empty
        // live text reports result 1, the zero alone.
        QTest::newRow("text vary line, now empty")
            << varying(recordedText("0001")) << false << T << QVariant(QString())
            << "expected a text, got result 1, value \"\"";
        QTest::newRow("bytes exact, other")
            << recordedBytes({0x0A, 0xFF}) << false << B << QVariant(QByteArray("\x0A\xFE", 2))
            << "expected result 2, value \"0A FF\", got result 2, value \"0A FE\"";
        // When the recorded result exceeds the buffer, only the bytes that fit are compared: 01 02
        // against the live 01 02 03, with result 3 matching the live length.
        QTest::newRow("bytes exact, cut to the buffer")
            << recordedCutBytes(2, 3, {0x01, 0x02}) << false << B
            << QVariant(QByteArray("\x01\x02\x03", 3)) << none;
        // Text works the same way: "Сдача" has five characters, so result 6, while a buffer of 3
        // holds two characters and the zero, so the recording kept "Сд".
        QTest::newRow("text exact, cut to the buffer")
            << [] { Call c = recordedText("Сд"); c.size = 3; c.result = 6; return c; }() << false
            << T << QVariant(QStringLiteral("Сдача")) << none;
        QTest::newRow("bytes vary, other") << varying(recordedBytes({0x01})) << false << B
                                           << QVariant(QByteArray("\x02\x03", 2)) << none;
        QTest::newRow("bytes vary, now empty")
            << varying(recordedBytes({0x01})) << false << B << QVariant(QByteArray())
            << "expected bytes, got result 0, value \"\"";
        // Date-times are compared by validity even without vary, so another valid time passes.
        QTest::newRow("date-time unmarked, another time")
            << recordedDateTime({2026, 12, 13, 17, 45, 2}) << false << DT
            << QVariant(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5))) << none;
        // An empty QVariant makes comparison() install fields of a day that does not exist, which
        // the replay reports as no valid date-time.
        QTest::newRow("date-time unmarked, no date-time")
            << recordedDateTime({2026, 12, 13, 17, 45, 2}) << false << DT << QVariant()
            << "expected a valid date-time, got value 2026-02-30 10:00:00";
    }

    // Installs the live answer for 70001, builds a one-call scenario and expects either no
    // divergence or exactly the row's text after the step prefix.
    void comparison() {
        QFETCH(Call, recorded);
        QFETCH(bool, headerVary);
        QFETCH(int, live);
        QFETCH(QVariant, value);
        QFETCH(QString, divergence);

        using namespace tillo10::emulator;
        // Each kind has its own override overload, so the variant is converted to the type that
        // kind of getter returns.
        switch (Live(live)) {
        case Live::Int: overrideResult(70001, value.toInt()); break;
        case Live::Double: overrideResult(70001, value.toDouble()); break;
        case Live::Text: overrideResult(70001, value.toString().toStdWString()); break;
        case Live::Bytes: {
            const QByteArray bytes = value.toByteArray();
            overrideResult(70001, std::vector<unsigned char>(bytes.begin(), bytes.end()));
            break;
        }
        case Live::DateTime: {
            const QDateTime t = value.toDateTime();
            // With no valid time in the row, the register is made to answer the fields of a day
            // that isValidDateTime rejects.
            if (t.isValid())
                overrideResultDateTime(70001, t.date().year(), t.date().month(), t.date().day(),
                                       t.time().hour(), t.time().minute(), t.time().second());
            else
                overrideResultDateTime(70001, 2026, 2, 30, 10, 0, 0);
            break;
        }
        }
        scenario::Scenario s;
        // An id in the header applies by-kind comparison to every call on that parameter.
        if (headerVary)
            s.header.vary = {70001};
        s.calls = {recorded};
        ScratchRegister target;
        const scenario::ReplayResult result = scenario::replay(s, driver(), target.handle);
        // callName gives the driver function name of the recorded kind, such as get_param_str for
        // a text getter, as printed in the divergence line.
        const QString prefix = QStringLiteral("step 1 (line 2) %1: ")
                                   .arg(QString::fromStdString(scenario::callName(recorded)));
        QCOMPARE(lines(result),
                 divergence.isEmpty() ? QStringList() : QStringList{prefix + divergence});
    }

    // The rows cover the calendar rules isValidDateTime keeps: the day within its month including
    // leap years, hour below 24, second below 60 and month 1 to 12, with all-zero fields rejected.
    void validDateTime_data() {
        QTest::addColumn<QList<int>>("fields");
        QTest::addColumn<bool>("valid");
        QTest::newRow("a recording's time") << QList<int>{2026, 12, 13, 17, 45, 2} << true;
        QTest::newRow("nothing left by a method") << QList<int>{1970, 1, 1, 0, 0, 0} << true;
        QTest::newRow("29 February, leap year") << QList<int>{2024, 2, 29, 23, 59, 59} << true;
        // 2100 is divisible by 100 but not by 400, so it is not a leap year.
        QTest::newRow("29 February, 2100") << QList<int>{2100, 2, 29, 0, 0, 0} << false;
        QTest::newRow("31 April") << QList<int>{2026, 4, 31, 0, 0, 0} << false;
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0, 0, 0} << false;
        QTest::newRow("hour 24") << QList<int>{2026, 1, 1, 24, 0, 0} << false;
        QTest::newRow("second 60") << QList<int>{2026, 1, 1, 0, 0, 60} << false;
        QTest::newRow("month 13") << QList<int>{2026, 13, 1, 0, 0, 0} << false;
    }

    void validDateTime() {
        QFETCH(QList<int>, fields);
        QFETCH(bool, valid);
        // f starts all zero and the row's fields are copied in; every row supplies exactly six.
        std::array<int, 6> f{};
        std::copy(fields.begin(), fields.end(), f.begin());
        QCOMPARE(scenario::isValidDateTime(f), valid);
    }

    void methodResults_data() {
        QTest::addColumn<bool>("vary");
        QTest::addColumn<int>("recordedResult");
        QTest::addColumn<QString>("divergence");
        // beep succeeds with 0 on the emulated register
        QTest::newRow("exact, same") << false << 0 << QString();
        // Without vary, a different success code diverges: recorded 1, live 0.
        QTest::newRow("exact, other success")
            << false << 1 << "step 1 (line 2) beep: expected result 1, got result 0";
        QTest::newRow("vary, other success") << true << 1 << QString();
        // With vary only success against failure is compared: any result of 0 or more matches
        // another, but a recorded negative result expects the replay to fail too.
        QTest::newRow("vary, was a failure")
            << true << -1 << "step 1 (line 2) beep: expected a failure (result < 0), got result 0";
    }

    void methodResults() {
        QFETCH(bool, vary);
        QFETCH(int, recordedResult);
        QFETCH(QString, divergence);
        Call beep;
        beep.kind = CallKind::Method;
        beep.method = "beep";
        beep.result = recordedResult;
        beep.vary = vary;
        beep.line = 2;
        scenario::Scenario s;
        s.calls = {beep};
        ScratchRegister target;
        // The scenario holds only beep, so the connection is opened through the driver before the
        // replay.
        QVERIFY(driver().method("open")(target.handle) >= 0);
        const scenario::ReplayResult result = scenario::replay(s, driver(), target.handle);
        // Rows give the full line, prefix included, since the method name is fixed.
        QCOMPARE(lines(result), divergence.isEmpty() ? QStringList() : QStringList{divergence});
    }
};

// Runs the slots without a GUI application object; the included moc file is generated for the
// Q_OBJECT class in this source.
QTEST_GUILESS_MAIN(TestReplay)
#include "tst_replay.moc"
