#include "data_folder.h"

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <cwchar>

#include "directory_helpers.h"
#include "text_convert.h"

// SYSTEM (SY) and Administrators (BA) full control, everyone (WD) read, list and traverse
// (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE), all inherited by files and folders; protected (P).
const wchar_t* const restrictedFolderSddl =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)";
const wchar_t* const repairedFolderSddl =
    L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)";

FolderSecurity::FolderSecurity(const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        error_ = GetLastError();
        return;
    }
    descriptor_.reset(descriptor);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor;
    attributes_.bInheritHandle = FALSE;
}

namespace {

// Opens the object at `path` itself, a junction or link included, without sharing delete access:
// while the handle is open nobody can move, rename or replace the object.
UniqueFileHandle openObject(const std::wstring& path, DWORD access) {
    return UniqueFileHandle(CreateFileW(
        path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

// The object's own attributes. The path is asked as well: some file systems (Wine's among them)
// show a link as a reparse point only there.
bool objectAttributes(HANDLE object, const std::wstring& path, DWORD& attributes) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(object, FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    attributes = tag.FileAttributes;
    const DWORD byPath = GetFileAttributesW(path.c_str());
    if (byPath != INVALID_FILE_ATTRIBUTES)
        attributes |= byPath & FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
}

// Owner and DACL of an open object; error set when they cannot be read.
UniqueLocalMemory readSecurity(HANDLE object, DWORD& error) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetSecurityInfo(object, SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor);
    return UniqueLocalMemory(error == ERROR_SUCCESS ? descriptor : nullptr);
}

// Sets owner and DACL of this one object. Unlike SetSecurityInfo it does not walk into the
// entries below, which may be links to anywhere.
DWORD applySecurity(const std::wstring& path, const FolderSecurity& security) {
    UniqueFileHandle object = openObject(path, READ_CONTROL | WRITE_DAC | WRITE_OWNER);
    if (!object)
        return GetLastError();
    if (!SetKernelObjectSecurity(object.get(),
                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                     PROTECTED_DACL_SECURITY_INFORMATION,
                                 security.descriptor()))
        return GetLastError();
    return ERROR_SUCCESS;
}

std::wstring withError(const std::wstring& text, DWORD error) {
    return text + L" (error " + std::to_wstring(error) + L")";
}

FolderCheck refused(std::wstring reason, DWORD error) {
    return {FolderCheck::Outcome::Refused, std::move(reason), error};
}

DWORD refusalCode(FolderFault fault) {
    return fault == FolderFault::NotAFolder ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED;
}

// Enables the privileges with which SYSTEM may read, take over and put right a folder whatever
// its DACL says, for as long as it lives; the earlier state comes back afterwards.
class FolderRepairPrivileges {
public:
    FolderRepairPrivileges() {
        HANDLE raw = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw))
            return;
        token_.reset(raw);
        struct {
            DWORD count;
            LUID_AND_ATTRIBUTES privileges[3];
        } wanted{};
        const wchar_t* names[] = {SE_BACKUP_NAME, SE_RESTORE_NAME, SE_TAKE_OWNERSHIP_NAME};
        for (const wchar_t* name : names) {
            LUID luid{};
            if (LookupPrivilegeValueW(nullptr, name, &luid))
                wanted.privileges[wanted.count++] = {luid, SE_PRIVILEGE_ENABLED};
        }
        DWORD size = sizeof previous_;
        // Privileges the account lacks are simply not enabled (ERROR_NOT_ALL_ASSIGNED).
        adjusted_ = AdjustTokenPrivileges(
            token_.get(), FALSE, reinterpret_cast<TOKEN_PRIVILEGES*>(&wanted), sizeof previous_,
            reinterpret_cast<TOKEN_PRIVILEGES*>(&previous_), &size);
    }
    ~FolderRepairPrivileges() {
        if (adjusted_)
            AdjustTokenPrivileges(token_.get(), FALSE,
                                  reinterpret_cast<TOKEN_PRIVILEGES*>(&previous_), 0, nullptr,
                                  nullptr);
    }
    FolderRepairPrivileges(const FolderRepairPrivileges&) = delete;
    FolderRepairPrivileges& operator=(const FolderRepairPrivileges&) = delete;

private:
    UniqueKernelHandle token_;
    struct {
        DWORD count;
        LUID_AND_ATTRIBUTES privileges[3];
    } previous_{};
    BOOL adjusted_ = FALSE;
};

} // namespace

ForeignEntry findForeignEntry(const std::wstring& folder, const TrustedAccounts& trusted) {
    WIN32_FIND_DATAW found{};
    UniqueFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0));
    if (!find) {
        const DWORD error = GetLastError();
        return {std::wstring(), error == ERROR_FILE_NOT_FOUND ? DWORD(ERROR_SUCCESS) : error};
    }
    do {
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
            continue;
        UniqueFileHandle entry(CreateFileW(
            (folder + L"\\" + found.cFileName).c_str(), READ_CONTROL,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!entry)
            return {found.cFileName, GetLastError()};
        PSID owner = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        const DWORD error = GetSecurityInfo(entry.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                            &owner, nullptr, nullptr, nullptr, &descriptor);
        UniqueLocalMemory holder(descriptor);
        if (error != ERROR_SUCCESS)
            return {found.cFileName, error};
        if (!owner || !trusted.contains(owner))
            return {found.cFileName, ERROR_SUCCESS};
    } while (FindNextFileW(find.get(), &found));
    const DWORD error = GetLastError();
    return {std::wstring(), error == ERROR_NO_MORE_FILES ? DWORD(ERROR_SUCCESS) : error};
}

