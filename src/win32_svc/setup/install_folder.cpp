/*
 * Prepares the install folder in a fixed order. The requested path and Program Files are made full
 * paths. When the folder is missing, it is made with the protected descriptor from
 * installFolderSddl. It is then opened and held, judged by its own attributes and owner, and given
 * the Administrators as owner and the protected DACL. Last, moveAsideUntrustedEntries renames each
 * entry it finds untrusted instead of deleting it. The folder is judged before its security is
 * changed, and the sweep runs only after that change.
 */
#include "install_folder.h"

#include <aclapi.h>

#include <cwchar>
#include <vector>

#include "data_folder.h"
#include "file_object.h"
#include "win32_handles.h"

const wchar_t* const installFolderSddl =
    L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// Trailing backslashes are trimmed except for a drive root. Then the first base.size() characters
// are compared without case, and a match counts only at a separator. For base "C:\Program Files"
// (16 characters), "C:\Program Files (x86)\App" matches the prefix but has a space at index 16, so
// it is not within. For base "C:\", every path on that drive is within.
bool isWithinFolder(const std::wstring& path, const std::wstring& folder) {
    std::wstring base = folder;
    while (base.size() > 3 && base.back() == L'\\')
        base.pop_back();
    if (base.empty() || path.size() < base.size())
        return false;
    if (CompareStringOrdinal(path.c_str(), static_cast<int>(base.size()), base.c_str(),
                             static_cast<int>(base.size()), TRUE) != CSTR_EQUAL)
        return false;
    return path.size() == base.size() || base.back() == L'\\' || path[base.size()] == L'\\';
}

FolderFault judgeExistingInstallFolder(DWORD attributes, PSECURITY_DESCRIPTOR descriptor,
                                       const TrustedAccounts& trusted, bool outsideProgramFiles) {
    // The link test comes before the folder test because a directory junction carries both
    // attributes; a link is refused even when it points to a folder.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FolderFault::ReparsePoint;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FolderFault::NotAFolder;
    // Inside Program Files the owner is not looked at, since the later SetSecurityInfo replaces
    // the owner and DACL either way.
    if (!outsideProgramFiles)
        return FolderFault::None;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !owner ||
        !trusted.contains(owner))
        return FolderFault::ForeignOwner;
    return FolderFault::None;
}

// Each name from asideName is tried in turn from n = 1. Only "already exists" moves on to the next
// n; any other error stops at once. If maxAsideNames is below 1 the loop never runs, and error
// stays ERROR_ALREADY_EXISTS.
std::wstring moveAside(const std::wstring& path, const std::wstring& stamp, DWORD& error) {
    error = ERROR_ALREADY_EXISTS;
    for (int n = 1; n <= maxAsideNames; ++n) {
        const std::wstring aside = asideName(path, stamp, n);
        // No replacing: a name someone made beforehand is simply not free.
        if (MoveFileExW(path.c_str(), aside.c_str(), 0)) {
            error = ERROR_SUCCESS;
            return aside;
        }
        error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            break;
    }
    return std::wstring();
}

