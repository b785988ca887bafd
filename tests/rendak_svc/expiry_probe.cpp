// Runs the service's "worker" watchdog with its real expiry action in an ordinary process, so a
// test can see what the SCM does not show under Wine: the exit code 60.
// Usage: watchdog_expiry_probe <heartbeat folder>. Returns 1 if nothing expired within 15 s.
#include <windows.h>

#include <cstdio>

#include "watchdog.h"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 || !SetCurrentDirectoryW(argv[1])) {
        fprintf(stderr, "usage: watchdog_expiry_probe <existing heartbeat folder>\n");
        return 2;
    }
    startWatchdog(wd_worker_name, workerTimeoutSeconds, onWatchdogExpired);
    Sleep(15000);
    printf("no expiry within 15 s\n");
    return 1;
}
