/*
 * Secures the service's chain of data folders under the common application data folder.
 * prepareDataFolder walks the levels top down and hands each to secureFolder. secureFolder makes
 * or opens the level, and examine judges it through its held handle. A level that existed may also
 * have its entries looked at with findUntrustedEntry, and a level judged MoveAside is renamed and
 * made anew through replaceFolder and the ReplacementSteps. The handles of the levels that pass go
 * back to the caller in order. The backup and restore privileges stay enabled for the whole walk.
 * currentDirectoryIs compares the process's current directory with a held folder by file ID.
 */
#include "data_folder.h"

#include <aclapi.h>
#include <sddl.h>

#include <cwchar>

#include "directory_helpers.h"
#include "file_object.h"
#include "text_convert.h"

// SYSTEM (SY) and Administrators (BA) full control, everyone (WD) read, list and traverse
// (FILE_GENERIC_READ | FILE_GENERIC_EXECUTE), all inherited by files and folders; protected (P).
const wchar_t* const restrictedFolderSddl =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)";

// When the SDDL cannot be converted, the error is kept and descriptor_ stays empty, so valid() is
// false and attributes() gives nullptr.
FolderSecurity::FolderSecurity(const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
        error_ = GetLastError();
        return;
    }
    // attributes_ points into the descriptor that descriptor_ owns, so it is good only while this
    // object lives. The handle it describes is not inherited.
    descriptor_.reset(descriptor);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = descriptor;
    attributes_.bInheritHandle = FALSE;
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory.
// FILE_FLAG_OPEN_REPARSE_POINT opens a link itself rather than its target. On failure the holder
// is empty and callers read GetLastError.
UniqueFileHandle openFolderLevel(const std::wstring& path) {
    // List access takes part in sharing (READ_CONTROL alone would not): with delete not shared,
    // a rename of the level fails for as long as this handle is open.
    return UniqueFileHandle(CreateFileW(path.c_str(),
                                        FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES |
                                            READ_CONTROL | WRITE_DAC | WRITE_OWNER | SYNCHRONIZE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
}

// The create step captures `fresh` by reference, so the returned steps must not outlive it. In
// prepareDataFolder both are locals of the same call.
ReplacementSteps fileSystemSteps(FolderSecurity& fresh) {
    return {[](const std::wstring& from, const std::wstring& to) -> DWORD {
                // No replacing: a name someone made beforehand is simply not free.
                return MoveFileExW(from.c_str(), to.c_str(), 0) ? ERROR_SUCCESS : GetLastError();
            },
            [&fresh](const std::wstring& path) -> DWORD {
                return CreateDirectoryW(path.c_str(), fresh.attributes()) ? ERROR_SUCCESS
                                                                          : GetLastError();
            }};
}

// For example, path "C:\ProgramData\Corvane", stamp "X" and n 2 give
// "C:\ProgramData\Corvane.untrusted-X-2".
std::wstring asideName(const std::wstring& path, const std::wstring& stamp, int n) {
    return path + L".untrusted-" + stamp + L"-" + std::to_wstring(n);
}

namespace {

std::wstring withError(const std::wstring& text, DWORD error) {
    return text + L" (error " + std::to_wstring(error) + L")";
}

// Either code means something already stands at the target name.
bool nameTaken(DWORD error) {
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
}

} // namespace

Replacement replaceFolder(const std::wstring& path, const std::wstring& stamp,
                          const ReplacementSteps& steps) {
    Replacement result;
    // The error starts as "name taken" so that the first rename is always tried. The loop goes on
    // only while a rename fails because its target exists; success or any other error ends it. For
    // example, with aside names 1 and 2 taken, the third try succeeds and aside ends in "-3". With
    // all 20 taken, error is still a name-taken code.
    DWORD error = ERROR_ALREADY_EXISTS;
    for (int n = 1; n <= maxAsideNames && nameTaken(error); ++n) {
        error = steps.rename(path, asideName(path, stamp, n));
        if (error == ERROR_SUCCESS)
            result.aside = asideName(path, stamp, n);
    }
    // An empty aside means no rename succeeded. The text tells a search that ran out of names from
    // a rename that failed for another reason.
    if (result.aside.empty()) {
        result.failure = nameTaken(error) ? L", and no free name was found to move it aside to"
                                          : withError(L", and it cannot be moved aside", error);
        result.error = error;
        return result;
    }
    // A name-taken error here means someone made a folder at `path` between the rename and the
    // create. The old folder stays at its aside name either way.
    error = steps.create(path);
    if (nameTaken(error)) {
        result.failure = L", and once it was moved aside to " + result.aside +
                         L" another folder took its name before the service could make its own";
        result.error = error;
    } else if (error != ERROR_SUCCESS) {
        result.failure = withError(L", and once it was moved aside to " + result.aside +
                                       L" no new one could be made",
                                   error);
        result.error = error;
    }
    return result;
}

namespace {



// A refusal carries an empty handle, so no level stays held for it.
FolderCheck refused(std::wstring reason, DWORD error) {
    return {FolderCheck::Outcome::Refused, UniqueFileHandle(), std::move(reason), std::wstring(),
            error};
}

// NotAFolder maps to ERROR_DIRECTORY; every other fault maps to ERROR_ACCESS_DENIED.
DWORD refusalCode(FolderFault fault) {
    return fault == FolderFault::NotAFolder ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED;
}

// One level opened and judged through its handle. A level the service has just made gets the
// restricted DACL once more through that handle, so that what is judged is what was meant.
struct Examined {
    UniqueFileHandle folder;
    // This starts as Refuse and is set only by judgeFolder once every earlier step has succeeded.
    FolderVerdict verdict{FolderVerdict::Action::Refuse, FolderFault::None};
    std::wstring failure; // set when it could not be examined
    DWORD error = 0;
};

// Opens the level, reads its attributes, sets `fresh`'s DACL again when it is given, reads the
// owner and DACL back, and judges them. The first step to fail fills failure and error and returns
// early.
Examined examine(const std::wstring& path, const FolderSecurity* fresh,
                 const TrustedAccounts& trusted) {
    Examined result;
    result.folder = openFolderLevel(path);
    if (!result.folder) {
        result.error = GetLastError();
        result.failure =
            withError(L"it is missing and cannot be made, or cannot be opened", result.error);
        return result;
    }
    DWORD attributes = 0;
    if (!objectAttributes(result.folder.get(), path, attributes)) {
        result.error = GetLastError();
        result.failure = withError(L"its attributes cannot be read", result.error);
        return result;
    }
    // A reparse point counts as no real folder even when it is marked as a directory. Only a real
    // folder gets the new DACL; anything else is judged with the security it already has.
    const bool realFolder =
        (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // PROTECTED_DACL_SECURITY_INFORMATION keeps inheritable entries of the parent from being
    // merged in.
    if (fresh && realFolder &&
        !SetKernelObjectSecurity(result.folder.get(),
                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 fresh->descriptor())) {
        result.error = GetLastError();
        result.failure = withError(L"its access cannot be set", result.error);
        return result;
    }
    UniqueLocalMemory security = readOwnerAndDacl(result.folder.get(), result.error);
    if (!security) {
        result.failure = withError(L"its owner and access cannot be read", result.error);
        return result;
    }
    // The judgement uses the security read back after any change, not the descriptor that was
    // meant to be set.
    result.verdict = judgeFolder(attributes, security.get(), trusted);
    return result;
}

// Enables the privileges with which SYSTEM may open and examine a folder whatever its DACL says,
// for as long as it lives; the earlier state comes back afterwards.
class BackupAndRestorePrivileges {
public:
    // If the token cannot be opened, adjusted_ stays FALSE and the destructor changes nothing.
    // Privileges whose LUID cannot be looked up are left out, so count may be 0, 1 or 2.
    BackupAndRestorePrivileges() {
        HANDLE raw = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw))
            return;
        token_.reset(raw);
        Privileges wanted{};
        for (const wchar_t* name : {SE_BACKUP_NAME, SE_RESTORE_NAME}) {
            LUID luid{};
            if (LookupPrivilegeValueW(nullptr, name, &luid))
                wanted.privileges[wanted.count++] = {luid, SE_PRIVILEGE_ENABLED};
        }
        // previous_ receives the earlier state of the privileges that were changed; the destructor
        // applies it again. AdjustTokenPrivileges reports success even with
        // ERROR_NOT_ALL_ASSIGNED, so adjusted_ is then TRUE as well.
        DWORD size = sizeof previous_;
        // Privileges the account lacks are simply not enabled (ERROR_NOT_ALL_ASSIGNED).
        adjusted_ = AdjustTokenPrivileges(
            token_.get(), FALSE, reinterpret_cast<TOKEN_PRIVILEGES*>(&wanted), sizeof previous_,
            reinterpret_cast<TOKEN_PRIVILEGES*>(&previous_), &size);
    }
    ~BackupAndRestorePrivileges() {
        if (adjusted_)
            AdjustTokenPrivileges(token_.get(), FALSE,
                                  reinterpret_cast<TOKEN_PRIVILEGES*>(&previous_), 0, nullptr,
                                  nullptr);
    }
    BackupAndRestorePrivileges(const BackupAndRestorePrivileges&) = delete;
    BackupAndRestorePrivileges& operator=(const BackupAndRestorePrivileges&) = delete;

private:
    // Laid out like TOKEN_PRIVILEGES, with room for two entries instead of the one that type
    // declares.
    struct Privileges {
        DWORD count;
        LUID_AND_ATTRIBUTES privileges[2];
    };
    UniqueKernelHandle token_;
    Privileges previous_{};
    BOOL adjusted_ = FALSE;
};


} // namespace

UntrustedEntry findUntrustedEntry(const std::wstring& folder, const TrustedAccounts& trusted,
                                  const wchar_t* innerLevel) {
    // For example, innerLevel "log" passes over "log" itself and every name that begins with
    // "log.untrusted-".
    const std::wstring innerAside = innerLevel ? std::wstring(innerLevel) + L".untrusted-" : L"";
    WIN32_FIND_DATAW found{};
    UniqueFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0));
    // A listing that finds nothing (ERROR_FILE_NOT_FOUND) counts as a folder with no untrusted
    // entry.
    if (!find) {
        const DWORD error = GetLastError();
        return {std::wstring(), FolderFault::None,
                error == ERROR_FILE_NOT_FOUND ? DWORD(ERROR_SUCCESS) : error};
    }
    do {
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0)
            continue;
        if (innerLevel && (wcscmp(found.cFileName, innerLevel) == 0 ||
                           std::wstring(found.cFileName).rfind(innerAside, 0) == 0))
            continue;
        const std::wstring path = folder + L"\\" + found.cFileName;
        // No data access: an open that asks none takes no part in sharing, so nobody can keep the
        // service from looking at an entry.
        UniqueFileHandle entry(CreateFileW(
            path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!entry)
            return {found.cFileName, FolderFault::None, GetLastError()};
        // The entry's own attributes (opened without following a link) and its links from one
        // query; a link that the file system shows only in the listing counts as well.
        BY_HANDLE_FILE_INFORMATION information{};
        if (!GetFileInformationByHandle(entry.get(), &information))
            return {found.cFileName, FolderFault::None, GetLastError()};
        // The link flag from the listing is added to the handle's attributes, so a link shown only
        // there still counts.
        const DWORD attributes =
            information.dwFileAttributes | (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
        DWORD error = ERROR_SUCCESS;
        UniqueLocalMemory security = readOwnerAndDacl(entry.get(), error);
        if (!security)
            return {found.cFileName, FolderFault::None, error};
        const FolderFault fault =
            judgeEntry(attributes, information.nNumberOfLinks, security.get(), trusted);
        // The search stops at the first entry with a fault; later entries are not examined.
        if (fault != FolderFault::None)
            return {found.cFileName, fault, ERROR_SUCCESS};
    } while (FindNextFileW(find.get(), &found));
    // The loop ends when FindNextFileW fails. ERROR_NO_MORE_FILES is the normal end; any other
    // code is reported as a listing error with no name.
    const DWORD error = GetLastError();
    return {std::wstring(), FolderFault::None,
            error == ERROR_NO_MORE_FILES ? DWORD(ERROR_SUCCESS) : error};
}