namespace {

// The object itself, a link included, with no data access: such an open takes no part in sharing.
UniqueFileHandle openForExamination(const std::wstring& path) {
    return UniqueFileHandle(CreateFileW(
        path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// Asks for the needed size, then fills a buffer of that size; a result that does not fit gives an
// empty path, which the caller refuses. Trailing separators are trimmed except for a root:
// "C:\Tools\" becomes "C:\Tools", while "C:\" stays.
std::wstring fullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetFullPathNameW(path.c_str(), size, buffer.data(), nullptr);
    if (length == 0 || length >= size)
        return std::wstring();
    std::wstring text(buffer.data(), length);
    while (text.size() > 3 && text.back() == L'\\')
        text.pop_back();
    return text;
}

// Makes the missing folders above `folder` with the default security of their parents, then
// `folder` itself with `security`. ERROR_SUCCESS, ERROR_ALREADY_EXISTS or the failure's code.
DWORD makeFolderPath(const std::wstring& folder, SECURITY_ATTRIBUTES* security) {
    // The search starts at index 3 to pass over a drive root such as "C:\". For "C:\A\B\C" it
    // makes "C:\A" and "C:\A\B" when they are missing, then "C:\A\B\C" with `security`. Only the
    // last level gets that descriptor.
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos;
         at = folder.find(L'\\', at + 1)) {
        const std::wstring parent = folder.substr(0, at);
        if (!CreateDirectoryW(parent.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return GetLastError();
    }
    if (CreateDirectoryW(folder.c_str(), security))
        return ERROR_SUCCESS;
    return GetLastError();
}

} // namespace

// Works one level at a time. Each listed entry is opened as itself and judged by judgeEntry from
// its attributes, link count and descriptor, then kept or renamed aside. Trusted subfolders are
// remembered and walked only after the listing ends and its handle is closed. A missing folder
// counts as done. The first entry that cannot be examined or moved stops the whole sweep with
// false.
bool moveAsideUntrustedEntries(const std::wstring& folder, const TrustedAccounts& trusted,
                               const std::wstring& stamp, const SetupPrinter& print) {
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
    std::vector<std::wstring> subfolders;
    do {
        const std::wstring name = found.cFileName;
        // What was moved aside before stays where it is: nothing loads or runs it by that name.
        if (name == L"." || name == L".." || name.find(L".untrusted-") != std::wstring::npos)
            continue;
        const std::wstring path = folder + L"\\" + name;
        UniqueFileHandle entry = openForExamination(path);
        if (!entry) {
            print(withErrorCode(L"Cannot examine " + path, GetLastError()));
            return false;
        }
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(entry.get(), &information)) {
            print(withErrorCode(L"Cannot examine " + path, GetLastError()));
            return false;
        }
        // A link that the file system shows only in the listing counts as well.
        const DWORD attributes =
            information.dwFileAttributes | (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        DWORD error = ERROR_SUCCESS;
        UniqueLocalMemory security = readOwnerAndDacl(entry.get(), error);
        if (!security) {
            print(withErrorCode(L"Cannot read the owner and access of " + path, error));
            return false;
        }
        const FolderFault fault =
            judgeEntry(attributes, information.nNumberOfLinks, security.get(), trusted);
        entry.reset();
        if (fault == FolderFault::None) {
            // Only a trusted folder is entered; one moved aside is not opened, so nothing below a
            // refused folder is examined.
            if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                subfolders.push_back(path);
            continue;
        }
        const std::wstring aside = moveAside(path, stamp, error);
        if (aside.empty()) {
            print(withErrorCode(path + L" cannot be trusted (" + folderFaultText(fault) +
                                    L") and cannot be moved aside",
                                error));
            return false;
        }
        print(L"Moved " + path + L" aside to " + aside + L": " + folderFaultText(fault));
    } while (FindNextFileW(find.get(), &found));
    // FindNextFileW returns false both at the end and on an error; only ERROR_NO_MORE_FILES means
    // the listing was complete.
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES) {
        print(withErrorCode(L"Cannot list " + folder, error));
        return false;
    }
    find.reset();
    for (const std::wstring& subfolder : subfolders)
        if (!moveAsideUntrustedEntries(subfolder, trusted, stamp, print))
            return false;
    return true;
}

bool secureInstallFolder(const std::wstring& requested, const std::wstring& programFiles,
                         const TrustedAccounts& trusted, const SetupPrinter& print) {
    const std::wstring folder = fullPath(requested);
    const std::wstring programFilesFolder = fullPath(programFiles);
    // A size of 3 or less is a drive root such as "C:\", or an empty path from a failed fullPath.
    // Neither is ever taken as the install folder.
    if (folder.size() <= 3 || programFilesFolder.empty()) {
        print(L"The program folder " + requested + L" cannot be used: it is not a folder below a "
              L"drive's root. Nothing was changed.");
        return false;
    }
    // Decided on the full paths, so a relative request or one with ".." is judged where it
    // actually points.
    const bool outside = !isWithinFolder(folder, programFilesFolder);
    FolderSecurity security(installFolderSddl);
    if (!security.valid()) {
        print(withErrorCode(L"ConvertStringSecurityDescriptorToSecurityDescriptor failed",
                            security.error()));
        return false;
    }
    bool existed = true;
    // If the folder appears between this check and makeFolderPath, ERROR_ALREADY_EXISTS leaves
    // existed true, and the folder is judged as one that was found.
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = makeFolderPath(folder, security.attributes());
        if (error == ERROR_SUCCESS) {
            existed = false;
            print(L"Made the program folder " + folder);
        } else if (error != ERROR_ALREADY_EXISTS) {
            print(withErrorCode(L"Cannot make the program folder " + folder, error));
            return false;
        }
    }
    // Held open until the end: while it is, nobody can rename or replace the folder.
    UniqueFileHandle held = openFolderLevel(folder);
    if (!held) {
        print(withErrorCode(L"Cannot open the program folder " + folder, GetLastError()));
        return false;
    }
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(held.get(), FileAttributeTagInfo, &tag, sizeof tag)) {
        print(withErrorCode(L"Cannot read the attributes of " + folder, GetLastError()));
        return false;
    }
    DWORD attributes = tag.FileAttributes;
    // Some file systems (Wine's among them) show a link as a reparse point only by its path.
    const DWORD byPath = GetFileAttributesW(folder.c_str());
    if (byPath != INVALID_FILE_ATTRIBUTES)
        attributes |= byPath & FILE_ATTRIBUTE_REPARSE_POINT;
    {
        DWORD error = ERROR_SUCCESS;
        UniqueLocalMemory current = readOwnerAndDacl(held.get(), error);
        if (!current) {
            print(withErrorCode(L"Cannot read the owner and access of " + folder, error));
            return false;
        }
        // A folder made a moment ago is judged by its owner too: someone who may change its
        // parent could have put his own in its place.
        const FolderFault fault =
            judgeExistingInstallFolder(attributes, current.get(), trusted, outside || !existed);
        if (fault != FolderFault::None) {
            print(L"The program folder " + folder + L" cannot be used: " + folderFaultText(fault) +
                  L". Nothing was changed.");
            return false;
        }
    }
    // The owner and DACL are taken from the descriptor built from installFolderSddl.
    // PROTECTED_DACL_SECURITY_INFORMATION stops entries inherited from the parent from applying.
    PSID owner = nullptr;
    PACL dacl = nullptr;
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    GetSecurityDescriptorOwner(security.descriptor(), &owner, &defaulted);
    GetSecurityDescriptorDacl(security.descriptor(), &present, &dacl, &defaulted);
    const DWORD error = SetSecurityInfo(
        held.get(), SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
        owner, nullptr, dacl, nullptr);
    if (error != ERROR_SUCCESS) {
        print(withErrorCode(L"Cannot set the owner and access of " + folder, error));
        return false;
    }
    print(L"Secured " + folder + L": owned by the Administrators, only SYSTEM and the "
          L"Administrators may change it");
    // One stamp from utcStamp is used for every entry moved aside in this run, at every depth.
    return moveAsideUntrustedEntries(folder, trusted, utcStamp(), print);
}
