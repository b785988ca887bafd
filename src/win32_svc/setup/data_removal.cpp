#include "data_removal.h"

#include <aclapi.h>

#include <vector>

#include "data_folder.h"
#include "file_object.h"
#include "win32_handles.h"

FolderFault judgeDataLevel(DWORD attributes, PSECURITY_DESCRIPTOR descriptor,
                           const TrustedAccounts& trusted) {
    const FolderVerdict verdict = judgeFolder(attributes, descriptor, trusted);
    return verdict.action == FolderVerdict::Action::Accept ? FolderFault::None : verdict.fault;
}

namespace {

// A link is removed by its own name: RemoveDirectory removes a junction or a folder link itself,
// DeleteFile a file link itself, never what they point to.
bool removeLink(const std::wstring& path, DWORD attributes, const SetupPrinter& print) {
    const BOOL removed = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str())
                                                                  : DeleteFileW(path.c_str());
    if (!removed) {
        print(withErrorCode(L"Cannot remove the link " + path, GetLastError()));
        return false;
    }
    print(L"Removed the link " + path + L" (what it points to stays)");
    return true;
}


// Removes a subfolder: held open (so it cannot be swapped for a link) while its contents go, then
// removed by name. Should it turn out to be a link after all, only the link goes.
bool removeSubfolder(const std::wstring& path, const SetupPrinter& print) {
    UniqueFileHandle held = openFolderLevel(path);
    if (!held) {
        print(withErrorCode(L"Cannot open " + path, GetLastError()));
        return false;
    }
    DWORD attributes = 0;
    if (!objectAttributes(held.get(), path, attributes)) {
        print(withErrorCode(L"Cannot read the attributes of " + path, GetLastError()));
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        held.reset();
        return removeLink(path, attributes, print);
    }
    bool complete = removeFolderContents(path, print);
    held.reset();
    if (!RemoveDirectoryW(path.c_str())) {
        if (complete) // otherwise what is left has been named already
            print(withErrorCode(L"Cannot remove " + path, GetLastError()));
        complete = false;
    }
    return complete;
}

} // namespace

bool removeFolderContents(const std::wstring& folder, const SetupPrinter& print) {
    WIN32_FIND_DATAW found{};
    UniqueFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return true;
        print(withErrorCode(L"Cannot list " + folder, error));
        return false;
    }
    bool complete = true;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            complete = removeLink(path, found.dwFileAttributes, print) && complete;
        } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            complete = removeSubfolder(path, print) && complete;
        } else if (!DeleteFileW(path.c_str())) {
            // A file made a link in the meantime is removed as a link by DeleteFile all the same.
            print(withErrorCode(L"Cannot remove " + path, GetLastError()));
            complete = false;
        }
    } while (FindNextFileW(find.get(), &found));
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        print(withErrorCode(L"Cannot list " + folder, error));
        complete = false;
    }
    return complete;
}

bool removeDataFolder(const std::wstring& commonAppData, const TrustedAccounts& trusted,
                      const SetupPrinter& print) {
    std::wstring path = commonAppData;
    if (!path.empty() && path.back() == L'\\')
        path.pop_back();
    // Each level is held open while the ones below it are judged and removed: nobody can rename or
    // replace it in the meantime.
    std::vector<std::wstring> levels;
    std::vector<UniqueFileHandle> held;
    for (const wchar_t* name : {L"Corvane", L"Rendak", L"1.0", L"log"}) {
        path += L"\\";
        path += name;
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
            (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND))
            break;
        UniqueFileHandle level = openFolderLevel(path);
        DWORD attributes = 0;
        if (!level || !objectAttributes(level.get(), path, attributes)) {
            print(withErrorCode(L"Keeping the data: " + path + L" cannot be examined",
                                GetLastError()));
            return false;
        }
        PSECURITY_DESCRIPTOR raw = nullptr;
        const DWORD error = GetSecurityInfo(level.get(), SE_FILE_OBJECT,
                                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                            nullptr, nullptr, nullptr, nullptr, &raw);
        if (error != ERROR_SUCCESS) {
            print(withErrorCode(L"Keeping the data: the owner and access of " + path +
                                    L" cannot be read",
                                error));
            return false;
        }
        const UniqueLocalMemory descriptor(raw);
        const FolderFault fault = judgeDataLevel(attributes, raw, trusted);
        if (fault != FolderFault::None) {
            print(L"Keeping the data: " + path + L" cannot be trusted (" + folderFaultText(fault) +
                  L"), so what is in it may be someone else's");
            return false;
        }
        levels.push_back(path);
        held.push_back(std::move(level));
    }
    if (levels.size() < 3) {
        print(L"No data folder to remove");
        return true;
    }
    // The log folder goes as a subfolder of the data folder, held again while it is emptied.
    held.resize(3);
    bool complete = removeFolderContents(levels[2], print);
    held[2].reset();
    if (complete && !RemoveDirectoryW(levels[2].c_str())) {
        print(withErrorCode(L"Cannot remove " + levels[2], GetLastError()));
        complete = false;
    }
    if (!complete) {
        print(L"The data folder " + levels[2] + L" was not removed completely");
        return false;
    }
    print(L"Removed the data folder " + levels[2]);
    // Rendak and Corvane go only when nothing else is in them (such as a folder moved aside).
    for (size_t i = 2; i-- > 0;) {
        held[i].reset();
        if (!RemoveDirectoryW(levels[i].c_str())) {
            print(L"Keeping " + levels[i] + L": it holds more than the data folder");
            break;
        }
    }
    return true;
}
