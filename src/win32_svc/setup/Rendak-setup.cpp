// Rendak-setup: the steps of the kit's installer and uninstaller that decide whether a folder, a
// file or the service's state can be trusted, so that the installer script only runs them and
// logs what they print. Exit code 0: done; 2: refused or failed (the reason printed); 1: usage.
//
//   Rendak-setup program-folder <folder> <Program Files folder>
//   Rendak-setup data-folder
//   Rendak-setup files-free <folder>
//   Rendak-setup stop <service>
//   Rendak-setup hold-recovery <service>
//   Rendak-setup restore-recovery <service>
//   Rendak-setup remove-data
#include <windows.h>

#include <optional>
#include <string>

#include "common_app_data.h"
#include "data_folder.h"
#include "data_removal.h"
#include "files_in_use.h"
#include "folder_trust.h"
#include "install_folder.h"
#include "service_hold.h"
#include "svc_tool_output.h"

namespace {

const int exitDone = 0;
const int exitUsage = 1;
const int exitRefused = 2;

void printLine(const std::wstring& line) {
    writeToStdout(line + L"\n");
}

int outcome(bool done) {
    return done ? exitDone : exitRefused;
}

// SYSTEM, the Administrators and the account running the installer (an administrator).
std::optional<TrustedAccounts> trustedAccounts() {
    std::optional<TrustedAccounts> trusted = TrustedAccounts::forThisProcess();
    if (!trusted)
        printLine(withErrorCode(L"Cannot read this process's account", GetLastError()));
    return trusted;
}

std::optional<std::wstring> commonAppData() {
    std::optional<std::wstring> folder = commonApplicationDataFolder();
    if (!folder)
        printLine(L"The common application data folder is unknown");
    return folder;
}

int programFolder(const std::wstring& folder, const std::wstring& programFiles) {
    const std::optional<TrustedAccounts> trusted = trustedAccounts();
    return outcome(trusted && secureInstallFolder(folder, programFiles, *trusted, printLine));
}

// The same folders as the service makes at its start, made here by the elevated installer, so that
// no user can make them first.
int dataFolder() {
    const std::optional<TrustedAccounts> trusted = trustedAccounts();
    const std::optional<std::wstring> base = commonAppData();
    if (!trusted || !base)
        return exitRefused;
    // Owned by the Administrators, whichever administrator runs the installer: the service, which
    // trusts no other account but its own, then finds them sound.
    const std::wstring sddl = std::wstring(L"O:BA") + restrictedFolderSddl;
    const DataFolderSetup setup = prepareDataFolder(*base, *trusted, sddl.c_str());
    for (const std::wstring& note : setup.notes)
        printLine(note);
    if (!setup.usable()) {
        printLine(setup.refusal);
        return exitRefused;
    }
    printLine(L"The data folder " + setup.path + L" and its log folder are sound");
    return exitDone;
}

int filesFree(const std::wstring& folder) {
    const FilesInUse inUse = programFilesInUse(folder);
    if (!inUse.failure.empty()) {
        printLine(inUse.failure);
        return exitRefused;
    }
    for (const std::wstring& path : inUse.paths)
        printLine(path + L" is in use and cannot be replaced");
    if (!inUse.paths.empty())
        return exitRefused;
    printLine(L"No program in " + folder + L" is in use");
    return exitDone;
}

int stop(const std::wstring& service) {
    return outcome(
        stopServiceForSetup(systemServiceControl(), service, setupStopLimitMs, printLine).stopped);
}

int removeData() {
    const std::optional<TrustedAccounts> trusted = trustedAccounts();
    const std::optional<std::wstring> base = commonAppData();
    return outcome(trusted && base && removeDataFolder(*base, *trusted, printLine));
}

int usage() {
    printLine(L"Usage: Rendak-setup program-folder <folder> <Program Files folder> | data-folder "
              L"| files-free <folder> | stop <service> | hold-recovery <service> | "
              L"restore-recovery <service> | remove-data");
    return exitUsage;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"program-folder" && argc == 4)
        return programFolder(argv[2], argv[3]);
    if (command == L"data-folder" && argc == 2)
        return dataFolder();
    if (command == L"files-free" && argc == 3)
        return filesFree(argv[2]);
    if (command == L"stop" && argc == 3)
        return stop(argv[2]);
    if (command == L"hold-recovery" && argc == 3)
        return outcome(holdRecovery(argv[2], printLine));
    if (command == L"restore-recovery" && argc == 3)
        return outcome(restoreRecovery(argv[2], printLine));
    if (command == L"remove-data" && argc == 2)
        return removeData();
    return usage();
}