FolderCheck secureFolder(const std::wstring& path, FolderSecurity& fresh,
                         const TrustedAccounts& trusted, const EntryCheck& entries,
                         const std::wstring& asideStamp, const ReplacementSteps& steps) {
    // made tells whether this call created the level. Only then is `fresh` applied again in
    // examine, and only then are the entries not looked at.
    const bool made = makeDirectory(wideToUtf8(path), fresh.attributes());
    Examined level = examine(path, made ? &fresh : nullptr, trusted);
    if (!level.failure.empty())
        return refused(level.failure, level.error);
    const FolderFault fault = level.verdict.fault;
    switch (level.verdict.action) {
    case FolderVerdict::Action::Refuse:
        return refused(folderFaultText(fault), refusalCode(fault));
    case FolderVerdict::Action::Accept:
        if (made)
            return {FolderCheck::Outcome::Made, std::move(level.folder), std::wstring(),
                    std::wstring(), ERROR_SUCCESS};
        if (entries.wanted) {
            const UntrustedEntry entry = findUntrustedEntry(path, trusted, entries.innerLevel);
            if (entry.error != ERROR_SUCCESS)
                return refused(withError(entry.name.empty()
                                             ? L"its entries cannot be listed"
                                             : L"\"" + entry.name + L"\" in it cannot be examined",
                                         entry.error),
                               entry.error);
            if (!entry.name.empty())
                return refused(L"\"" + entry.name + L"\" in it cannot be trusted: " +
                                   folderFaultText(entry.fault),
                               ERROR_ACCESS_DENIED);
        }
        return {FolderCheck::Outcome::Accepted, std::move(level.folder), std::wstring(),
                std::wstring(), ERROR_SUCCESS};
    case FolderVerdict::Action::MoveAside:
        break;
    }
    if (made) // cannot be: the service made it a moment ago, in a parent it trusts
        return refused(folderFaultText(fault) + L", although the service has just made it",
                       ERROR_ACCESS_DENIED);
    // Whoever made the folder may hold handles to it that keep their rights whatever is changed
    // now: it is moved out of the way and a new one takes its place. The own handle goes first,
    // since it shares no delete access.
    level.folder.reset();
    const Replacement replacement = replaceFolder(path, asideStamp, steps);
    if (!replacement.done())
        return refused(folderFaultText(fault) + replacement.failure, replacement.error);
    // The new folder gets `fresh` once more through its handle. Anything but Accept refuses, and
    // the old folder keeps its aside name.
    Examined madeAnew = examine(path, &fresh, trusted);
    if (!madeAnew.failure.empty())
        return refused(folderFaultText(fault) + L", and the folder made in its place: " +
                           madeAnew.failure,
                       madeAnew.error);
    if (madeAnew.verdict.action != FolderVerdict::Action::Accept)
        return refused(folderFaultText(fault) + L", and the folder made in its place: " +
                           folderFaultText(madeAnew.verdict.fault),
                       refusalCode(madeAnew.verdict.fault));
    // Replaced carries the old folder's fault text and its aside name, which prepareDataFolder
    // writes into its note.
    return {FolderCheck::Outcome::Replaced, std::move(madeAnew.folder), folderFaultText(fault),
            replacement.aside, ERROR_SUCCESS};
}

