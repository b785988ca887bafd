#include "directory_helpers.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "text_convert.h"

std::wstring currentDirectory() {
    // A zero-sized first call returns the size needed, terminator included.
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetCurrentDirectoryW(size, buffer.data());
    // The second call returns the length without the terminator; a length not below size means the
    // directory grew between the calls, and empty is returned.
    return length > 0 && length < size ? std::wstring(buffer.data(), length) : std::wstring();
}

LongDirectoryPath longDirectoryPath(const std::string& utf8Path,
                                    const std::wstring& currentDirectory) {
    std::wstring text = L"\\\\?\\";
    // No colon means a relative path, so it goes under the current directory, e.g. "data/log" in
    // C:\Svc gives \\?\C:\Svc\data\log.
    if (utf8Path.find(':') == std::string::npos) {
        text += currentDirectory;
        if (text.back() != L'\\') // a root directory already ends with its separator
            text += L'\\';
    } else if (utf8Path.size() <= 3) {
        return {LongDirectoryPath::Kind::DriveRoot, std::wstring()};
    }
    const std::optional<std::wstring> wide = utf8ToWide(utf8Path);
    if (!wide)
        return {LongDirectoryPath::Kind::BadText, std::wstring()};
    text += *wide;
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return {LongDirectoryPath::Kind::Create, text};
}

bool makeDirectory(const std::string& utf8Path, SECURITY_ATTRIBUTES* security) {
    if (utf8Path.empty())
        return true;
    const std::optional<std::wstring> wide = utf8ToWide(utf8Path);
    if (!wide) {
        printf("MBTWC4 error=%i\n", static_cast<int>(GetLastError()));
        return false;
    }
    if (CreateDirectoryW(wide->c_str(), security))
        return true;
    const DWORD error = GetLastError();
    // Only other errors get the long-path retry.
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_BAD_PATHNAME ||
        error == ERROR_ACCESS_DENIED)
        return false;
    return makeDirectoryLong(utf8Path, security);
}

bool makeDirectoryLong(const std::string& utf8Path, SECURITY_ATTRIBUTES* security) {
    const LongDirectoryPath path = longDirectoryPath(utf8Path, currentDirectory());
    if (path.kind == LongDirectoryPath::Kind::DriveRoot)
        return true;
    if (path.kind == LongDirectoryPath::Kind::BadText) {
        printf("MBTWC3 error=%i\n", static_cast<int>(GetLastError()));
        return false;
    }
    if (CreateDirectoryW(path.text.c_str(), security))
        return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) {
        printf("crdL2(%s) failed with %i\n", wideToUtf8(path.text).c_str(),
               static_cast<int>(error));
        fflush(stdout);
    }
    return false;
}
