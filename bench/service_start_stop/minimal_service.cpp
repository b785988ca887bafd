// The smallest well-behaved service, the baseline for Rendak-svc's start and stop times: it
// reports RUNNING at once and STOPPED as soon as it is asked to stop.
#include <windows.h>

namespace {

SERVICE_STATUS_HANDLE statusHandle = nullptr;
SERVICE_STATUS status{SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};
HANDLE stopEvent = nullptr;

void report(DWORD state) {
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP;
    SetServiceStatus(statusHandle, &status);
}

void WINAPI handler(DWORD control) {
    if (control == SERVICE_CONTROL_STOP)
        SetEvent(stopEvent);
}

void WINAPI serviceMain(DWORD, LPWSTR*) {
    statusHandle = RegisterServiceCtrlHandlerW(L"RendakBenchMinimal", handler);
    if (!statusHandle)
        return;
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    report(SERVICE_RUNNING);
    WaitForSingleObject(stopEvent, INFINITE);
    report(SERVICE_STOPPED);
}

} // namespace

int wmain() {
    wchar_t name[] = L"RendakBenchMinimal";
    SERVICE_TABLE_ENTRYW table[] = {{name, serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
