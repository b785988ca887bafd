// Output of the administration tools: every message is UTF-16 text, formatted printf-style and
// written to standard output as one piece.
#pragma once

#include <functional>
#include <string>

// Where a tool's messages go; the tools write to standard output, tests collect them.
using MessageSink = std::function<void(const std::wstring& text)>;

// printf-style formatting into a string of exactly the needed length (wide printf conventions:
// use %ls for wide strings, %d for numbers).
std::wstring formatText(const wchar_t* format, ...);

// A failure message: format with the thread's last-error code as its one %d. Call it first thing
// after the failing call, before anything else can change that code.
std::wstring lastErrorText(const wchar_t* format);

// Writes the text to standard output: through the console's own UTF-16 interface when it is a
// console, as UTF-8 (with the C runtime's line-end translation) when it is a file or a pipe.
void writeToStdout(const std::wstring& text);
