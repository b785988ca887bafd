/*
 * One detached thread per watched name polls the heartbeat file's last-write time once a second.
 * Each reading passes through that thread's HeartbeatAge and then the expiry rule, and when it
 * expires the loop runs its action and the thread ends. Watched programs renew their heartbeat
 * with touchWatchdogFile. onWatchdogExpired asks the shared StopOrRestart whether to end the
 * process with code 60 or to end only the application and let a stop finish. Heartbeat file names
 * are relative, so they resolve against the current directory.
 */
#include "watchdog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <optional>
#include <thread>

#include "app_processes.h"
#include "service_log.h"
#include "stop_or_restart.h"
#include "text_convert.h"

const char* const wd_worker_name = "worker";
const char* const wd_dispatcher_name = "dispatcher";

std::string heartbeatFileName(const char* name) {
    return std::string("watchdog_") + name + ".txt";
}

bool heartbeatExpired(std::int64_t modificationTime, std::int64_t now, int seconds) {
    if (modificationTime == 0)
        return false;
    // Example with seconds 120: written at 1000, at 1120 the difference is 120, not more, so no
    // expiry; at 1121 it expires. A future time gives a negative difference and never expires.
    return now - modificationTime > static_cast<std::int64_t>(seconds);
}

std::int64_t unixSeconds(const FILETIME& time) {
    const std::int64_t ticksPerSecond = 10000000;      // file times count 100 ns
    const std::int64_t unixEpoch = 116444736000000000; // 1970-01-01 since 1601-01-01
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                  time.dwLowDateTime) -
        unixEpoch;
    // Negative ticks round toward minus infinity: -1 tick gives -1 second, not 0, so rounding down
    // holds before 1970 too.
    return ticks >= 0 ? ticks / ticksPerSecond : -((-ticks + ticksPerSecond - 1) / ticksPerSecond);
}

bool heartbeatExpired(const FILETIME& lastWrite, const FILETIME& now, int seconds) {
    // Checked before conversion, because a zero file time would become a large negative second
    // count rather than the 0 that means "not armed".
    if (lastWrite.dwLowDateTime == 0 && lastWrite.dwHighDateTime == 0)
        return false;
    return heartbeatExpired(unixSeconds(lastWrite), unixSeconds(now), seconds);
}

namespace {

const std::int64_t fileTimeUnitsPerMs = 10000; // file times count 100 ns

std::int64_t fileTimeValue(const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                     time.dwLowDateTime);
}

FILETIME fileTimeOf(std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    // Splits the 64-bit value back into its low and high halves.
    return FILETIME{static_cast<DWORD>(bits & 0xffffffffu), static_cast<DWORD>(bits >> 32)};
}

} // namespace

HeartbeatAge::Reading HeartbeatAge::observe(const FILETIME& lastWrite, const FILETIME& wallNow,
                                            std::uint64_t tickMs) {
    const std::int64_t wall = fileTimeValue(wallNow);
    // Wall clock minus tick stays constant while both clocks run together and moves only when the
    // wall clock is set.
    const std::int64_t offset = wall - static_cast<std::int64_t>(tickMs) * fileTimeUnitsPerMs;
    // Example: moving the clock forward an hour shifts the offset by 36,000,000,000 units, far
    // beyond the tolerance of 2000 × 10,000 = 20,000,000.
    const bool clockStepped =
        polled_ && std::llabs(offset - clockOffset_) > clockStepToleranceMs * fileTimeUnitsPerMs;
    polled_ = true;
    clockOffset_ = offset;

    const std::int64_t written = fileTimeValue(lastWrite);
    // With no file, the watchdog disarms and the zero times tell the expiry rule "not armed"; the
    // next time it reads is treated as a new one.
    if (written == 0) {
        armed_ = false;
        return {FILETIME{}, FILETIME{}};
    }
    // The base is reset only for a changed last-write time or the first reading after disarming;
    // while the time stays the same, the age keeps growing by tick alone.
    if (!armed_ || written != fileTimeValue(seen_)) {
        armed_ = true;
        seen_ = lastWrite;
        wallAtSight_ = wall;
        tickAtSight_ = tickMs;
        // A time ahead of the clock (the clock went back since the write) counts as now.
        writtenAt_ = clockStepped || written > wall ? wall : written;
    }
    // Tick differences are unsigned and monotonic, so a wall-clock step cannot make them negative.
    const std::int64_t elapsed =
        static_cast<std::int64_t>(tickMs - tickAtSight_) * fileTimeUnitsPerMs;
    // Age = (wall at sight − writtenAt) + elapsed ticks; e.g. first seen 5 s old, then 120 s of
    // ticks, gives 125 s whatever the wall clock did.
    return {fileTimeOf(writtenAt_), fileTimeOf(wallAtSight_ + elapsed)};
}

