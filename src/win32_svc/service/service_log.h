// The service host's log: the per-start log file made standard output, and the time texts.
#pragma once

#include <windows.h>

#include <ctime>
#include <string>

#include "win32_handles.h"

// The current local time (or the given time) through a strftime pattern; at most 79 characters.
std::string timeText(const char* pattern);
std::string timeText(const char* pattern, std::time_t when);

// "log//<start time>_<role>.log", relative to the data folder, cut to 99 characters.
const size_t maxLogFileNameLength = 99;
std::string logFileName(const std::string& startTime, const std::string& role);

// Reopens standard output on `fileName` in append text mode; also works for a service process,
// whose standard output has no descriptor.
bool redirectStdoutToFile(const std::string& fileName);
