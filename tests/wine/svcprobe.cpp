// The harness's window on Wine's SCM and process list, for test scripts:
// - svcprobe query <service>: STATE=... PID=... EXIT=... CHECKPOINT=... WAITHINT=... CONTROLS=...
// - svcprobe wait <service> <STATE> <ms>: polls until the state is reached (exit 0) or the time is
//   up (1)
// - svcprobe start|stop|delete <service>: one SCM call; prints a failure as
//   "<Function> failed (<code>)"
// - svcprobe remove <service>: stops (waiting up to 10 s) and deletes, ignoring errors
// - svcprobe config <service>: BINARY=... START=... TYPE=...
// - svcprobe procs <image name>: "<pid> <image>" for every process of that image name
// - svcprobe dacl <path>: the DACL of a file or folder in SDDL form
// - svcprobe stdhandles <file>: writes what this process got as standard handles, as a service
//   sees them: "STDIN=<kind> STDOUT=<kind> STDERR=<kind> FILENO=<_fileno(stdout)>", where a kind
//   is none, char (a console or a device such as NUL), disk or pipe
// Exit codes: 0 success, 1 failure or time-out, 2 usage.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>
#include <tlhelp32.h>

#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Closes the SC handle when it leaves scope, so every return in wmain after opening releases both
// the manager and the service; a null handle is skipped, and copying is deleted so no handle is
// closed twice.
struct ScHandle {
    SC_HANDLE h;
    explicit ScHandle(SC_HANDLE handle) : h(handle) {}
    ~ScHandle() {
        if (h)
            CloseServiceHandle(h);
    }
    ScHandle(const ScHandle&) = delete;
    ScHandle& operator=(const ScHandle&) = delete;
};

// These names are both what query prints and what the wait verb accepts, since wait matches its
// argument by looping states through this function.
const wchar_t* stateName(DWORD state) {
    switch (state) {
    case SERVICE_STOPPED:
        return L"STOPPED";
    case SERVICE_START_PENDING:
        return L"START_PENDING";
    case SERVICE_STOP_PENDING:
        return L"STOP_PENDING";
    case SERVICE_RUNNING:
        return L"RUNNING";
    case SERVICE_CONTINUE_PENDING:
        return L"CONTINUE_PENDING";
    case SERVICE_PAUSE_PENDING:
        return L"PAUSE_PENDING";
    case SERVICE_PAUSED:
        return L"PAUSED";
    default:
        return L"UNKNOWN";
    }
}

// GetLastError is read as a printf argument, before printf itself runs; the 1 lets callers return
// the result directly.
int failed(const char* function) {
    printf("%s failed (%lu)\n", function, GetLastError());
    return 1;
}

// needed is required by the call but unused, because SERVICE_STATUS_PROCESS has a fixed size.
bool query(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) {
    DWORD needed = 0;
    return QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                                sizeof status, &needed) != FALSE;
}

void printStatus(const SERVICE_STATUS_PROCESS& s) {
    printf("STATE=%ls PID=%lu EXIT=%lu CHECKPOINT=%lu WAITHINT=%lu CONTROLS=%lu\n",
           stateName(s.dwCurrentState), s.dwProcessId, s.dwWin32ExitCode, s.dwCheckPoint,
           s.dwWaitHint, s.dwControlsAccepted);
}

// Image names are compared case-insensitively; if nothing matches, nothing is printed and the exit
// code is still 0.
int listProcesses(const wchar_t* image) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return failed("CreateToolhelp32Snapshot");
    PROCESSENTRY32W entry{};
    // dwSize must be set before Process32FirstW, or the enumeration fails.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, image) == 0)
            printf("%lu %ls\n", entry.th32ProcessID, entry.szExeFile);
    CloseHandle(snapshot);
    return 0;
}

// Polls every 20 ms; a failed query counts as not reached; status keeps whatever the last
// successful query wrote, which the caller prints even after a time-out.
bool waitFor(SC_HANDLE service, DWORD wanted, DWORD timeoutMs, SERVICE_STATUS_PROCESS& status) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (query(service, status) && status.dwCurrentState == wanted)
            return true;
        if (GetTickCount64() - start > timeoutMs)
            return false;
        Sleep(20);
    }
}

int printDacl(const wchar_t* path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetNamedSecurityInfoW(path, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                              nullptr, nullptr, nullptr, nullptr, &descriptor);
    if (error != ERROR_SUCCESS) {
        // GetNamedSecurityInfoW returns its error code instead of setting the last error, so the
        // code is printed here rather than through failed().
        printf("GetNamedSecurityInfo failed (%lu)\n", error);
        return 1;
    }
    LPWSTR text = nullptr;
    if (!ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        LocalFree(descriptor);
        return failed("ConvertSecurityDescriptorToStringSecurityDescriptor");
    }
    printf("%ls\n", text);
    LocalFree(text);
    LocalFree(descriptor);
    return 0;
}