DataFolderSetup prepareDataFolder(const std::wstring& commonAppData, const TrustedAccounts& trusted,
                                  const wchar_t* freshSddl, const ReplacementSteps* steps) {
    DataFolderSetup setup;
    FolderSecurity fresh(freshSddl);
    if (!fresh.valid()) {
        setup.refusal = L"ConvertStringSecurityDescriptorToSecurityDescriptor failed with " +
                        std::to_wstring(fresh.error());
        setup.error = fresh.error();
        return setup;
    }
    // ownSteps captures `fresh`, which lives until this function returns. It is used only when the
    // caller passes no steps.
    const ReplacementSteps ownSteps = fileSystemSteps(fresh);
    const std::wstring stamp = utcStamp();
    // The privileges are held for every level and dropped on return. The level handles in
    // setup.levels stay open after that.
    const BackupAndRestorePrivileges privileges;
    // The entries of the folders where the bridge script runs and the log is written are looked
    // at, except the log folder in the data folder, which is judged as a level of its own.
    struct Level {
        const wchar_t* name;
        EntryCheck entries;
    } levels[] = {{L"Corvane", {false, nullptr}},
                  {L"Rendak", {false, nullptr}},
                  {L"1.0", {true, L"log"}},
                  {L"log", {true, nullptr}}};
    std::wstring folder = commonAppData;
    for (const Level& level : levels) {
        // A separator is added only when one is missing. With "C:\ProgramData" the levels are
        // "C:\ProgramData\Corvane", then "...\Corvane\Rendak", "...\Rendak\1.0" and "...\1.0\log";
        // with a drive root "C:\" the first is "C:\Corvane".
        if (!folder.empty() && folder.back() != L'\\')
            folder += L'\\';
        folder += level.name;
        FolderCheck check =
            secureFolder(folder, fresh, trusted, level.entries, stamp, steps ? *steps : ownSteps);
        if (check.outcome == FolderCheck::Outcome::Refused) {
            setup.refusal = L"Folder " + folder + L" refused: " + check.reason +
                            L". The service does not start.";
            setup.error = check.error;
            // On refusal the handles already held are released, so a refused setup holds nothing
            // open.
            setup.levels.clear();
            return setup;
        }
        if (check.outcome == FolderCheck::Outcome::Replaced)
            setup.notes.push_back(L"Folder " + folder + L" moved aside to " + check.aside + L" (" +
                                  check.reason +
                                  L") and made anew: only SYSTEM and the Administrators may "
                                  L"change it");
        setup.levels.push_back(std::move(check.folder));
        // path is set at "1.0", the third level, which is levels[2] and so what dataFolder()
        // returns.
        if (wcscmp(level.name, L"1.0") == 0)
            setup.path = folder;
    }
    return setup;
}

bool sameFileObject(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// Opens "." itself (not a link's target) and compares volume serial number and file index with the
// held folder. Any failure gives same false together with the error code.
CurrentDirectoryCheck currentDirectoryIs(HANDLE folder) {
    BY_HANDLE_FILE_INFORMATION held{};
    if (!GetFileInformationByHandle(folder, &held))
        return {false, GetLastError()};
    UniqueFileHandle current(CreateFileW(
        L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!current)
        return {false, GetLastError()};
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(current.get(), &information))
        return {false, GetLastError()};
    return {sameFileObject(held, information), ERROR_SUCCESS};
}
