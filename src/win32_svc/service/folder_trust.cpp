/*
 * Decides whether a folder or entry can be trusted from its attributes and security descriptor.
 * TrustedAccounts holds SIDs as byte vectors, built by forThisProcess from wellKnownSid and the
 * process token. judgeFolder and judgeEntry check reparse points and type first, then the owner
 * against those SIDs, then othersMayWrite over the DACL, and folderFaultText turns the resulting
 * fault into text.
 */
#include "folder_trust.h"

#include <sddl.h>

#include "win32_handles.h"

std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type) {
    // Filled into a buffer of the largest SID size, then cut down to the length written.
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return {};
    sid.resize(size);
    return sid;
}

std::vector<BYTE> sidFromText(const wchar_t* text) {
    PSID sid = nullptr;
    if (!ConvertStringSidToSidW(text, &sid))
        return {};
    // Releases the converted SID on return, after its bytes are copied.
    UniqueLocalMemory holder(sid);
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

std::optional<TrustedAccounts> TrustedAccounts::forThisProcess() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return std::nullopt;
    UniqueKernelHandle token(rawToken);
    DWORD size = 0;
    // Asked with no buffer only to learn the size; a size of zero means the call could not report
    // it.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    const PSID own = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    const BYTE* ownBytes = static_cast<const BYTE*>(own);
    // A well-known SID that cannot be made stays empty, and contains skips empty entries.
    return TrustedAccounts({wellKnownSid(WinLocalSystemSid),
                            wellKnownSid(WinBuiltinAdministratorsSid),
                            std::vector<BYTE>(ownBytes, ownBytes + GetLengthSid(own))});
}

bool TrustedAccounts::contains(PSID sid) const {
    // EqualSid takes a non-const SID, hence the cast; an empty entry matches nothing.
    for (const std::vector<BYTE>& trusted : sids_)
        if (!trusted.empty() && EqualSid(const_cast<BYTE*>(trusted.data()), sid))
            return true;
    return false;
}

namespace {

bool standsForTheOwner(PSID sid) {
    return IsWellKnownSid(sid, WinCreatorOwnerSid) || IsWellKnownSid(sid, WinCreatorOwnerRightsSid);
}

} // namespace

bool othersMayWrite(PSECURITY_DESCRIPTOR descriptor, const TrustedAccounts& trusted) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || !dacl)
        return true; // no DACL: everyone may do everything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        // An entry that cannot be read counts as granting write.
        if (!GetAce(dacl, i, &raw))
            return true;
        const auto* header = static_cast<const ACE_HEADER*>(raw);
        // Every kind of entry has its access mask right after the header.
        const auto* ace = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
        // Each type is read through the ACCESS_ALLOWED_ACE layout; for the plain and callback
        // allowed types the SID starts at SidStart.
        switch (header->AceType) {
        case ACCESS_ALLOWED_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_ACE_TYPE: {
            const PSID sid = const_cast<DWORD*>(&ace->SidStart);
            // E.g. Users granted FILE_APPEND_DATA returns true; Users granted only FILE_READ_DATA,
            // or CREATOR OWNER granted GENERIC_ALL, passes on.
            if ((ace->Mask & folderWriteRights) && !trusted.contains(sid) &&
                !standsForTheOwner(sid))
                return true;
            break;
        }
        case ACCESS_ALLOWED_COMPOUND_ACE_TYPE:
        case ACCESS_ALLOWED_OBJECT_ACE_TYPE:
        case ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE:
            // Unusual on folders; their trustee sits elsewhere, so any write they grant counts.
            if (ace->Mask & folderWriteRights)
                return true;
            break;
        default: // denials and audit entries grant nothing
            break;
        }
    }
    return false;
}

FolderVerdict judgeFolder(DWORD attributes, PSECURITY_DESCRIPTOR descriptor,
                          const TrustedAccounts& trusted) {
    using Action = FolderVerdict::Action;
    // The reparse check comes first, since the attributes are those of the link itself.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {Action::Refuse, FolderFault::ReparsePoint};
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {Action::Refuse, FolderFault::NotAFolder};
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    // A missing or foreign owner moves the folder aside rather than refusing it.
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !owner ||
        !trusted.contains(owner))
        return {Action::MoveAside, FolderFault::ForeignOwner};
    // Checked only once the owner is trusted: a foreign owner is reported first.
    if (othersMayWrite(descriptor, trusted))
        return {Action::MoveAside, FolderFault::WritableByOthers};
    return {Action::Accept, FolderFault::None};
}

FolderFault judgeEntry(DWORD attributes, DWORD links, PSECURITY_DESCRIPTOR descriptor,
                       const TrustedAccounts& trusted) {
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return FolderFault::ReparsePoint;
    // Folders skip the link count; e.g. a file with 2 links yields MoreThanOneLink before its
    // owner is looked at.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && links != 1)
        return FolderFault::MoreThanOneLink;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || !owner ||
        !trusted.contains(owner))
        return FolderFault::ForeignOwner;
    if (othersMayWrite(descriptor, trusted))
        return FolderFault::WritableByOthers;
    return FolderFault::None;
}

std::wstring folderFaultText(FolderFault fault) {
    switch (fault) {
    case FolderFault::None:
        return L"it is sound";
    case FolderFault::ReparsePoint:
        return L"it is a junction or a symbolic link";
    case FolderFault::NotAFolder:
        return L"it is not a folder";
    case FolderFault::NotAFile:
        return L"it is not a file";
    case FolderFault::ForeignOwner:
        return L"it is owned by an account other than SYSTEM, the Administrators and the "
               L"service's own";
    case FolderFault::WritableByOthers:
        return L"accounts other than SYSTEM, the Administrators and the service's own may "
               L"change it";
    case FolderFault::MoreThanOneLink:
        return L"it is a file with more than one name (a hard link)";
    }
    // Reached only for a value outside the enumerators.
    return L"?";
}