const char* handleKind(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    // A null or invalid handle is reported as none before GetFileType is asked.
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return "none";
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR:
        return "char";
    case FILE_TYPE_DISK:
        return "disk";
    case FILE_TYPE_PIPE:
        return "pipe";
    default:
        return "unknown";
    }
}

int writeStdHandles(const wchar_t* path) {
    FILE* file = _wfopen(path, L"w");
    if (!file)
        return failed("_wfopen");
    // Written to the named file rather than to stdout, because stdout is itself one of the handles
    // being reported.
    fprintf(file, "STDIN=%s STDOUT=%s STDERR=%s FILENO=%d\n", handleKind(STD_INPUT_HANDLE),
            handleKind(STD_OUTPUT_HANDLE), handleKind(STD_ERROR_HANDLE), _fileno(stdout));
    fclose(file);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: svcprobe "
                        "<query|wait|start|stop|delete|remove|config|procs|dacl|stdhandles> <name> "
                        "...\n");
        return 2;
    }
    const std::wstring verb = argv[1];
    // These three verbs need no SCM access, so they are handled before the manager is opened.
    if (verb == L"procs")
        return listProcesses(argv[2]);
    if (verb == L"dacl")
        return printDacl(argv[2]);
    if (verb == L"stdhandles")
        return writeStdHandles(argv[2]);

    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager.h)
        return failed("OpenSCManager");
    ScHandle service(OpenServiceW(manager.h, argv[2], SERVICE_ALL_ACCESS));
    if (!service.h)
        return verb == L"remove" ? 0 : failed("OpenService");

    SERVICE_STATUS_PROCESS status{};
    if (verb == L"query") {
        if (!query(service.h, status))
            return failed("QueryServiceStatusEx");
        printStatus(status);
        return 0;
    }
    // wait with the wrong number of arguments falls through to the unknown-verb message and exit
    // 2.
    if (verb == L"wait" && argc == 5) {
        DWORD wanted = 0;
        // A name that matches no state leaves wanted at 0, which no state has, so the wait runs to
        // its time-out and returns 1.
        for (DWORD s = SERVICE_STOPPED; s <= SERVICE_PAUSED; ++s)
            if (_wcsicmp(stateName(s), argv[3]) == 0)
                wanted = s;
        const bool reached = waitFor(service.h, wanted, static_cast<DWORD>(_wtoi(argv[4])), status);
        printStatus(status);
        return reached ? 0 : 1;
    }
    if (verb == L"start")
        return StartServiceW(service.h, 0, nullptr) ? 0 : failed("StartService");
    if (verb == L"stop") {
        SERVICE_STATUS plain{};
        return ControlService(service.h, SERVICE_CONTROL_STOP, &plain) ? 0
                                                                       : failed("ControlService");
    }
    if (verb == L"delete")
        return DeleteService(service.h) ? 0 : failed("DeleteService");
    if (verb == L"remove") {
        SERVICE_STATUS plain{};
        // A stop is sent only to a service that is not already stopped; the wait's result is
        // ignored, and DeleteService is called either way.
        if (query(service.h, status) && status.dwCurrentState != SERVICE_STOPPED &&
            ControlService(service.h, SERVICE_CONTROL_STOP, &plain))
            waitFor(service.h, SERVICE_STOPPED, 10000, status);
        DeleteService(service.h);
        return 0;
    }
    if (verb == L"config") {
        DWORD needed = 0;
        // This first call, with no buffer, only reports the size needed; its failure is expected.
        QueryServiceConfigW(service.h, nullptr, 0, &needed);
        // At least one byte is allocated, so data() points at storage even when needed is 0.
        std::vector<BYTE> buffer(needed ? needed : 1);
        auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        if (!QueryServiceConfigW(service.h, config, needed, &needed))
            return failed("QueryServiceConfig");
        // lpServiceStartName may be null and is printed as empty in that case.
        printf("BINARY=%ls\nSTART=%lu\nTYPE=%lu\nERRORCONTROL=%lu\nACCOUNT=%ls\nDISPLAY=%ls\n",
               config->lpBinaryPathName, config->dwStartType, config->dwServiceType,
               config->dwErrorControl,
               config->lpServiceStartName ? config->lpServiceStartName : L"",
               config->lpDisplayName);
        return 0;
    }
    fprintf(stderr, "svcprobe: unknown verb or wrong arguments\n");
    return 2;
}
