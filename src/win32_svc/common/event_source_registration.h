// The registration of a service's event source in the Application log: the registry key that
// names the program holding the message table (EventMessageFile), so the Event Viewer can show
// each event's text. Written by "Rendak-svc install", removed by "Rendak-svc-config delete".
#pragma once

#include <windows.h>

#include <string>

constexpr DWORD kEventTypesSupported =
    EVENTLOG_ERROR_TYPE | EVENTLOG_WARNING_TYPE | EVENTLOG_INFORMATION_TYPE;

// The source's key below HKEY_LOCAL_MACHINE; empty for a name that cannot be a key of its own
// (empty, or holding a backslash, which would reach another key).
std::wstring eventSourceKeyPath(const std::wstring& sourceName);

// EventMessageFile for the program: its path as it is. Empty when the value would name something
// else: the value is a list split at ';', and expanded, so "%...%" would be read as a variable.
std::wstring eventMessageFileValue(const std::wstring& programPath);

// The program that a service's binary path runs: the text between the first pair of quotes, or
// the whole path when it does not start with a quote.
std::wstring programOfBinaryPath(const std::wstring& binaryPath);

// True only when the source's EventMessageFile names exactly the program of the service's binary
// path (letter case aside, as in Windows paths): a source of another program that happens to bear
// the service's name is never taken for the service's own.
bool isOwnEventSource(const std::wstring& messageFile, const std::wstring& serviceBinaryPath);

// A registry step that failed: the call's name (null when the program path cannot be named by
// EventMessageFile, with ERROR_INVALID_NAME) and its error code; no failure while error is 0.
struct RegistryFailure {
    const wchar_t* failedCall = nullptr;
    LONG error = ERROR_SUCCESS;
    explicit operator bool() const { return error != ERROR_SUCCESS; }
};

// Creates or updates the source's key with EventMessageFile (REG_EXPAND_SZ, the program path) and
// TypesSupported (error, warning, information).
RegistryFailure registerEventSource(const std::wstring& sourceName,
                                    const std::wstring& programPath);

enum class EventSourceRemoval { Removed, Absent, NotOwn, Failed };

// Deletes the source's key when its EventMessageFile is the program of the service's binary path;
// leaves any other source alone.
EventSourceRemoval removeOwnEventSource(const std::wstring& sourceName,
                                        const std::wstring& serviceBinaryPath,
                                        RegistryFailure& failure);
