// Replay overhead: the same driver calls made directly by a program and replayed from a recorded
// scenario the way tillo_run does it (the text parsed, then every call made through the function
// table and compared), each on a fresh register, in alternating rounds; prints the median times
// and their ratio against the goal of 1.1.
//
// The calls are a cashier's day: the connection and the shift opened, then sales of three
// positions each (setters, the registration, the receipt's tax read back, a cash payment and its
// change, the close, a status query with three getters, the error code) until the scenario has
// the number of calls asked for.
// Usage: bench_tillo_run [calls] [rounds]   (default 10000 calls, 5 rounds)
#include "linked_driver.h"
#include "replay.h"
#include "scenario_format.h"
#include "wide_text.h"

#include "median.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace {

const scenario::DriverFunctions& driver() {
    return scenario::linkedDriverFunctions();
}

// The calls made directly, as a program using the library makes them.
struct DirectCalls {
    libtillo_handle h;
    int count = 0;

    void setInt(int id, int value) { ++count, libtillo_set_param_int(h, id, value); }
    void setDouble(int id, double value) { ++count, libtillo_set_param_double(h, id, value); }
    void setString(int id, const wchar_t* value) { ++count, libtillo_set_param_str(h, id, value); }
    int method(int (*f)(libtillo_handle), const char*) { return ++count, f(h); }
    void getInt(int id) { ++count, libtillo_get_param_int(h, id); }
    void getDouble(int id) { ++count, libtillo_get_param_double(h, id); }
    void getString(int id) {
        ++count;
        std::vector<wchar_t> buffer(128, L'\0');
        libtillo_get_param_str(h, id, buffer.data(), 128);
    }
    void errorCode() { ++count, libtillo_error_code(h); }
};

// The same calls, made and recorded as scenario lines.
struct RecordingCalls {
    libtillo_handle h;
    scenario::Scenario& s;
    int count = 0;
    int failedMethods = 0;

    scenario::Call& add(scenario::CallKind kind, int id) {
        ++count;
        scenario::Call c;
        c.kind = kind;
        c.id = id;
        c.line = static_cast<int>(s.calls.size()) + 2;
        s.calls.push_back(c);
        return s.calls.back();
    }
    void setInt(int id, int value) {
        libtillo_set_param_int(h, id, value);
        add(scenario::CallKind::SetInt, id).number = value;
    }
    void setDouble(int id, double value) {
        libtillo_set_param_double(h, id, value);
        add(scenario::CallKind::SetDouble, id).real = value;
    }
    void setString(int id, const wchar_t* value) {
        libtillo_set_param_str(h, id, value);
        add(scenario::CallKind::SetString, id).text = scenario::toUtf8(value);
    }
    int method(int (*f)(libtillo_handle), const char* name) {
        const int result = f(h);
        failedMethods += result < 0;
        scenario::Call& c = add(scenario::CallKind::Method, 0);
        c.method = name;
        c.result = result;
        return result;
    }
    void getInt(int id) { add(scenario::CallKind::GetInt, id).result = libtillo_get_param_int(h, id); }
    void getDouble(int id) { add(scenario::CallKind::GetDouble, id).real = libtillo_get_param_double(h, id); }
    void getString(int id) {
        std::vector<wchar_t> buffer(128, L'\0');
        const int result = libtillo_get_param_str(h, id, buffer.data(), 128);
        scenario::Call& c = add(scenario::CallKind::GetString, id);
        c.size = 128;
        c.result = result;
        c.text = scenario::toUtf8(buffer.data());
    }
    void errorCode() { add(scenario::CallKind::ErrorCode, 0).result = libtillo_error_code(h); }
};

#define DRIVER_METHOD(name) libtillo_##name, #name

