// Runs the service's "worker" watchdog with its real expiry action in an ordinary process, so a
// test can see what the SCM does not show under Wine: the exit code 60, or, when the probe has
// begun a stop as the service's stop handler does, that the process goes on after the expiry.
// With "both", the "dispatcher" watchdog runs beside it, so both may expire at the same moment.
// Usage: watchdog_expiry_probe <heartbeat folder> [stopping|both]
// Exits with 60 after an expiry, with 0 when the expiry action returned (printing "expiry action
// returned"), with 1 if nothing expired within 15 s.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <thread>

#include "stop_or_restart.h"
#include "watchdog.h"

int wmain(int argc, wchar_t** argv) {
    const bool stopping = argc == 3 && wcscmp(argv[2], L"stopping") == 0;
    const bool both = argc == 3 && wcscmp(argv[2], L"both") == 0;
    if ((argc != 2 && !stopping && !both) || !SetCurrentDirectoryW(argv[1])) {
        fprintf(stderr,
                "usage: watchdog_expiry_probe <existing heartbeat folder> [stopping|both]\n");
        return 2;
    }
    if (stopping && !serviceEnding().beginStop())
        return 3;
    std::thread([] {
        Sleep(15000);
        printf("no expiry within 15 s\n");
        fflush(stdout);
        std::_Exit(1);
    }).detach();
    if (both)
        startWatchdog(wd_dispatcher_name, dispatcherTimeoutSeconds, onWatchdogExpired);
    watchdogLoop(wd_worker_name, workerTimeoutSeconds, onWatchdogExpired);
    printf("expiry action returned\n");
    return 0;
}
