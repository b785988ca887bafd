// The scenario's line format: every kind of call reads back as it was written, and a line that
// is no call is refused with its line number.
#include "scenario_format.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <sstream>

using scenario::Call;
using scenario::CallKind;

// Checks the line format of scenarios. Each kind of call is written with callLine, read back with
// parseCall, and must match field by field and print to the same text again; the header makes the
// same round trip through headerLine and parseHeader. readScenario is fed whole files from memory
// to check that blank lines, CRLF endings and a byte order mark are skipped while calls keep their
// file line numbers. It must also reject each kind of damage with a FormatError that carries the
// right line and a one-line message. Call is registered as a metatype so rows can carry whole
// calls.
Q_DECLARE_METATYPE(Call)

namespace {

// Only kind and id are set; every other field keeps Call's default, so each row sets just what its
// kind writes.
Call make(CallKind kind, int id = 0) {
    Call c;
    c.kind = kind;
    c.id = id;
    return c;
}

bool sameCall(const Call& a, const Call& b) {
    // NaN never equals itself, so two NaNs count as the same value; line is left out here and
    // checked on its own.
    const bool sameReal = a.real == b.real || (std::isnan(a.real) && std::isnan(b.real));
    return a.kind == b.kind && a.method == b.method && a.id == b.id && a.size == b.size &&
           a.number == b.number && a.level == b.level && a.result == b.result && sameReal &&
           a.text == b.text && a.tag == b.tag && a.bytes == b.bytes && a.dateTime == b.dateTime &&
           a.vary == b.vary;
}

// A valid header for a recording that starts unopened with no varying ids; the damaged-header rows
// edit copies of it with replace, so the replaced substrings must stay exactly as written here.
const char* const header =
    R"({"format":"tillo-scenario","version":1,"library":"10.4.2","recorded":"2026-12-13T17:45:02+03:00","opened":false,"vary":[]})";

} // namespace

class TestScenarioFormat : public QObject {
    Q_OBJECT

private slots:
    void callRoundTrip_data() {
        QTest::addColumn<Call>("call");
        Call c;
        c = make(CallKind::SetInt, 65587);
        c.number = -7;
        QTest::newRow("set_param_int") << c;
        c = make(CallKind::SetDouble, 65632);
        c.real = 5.5;
        QTest::newRow("set_param_double") << c;
        c = make(CallKind::SetDouble, 65632);
        // 0.1 + 0.2 is 0.30000000000000004, so it reads back equal only if all 17 significant
        // digits are written.
        c.real = 0.1 + 0.2; // needs all its digits
        QTest::newRow("set_param_double, shortest exact") << c;
        c = make(CallKind::SetBool, 65572);
        c.number = 1;
        QTest::newRow("set_param_bool") << c;
        c = make(CallKind::SetString, 65631);
        c.text = "Чипсы \"Хрустим\"\n\t\\ 𝄞";
        QTest::newRow("set_param_str, Russian, quotes, controls, astral") << c;
        c = make(CallKind::SetDateTime, 1012);
        c.dateTime = {2026, 12, 13, 17, 45, 2};
        QTest::newRow("set_param_datetime") << c;
        c = make(CallKind::SetByteArray, 65624);
        c.bytes = {0x00, 0x0A, 0x7F, 0x80, 0xFF};
        QTest::newRow("set_param_bytearray") << c;
        c = make(CallKind::SetByteArray, 65624);
        // An empty byte array must read back as empty, not as missing.
        QTest::newRow("set_param_bytearray, empty") << c;
        c = make(CallKind::GetInt, 65592);
        c.result = 2;
        QTest::newRow("get_param_int") << c;
        // JSON has no number for NaN or infinity, yet both must read back: NaN through sameCall's
        // NaN rule, -Infinity by plain equality.
        c = make(CallKind::GetDouble, 65613);
        c.real = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("get_param_double, NaN") << c;
        c = make(CallKind::GetDouble, 65613);
        c.real = -std::numeric_limits<double>::infinity();
        QTest::newRow("get_param_double, -Infinity") << c;
        c = make(CallKind::GetBool, 65591);
        c.result = 1;
        QTest::newRow("get_param_bool") << c;
        c = make(CallKind::GetDateTime, 65590);
        c.dateTime = {1970, 1, 1, 0, 0, 0};
        c.vary = true;
        QTest::newRow("get_param_datetime, vary") << c;
        c = make(CallKind::GetString, 65603);
        c.size = 128;
        c.result = 10;
        c.text = "Тилло 10Ф";
        QTest::newRow("get_param_str") << c;
        c = make(CallKind::GetByteArray, 65559);
        // The recorded result may exceed the buffer: size 2 holds two bytes while result 5 keeps
        // what the register reported.
        c.size = 2;
        c.result = 5;
        c.bytes = {0xDE, 0xAD};
        QTest::newRow("get_param_bytearray, cut") << c;
        c = make(CallKind::ErrorCode);
        c.result = 35;
        QTest::newRow("error_code") << c;
        c = make(CallKind::ErrorDescription);
        c.size = 128;
        c.result = 17;
        c.text = "Смена не открыта";
        QTest::newRow("error_description") << c;
        c = make(CallKind::IsOpened);
        c.result = 1;
        QTest::newRow("is_opened") << c;
        c = make(CallKind::LogWrite);
        c.tag = "Касса";
        c.level = 2;
        c.text = "Смена открыта";
        c.result = 0;
        QTest::newRow("log_write") << c;
        c = make(CallKind::Method);
        c.method = "close_receipt";
        c.result = -1;
        QTest::newRow("method, failed") << c;
        c = make(CallKind::Method);
        c.method = "process_json";
        c.result = 0;
        c.vary = true;
        QTest::newRow("method, vary") << c;
    }

