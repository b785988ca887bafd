// Whether a folder can be trusted as a place where the service (LocalSystem) runs programs and
// writes: the pure decision, from the folder's attributes and security descriptor.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The accounts that may own and change the service's folders: SYSTEM, the Administrators and
// the account the service runs as.
class TrustedAccounts {
public:
    explicit TrustedAccounts(std::vector<std::vector<BYTE>> sids) : sids_(std::move(sids)) {}
    // SYSTEM, the Administrators and this process's own user; nullopt (with GetLastError()) when
    // the process's user cannot be read.
    static std::optional<TrustedAccounts> forThisProcess();
    bool contains(PSID sid) const;

private:
    std::vector<std::vector<BYTE>> sids_;
};

// A SID in its binary form; empty when it cannot be made.
std::vector<BYTE> wellKnownSid(WELL_KNOWN_SID_TYPE type);
std::vector<BYTE> sidFromText(const wchar_t* text);

// What makes a folder, an entry of one, a log file, the program folder or the bridge script
// untrustworthy.
enum class FolderFault {
    None,
    ReparsePoint,     // a junction or symbolic link: writes would land wherever it points
    NotAFolder,       // e.g. a file named like the folder
    NotAFile,         // e.g. a folder named like the bridge script
    ForeignOwner,     // its owner could change its access at any time
    WritableByOthers, // someone else may create, replace or delete what is in it
    MoreThanOneLink,  // a file with another name elsewhere, where someone else may reach it
};

struct FolderVerdict {
    // MoveAside: the folder is a real one, but someone else has or had a hold on it. Access is
    // checked when a handle is opened, so a handle he opened before keeps its rights whatever is
    // changed afterwards: the folder is never adopted, only moved out of the way.
    enum class Action { Accept, MoveAside, Refuse } action;
    FolderFault fault;
};

// Rights that let an account change a folder or what is in it.
constexpr DWORD folderWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA |
                                    FILE_DELETE_CHILD | FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC |
                                    WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// True when an entry of the DACL (effective or only inherited by new entries) grants write
// rights to an account outside `trusted`, or when there is no DACL at all (full access for
// everyone). CREATOR OWNER and OWNER RIGHTS stand for the owner and for whoever creates an entry,
// so they count as trusted here.
bool othersMayWrite(PSECURITY_DESCRIPTOR descriptor, const TrustedAccounts& trusted);

// Refuse reparse points and non-folders; move aside a folder with a foreign owner or write access
// of others; accept the rest. `attributes` are those of the object itself, not of what a link
// points to.
FolderVerdict judgeFolder(DWORD attributes, PSECURITY_DESCRIPTOR descriptor,
                          const TrustedAccounts& trusted);

// An entry of the data folder or of the log folder, or a log file to be written on: it must be no
// link of any kind (a file with one name only), owned by a trusted account and writable by no one
// else. `links` counts only for files: a folder's count says nothing about other names.
FolderFault judgeEntry(DWORD attributes, DWORD links, PSECURITY_DESCRIPTOR descriptor,
                       const TrustedAccounts& trusted);

// What a log line or an error event says about the fault: "it is a junction or a symbolic link".
std::wstring folderFaultText(FolderFault fault);
