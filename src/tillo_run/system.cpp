/*
 * Implements the system helpers twice, once for Windows and once for Linux, with the branch chosen
 * at compile time by _WIN32. The helpers read the arguments as UTF-8, find the running
 * executable's folder and switch console output to UTF-8. Every folder they return goes through
 * withSeparator, so a caller can append a file name directly. folderOf and readWholeFile are
 * shared by both platforms and open paths through u8path, so UTF-8 names reach the file system
 * intact.
 */
#include "system.h"

#include "wide_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Adds the preferred separator unless the text already ends in one; an empty path becomes just the
// separator, for example "" gives "/" on Linux.
std::string withSeparator(const fs::path& folder) {
    std::string text = folder.u8string();
    if (text.empty() || text.back() != static_cast<char>(fs::path::preferred_separator))
        text += static_cast<char>(fs::path::preferred_separator);
    return text;
}

} // namespace

#ifdef _WIN32

const char* const ourLibraryName = "tillo10.dll";

std::vector<std::string> utf8Arguments(int, char**) {
    // The narrow argv is in the ANSI code page and loses what it cannot show: take the wide one.
    int count = 0;
    // The whole command line is parsed again, and the narrow argc and argv are ignored; index 0 is
    // the program, so the loop starts at 1, and a null result yields no arguments.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(scenario::toUtf8(wide[i]));
    if (wide)
        LocalFree(wide);
    return arguments;
}

std::string programFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A truncated name comes back with the length equal to the buffer size, so the buffer
        // doubles until the name fits, for example 260, then 520, then 1040 characters.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return withSeparator(fs::path(path).parent_path());
}

void useUtf8Console() {
    SetConsoleOutputCP(CP_UTF8);
}

#else

const char* const ourLibraryName = "libtillo10.so";

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    // Skips argv[0] when there is one; with argc 0 the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::string programFolder() {
    std::error_code error;
    // /proc/self/exe links to the running executable; if it cannot be read, the current folder is
    // used instead, which need not be the program's folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return withSeparator(error ? fs::current_path() : self.parent_path());
}

void useUtf8Console() {}

#endif

std::string folderOf(const std::string& path) {
    std::error_code ignored;
    // On an error absolute gives an empty path, whose folder is empty too, so the result is then
    // just the separator.
    return withSeparator(fs::absolute(fs::u8path(path), ignored).parent_path());
}

bool readWholeFile(const std::string& path, std::string& content) {
    std::error_code error;
    // A folder is rejected before any open is tried; an error from is_directory counts as not a
    // folder and is left to the open below.
    if (fs::is_directory(fs::u8path(path), error))
        return false;
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in)
        return false;
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Only badbit counts as a failure; an empty file gives true and empty content.
    return !in.bad();
}