bool watchdogExpired(const char* name, int seconds, HeartbeatAge& age) {
    // Not the C runtime's stat: on Windows it turns file times into local time with today's
    // daylight-saving offset, which around a change of clocks ages a fresh file by an hour.
    FILETIME lastWrite{};
    WIN32_FILE_ATTRIBUTE_DATA data{};
    const std::optional<std::wstring> fileName = utf8ToWide(heartbeatFileName(name));
    // A failed conversion or read leaves lastWrite at zero, so that poll disarms the watchdog.
    if (fileName && GetFileAttributesExW(fileName->c_str(), GetFileExInfoStandard, &data)) {
        lastWrite = data.ftLastWriteTime;
    } else {
        // A missing file is normal and silent; bad names and other errors are logged with
        // different texts.
        const DWORD error = fileName ? GetLastError() : DWORD(ERROR_INVALID_NAME);
        if (error == ERROR_INVALID_NAME || error == ERROR_INVALID_PARAMETER ||
            error == ERROR_BAD_PATHNAME)
            printf("Invalid parameter to stat (1).\n");
        else if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            printf("Unexpected error in stat (1).\n");
    }
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // GetTickCount64 supplies the monotonic tick that HeartbeatAge measures age from.
    const HeartbeatAge::Reading reading = age.observe(lastWrite, now, GetTickCount64());
    return heartbeatExpired(reading.lastWrite, reading.now, seconds);
}

void deleteWatchdogFile(const char* name) {
    const std::string fileName = heartbeatFileName(name);
    // The result and errno are printed whether or not the removal worked; errno means something
    // only when result is nonzero.
    const int result = remove(fileName.c_str());
    printf("%s deleted (%i, %i)\n", fileName.c_str(), result, errno);
}

void watchdogLoop(const std::string& name, int seconds, WatchdogAction action) {
    printf("Started watchdog thread for '%s' %i sec [%p]\n", name.c_str(), seconds,
           reinterpret_cast<void*>(action));
    fflush(stdout);
    HeartbeatAge age;
    // The first check runs at once, then once a second; the loop ends only on expiry.
    while (!watchdogExpired(name.c_str(), seconds, age))
        Sleep(1000);
    printf("Watchdog '%s' has expired.\n", name.c_str());
    fflush(stdout);
    // The action runs on this watchdog thread; when it returns, the thread ends and nothing
    // watches that name again.
    action(name.c_str());
}

// Detached: nothing joins the thread, which lives until its watchdog expires or the process ends.
void startWatchdog(const char* name, int seconds, WatchdogAction action) {
    // The thread keeps its own copy of the name: the caller's text may not outlive it.
    std::thread(watchdogLoop, std::string(name), seconds, action).detach();
}

void touchWatchdogFile(const char* name) {
    // "w" empties and rewrites the file, which updates the last-write time the watchdog reads; the
    // watchdog never reads the content.
    FILE* file = fopen(heartbeatFileName(name).c_str(), "w");
    if (!file)
        return;
    fprintf(file, "%llu", static_cast<unsigned long long>(std::time(nullptr)));
    fclose(file);
}

StopOrRestart& serviceEnding() {
    // A function-local static is built once, on first use, even when threads race to reach it.
    static StopOrRestart ending;
    return ending;
}

void onWatchdogExpired(const char* name) {
    const std::string now = timeText("%Y-%m-%d %H:%M:%S");
    // Only the first caller to leave Running gets ExitForRestart; the rest see which phase won.
    switch (serviceEnding().beginRestartExit()) {
    case StopOrRestart::Expiry::StopUnderWay:
        printf("[%s] %s watchdog expired while the service stops. Ending the application; the "
               "stop goes on.\n",
               now.c_str(), name);
        fflush(stdout);
        // Returning lets the stop handler report STOPPED, so recovery does not restart the
        // service.
        terminateAppProcesses();
        return;
    // This thread parks for good; the winning watchdog ends the whole process.
    case StopOrRestart::Expiry::OtherWatchdogExits:
        // The other watchdog is ending the process this moment: nothing more to write or do.
        for (;;)
            Sleep(INFINITE);
    case StopOrRestart::Expiry::ExitForRestart:
        break;
    }
    printf("[%s] %s watchdog expired. Will exit to restart a service.\n", now.c_str(), name);
    terminateAppProcesses();
    // The flush comes before TerminateProcess, which does not write out buffered standard output.
    fflush(stdout);
    // Not exit(): its clean-up would run while the service's other threads still use what it
    // tears down. The log is flushed; the system closes the files.
    TerminateProcess(GetCurrentProcess(), watchdogExitCode);
}
