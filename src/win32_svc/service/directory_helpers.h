// Making one directory, with the long-path retry, and reading the current directory: what both the
// data folder and the log need of the file system by name.
#pragma once

#include <windows.h>

#include <string>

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

// The process's current directory; empty when it cannot be read.
std::wstring currentDirectory();