    void callRoundTrip() {
        QFETCH(Call, call);
        const std::string line = scenario::callLine(call);
        // A call must stay on one line because a scenario holds one call per line; the line itself
        // is the failure message.
        QVERIFY2(line.find('\n') == std::string::npos, line.c_str());
        // 7 is an arbitrary line number that the parsed call must keep.
        const Call back = scenario::parseCall(line, 7);
        QVERIFY2(sameCall(call, back), line.c_str());
        QCOMPARE(back.line, 7);
        // Writing the parsed call again gives the same text, so reading and rewriting a scenario
        // leaves its lines unchanged.
        QCOMPARE(scenario::callLine(back), line);
    }

    void headerRoundTrip() {
        scenario::Header h;
        h.library = "10.4.2";
        h.recorded = "2026-12-13T17:45:02+03:00";
        h.opened = true;
        // opened true and two varying ids make sure values other than the defaults come back.
        h.vary = {1012, 65590};
        const scenario::Header back = scenario::parseHeader(scenario::headerLine(h), 1);
        QCOMPARE(back.library, h.library);
        QCOMPARE(back.recorded, h.recorded);
        QCOMPARE(back.opened, true);
        QCOMPARE(back.vary, h.vary);
    }

    // Blank lines and a byte order mark are skipped; each call keeps its line in the file.
    void readKeepsLineNumbers() {
        std::istringstream in(std::string("\xEF\xBB\xBF") + header + "\r\n\n" +
                              R"({"call":"open","result":0})" + "\r\n   \n" +
                              R"({"call":"is_opened","result":1})" + "\n");
        const scenario::Scenario s = scenario::readScenario(in);
        QCOMPARE(int(s.calls.size()), 2);
        QCOMPARE(s.calls[0].line, 3);
        QCOMPARE(s.calls[1].line, 5);
    }

