// UTF-8 <-> UTF-16 conversion and the program's own path, shared by the service host's helpers.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

// Strict conversion: invalid input gives nullopt and leaves the reason in GetLastError().
std::optional<std::wstring> utf8ToWide(const std::string& text);
std::string wideToUtf8(const std::wstring& text);

// Full path of the running program's file, however long; nullopt with GetLastError() on failure.
std::optional<std::wstring> ownProgramPath();
