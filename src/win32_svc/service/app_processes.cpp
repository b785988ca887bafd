/*
 * Finds and ends the application's processes that run under the service's own user.
 * terminateAppProcesses gets the process list, its own id and its own token user through a
 * ProcessSystem. WindowsProcesses is the Win32 implementation, and systemProcesses hands out one
 * shared instance of it. A candidate is ended only if it passes each check in turn: its snapshot
 * name matches, it can be opened, its image path read through the handle matches, and its user
 * matches.
 */
#include "app_processes.h"

#include <tlhelp32.h>

#include <cwchar>

const wchar_t* const appImageName = L"Rendak.exe";

bool isAppImage(const std::wstring& imageNameOrPath) {
    // Both kinds of slash count as separators. With neither, the whole string is compared.
    const size_t separator = imageNameOrPath.find_last_of(L"\\/");
    const wchar_t* name =
        imageNameOrPath.c_str() + (separator == std::wstring::npos ? 0 : separator + 1);
    return _wcsicmp(name, appImageName) == 0;
}

bool sameUser(const std::vector<BYTE>& tokenUserA, const std::vector<BYTE>& tokenUserB) {
    // A record smaller than its header, such as the empty vector from a failed read, never
    // matches.
    if (tokenUserA.size() < sizeof(TOKEN_USER) || tokenUserB.size() < sizeof(TOKEN_USER))
        return false;
    const PSID a = reinterpret_cast<const TOKEN_USER*>(tokenUserA.data())->User.Sid;
    const PSID b = reinterpret_cast<const TOKEN_USER*>(tokenUserB.data())->User.Sid;
    // Each SID points into its vector, so both vectors must stay alive during the comparison.
    return IsValidSid(a) && IsValidSid(b) && EqualSid(a, b);
}

namespace {

class WindowsProcesses : public ProcessSystem {
public:
    std::optional<std::vector<ProcessEntry>> snapshot() override {
        // This call fails with INVALID_HANDLE_VALUE, which is why the file-handle traits are used
        // here.
        UniqueFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        if (!snapshot)
            return std::nullopt;
        PROCESSENTRY32W entry{};
        // dwSize must be set before the first call, or the enumeration fails.
        entry.dwSize = sizeof entry;
        if (!Process32FirstW(snapshot.get(), &entry))
            return std::nullopt;
        std::vector<ProcessEntry> entries;
        do
            entries.push_back({entry.th32ProcessID, entry.szExeFile});
        while (Process32NextW(snapshot.get(), &entry));
        return entries;
    }

    DWORD ownProcessId() override { return GetCurrentProcessId(); }

    UniqueKernelHandle open(DWORD processId) override {
        return UniqueKernelHandle(
            OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, processId));
    }

    std::wstring imagePath(HANDLE process) override {
        // Capacities of 260, 520, and so on up to 16640 characters are tried. On success, length
        // holds the characters written, without the terminator.
        for (DWORD capacity = MAX_PATH; capacity <= 32768; capacity *= 2) {
            std::vector<wchar_t> buffer(capacity);
            DWORD length = capacity;
            if (QueryFullProcessImageNameW(process, 0, buffer.data(), &length))
                return std::wstring(buffer.data(), length);
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
                break;
        }
        return std::wstring();
    }

    std::vector<BYTE> tokenUser(HANDLE process) override {
        HANDLE rawToken = nullptr;
        if (!OpenProcessToken(process, TOKEN_QUERY, &rawToken))
            return {};
        UniqueKernelHandle token(rawToken);
        DWORD size = 0;
        // This call fails by design; it only reports the size needed.
        GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
        if (size < sizeof(TOKEN_USER))
            return {};
        std::vector<BYTE> buffer(size);
        if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
            return {};
        return buffer;
    }

    bool terminate(HANDLE process) override { return TerminateProcess(process, 0) != FALSE; }
};

} // namespace

ProcessSystem& systemProcesses() {
    // The instance is built on the first call and shared by every later one.
    static WindowsProcesses processes;
    return processes;
}

int terminateAppProcesses(ProcessSystem& system) {
    const std::optional<std::vector<ProcessEntry>> entries = system.snapshot();
    if (!entries)
        return 0;
    // GetCurrentProcess gives a pseudo-handle, which needs no closing.
    const std::vector<BYTE> ownUser = system.tokenUser(GetCurrentProcess());
    if (ownUser.empty()) // without our own user nothing can be matched safely
        return 0;
    const DWORD ownProcessId = system.ownProcessId();
    int count = 0;
    for (const ProcessEntry& entry : *entries) {
        // The own process id is skipped, so the service never ends itself even if its image name
        // matched.
        if (!isAppImage(entry.imageName) || entry.id == ownProcessId)
            continue;
        const UniqueKernelHandle process = system.open(entry.id);
        if (!process)
            continue;
        // The snapshot is older than the handle: if Rendak.exe has ended since, its id may now
        // belong to another process. The handle holds whichever process that is, so ask it.
        if (!isAppImage(system.imagePath(process.get())))
            continue;
        // Only successful terminations are counted; a refused TerminateProcess is passed over.
        if (sameUser(system.tokenUser(process.get()), ownUser) && system.terminate(process.get()))
            ++count;
    }
    return count;
}

int terminateAppProcesses() {
    return terminateAppProcesses(systemProcesses());
}
