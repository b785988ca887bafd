// Rendak-svc: installs itself as the Windows service Rendak-svc ("install"), or, started by the
// SCM, runs the bridge script, watches the application's heartbeats and keeps one log per start.
#include <windows.h>

#include <io.h>

#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

#include "app_processes.h"
#include "bridge.h"
#include "data_folder_and_log.h"
#include "event_source_registration.h"
#include "folder_trust.h"
#include "service_entry.h"
#include "service_status.h"
#include "stop_or_restart.h"
#include "text_convert.h"
#include "watchdog.h"
#include "win32_handles.h"

namespace {

const int usageExitCode = 5;

// Set by serviceMain before it accepts stop; read by the control handler on the dispatcher's
// thread.
std::atomic<HANDLE> stopEvent{nullptr};   // set by the control handler, waited on by serviceMain
std::atomic<HANDLE> handlerDone{nullptr}; // set when the stop handler has made its last report
const DWORD handlerGraceMs = 5000;

void installService() {
    const std::optional<std::wstring> programPath = ownProgramPath();
    if (!programPath) {
        printf("Cannot install service (%d)\n", static_cast<int>(GetLastError()));
        return;
    }
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager) {
        printf("OpenSCManager failed (%d)\n", static_cast<int>(GetLastError()));
        return;
    }
    const std::wstring binaryPath = quotedBinaryPath(*programPath);
    UniqueServiceHandle service(
        CreateServiceW(manager.get(), serviceName, serviceName, SERVICE_ALL_ACCESS,
                       SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                       binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service) {
        printf("CreateService failed (%d)\n", static_cast<int>(GetLastError()));
        return;
    }
    printf("Service installed successfully\n");
    RecoverySettings recovery;
    fillRecoverySettings(recovery);
    if (!ChangeServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS,
                               &recovery.failureActions))
        printf("ChangeServiceConfig2 failed (%d)\n", static_cast<int>(GetLastError()));
    // The event source names this program's message table, so the Event Viewer shows each event's
    // text. Without it the service still runs: its events then show their strings only.
    const RegistryFailure failure = registerEventSource(serviceName, *programPath);
    if (failure && failure.failedCall)
        printf("%ls failed (%d)\n", failure.failedCall, static_cast<int>(failure.error));
    else if (failure)
        printf("Cannot register event source (%d)\n", static_cast<int>(failure.error));
}

void WINAPI controlHandler(DWORD control) {
    if (control != SERVICE_CONTROL_STOP)
        return;
    if (!serviceEnding().beginStop())
        return; // a watchdog is ending the process this moment, for a restart
    reportStopPending();
    terminateAppProcesses();
    if (const HANDLE event = stopEvent.load())
        SetEvent(event);
    reportCurrentStatus();
    if (const HANDLE done = handlerDone.load())
        SetEvent(done);
}

// Everything between START_PENDING and STOPPED: the data folder and log, the program folder and
// script, the watchdogs and the bridge script, then RUNNING until the stop. Returns the Win32 exit
// code of the STOPPED report: 0 after a stop, otherwise why the start was refused. A refused
// start runs nothing, so the SCM shows a failed start rather than a crash, and recovery does not
// restart the service into the same refusal.
DWORD runService() {
    // SYSTEM, the Administrators and the service's own account: the only owners and writers the
    // data folder, the log, the program folder and the script may have.
    const std::optional<TrustedAccounts> trusted = TrustedAccounts::forThisProcess();
    if (!trusted) {
        const DWORD error = GetLastError();
        reportErrorText(L"The service's own account cannot be read (error " +
                        std::to_wstring(error) + L"). The service does not start.");
        return error;
    }
    LogSetup setup = setUpDataFolderAndLog(*trusted); // holds the data folder's levels open
    if (setup.outcome == LogSetup::Outcome::NoDataFolder) {
        reportErrorText(L"The common application data folder is unknown. The service does not "
                        L"start.");
        return ERROR_PATH_NOT_FOUND;
    }
    if (setup.outcome == LogSetup::Outcome::Refused) {
        reportErrorText(setup.eventText);
        return setup.error;
    }

    BridgeCheck bridge = checkBridgeBesideProgram(*trusted);
    if (bridge.outcome == BridgeCheck::Outcome::Refused) {
        reportErrorText(bridge.eventText);
        return bridge.error;
    }

    UniqueKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!event)
        return GetLastError();
    // Where the dispatcher calls the handler on a thread of its own (Wine does), the STOPPED report
    // lets the dispatcher return and the process exit before the handler has answered the stop
    // request, and the caller sees a time-out. So STOPPED waits until the handler is through.
    UniqueKernelHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));

    deleteWatchdogFile(wd_worker_name);
    deleteWatchdogFile(wd_dispatcher_name);
    startWatchdog(wd_worker_name, workerTimeoutSeconds, onWatchdogExpired);
    startWatchdog(wd_dispatcher_name, dispatcherTimeoutSeconds, onWatchdogExpired);

    if (bridge.outcome == BridgeCheck::Outcome::Ready)
        launchBridge(std::move(bridge.checked));
    setup.heldFolders.clear(); // the bridge script has started in the folder that was checked

    handlerDone = done.get();
    stopEvent = event.get();
    reportStatus(SERVICE_RUNNING, 0, 0);
    WaitForSingleObject(event.get(), INFINITE);
    if (done)
        WaitForSingleObject(done.get(), handlerGraceMs);
    // Both events stay open for the process's last moments: the handler may still be using them.
    done.release();
    event.release();
    return ERROR_SUCCESS;
}

// The handler comes first, so that every way out of a start ends in a STOPPED report with its
// code, after which the dispatcher returns and the process ends.
void WINAPI serviceMain(DWORD, LPWSTR*) {
    const SERVICE_STATUS_HANDLE handle = RegisterServiceCtrlHandlerW(serviceName, controlHandler);
    if (!handle) {
        // Without a status handle no STOPPED can be reported, and the dispatcher would wait for
        // it forever: end the process, which the SCM sees as the end of the start. Nothing else
        // runs yet.
        const DWORD error = GetLastError();
        reportErrorEvent("RegisterServiceCtrlHandler", error);
        ExitProcess(error);
    }
    setStatusHandle(handle);
    reportStatus(SERVICE_START_PENDING, 0, startWaitHintMs);
    const DWORD exitCode = runService();
    reportStatus(SERVICE_STOPPED, exitCode, 0);
}

bool stdoutIsCharacterDevice() {
    const int fd = _fileno(stdout);
    return fd >= 0 && _isatty(fd);
}

int run(int argc, char** argv) {
    switch (entryMode(argc, argv, stdoutIsCharacterDevice())) {
    case EntryMode::Install:
        installService();
        return 0;
    case EntryMode::Usage:
        printf("This program should be installed as system service. Use 'install' option:\n%s "
               "install\n",
               argv[0]);
        return usageExitCode;
    case EntryMode::Dispatch:
        break;
    }
    // The dispatcher only reads the name.
    const SERVICE_TABLE_ENTRYW dispatchTable[] = {{const_cast<LPWSTR>(serviceName), serviceMain},
                                                  {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(dispatchTable))
        reportErrorEvent("StartServiceCtrlDispatcher", GetLastError());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (...) {
        printf("Exception\n");
        fflush(stdout);
        return 0;
    }
}
