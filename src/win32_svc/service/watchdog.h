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

// Examines the heartbeat file's last-write time now (logging failures other than "no such
// file").
bool watchdogExpired(const char* name, int seconds);

void deleteWatchdogFile(const char* name);
void startWatchdog(const char* name, int seconds, WatchdogAction action);
void watchdogLoop(const std::string& name, int seconds, WatchdogAction action);

// How a watched program renews its heartbeat: the current time as "%llu", no line end.
void touchWatchdogFile(const char* name);

// The service's expiry action: log, end the application's processes, exit with code 60; or, when
// the service is being stopped, log, end the application's processes and return, so the stop
// finishes and recovery does not restart the service.
void onWatchdogExpired(const char* name);
