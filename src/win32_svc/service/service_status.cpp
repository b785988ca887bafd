/*
 * Keeps one process-wide SERVICE_STATUS record and reports it to the SCM. Every change goes
 * through applyStatusReport under statusLock, so the check point advances in order and nothing is
 * sent once STOPPED is recorded. setStatusHandle must run first to supply the handle and the
 * service type; reportStatus, reportStopPending and reportCurrentStatus then update and send the
 * record. Error events go to the event log under the service's name, with the source registered
 * again for each event.
 */
#include "service_status.h"

#include <cwchar>
#include <mutex>
#include <string>

#include "text_convert.h"
#include "win32_handles.h"

const wchar_t* const serviceName = L"Rendak-svc";

namespace {

std::mutex statusLock;
SERVICE_STATUS serviceStatus{};
SERVICE_STATUS_HANDLE statusHandle = nullptr;
// Starts at 1 so the first pending report carries check point 1; RUNNING and STOPPED reports store
// 0 and leave the counter where it is.
DWORD checkPoint = 1;

const DWORD errorEventId = 0xC0020001; // severity error, facility 2, code 1

} // namespace

DWORD acceptedControls(DWORD state) {
    return state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP;
}

bool applyStatusReport(SERVICE_STATUS& status, DWORD& counter, DWORD state, DWORD exitCode,
                       DWORD waitHint) {
    if (status.dwCurrentState == SERVICE_STOPPED)
        return false;
    status.dwCurrentState = state;
    status.dwWin32ExitCode = exitCode;
    status.dwWaitHint = waitHint;
    status.dwControlsAccepted = acceptedControls(state);
    // Example: START_PENDING with counter 1 stores 1 and leaves 2; RUNNING then stores 0 with the
    // counter still 2; a later STOP_PENDING stores 2.
    status.dwCheckPoint = (state == SERVICE_RUNNING || state == SERVICE_STOPPED) ? 0 : counter++;
    return true;
}

void setStatusHandle(SERVICE_STATUS_HANDLE handle) {
    std::lock_guard<std::mutex> lock(statusLock);
    statusHandle = handle;
    serviceStatus.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    // The service's own exit code field stays 0, as value-initialised.
}

void reportStatus(DWORD state, DWORD exitCode, DWORD waitHint) {
    std::lock_guard<std::mutex> lock(statusLock);
    // SetServiceStatus runs while the lock is held, so two reports cannot reach the SCM out of
    // check-point order.
    if (applyStatusReport(serviceStatus, checkPoint, state, exitCode, waitHint))
        SetServiceStatus(statusHandle, &serviceStatus);
}

void reportStopPending() {
    reportStatus(SERVICE_STOP_PENDING, 0, stopWaitHintMs);
}

void reportCurrentStatus() {
    std::lock_guard<std::mutex> lock(statusLock);
    // Re-sends the recorded state and wait hint but clears the exit code, and moves the check
    // point forward unless the state is RUNNING.
    if (applyStatusReport(serviceStatus, checkPoint, serviceStatus.dwCurrentState, 0,
                          serviceStatus.dwWaitHint))
        SetServiceStatus(statusHandle, &serviceStatus);
}

SERVICE_STATUS currentStatus() {
    std::lock_guard<std::mutex> lock(statusLock);
    return serviceStatus;
}

void reportErrorText(const std::wstring& text) {
    // Registered for each event; if registration fails, the event is dropped without any other
    // sign.
    UniqueEventSource source(RegisterEventSourceW(nullptr, serviceName));
    if (!source)
        return;
    // Two insertion strings in this order: the service name, then the text.
    const wchar_t* strings[2] = {serviceName, text.c_str()};
    ReportEventW(source.get(), EVENTLOG_ERROR_TYPE, 0, errorEventId, nullptr, 2, 0, strings,
                 nullptr);
}

void reportErrorEvent(const char* functionName, DWORD error) {
    wchar_t text[1024];
    // A function name that is not valid UTF-8 is shown as "?".
    const std::wstring function = utf8ToWide(functionName).value_or(L"?");
    // _TRUNCATE cuts the text to the 1023 characters the buffer holds instead of failing.
    _snwprintf_s(text, _countof(text), _TRUNCATE, L"%ls failed with %d", function.c_str(),
                 static_cast<int>(error));
    reportErrorText(text);
}