    void damagedLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // A valid header line, followed by call lines in the rows whose damage lies in a call.
        const QString h = QString::fromUtf8(header) + '\n';
        const QString open = QStringLiteral("{\"call\":\"open\",\"result\":0}\n");
        QTest::newRow("empty file") << QString() << 1 << "the scenario is empty";
        QTest::newRow("blank lines only") << QStringLiteral("\n \n") << 3 << "the scenario is empty";
        QTest::newRow("header not JSON") << QStringLiteral("{format\n") << 1 << "not JSON";
        QTest::newRow("header of another format")
            << QStringLiteral("{\"format\":\"x\",\"version\":1}\n") << 1 << "not a scenario";
        QTest::newRow("header of a later version")
            << QString::fromUtf8(header).replace("\"version\":1", "\"version\":2") + '\n' << 1
            << "scenario version 2 is not known";
        QTest::newRow("header without opened")
            << QString::fromUtf8(header).replace("\"opened\":false,", "") + '\n' << 1
            << "member \"opened\" is missing";
        QTest::newRow("call not JSON") << h + open + "{\"call\":\"open\",\n" << 3 << "not JSON";
        QTest::newRow("call not an object") << h + "[1,2]\n" << 2 << "not a JSON object";
        // Text after the object makes the whole line not JSON; so does a repeated member, as the
        // last row shows.
        QTest::newRow("trailing text") << h + "{\"call\":\"open\",\"result\":0} x\n" << 2
                                       << "not JSON";
        QTest::newRow("unknown call") << h + open + "{\"call\":\"open_drawers\",\"result\":0}\n"
                                      << 3 << "\"open_drawers\" is no function of the driver";
        QTest::newRow("missing result") << h + "{\"call\":\"open\"}\n" << 2
                                        << "member \"result\" is missing";
        QTest::newRow("missing id") << h + "{\"call\":\"get_param_int\",\"result\":0}\n" << 2
                                    << "member \"id\" is missing";
        QTest::newRow("id a text")
            << h + "{\"call\":\"set_param_int\",\"id\":\"65587\",\"value\":0}\n" << 2
            << "member \"id\" is not an int";
        QTest::newRow("value a number for a text")
            << h + "{\"call\":\"set_param_str\",\"id\":1,\"value\":5}\n" << 2
            << "member \"value\" is not a text";
        QTest::newRow("date-time of five")
            << h + "{\"call\":\"set_param_datetime\",\"id\":1,\"value\":[2026,1,1,0,0]}\n" << 2
            << "member \"value\" is not six ints";
        QTest::newRow("bad hex")
            << h + "{\"call\":\"set_param_bytearray\",\"id\":1,\"value\":\"0A F\"}\n" << 2
            << "is not hexadecimal bytes";
        QTest::newRow("not hex at all")
            << h + "{\"call\":\"set_param_bytearray\",\"id\":1,\"value\":\"ZZ\"}\n" << 2
            << "is not hexadecimal bytes";
        QTest::newRow("negative size")
            << h + "{\"call\":\"get_param_str\",\"id\":1,\"size\":-1,\"result\":0,\"value\":\"\"}\n"
            << 2 << "member \"size\" is not from 0 to 16777216";
        QTest::newRow("a buffer of gigabytes")
            << h + "{\"call\":\"error_description\",\"size\":2000000000,\"result\":0,\"value\":\"\"}\n"
            << 2 << "member \"size\" is not from 0 to 16777216";
        // vary must be a JSON boolean; the number 1 is refused.
        QTest::newRow("vary not a truth") << h + "{\"call\":\"open\",\"result\":0,\"vary\":1}\n"
                                          << 2 << "member \"vary\" is not true or false";
        QTest::newRow("duplicate member")
            << h + "{\"call\":\"open\",\"result\":0,\"result\":1}\n" << 2 << "not JSON";
    }

    void damagedLine() {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(QString, message);
        // toStdString gives UTF-8, so readScenario sees the bytes a file written in UTF-8 would
        // hold.
        std::istringstream in(text.toStdString());
        try {
            scenario::readScenario(in);
            // Reached only when reading succeeds, which fails the row.
            QFAIL("the damaged scenario was read");
        } catch (const scenario::FormatError& error) {
            QCOMPARE(error.line(), line);
            // contains rather than equality, because the message may carry more than the row's
            // text, such as the offending value.
            QVERIFY2(QString::fromUtf8(error.what()).contains(message), error.what());
            // the player prints it after "FILE:LINE: ", so it stays one line
            QVERIFY2(!QString::fromUtf8(error.what()).contains(QLatin1Char('\n')), error.what());
        }
    }
};

// Runs the slots without a GUI application object; the included moc file is generated for the
// Q_OBJECT class in this source.
QTEST_GUILESS_MAIN(TestScenarioFormat)
#include "tst_scenario_format.moc"
