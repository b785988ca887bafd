// Decisions of the service host's entry and installation, kept apart from the SCM calls.
#pragma once

#include <windows.h>

#include <array>
#include <string>

enum class EntryMode { Install, Usage, Dispatch };

// "install" in any ASCII case installs; otherwise a console gets the usage text and anything
// else (the SCM gives no console) connects to the service control dispatcher.
EntryMode entryMode(int argc, const char* const* argv, bool stdoutIsCharacterDevice);
bool equalsIgnoringAsciiCase(const char* a, const char* b);

// The binary path registered with the SCM, quoted so a path with spaces names exactly one file.
std::wstring quotedBinaryPath(const std::wstring& programPath);

// Recovery after a failure (an exit without STOPPED, such as the watchdog's exit 60): restart
// the service after a short delay, every time, counting failures afresh after a day.
const DWORD restartDelayMs = 5000;
const DWORD failureResetSeconds = 24 * 60 * 60;
struct RecoverySettings {
    std::array<SC_ACTION, 3> actions;
    SERVICE_FAILURE_ACTIONSW failureActions;
};
void fillRecoverySettings(RecoverySettings& settings);
