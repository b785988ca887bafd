#include "program_folder.h"

#include <aclapi.h>

#include "bridge.h"

FolderFault judgeProgramObject(ProgramObject kind, DWORD attributes, DWORD links,
                               PSECURITY_DESCRIPTOR descriptor, const TrustedAccounts& trusted) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FolderFault::ReparsePoint;
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (kind == ProgramObject::Folder && !isFolder)
        return FolderFault::NotAFolder;
    if (kind == ProgramObject::Script && isFolder)
        return FolderFault::NotAFile;
    return judgeEntry(attributes, links, descriptor, trusted);
}

namespace {

// Opens the object at `path` itself, a link included. The access includes reading its data (or
// listing it), without which the handle takes no part in sharing; delete is never shared, so the
// object cannot be renamed or removed while the handle is open.
UniqueFileHandle openObject(const std::wstring& path, DWORD access, DWORD share) {
    return UniqueFileHandle(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
}

std::wstring withError(const wchar_t* text, DWORD error) {
    return std::wstring(text) + L" (error " + std::to_wstring(error) + L")";
}

struct Judgement {
    std::wstring reason; // empty: sound
    DWORD error = 0;
};

Judgement judgeOpenObject(HANDLE object, const std::wstring& path, ProgramObject kind,
                          const TrustedAccounts& trusted) {
    // The attributes of the object itself (opened without following a link), its links too.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(object, &information)) {
        const DWORD error = GetLastError();
        return {withError(L"its attributes cannot be read", error), error};
    }
    DWORD attributes = information.dwFileAttributes;
    // Some file systems (Wine's among them) show a link as a reparse point only by its path.
    const DWORD byPath = GetFileAttributesW(path.c_str());
    if (byPath != INVALID_FILE_ATTRIBUTES)
        attributes |= byPath & FILE_ATTRIBUTE_REPARSE_POINT;
    PSECURITY_DESCRIPTOR raw = nullptr;
    const DWORD error = GetSecurityInfo(object, SE_FILE_OBJECT,
                                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, nullptr, nullptr, &raw);
    if (error != ERROR_SUCCESS)
        return {withError(L"its owner and access cannot be read", error), error};
    const UniqueLocalMemory descriptor(raw);
    const FolderFault fault =
        judgeProgramObject(kind, attributes, information.nNumberOfLinks, raw, trusted);
    if (fault == FolderFault::None)
        return {};
    return {folderFaultText(fault),
            fault == FolderFault::NotAFolder ? DWORD(ERROR_DIRECTORY) : DWORD(ERROR_ACCESS_DENIED)};
}

void refuse(CheckedBridge& bridge, const wchar_t* what, const std::wstring& path,
            const Judgement& judgement) {
    bridge.refusal = std::wstring(what) + L" " + path + L" refused: " + judgement.reason +
                     L". The service does not start.";
    bridge.error = judgement.error;
    bridge.folder.reset();
    bridge.script.reset();
}

} // namespace

CheckedBridge checkBridge(const std::wstring& directory, const TrustedAccounts& trusted) {
    CheckedBridge bridge;
    bridge.directory = directory;
    bridge.scriptPath = directory + (directory.back() == L'\\' ? L"" : L"\\") + bridgeScriptName;

    bridge.folder = openObject(
        directory, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES | READ_CONTROL,
        FILE_SHARE_READ | FILE_SHARE_WRITE);
    if (!bridge.folder) {
        const DWORD error = GetLastError();
        refuse(bridge, L"Program folder", directory,
               {withError(L"it cannot be opened", error), error});
        return bridge;
    }
    Judgement judgement =
        judgeOpenObject(bridge.folder.get(), directory, ProgramObject::Folder, trusted);
    if (!judgement.reason.empty()) {
        refuse(bridge, L"Program folder", directory, judgement);
        return bridge;
    }

    // Read access shared with cmd.exe, and nothing else: the script stays as judged.
    bridge.script = openObject(bridge.scriptPath, GENERIC_READ, FILE_SHARE_READ);
    if (!bridge.script) {
        const DWORD error = GetLastError();
        refuse(bridge, L"Bridge script", bridge.scriptPath,
               {withError(L"it cannot be opened", error), error});
        return bridge;
    }
    judgement =
        judgeOpenObject(bridge.script.get(), bridge.scriptPath, ProgramObject::Script, trusted);
    if (!judgement.reason.empty())
        refuse(bridge, L"Bridge script", bridge.scriptPath, judgement);
    return bridge;
}
