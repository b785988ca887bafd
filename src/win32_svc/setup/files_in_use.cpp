/*
 * Walks a folder tree depth first and tries a write open, with every kind of sharing allowed, on
 * each file whose name ends in .exe or .dll. Files refused for a sharing, lock or access reason go
 * into paths. Any other error becomes failure and ends the whole walk. Links are neither opened
 * nor entered.
 */
#include "files_in_use.h"

#include <windows.h>

#include "setup_output.h"
#include "win32_handles.h"

// The name must be longer than the suffix, so ".dll" alone is no program file, while "Setup.EXE"
// matches because the comparison ignores case.
bool isProgramFile(const std::wstring& name) {
    for (const wchar_t* suffix : {L".exe", L".dll"}) {
        const size_t length = wcslen(suffix);
        if (name.size() > length &&
            CompareStringOrdinal(name.c_str() + name.size() - length, static_cast<int>(length),
                                 suffix, static_cast<int>(length), TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

namespace {

void collect(const std::wstring& folder, FilesInUse& result) {
    WIN32_FIND_DATAW found{};
    UniqueFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        const DWORD error = GetLastError();
        // A missing folder leaves the result as it is, with no failure.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            result.failure = withErrorCode(L"Cannot list " + folder, error);
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L".." || (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A failure deeper down stops this level too, so the first failure met is the one
            // returned.
            collect(path, result);
            if (!result.failure.empty())
                return;
            continue;
        }
        if (!isProgramFile(name))
            continue;
        // Nothing is written: the open only asks whether writing would be allowed.
        UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
        if (!file) {
            const DWORD error = GetLastError();
            if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                error == ERROR_ACCESS_DENIED)
                result.paths.push_back(path);
            else
                result.failure = withErrorCode(L"Cannot open " + path, error);
        }
    } while (result.failure.empty() && FindNextFileW(find.get(), &found));
}

} // namespace

FilesInUse programFilesInUse(const std::wstring& folder) {
    FilesInUse result;
    collect(folder, result);
    return result;
}
