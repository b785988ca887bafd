/*
 * Finds and starts the bridge batch script that sits in the service program's folder.
 * checkBridgeBesideProgram derives that folder, has checkBridge check it against the trusted
 * accounts, and reports Ready, NoScript or Refused. On Ready the caller hands the checked result
 * to launchBridge. launchBridge puts the folder in front of this process's Path and starts the
 * script through the system directory's cmd.exe, hidden and without waiting. The string helpers
 * are kept apart from the code that changes the process or starts one.
 */
#include "bridge.h"

#include <cstdio>
#include <cwchar>
#include <vector>

#include "text_convert.h"
#include "win32_handles.h"

const wchar_t* const bridgeScriptName = L"Rendak-from-svc.bat";

std::optional<std::wstring> programDirectory(const std::wstring& programPath) {
    const size_t separator = programPath.find_last_of(L'\\');
    // There is no folder to find when the path has no backslash or ends in one.
    if (separator == std::wstring::npos || separator + 1 == programPath.size())
        return std::nullopt;
    if (separator == 2 && programPath[1] == L':') // keep the root: "C:\x.exe" -> "C:\"
        return programPath.substr(0, 3);
    // For example, "C:\a\b.exe" gives "C:\a".
    return programPath.substr(0, separator);
}

std::wstring bridgeCommand(const std::wstring& directory) {
    // For the directory C:\App, this gives the script's full path inside quotes.
    const std::wstring script = L"\"" + directory + L"\\" + bridgeScriptName + L"\"";
    // cmd.exe keeps the quotes of /C "<file>" only when nothing between them is one of its special
    // characters; otherwise it drops the first and the last quote of the line, which would split
    // a path such as "C:\Program Files (x86)\...". An extra outer pair is what it drops then.
    if (directory.find_first_of(L"&<>()@^|") != std::wstring::npos)
        return L"cmd.exe /C \"" + script + L"\"";
    return L"cmd.exe /C " + script;
}

std::optional<std::wstring> extendedSearchPath(const std::wstring& directory,
                                               const std::wstring& oldPath) {
    // Refusing an empty old path avoids a value that ends in a bare ';'.
    if (oldPath.empty())
        return std::nullopt;
    std::wstring newPath = directory + L";" + oldPath;
    // The limit is counted in characters, not including the terminator.
    if (newPath.size() > maxEnvironmentValueLength)
        return std::nullopt;
    return newPath;
}

std::optional<std::wstring> systemCommandInterpreter() {
    // Asked with a zero-length buffer, the call returns the size including the terminator. The
    // second call returns the length without it, so a length of size or more means the directory
    // changed in between.
    const UINT size = GetSystemDirectoryW(nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::vector<wchar_t> buffer(size);
    const UINT length = GetSystemDirectoryW(buffer.data(), size);
    if (length == 0 || length >= size)
        return std::nullopt;
    // A full path keeps CreateProcess from searching for cmd.exe.
    return std::wstring(buffer.data(), length) + L"\\cmd.exe";
}

namespace {

std::optional<std::wstring> environmentValue(const wchar_t* name) {
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return std::nullopt;
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), size);
    // The same size-then-read check as in systemCommandInterpreter.
    if (length == 0 || length >= size)
        return std::nullopt;
    return std::wstring(buffer.data(), length);
}

void extendSearchPath(const std::wstring& directory) {
    const std::optional<std::wstring> oldPath = environmentValue(L"Path");
    // An unset or empty Path is left as it is.
    if (!oldPath || oldPath->empty())
        return;
    const std::optional<std::wstring> newPath = extendedSearchPath(directory, *oldPath);
    if (!newPath) {
        printf("PATH not extended: the program directory and the search path together exceed %u "
               "characters\n",
               static_cast<unsigned>(maxEnvironmentValueLength));
        fflush(stdout);
        return;
    }
    printf("PATH: %s\n", wideToUtf8(*newPath).c_str());
    fflush(stdout);
    // The change is made to this process's environment. The script inherits it, because
    // CreateProcess is given no environment of its own.
    SetEnvironmentVariableW(L"Path", newPath->c_str());
}

// Runs the command hidden, without waiting, with the null device as its input and output so the
// script has no console to wait on.
void startHidden(const std::wstring& interpreter, std::wstring command) {
    // The NUL handle must be inheritable, and CreateProcess is told to inherit handles, so the
    // script receives it as its standard handles.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueFileHandle nullDevice(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                            OPEN_EXISTING, 0, nullptr));
    if (!nullDevice) {
        printf("CreateFile(NUL) failed (%d)\n", static_cast<int>(GetLastError()));
        fflush(stdout);
        return;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullDevice.get();
    startup.hStdOutput = nullDevice.get();
    startup.hStdError = nullDevice.get();
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets the mutable data of a copy held
    // by value.
    if (!CreateProcessW(interpreter.c_str(), command.data(), nullptr, nullptr, TRUE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process)) {
        printf("CreateProcess failed (%d)\n", static_cast<int>(GetLastError()));
        fflush(stdout);
        return;
    }
    // Nobody waits for the script: close both handles right away.
    UniqueKernelHandle thread(process.hThread);
    // The process handle is closed right away as well, with the thread handle above.
    UniqueKernelHandle scriptProcess(process.hProcess);
}

} // namespace

BridgeCheck checkBridgeBesideProgram(const TrustedAccounts& trusted) {
    const std::optional<std::wstring> programPath = ownProgramPath();
    if (!programPath) {
        // The error is read at once, before printf can overwrite it.
        const DWORD error = GetLastError();
        printf("Cannot start service (%d)\n", static_cast<int>(error));
        fflush(stdout);
        return {BridgeCheck::Outcome::Refused, CheckedBridge(),
                L"GetModuleFileName failed with " + std::to_wstring(error), error};
    }
    const std::optional<std::wstring> directory = programDirectory(*programPath);
    if (!directory)
        return {BridgeCheck::Outcome::NoScript, CheckedBridge(), std::wstring(), 0};
    CheckedBridge checked = checkBridge(*directory, trusted);
    if (!checked.usable()) {
        printf("%s\n", wideToUtf8(checked.refusal).c_str());
        fflush(stdout);
        // The text and code are copied out before checked is moved into the result.
        std::wstring text = checked.refusal;
        const DWORD error = checked.error;
        return {BridgeCheck::Outcome::Refused, std::move(checked), std::move(text), error};
    }
    return {BridgeCheck::Outcome::Ready, std::move(checked), std::wstring(), 0};
}

void launchBridge(CheckedBridge checked) {
    const std::wstring command = bridgeCommand(checked.directory);
    printf("CMD: %s\n", wideToUtf8(command).c_str());
    fflush(stdout);
    extendSearchPath(checked.directory);

    // A command over the limit is not started at all.
    if (command.size() > maxCommandLineLength) {
        printf("Bridge script not started: its command line has %u characters, more than %u\n",
               static_cast<unsigned>(command.size()), static_cast<unsigned>(maxCommandLineLength));
        fflush(stdout);
        return;
    }
    const std::optional<std::wstring> interpreter = systemCommandInterpreter();
    if (!interpreter) {
        printf("GetSystemDirectory failed (%d)\n", static_cast<int>(GetLastError()));
        fflush(stdout);
        return;
    }
    startHidden(*interpreter, command);
}
