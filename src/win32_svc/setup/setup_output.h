// What every setup step shares: its lines go to standard output, which the installer logs, and
// the UTC stamp that names what a step moves aside.
#pragma once

#include <functional>
#include <string>

using SetupPrinter = std::function<void(const std::wstring& line)>;

// "YYYYMMDD-hhmmss" of the UTC time: a clock change never repeats a stamp soon.
std::wstring utcStamp();

// "<text> (error <code>)"
std::wstring withErrorCode(const std::wstring& text, unsigned long error);
