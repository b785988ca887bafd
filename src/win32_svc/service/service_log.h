// The service host's data folder, its directory helpers, the per-start log file and time texts.
#pragma once

#include <windows.h>

#include <ctime>
#include <optional>
#include <string>

#include "win32_handles.h"

// The current local time (or the given time) through a strftime pattern; at most 79 characters.
std::string timeText(const char* pattern);
std::string timeText(const char* pattern, std::time_t when);

// "log//<start time>_<role>.log", relative to the data folder, cut to 99 characters.
const size_t maxLogFileNameLength = 99;
std::string logFileName(const std::string& startTime, const std::string& role);

// The long-path form makeDirectoryLong creates: "\\?\" + (current directory + "\" for a relative
// path) + path, every "/" turned into "\". A drive root ("C:\") needs no creation.
struct LongDirectoryPath {
    enum class Kind { Create, DriveRoot, BadText } kind;
    std::wstring text;
};
LongDirectoryPath longDirectoryPath(const std::string& utf8Path,
                                    const std::wstring& currentDirectory);

// Creates one directory (path read as UTF-8); false when it exists already or cannot be made.
// `security` null means the default security of the parent.
bool makeDirectory(const std::string& utf8Path, SECURITY_ATTRIBUTES* security = nullptr);
bool makeDirectoryLong(const std::string& utf8Path, SECURITY_ATTRIBUTES* security = nullptr);

// The machine's common application data folder (its current value); nullopt when unknown.
std::optional<std::wstring> commonApplicationDataFolder();

// Prepares the data folder <common application data>\Corvane\Rendak\1.0 and its "log" folder
// (see data_folder.h), makes the data folder current and sends standard output to a new log file,
// in which it notes the folders it had to put right.
struct LogSetup {
    enum class Outcome {
        Ready,
        NoDataFolder, // no common application data folder: nothing done
        Refused,      // a folder cannot be trusted: nothing runs or is written there
    } outcome;
    std::wstring eventText; // when refused: what the error event says
    DWORD error = 0;        // when refused: the code the service stops with
};
LogSetup setUpDataFolderAndLog();

// Reopens standard output on `fileName` in append text mode; also works for a service process,
// whose standard output has no descriptor.
bool redirectStdoutToFile(const std::string& fileName);
