#include "watchdog.h"

#include <windows.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "bridge.h"
#include "service_log.h"

const char* const wd_worker_name = "worker";
const char* const wd_dispatcher_name = "dispatcher";

std::string heartbeatFileName(const char* name) {
    return std::string("watchdog_") + name + ".txt";
}

bool heartbeatExpired(std::int64_t modificationTime, std::int64_t now, int seconds) {
    if (modificationTime == 0)
        return false;
    return now - modificationTime > static_cast<std::int64_t>(seconds);
}

bool watchdogExpired(const char* name, int seconds) {
    struct _stat64 status {};
    std::int64_t modificationTime = 0;
    if (_stat64(heartbeatFileName(name).c_str(), &status) == 0) {
        modificationTime = status.st_mtime;
    } else if (errno == EINVAL) {
        printf("Invalid parameter to stat (1).\n");
    } else if (errno != ENOENT) {
        printf("Unexpected error in stat (1).\n");
    }
    return heartbeatExpired(modificationTime, static_cast<std::int64_t>(std::time(nullptr)),
                            seconds);
}

void deleteWatchdogFile(const char* name) {
    const std::string fileName = heartbeatFileName(name);
    const int result = remove(fileName.c_str());
    printf("%s deleted (%i, %i)\n", fileName.c_str(), result, errno);
}

void watchdogLoop(const std::string& name, int seconds, WatchdogAction action) {
    printf("Started watchdog thread for '%s' %i sec [%p]\n", name.c_str(), seconds,
           reinterpret_cast<void*>(action));
    fflush(stdout);
    while (!watchdogExpired(name.c_str(), seconds))
        Sleep(1000);
    printf("Watchdog '%s' has expired.\n", name.c_str());
    fflush(stdout);
    action(name.c_str());
}

void startWatchdog(const char* name, int seconds, WatchdogAction action) {
    // The thread keeps its own copy of the name: the caller's text may not outlive it.
    std::thread(watchdogLoop, std::string(name), seconds, action).detach();
}

void touchWatchdogFile(const char* name) {
    FILE* file = fopen(heartbeatFileName(name).c_str(), "w");
    if (!file)
        return;
    fprintf(file, "%llu", static_cast<unsigned long long>(std::time(nullptr)));
    fclose(file);
}

void onWatchdogExpired(const char* name) {
    printf("[%s] %s watchdog expired. Will exit to restart a service.\n",
           timeText("%Y-%m-%d %H:%M:%S").c_str(), name);
    terminateAppProcesses();
    std::exit(watchdogExitCode);
}
