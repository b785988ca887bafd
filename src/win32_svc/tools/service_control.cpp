/*
 * Runs the start and stop commands against the SCM through ServiceControlApi, with
 * SystemServiceControl forwarding each call to Win32. startCommand and stopCommand open a
 * ServiceSession and hand its handles to startAndWait or stopAndWait, which poll the status in
 * loops paced by pollInterval and stopPollDelay. A stop first waits out any stop already pending,
 * then stops active dependents through stopDependents, then sends its own stop control. Both stop
 * waits measure time from a start tick against kStopTimeLimit. Start waits end instead once the
 * check point has not advanced for longer than the service's wait hint.
 */
#include "service_control.h"

#include "tool_access.h"
#include "win32_handles.h"

#include <algorithm>

namespace {

class SystemServiceControl : public ServiceControlApi {
public:
    SC_HANDLE openScm(DWORD access) override { return systemServiceOpen().openScm(access); }
    BOOL queryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) override {
        // The size QueryServiceStatusEx reports is not needed: a SERVICE_STATUS_PROCESS has a
        // fixed size, and the whole struct is passed.
        DWORD needed = 0;
        return QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO,
                                    reinterpret_cast<LPBYTE>(&status), sizeof status, &needed);
    }
    BOOL startService(SC_HANDLE service) override { return StartServiceW(service, 0, nullptr); }
    BOOL controlStop(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) override {
        SERVICE_STATUS reported{};
        if (!ControlService(service, SERVICE_CONTROL_STOP, &reported))
            return FALSE;
        // ControlService fills only a SERVICE_STATUS, so its seven fields are copied one by one;
        // dwProcessId and dwServiceFlags keep whatever the caller's struct held.
        status.dwServiceType = reported.dwServiceType;
        status.dwCurrentState = reported.dwCurrentState;
        status.dwControlsAccepted = reported.dwControlsAccepted;
        status.dwWin32ExitCode = reported.dwWin32ExitCode;
        status.dwServiceSpecificExitCode = reported.dwServiceSpecificExitCode;
        status.dwCheckPoint = reported.dwCheckPoint;
        status.dwWaitHint = reported.dwWaitHint;
        return TRUE;
    }
    BOOL enumActiveDependents(SC_HANDLE service, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                              DWORD& bytesNeeded, DWORD& count) override {
        return EnumDependentServicesW(service, SERVICE_ACTIVE, buffer, bufferSize, &bytesNeeded,
                                      &count);
    }
    SC_HANDLE openService(SC_HANDLE scm, const wchar_t* name, DWORD access) override {
        return systemServiceOpen().openService(scm, name, access);
    }
    void closeService(SC_HANDLE service) override { systemServiceOpen().closeService(service); }
    void sleep(DWORD milliseconds) override { Sleep(milliseconds); }
    DWORD tickCount() override { return GetTickCount(); }
};

// Milliseconds since startTick; the 32-bit tick count wraps, the difference does not care.
DWORD elapsedSince(ServiceControlApi& api, DWORD startTick) {
    // Unsigned subtraction absorbs the wrap: a start of 0xFFFFFF00 and a current tick of 0x100
    // give 0x200, that is 512 ms.
    return api.tickCount() - startTick;
}

void sleepWaitHint(ServiceControlApi& api, DWORD waitHint, DWORD startTick) {
    api.sleep(stopPollDelay(waitHint, elapsedSince(api, startTick)));
}

// Queries into status only on success, so the last known status survives a failed query.
bool queryOrReport(ServiceControlApi& api, SC_HANDLE service, SERVICE_STATUS_PROCESS& status,
                   const MessageSink& print) {
    SERVICE_STATUS_PROCESS fresh{};
    if (!api.queryStatus(service, fresh)) {
        print(lastErrorText(L"QueryServiceStatusEx failed (%d)\n"));
        return false;
    }
    status = fresh;
    return true;
}

} // namespace

ServiceControlApi& systemServiceControl() {
    // A function-local static, created on the first call; every caller shares this one instance.
    static SystemServiceControl api;
    return api;
}

// The floor shared by pollInterval and stopPollDelay.
constexpr DWORD kMinimumPoll = 1000; // ms

