/*
 * Builds the tools' messages as wide strings and writes them to standard output. The output path
 * depends on the output handle: a console gets the console's wide-character API, and anything else
 * gets UTF-8 bytes.
 */
#include "svc_tool_output.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

std::wstring formatText(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    va_list probe;
    va_copy(probe, args);
    // Counts the characters without the terminating null. It works on a copy because it consumes
    // the argument list it is given.
    const int length = _vscwprintf(format, probe);
    va_end(probe);
    std::wstring text;
    // A zero length or a negative format error leaves the result empty.
    if (length > 0) {
        std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
        _vsnwprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

std::wstring lastErrorText(const wchar_t* format) {
    // Read before formatText runs, since its calls could change the code.
    const DWORD error = GetLastError();
    return formatText(format, static_cast<int>(error));
}

void writeToStdout(const std::wstring& text) {
    if (text.empty())
        return;
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console handle, so redirected output falls through to the
    // UTF-8 path.
    if (out != nullptr && out != INVALID_HANDLE_VALUE && GetConsoleMode(out, &mode)) {
        DWORD written = 0;
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    // A file or a pipe: UTF-8 keeps every character of a service name, whatever the code page.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    // The first call only measures; zero means the conversion failed, and then nothing is written.
    if (size <= 0)
        return;
    std::vector<char> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                        nullptr, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}
