// Ends the application's processes ("Rendak.exe" under the service's own user) on stop and on
// watchdog expiry. The system calls go through ProcessSystem, so a test can stand in for the
// process list while the decisions and the comparison with the service's own token run as they do.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "win32_handles.h"

extern const wchar_t* const appImageName; // Rendak.exe

// Whether an image name (a file name, or a full path) is the application's, without regard to case.
bool isAppImage(const std::wstring& imageNameOrPath);

struct ProcessEntry {
    DWORD id;
    std::wstring imageName; // as the snapshot gives it: the file name
};

class ProcessSystem {
public:
    virtual ~ProcessSystem() = default;
    // Every process; nullopt when no snapshot can be taken or its first entry read.
    virtual std::optional<std::vector<ProcessEntry>> snapshot() = 0;
    virtual DWORD ownProcessId() = 0;
    // Opened for query and terminate access; empty when it cannot be opened.
    virtual UniqueKernelHandle open(DWORD processId) = 0;
    // The full path of the image of the process now behind the handle; empty when unreadable.
    virtual std::wstring imagePath(HANDLE process) = 0;
    // The TOKEN_USER record of a process's token (GetCurrentProcess() for the service's own);
    // empty when it cannot be read.
    virtual std::vector<BYTE> tokenUser(HANDLE process) = 0;
    virtual bool terminate(HANDLE process) = 0;
};

// Toolhelp snapshot, OpenProcess, QueryFullProcessImageName, the process token, TerminateProcess.
ProcessSystem& systemProcesses();

// Whether two TOKEN_USER records name the same user.
bool sameUser(const std::vector<BYTE>& tokenUserA, const std::vector<BYTE>& tokenUserB);

// Ends (exit code 0, at once) every process of the snapshot named Rendak.exe that is not this
// process, still runs Rendak.exe once opened (its id may have passed to another process since the
// snapshot) and runs under the service's own user. Returns how many were ended; nothing is ended
// when the service's own user cannot be read.
int terminateAppProcesses(ProcessSystem& system);
int terminateAppProcesses();
