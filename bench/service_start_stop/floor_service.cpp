// The floor for Rendak-svc's start and stop times: a service that does only the work a Rendak-svc
// run must do, and nothing else. It reports what the SCM requires of a service: START_PENDING
// before its work, then RUNNING; STOP_PENDING as soon as a stop comes, then STOPPED. Before RUNNING
// it starts one process, the bridge script beside it through cmd.exe, hidden; on stop it makes one
// snapshot pass that ends every Rendak.exe. No log, no data folder, no watchdogs, no checks of
// folders, user or image.
#include <windows.h>

#include <tlhelp32.h>

#include <cwchar>
#include <string>

namespace {

wchar_t serviceName[] = L"RendakBenchFloor";
SERVICE_STATUS_HANDLE statusHandle = nullptr;
SERVICE_STATUS status{SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};
HANDLE stopEvent = nullptr;

DWORD checkPoint = 1;

void report(DWORD state, DWORD waitHint = 0) {
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP;
    status.dwWaitHint = waitHint;
    const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
    status.dwCheckPoint = pending ? checkPoint++ : 0;
    SetServiceStatus(statusHandle, &status);
}

void startBridgeScript() {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    directory.resize(directory.find_last_of(L'\\'));
    std::wstring command = L"cmd.exe /C \"" + directory + L"\\Rendak-from-svc.bat\"";
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring interpreter = std::wstring(system) + L"\\cmd.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(interpreter.c_str(), command.data(), nullptr, nullptr, FALSE,
                       CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

void endApplication() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, L"Rendak.exe") != 0)
            continue;
        if (const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
    CloseHandle(snapshot);
}

void WINAPI handler(DWORD control) {
    if (control != SERVICE_CONTROL_STOP)
        return;
    report(SERVICE_STOP_PENDING, 2000);
    endApplication();
    SetEvent(stopEvent);
}

void WINAPI serviceMain(DWORD, LPWSTR*) {
    statusHandle = RegisterServiceCtrlHandlerW(serviceName, handler);
    if (!statusHandle)
        return;
    report(SERVICE_START_PENDING, 3000);
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    startBridgeScript();
    report(SERVICE_RUNNING);
    WaitForSingleObject(stopEvent, INFINITE);
    report(SERVICE_STOPPED);
}

} // namespace

int wmain() {
    SERVICE_TABLE_ENTRYW table[] = {{serviceName, serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
