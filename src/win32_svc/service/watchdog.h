// Heartbeat watchdogs: a detached thread per watched part of the application polls the
// modification time of its heartbeat file once a second and runs an expiry action when it is stale.
#pragma once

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

// The expiry rule: a modification time of 0 means "not armed"; otherwise the file has expired
// once it is more than `seconds` old. A time in the future never expires.
bool heartbeatExpired(std::int64_t modificationTime, std::int64_t now, int seconds);

// Examines the heartbeat file now (logging stat failures other than "no such file").
bool watchdogExpired(const char* name, int seconds);

void deleteWatchdogFile(const char* name);
void startWatchdog(const char* name, int seconds, WatchdogAction action);
void watchdogLoop(const std::string& name, int seconds, WatchdogAction action);

// How a watched program renews its heartbeat: the current time as "%llu", no line end.
void touchWatchdogFile(const char* name);

// The service's expiry action: log, end the application's processes, exit with code 60.
void onWatchdogExpired(const char* name);
