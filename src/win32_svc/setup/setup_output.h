// What every setup step shares: its lines go to standard output, which the installer logs.
#pragma once

#include <functional>
#include <string>

using SetupPrinter = std::function<void(const std::wstring& line)>;

// "<text> (error <code>)"
std::wstring withErrorCode(const std::wstring& text, unsigned long error);
