// Starts the bridge script Rendak-from-svc.bat through cmd.exe once per service start. The
// processes it leads to are ended by app_processes.h.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "program_folder.h"

extern const wchar_t* const bridgeScriptName; // Rendak-from-svc.bat

// Longest command line CreateProcess accepts and longest environment variable value, in UTF-16
// units without the terminating null.
const size_t maxCommandLineLength = 32766;
const size_t maxEnvironmentValueLength = 32766;

// The program's directory, cut as the shell cuts a file name off a path ("C:\Dir\x.exe" ->
// "C:\Dir", "C:\x.exe" -> "C:\"); nullopt when there is no file name to remove.
std::optional<std::wstring> programDirectory(const std::wstring& programPath);

// cmd.exe /C "<dir>\Rendak-from-svc.bat"; cmd.exe /C ""<dir>\Rendak-from-svc.bat"" when the
// directory holds a character special to cmd.exe (such as the parentheses of "Program Files
// (x86)").
std::wstring bridgeCommand(const std::wstring& directory);

// "<dir>;<old>" when the old value is set and the result fits an environment variable; nullopt
// when the search path is left as it is.
std::optional<std::wstring> extendedSearchPath(const std::wstring& directory,
                                               const std::wstring& oldPath);

// cmd.exe in the system directory: the service's current directory is no place to search for it.
std::optional<std::wstring> systemCommandInterpreter();

// Reads the program's own path and checks the program folder and the script in it
// (program_folder.h). Ready: `checked` holds both open. NoScript: the path has no folder part;
// nothing is started and the service runs on. Refused: the service must not start; what the
// error event says and the code to stop with (both already written to the log).
struct BridgeCheck {
    enum class Outcome { Ready, NoScript, Refused } outcome;
    CheckedBridge checked;
    std::wstring eventText;
    DWORD error = 0;
};
BridgeCheck checkBridgeBesideProgram(const TrustedAccounts& trusted);

// Logs the command and the extended search path, then starts the checked script through cmd.exe,
// hidden and without waiting. The folder and the script are held until cmd.exe has been started.
void launchBridge(CheckedBridge checked);
