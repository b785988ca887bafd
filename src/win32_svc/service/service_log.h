// The service host's log: one file per service start in the data folder's "log" folder, made the
// process's standard output, and the time texts its lines and name use.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>

#include "folder_trust.h"
#include "win32_handles.h"

// The current local time (or the given time) through a strftime pattern; at most 79 characters.
std::string timeText(const char* pattern);
std::string timeText(const char* pattern, std::time_t when);

// "log//<start time>_<role>.log", relative to the data folder, cut to 99 characters.
const size_t maxLogFileNameLength = 99;
std::string logFileName(const std::string& startTime, const std::string& role);

// The log file of this start, opened for appending only, never through a link. A new file is made
// (two starts in the same second share one file): an existing one is used only when it is a plain
// file with one name, owned by a trusted account and writable by no one else. A log written where
// someone else chose would be worse than none.
struct LogFile {
    enum class Outcome { Created, Appended, Refused } outcome;
    UniqueFileHandle handle; // unless refused
    std::wstring reason;     // when refused: why
    DWORD error = 0;         // when refused: the code
};
LogFile openLogFile(const std::wstring& name, const TrustedAccounts& trusted);

// Makes the open log file standard output, in text mode, not inherited by the programs the service
// starts; also works for a service process, whose standard output has no descriptor.
bool redirectStdoutTo(UniqueFileHandle log);
