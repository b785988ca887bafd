// Times a service's start (StartService until RUNNING) and stop (ControlService(STOP) until
// STOPPED) as the SCM reports them, over several runs, and prints every run and the medians.
// Usage: service_timer <service> <runs>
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

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: service_timer <service> <runs>\n");
        return 2;
    }
    const int runs = _wtoi(argv[2]);
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = manager ? OpenServiceW(manager, argv[1],
                                               SERVICE_START | SERVICE_STOP | SERVICE_QUERY_STATUS)
                                : nullptr;
    if (!service) {
        fprintf(stderr, "cannot open service %ls (%lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::vector<double> starts, stops;
    for (int run = 1; run <= runs; ++run) {
        double t0 = nowMs();
        if (!StartServiceW(service, 0, nullptr) || !waitFor(service, SERVICE_RUNNING, 30000)) {
            fprintf(stderr, "run %d: start failed (%lu)\n", run, GetLastError());
            return 1;
        }
        const double started = nowMs() - t0;
        Sleep(300); // let the service settle (Rendak-svc starts its bridge script)
        SERVICE_STATUS status{};
        t0 = nowMs();
        if (!ControlService(service, SERVICE_CONTROL_STOP, &status) ||
            !waitFor(service, SERVICE_STOPPED, 30000)) {
            fprintf(stderr, "run %d: stop failed (%lu)\n", run, GetLastError());
            return 1;
        }
        const double stopped = nowMs() - t0;
        printf("%ls run %d: start->RUNNING %.1f ms, stop->STOPPED %.1f ms\n", argv[1], run, started,
               stopped);
        starts.push_back(started);
        stops.push_back(stopped);
        Sleep(300); // the process ends after its STOPPED report
    }
    printf("%ls median of %d runs: start->RUNNING %.1f ms, stop->STOPPED %.1f ms\n", argv[1], runs,
           median(starts), median(stops));
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return 0;
}