DWORD pollInterval(DWORD waitHint) {
    // A hint of 30000 gives 3000; a hint of 5000 gives 500, raised to 1000; a hint of 200000 gives
    // 20000, cut to 10000.
    return std::clamp<DWORD>(waitHint / 10, kMinimumPoll, 10000);
}

DWORD stopPollDelay(DWORD waitHint, DWORD elapsed) {
    // A service that announces minutes must not hold the command beyond its 30 seconds; once the
    // limit is reached exactly, one more pause of the floor lets the next check end the wait.
    if (elapsed >= kStopTimeLimit)
        return kMinimumPoll;
    // A hint of 0 at 5000 ms elapsed waits 1000 ms. A hint of 120000 at 28000 ms elapsed waits
    // only the 2000 ms left of the limit.
    return std::min(std::max(waitHint, kMinimumPoll), kStopTimeLimit - elapsed);
}

void startCommand(ServiceControlApi& api, const std::wstring& serviceName,
                  const MessageSink& print) {
    ServiceSession session(api);
    if (!openServiceSession(api, serviceName, kStartAccess, session, print))
        return;
    startAndWait(api, session.service.get(), print);
}

void stopCommand(ServiceControlApi& api, const std::wstring& serviceName, DWORD startTick,
                 const MessageSink& print) {
    ServiceSession session(api);
    // Set by openServiceSessionForStop to tell whether the session got the right to enumerate
    // dependents; it is passed on unchanged.
    bool dependentsListable = false;
    if (!openServiceSessionForStop(api, serviceName, session, dependentsListable, print))
        return;
    stopAndWait(api, session.scm.get(), session.service.get(), dependentsListable, startTick,
                print);
}

void startAndWait(ServiceControlApi& api, SC_HANDLE service, const MessageSink& print) {
    SERVICE_STATUS_PROCESS status{};
    if (!queryOrReport(api, service, status, print))
        return;
    // Running, start pending, paused and the other states are refused. Only a stopped service, or
    // one still stopping, goes on to StartService.
    if (status.dwCurrentState != SERVICE_STOPPED && status.dwCurrentState != SERVICE_STOP_PENDING) {
        print(L"Cannot start the service because it is already running\n");
        return;
    }

    // An earlier stop still under way: wait for it as long as the service shows progress.
    DWORD startTick = api.tickCount();
    // Progress is judged by the check point. Each increase restarts the clock, and the wait fails
    // only when the wait hint passes without one.
    DWORD checkPoint = status.dwCheckPoint;
    while (status.dwCurrentState == SERVICE_STOP_PENDING) {
        api.sleep(pollInterval(status.dwWaitHint));
        if (!queryOrReport(api, service, status, print))
            return;
        // A stopped service reports check point 0 and wait hint 0: without this test its stop
        // would read as a timeout.
        if (status.dwCurrentState != SERVICE_STOP_PENDING)
            break;
        if (status.dwCheckPoint > checkPoint) {
            startTick = api.tickCount();
            checkPoint = status.dwCheckPoint;
        } else if (elapsedSince(api, startTick) > status.dwWaitHint) {
            print(L"Timeout waiting for service to stop\n");
            return;
        }
    }

    if (!api.startService(service)) {
        print(lastErrorText(L"StartService failed (%d)\n"));
        return;
    }
    print(L"Service start pending...\n");

    if (!queryOrReport(api, service, status, print))
        return;
    startTick = api.tickCount();
    checkPoint = status.dwCheckPoint;
    while (status.dwCurrentState == SERVICE_START_PENDING) {
        api.sleep(pollInterval(status.dwWaitHint));
        // A failed query only ends the wait. The report below then prints the last status that was
        // read.
        if (!queryOrReport(api, service, status, print))
            break;
        if (status.dwCheckPoint > checkPoint) {
            startTick = api.tickCount();
            checkPoint = status.dwCheckPoint;
        } else if (elapsedSince(api, startTick) > status.dwWaitHint) {
            // The check point has stayed put for longer than the wait hint: the service is judged
            // stuck, and its state is reported below.
            break;
        }
    }

    if (status.dwCurrentState == SERVICE_RUNNING) {
        print(L"Service started successfully.\n");
        return;
    }
    print(L"Service not started. \n");
    print(formatText(L"  Current State: %d\n", static_cast<int>(status.dwCurrentState)));
    print(formatText(L"  Exit Code: %d\n", static_cast<int>(status.dwWin32ExitCode)));
    print(formatText(L"  Check Point: %d\n", static_cast<int>(status.dwCheckPoint)));
    print(formatText(L"  Wait Hint: %d\n", static_cast<int>(status.dwWaitHint)));
}

