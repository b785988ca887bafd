// A second process on a register, for the sharing tests:
//   tillo10_peer <register file> print <prefix> <count>   prints "<prefix> 1" .. "<prefix> count"
//   tillo10_peer <register file> clock <y> <m> <d> <h> <min> <s>
//   tillo10_peer <register file> json <task>               prints the register's answer (UTF-8)
//   tillo10_peer <register file> writers <prefix> <count>  four threads, the first two sharing a
//       handle, each prints "<prefix>-<thread> 1" .. "<prefix>-<thread> count"; prints
//       "failures <n> longest <ms>" (the longest call)
//   tillo10_peer <register file> hold <ms>                 holds the register's turn for <ms>,
//       printing "holding" once it has it
// With TILLO10_PEER_START_AT set (milliseconds since 1970), it waits until then, so that peers
// started one after another begin together.
// Exits with 0 when every call succeeded, else prints the driver's error and exits with 1.
#include "tillo10/libtillo10.h"

#include "store/register_file.h"

#include <QDateTime>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

std::wstring widen(const char* text) {
    return std::wstring(text, text + std::strlen(text)); // ASCII arguments only
}

int fail(libtillo_handle handle, const char* what) {
    std::vector<wchar_t> buffer(1024, L'\0');
    libtillo_error_description(handle, buffer.data(), static_cast<int>(buffer.size()));
    std::fprintf(stderr, "%s failed: [%d] %s\n", what, libtillo_error_code(handle),
                 QString::fromWCharArray(buffer.data()).toUtf8().constData());
    return 1;
}

libtillo_handle openHandle(const char* stateFile) {
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    const std::wstring settings = L"{\"StateFile\": \"" + widen(stateFile) + L"\"}";
    libtillo_set_settings(handle, settings.c_str());
    return handle;
}

// Four writers, the first two on one handle (taking turns on it, as one program's threads do).
int writers(const char* stateFile, const std::string& prefix, int count) {
    constexpr int threadCount = 4;
    struct Shared {
        libtillo_handle handle;
        std::mutex mutex;
    };
    std::vector<Shared> handles(threadCount - 1);
    for (Shared& shared : handles) {
        shared.handle = openHandle(stateFile);
        if (libtillo_open(shared.handle) != 0)
            return fail(shared.handle, "open");
    }
    std::atomic<int> failures{0};
    std::atomic<long long> longestMicros{0};
    std::mutex errorMutex;
    const auto work = [&](int thread) {
        Shared& shared = handles[static_cast<size_t>(std::max(0, thread - 1))];
        for (int i = 1; i <= count; ++i) {
            const std::wstring line = widen(prefix.c_str()) + L"-" + std::to_wstring(thread) +
                                      L" " + std::to_wstring(i);
            std::lock_guard<std::mutex> lock(shared.mutex);
            libtillo_set_param_str(shared.handle, 65536, line.c_str());
            const auto start = std::chrono::steady_clock::now();
            const int result = libtillo_print_text(shared.handle);
            const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count();
            long long longest = longestMicros.load();
            while (micros > longest && !longestMicros.compare_exchange_weak(longest, micros)) {
            }
            if (result != 0) {
                ++failures;
                std::lock_guard<std::mutex> errorLock(errorMutex);
                fail(shared.handle, "print_text");
            }
        }
    };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < threadCount; ++thread)
        threads.emplace_back(work, thread);
    for (std::thread& thread : threads)
        thread.join();
    for (Shared& shared : handles)
        libtillo_destroy(&shared.handle);
    std::printf("failures %d longest %.1f\n", failures.load(), longestMicros.load() / 1000.0);
    return failures.load() == 0 ? 0 : 1;
}

// Holds the register's turn, as a writer in the middle of its transaction does.
int hold(const char* stateFile, int millis) {
    auto db = tillo10::store::openRegister(QString::fromLocal8Bit(stateFile));
    tillo10::store::Transaction transaction(*db, tillo10::store::Transaction::Write);
    std::printf("holding\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(millis));
    transaction.commit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    if (const char* startAt = std::getenv("TILLO10_PEER_START_AT")) {
        const long long wait = std::atoll(startAt) - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    const std::string command = argv[2];
    if (command == "writers" && argc == 5)
        return writers(argv[1], argv[3], std::atoi(argv[4]));
    if (command == "hold" && argc == 4)
        return hold(argv[1], std::atoi(argv[3]));
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    const std::wstring settings = L"{\"StateFile\": \"" + widen(argv[1]) + L"\"}";
    if (libtillo_set_settings(handle, settings.c_str()) != 0)
        return fail(handle, "settings");
    if (libtillo_open(handle) != 0)
        return fail(handle, "open");
    const std::string action = argv[2];
    if (action == "print" && argc == 5) {
        const int count = std::atoi(argv[4]);
        for (int i = 1; i <= count; ++i) {
            const std::wstring line = widen(argv[3]) + L" " + std::to_wstring(i);
            libtillo_set_param_str(handle, 65536, line.c_str());
            if (libtillo_print_text(handle) != 0)
                return fail(handle, "print_text");
        }
    } else if (action == "clock" && argc == 9) {
        libtillo_set_param_datetime(handle, 65590, std::atoi(argv[3]), std::atoi(argv[4]),
                                    std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]),
                                    std::atoi(argv[8]));
        if (libtillo_write_date_time(handle) != 0)
            return fail(handle, "write_date_time");
    } else if (action == "json" && argc == 4) {
        libtillo_set_param_str(handle, 65645, widen(argv[3]).c_str());
        if (libtillo_process_json(handle) != 0)
            return fail(handle, "process_json");
        std::vector<wchar_t> answer(65536, L'\0');
        libtillo_get_param_str(handle, 65645, answer.data(), static_cast<int>(answer.size()));
        std::fputs(QString::fromWCharArray(answer.data()).toUtf8().constData(), stdout);
    } else {
        return 2;
    }
    libtillo_destroy(&handle);
    return 0;
}
