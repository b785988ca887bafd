// Heartbeat watchdogs: a detached thread per watched part of the application polls the
// modification time of its heartbeat file once a second and runs an expiry action when it is stale.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ctime>
#include <string>

using WatchdogAction = void (*)(const char* name);

extern const char* const wd_worker_name;     // "worker", 120 s
extern const char* const wd_dispatcher_name; // "dispatcher", 150 s
const int workerTimeoutSeconds = 120;
const int dispatcherTimeoutSeconds = 150;
const int watchdogExitCode = 60;

// "watchdog_<name>.txt", relative to the data folder.
std::string heartbeatFileName(const char* name);

// The expiry rule in whole seconds since 1970: a modification time of 0 means "not armed";
// otherwise the file has expired once it is more than `seconds` old. A time in the future never
// expires.
bool heartbeatExpired(std::int64_t modificationTime, std::int64_t now, int seconds);

// The same rule on file times, both UTC, as GetFileAttributesEx and GetSystemTimeAsFileTime give
// them: no local time, so a change of clocks cannot age or rejuvenate a file. A file time of 0
// means "not armed".
bool heartbeatExpired(const FILETIME& lastWrite, const FILETIME& now, int seconds);

// Whole seconds since 1970-01-01 00:00 UTC of a UTC file time, rounded down.
std::int64_t unixSeconds(const FILETIME& time);

// How old a heartbeat is, measured so that a step of the wall clock neither fires nor blinds a
// watchdog. The wall clock is read only when a new last-write time is first seen: the file's age
// then (none when its time lies ahead) is the starting point, and from there the age grows with
// the monotonic tick. A time first seen at a poll across which the wall clock stepped (its offset
// to the tick moved by more than clockStepToleranceMs since the previous poll) counts as written at
// that moment: a heartbeat that changed since the last poll is at most a poll old anyway.
class HeartbeatAge {
public:
    // One poll: the file's last-write time (0: no file, which disarms), the wall clock (UTC) and the
    // monotonic tick in milliseconds. Gives the last-write time and the wall-clock time, both as
    // on a steady clock, for the expiry rule; both 0 when not armed.
    struct Reading {
        FILETIME lastWrite;
        FILETIME now;
    };
    Reading observe(const FILETIME& lastWrite, const FILETIME& wallNow, std::uint64_t tickMs);

    static const std::int64_t clockStepToleranceMs = 2000;

private:
    bool armed_ = false;
    FILETIME seen_{};                // the last-write time as read from the file
    std::int64_t writtenAt_ = 0;     // its steady counterpart, in file-time units
    std::int64_t wallAtSight_ = 0;   // the wall clock when it was first seen
    std::uint64_t tickAtSight_ = 0;  // the tick then
    bool polled_ = false;
    std::int64_t clockOffset_ = 0;   // wall clock minus tick at the previous poll, file-time units
};

// Reads the heartbeat file's last-write time now (logging failures other than "no such file")
// and tells whether it has expired, by the age `age` measures.
bool watchdogExpired(const char* name, int seconds, HeartbeatAge& age);

void deleteWatchdogFile(const char* name);
void startWatchdog(const char* name, int seconds, WatchdogAction action);
void watchdogLoop(const std::string& name, int seconds, WatchdogAction action);

// How a watched program renews its heartbeat: the current time as "%llu", no line end.
void touchWatchdogFile(const char* name);

// The service's expiry action: log, end the application's processes, flush the log and end the
// process with code 60, once, whichever watchdog comes first (the other waits for the end); or,
// when the service is being stopped, log, end the application's processes and return, so the stop
// finishes and recovery does not restart the service.
void onWatchdogExpired(const char* name);
