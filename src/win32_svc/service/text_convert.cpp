/*
 * Converts between UTF-8 and UTF-16 using the usual two Windows calls: one to get the needed
 * length, then one to convert into a buffer of that length. utf8ToWide rejects invalid bytes with
 * nullopt, while wideToUtf8 returns an empty string on failure. ownProgramPath keeps growing its
 * buffer until the running program's full path fits.
 */
#include "text_convert.h"

#include <algorithm>
#include <vector>

std::optional<std::wstring> utf8ToWide(const std::string& text) {
    // Empty input is answered directly, because the conversion call reports a length of 0 as a
    // failure.
    if (text.empty())
        return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    // 0 means the input is invalid or the call failed; the reason stays in GetLastError.
    if (size <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<size_t>(size), L'\0');
    // The second call must fill exactly the length the first call reported.
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                            static_cast<int>(text.size()), wide.data(), size) != size)
        return std::nullopt;
    return wide;
}

std::string wideToUtf8(const std::wstring& text) {
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    // A failure here looks the same to the caller as empty input.
    if (size <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
    return narrow;
}

std::optional<std::wstring> ownProgramPath() {
    // GetModuleFileName cuts a path that does not fit and says so only through the error code, so
    // grow the buffer up to the longest path Windows knows instead of working with a cut path.
    const DWORD longestPath = 32768;
    // Capacities go 260, 520, 1040, 2080, 4160, 8320, 16640, then 32768 (min caps 33280), and stay
    // there.
    for (DWORD capacity = MAX_PATH;; capacity = std::min(capacity * 2, longestPath)) {
        std::vector<wchar_t> buffer(capacity);
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), capacity);
        if (length == 0)
            return std::nullopt;
        // A path is accepted only when it is shorter than the buffer and no cut was reported; a
        // length equal to the capacity means the path was cut.
        if (length < capacity && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return std::wstring(buffer.data(), length);
        if (capacity == longestPath) {
            // Sets an error code so the caller's GetLastError explains why nullopt was returned at
            // the cap.
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return std::nullopt;
        }
    }
}