template <typename Calls>
void cashierDay(Calls& c, int calls) {
    c.method(DRIVER_METHOD(open));
    c.method(DRIVER_METHOD(open_shift));
    static const wchar_t* const names[] = {L"Хлеб", L"Молоко 3,2%", L"Чипсы «Хрустим»"};
    for (int sale = 0; c.count < calls; ++sale) {
        c.setInt(65545, 1);
        c.method(DRIVER_METHOD(open_receipt));
        for (int p = 0; p < 3; ++p) {
            c.setString(65631, names[p]);
            c.setDouble(65632, 10.5 + p + (sale % 7));
            c.setDouble(65633, 1 + 0.125 * p);
            c.setInt(65569, 1 + p % 2);
            c.method(DRIVER_METHOD(registration));
        }
        c.setInt(65587, 24);
        c.setInt(65569, 1);
        c.method(DRIVER_METHOD(query_data));
        c.getDouble(65613);
        c.setInt(65564, 0);
        c.setDouble(65565, 100);
        c.method(DRIVER_METHOD(payment));
        c.getString(65567);
        c.setInt(65564, 0);
        c.method(DRIVER_METHOD(close_receipt));
        c.setInt(65587, 0);
        c.method(DRIVER_METHOD(query_data));
        c.getInt(65592);
        c.getString(65603);
        c.getInt(65598);
        c.errorCode();
    }
}

// A handle on a new register in a folder of its own.
struct FreshRegister {
    QTemporaryDir dir;
    libtillo_handle handle = nullptr;
    FreshRegister() {
        libtillo_create(&handle);
        const std::wstring settings =
            (QStringLiteral("{\"StateFile\":\"%1\",\"LogFile\":\"%2\"}")
                 .arg(QDir(dir.path()).filePath(QStringLiteral("register.sqlite")),
                      QDir(dir.path()).filePath(QStringLiteral("tillo10.log"))))
                .toStdWString();
        libtillo_set_settings(handle, settings.c_str());
    }
    ~FreshRegister() { libtillo_destroy(&handle); }
};

// The process's processor time in ms: it varies less than the wall time with the disk's flushes
// (every method is a committed transaction) and with what else the machine runs.
double processorMs() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    scenario::Scenario recorded;
    recorded.header.library = libtillo_get_version_string();
    recorded.header.vary = scenario::registerVaryingParameters();
    int failedMethods = 0;
    {
        FreshRegister reg;
        RecordingCalls recorder{reg.handle, recorded};
        cashierDay(recorder, calls);
        failedMethods = recorder.failedMethods;
    }
    std::string text = scenario::headerLine(recorded.header) + '\n';
    for (const scenario::Call& call : recorded.calls)
        text += scenario::callLine(call) + '\n';
    int methods = 0;
    for (const scenario::Call& call : recorded.calls)
        methods += call.kind == scenario::CallKind::Method;
    std::printf("scenario: %zu calls (%d methods, %d of them failed when recorded), %zu bytes\n",
                recorded.calls.size(), methods, failedMethods, text.size());

    std::vector<double> direct, parsed, replayed, directCpu, replayedCpu;
    int diverged = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            FreshRegister reg;
            DirectCalls c{reg.handle};
            QElapsedTimer timer;
            const double cpu = processorMs();
            timer.start();
            cashierDay(c, calls);
            direct.push_back(timer.nsecsElapsed() / 1e6);
            directCpu.push_back(processorMs() - cpu);
        }
        {
            FreshRegister reg;
            QElapsedTimer timer;
            const double cpu = processorMs();
            timer.start();
            std::istringstream in(text);
            const scenario::Scenario s = scenario::readScenario(in);
            parsed.push_back(timer.nsecsElapsed() / 1e6);
            const scenario::ReplayResult result = scenario::replay(s, driver(), reg.handle);
            replayed.push_back(timer.nsecsElapsed() / 1e6);
            replayedCpu.push_back(processorMs() - cpu);
            diverged += result.failed;
        }
        std::printf("round %d: direct %.1f ms (processor %.1f ms), replay %.1f ms (processor "
                    "%.1f ms; parse %.1f ms)\n",
                    round + 1, direct.back(), directCpu.back(), replayed.back(), replayedCpu.back(),
                    parsed.back());
        std::fflush(stdout);
    }
    const double ratio = median(replayed) / median(direct);
    std::printf("median: direct %.1f ms, replay (parse + run) %.1f ms of which parse %.1f ms; "
                "ratio %.3f (goal <= 1.1: %s)\n",
                median(direct), median(replayed), median(parsed), ratio,
                ratio <= 1.1 ? "met" : "missed");
    const double cpuRatio = median(replayedCpu) / median(directCpu);
    std::printf("median processor time: direct %.1f ms, replay %.1f ms; ratio %.3f (goal <= 1.1: %s)\n",
                median(directCpu), median(replayedCpu), cpuRatio, cpuRatio <= 1.1 ? "met" : "missed");
    std::printf("divergences in all replays: %d\n", diverged);
    return diverged == 0 ? 0 : 1;
}