FolderCheck secureFolder(const std::wstring& path, FolderSecurity& fresh,
                         const FolderSecurity& repaired, const TrustedAccounts& trusted,
                         const TrustedAccounts* entryOwners) {
    makeDirectory(wideToUtf8(path), fresh.attributes());

    // Held to the end: the folder examined is the folder used.
    UniqueFileHandle folder = openObject(path, READ_CONTROL);
    if (!folder) {
        const DWORD error = GetLastError();
        return refused(withError(L"it is missing and cannot be made, or cannot be opened", error),
                       error);
    }
    DWORD attributes = 0;
    if (!objectAttributes(folder.get(), path, attributes)) {
        const DWORD error = GetLastError();
        return refused(withError(L"its attributes cannot be read", error), error);
    }
    DWORD error = ERROR_SUCCESS;
    UniqueLocalMemory security = readSecurity(folder.get(), error);
    if (!security)
        return refused(withError(L"its owner and access cannot be read", error), error);

    const FolderVerdict verdict = judgeFolder(attributes, security.get(), trusted);
    const std::wstring fault = folderFaultText(verdict.fault);
    if (verdict.action == FolderVerdict::Action::Accept)
        return {FolderCheck::Outcome::Accepted, std::wstring(), ERROR_SUCCESS};
    if (verdict.action == FolderVerdict::Action::Refuse)
        return refused(fault, refusalCode(verdict.fault));

    const DWORD repairError = applySecurity(path, repaired);
    security = readSecurity(folder.get(), error);
    if (!security)
        return refused(fault + withError(L", and its owner and access cannot be read again", error),
                       error);
    const FolderVerdict after = judgeFolder(attributes, security.get(), trusted);
    if (after.action != FolderVerdict::Action::Accept) {
        if (repairError != ERROR_SUCCESS)
            return refused(fault +
                               withError(L", and its owner and access cannot be set", repairError),
                           repairError);
        return refused(fault + L", and it is still so after its owner and access were set",
                       ERROR_ACCESS_DENIED);
    }
    if (entryOwners) {
        const ForeignEntry entry = findForeignEntry(path, *entryOwners);
        if (entry.error != ERROR_SUCCESS)
            return refused(fault + withError(entry.name.empty()
                                                 ? L", and its entries cannot be listed"
                                                 : L", and the owner of \"" + entry.name +
                                                       L"\" in it cannot be read",
                                             entry.error),
                           entry.error);
        if (!entry.name.empty())
            return refused(fault + L", and it holds \"" + entry.name +
                               L"\", which another account owns",
                           ERROR_ACCESS_DENIED);
    }
    return {FolderCheck::Outcome::Repaired, fault, ERROR_SUCCESS};
}

DataFolderSetup prepareDataFolder(const std::wstring& commonAppData, const TrustedAccounts& trusted,
                                  const wchar_t* freshSddl, const wchar_t* repairedSddl) {
    DataFolderSetup setup;
    FolderSecurity fresh(freshSddl);
    FolderSecurity repaired(repairedSddl);
    for (const FolderSecurity* security : {&fresh, &repaired}) {
        if (!security->valid()) {
            setup.refusal = L"ConvertStringSecurityDescriptorToSecurityDescriptor failed with " +
                            std::to_wstring(security->error());
            setup.error = security->error();
            return setup;
        }
    }
    const FolderRepairPrivileges privileges;
    struct Level {
        const wchar_t* name;
        bool contentsMatter;
    } levels[] = {{L"Corvane", false}, {L"Rendak", false}, {L"1.0", true}, {L"log", true}};
    std::wstring folder = commonAppData;
    for (const Level& level : levels) {
        if (!folder.empty() && folder.back() != L'\\')
            folder += L'\\';
        folder += level.name;
        const FolderCheck check = secureFolder(folder, fresh, repaired, trusted,
                                               level.contentsMatter ? &trusted : nullptr);
        if (check.outcome == FolderCheck::Outcome::Refused) {
            setup.refusal = L"Folder " + folder + L" refused: " + check.reason +
                            L". The service does not start.";
            setup.error = check.error;
            return setup;
        }
        if (check.outcome == FolderCheck::Outcome::Repaired)
            setup.notes.push_back(L"Folder " + folder + L" put right (" + check.reason +
                                  L"): owner Administrators, only SYSTEM and the Administrators "
                                  L"may change it");
        if (wcscmp(level.name, L"1.0") == 0)
            setup.path = folder;
    }
    return setup;
}

std::optional<std::wstring> commonApplicationDataFolder() {
    wchar_t folder[MAX_PATH];
    if (FAILED(
            SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::nullopt;
    return std::wstring(folder);
}
