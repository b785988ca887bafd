// Times services' starts (StartService until RUNNING) and stops (ControlService(STOP) until
// STOPPED) as the SCM reports them, over several rounds, and prints every run and each service's
// medians. Each round runs every service once, in turn, so a change in the machine's load falls
// on all of them alike. Usage: service_timer <runs> <service>...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double nowMs() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool waitFor(SC_HANDLE service, DWORD state, DWORD timeoutMs) {
    const double start = nowMs();
    SERVICE_STATUS_PROCESS status{};
    DWORD needed = 0;
    while (nowMs() - start < timeoutMs) {
        if (QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                 sizeof status, &needed) &&
            status.dwCurrentState == state)
            return true;
        Sleep(1);
    }
    return false;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Timed {
    const wchar_t* name;
    SC_HANDLE service;
    std::vector<double> starts, stops;
};

// One start and stop; false (with a message) when either fails.
bool timeOneRun(Timed& timed, int run) {
    double t0 = nowMs();
    if (!StartServiceW(timed.service, 0, nullptr) || !waitFor(timed.service, SERVICE_RUNNING, 30000)) {
        fprintf(stderr, "%ls run %d: start failed (%lu)\n", timed.name, run, GetLastError());
        return false;
    }
    const double started = nowMs() - t0;
    Sleep(300); // let the service settle (Rendak-svc starts its bridge script)
    SERVICE_STATUS status{};
    t0 = nowMs();
    if (!ControlService(timed.service, SERVICE_CONTROL_STOP, &status) ||
        !waitFor(timed.service, SERVICE_STOPPED, 30000)) {
        fprintf(stderr, "%ls run %d: stop failed (%lu)\n", timed.name, run, GetLastError());
        return false;
    }
    const double stopped = nowMs() - t0;
    printf("%ls run %d: start->RUNNING %.1f ms, stop->STOPPED %.1f ms\n", timed.name, run, started,
           stopped);
    timed.starts.push_back(started);
    timed.stops.push_back(stopped);
    Sleep(300); // the process ends after its STOPPED report
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: service_timer <runs> <service>...\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    std::vector<Timed> services;
    for (int i = 2; i < argc; ++i) {
        SC_HANDLE service = manager ? OpenServiceW(manager, argv[i],
                                                   SERVICE_START | SERVICE_STOP |
                                                       SERVICE_QUERY_STATUS)
                                    : nullptr;
        if (!service) {
            fprintf(stderr, "cannot open service %ls (%lu)\n", argv[i], GetLastError());
            return 1;
        }
        services.push_back({argv[i], service, {}, {}});
    }
    for (int run = 1; run <= runs; ++run)
        for (Timed& timed : services)
            if (!timeOneRun(timed, run))
                return 1;
    for (Timed& timed : services) {
        printf("%ls median of %d runs: start->RUNNING %.1f ms, stop->STOPPED %.1f ms\n", timed.name,
               runs, median(timed.starts), median(timed.stops));
        CloseServiceHandle(timed.service);
    }
    CloseServiceHandle(manager);
    return 0;
}