void stopAndWait(ServiceControlApi& api, SC_HANDLE scm, SC_HANDLE service, bool dependentsListable,
                 DWORD startTick, const MessageSink& print) {
    SERVICE_STATUS_PROCESS status{};
    if (!queryOrReport(api, service, status, print))
        return;
    if (status.dwCurrentState == SERVICE_STOPPED) {
        print(L"Service is already stopped.\n");
        return;
    }

    // Someone else's stop is under way: wait for it rather than send another.
    while (status.dwCurrentState == SERVICE_STOP_PENDING) {
        print(L"Service stop pending...\n");
        api.sleep(pollInterval(status.dwWaitHint));
        if (!queryOrReport(api, service, status, print))
            return;
        if (status.dwCurrentState == SERVICE_STOPPED) {
            print(L"Service stopped successfully.\n");
            return;
        }
        // The comparison is strict, so the elapsed time has to go past the limit: at exactly 30000
        // ms one more poll is made.
        if (elapsedSince(api, startTick) > kStopTimeLimit) {
            print(L"Service stop timed out.\n");
            return;
        }
    }

    // Dependents that cannot all be stopped do not keep the service itself running.
    if (dependentsListable)
        stopDependents(api, scm, service);
    else
        print(L"Cannot list the dependent services (access denied): stopping the service alone\n");

    // The status the SCM returns with the stop control seeds the loop below, so no extra query is
    // made before the first pause.
    if (!api.controlStop(service, status)) {
        print(lastErrorText(L"ControlService failed (%d)\n"));
        return;
    }
    while (status.dwCurrentState != SERVICE_STOPPED) {
        // The pause never runs past the limit. If the tick reaches 30000 ms, stopPollDelay gives
        // 1000, and the next check at 31000 ms prints the timeout.
        sleepWaitHint(api, status.dwWaitHint, startTick);
        if (!queryOrReport(api, service, status, print))
            return;
        if (status.dwCurrentState == SERVICE_STOPPED)
            break;
        if (elapsedSince(api, startTick) > kStopTimeLimit) {
            print(L"Wait timed out\n");
            return;
        }
    }
    print(L"Service stopped successfully\n");
}

bool stopDependents(ServiceControlApi& api, SC_HANDLE scm, SC_HANDLE service) {
    // The dependents get their own 30 s clock, separate from the command's startTick.
    const DWORD startTick = api.tickCount();

    DWORD bytesNeeded = 0;
    DWORD count = 0;
    // Success with an empty buffer means there is no active dependent.
    if (api.enumActiveDependents(service, nullptr, 0, bytesNeeded, count))
        return true;
    // Any error other than ERROR_MORE_DATA means the list cannot be read, and the dependents are
    // not stopped.
    if (GetLastError() != ERROR_MORE_DATA)
        return false;

    UniqueHeapMemory buffer = allocateZeroed(bytesNeeded);
    if (!buffer)
        return false;
    auto* dependents = static_cast<ENUM_SERVICE_STATUSW*>(buffer.get());
    // bytesNeeded serves as both the buffer size and the size written back.
    if (!api.enumActiveDependents(service, dependents, bytesNeeded, bytesNeeded, count))
        return false;

    // Dependents are stopped in the order the SCM lists them. The first failure returns at once
    // and leaves the later ones running.
    for (DWORD i = 0; i < count; ++i) {
        ServiceHandle dependent(api);
        dependent.reset(api.openService(scm, dependents[i].lpServiceName, kStopAccess));
        if (!dependent)
            return false;

        SERVICE_STATUS_PROCESS status{};
        if (!api.controlStop(dependent.get(), status))
            return false;
        while (status.dwCurrentState != SERVICE_STOPPED) {
            sleepWaitHint(api, status.dwWaitHint, startTick);
            // Unlike the commands' own waits, a failed query here prints nothing; it only makes
            // the whole run return false.
            if (!api.queryStatus(dependent.get(), status))
                return false;
            if (status.dwCurrentState == SERVICE_STOPPED)
                break;
            if (elapsedSince(api, startTick) > kStopTimeLimit)
                return false;
        }
    }
    return true;
}
