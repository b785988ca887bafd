// The folders the service owns under the common application data folder (Corvane, Rendak, 1.0 and
// its log): created with a protected DACL, and, when they exist already, used only when nobody but
// SYSTEM, the Administrators and the service's own account can change them.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "folder_trust.h"
#include "win32_handles.h"

// New folders: full control for SYSTEM and the Administrators, read, list and traverse for
// everyone else, nothing inherited from ProgramData.
extern const wchar_t* const restrictedFolderSddl;
// An existing folder put right: the same DACL, owned by the Administrators.
extern const wchar_t* const repairedFolderSddl;

// A security descriptor built from its text form; keeps the error code when it cannot be built.
class FolderSecurity {
public:
    explicit FolderSecurity(const wchar_t* sddl);
    bool valid() const { return static_cast<bool>(descriptor_); }
    DWORD error() const { return error_; }
    PSECURITY_DESCRIPTOR descriptor() const { return descriptor_.get(); }
    SECURITY_ATTRIBUTES* attributes() { return valid() ? &attributes_ : nullptr; }

private:
    UniqueLocalMemory descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
    DWORD error_ = 0;
};

struct FolderCheck {
    enum class Outcome { Accepted, Repaired, Refused } outcome;
    std::wstring reason; // why it was repaired or refused
    DWORD error = 0;     // when refused: the code the service stops with
};

// Creates the folder with `fresh` security when it is missing, then examines the folder itself,
// never what a link points to: a sound folder is accepted; a foreign owner or others' write access
// is put right with `repaired` security; anything else is refused. Given `entryOwners` (for the
// folder the bridge script runs in and the log folder), a folder that had to be put right must
// hold nothing owned by anyone else: such an entry may be a planted program.
FolderCheck secureFolder(const std::wstring& path, FolderSecurity& fresh,
                         const FolderSecurity& repaired, const TrustedAccounts& trusted,
                         const TrustedAccounts* entryOwners);

// The first entry of `folder` whose owner is not trusted. `error` is set when the folder cannot be
// listed or an entry's owner cannot be read.
struct ForeignEntry {
    std::wstring name; // empty: none
    DWORD error = 0;
};
ForeignEntry findForeignEntry(const std::wstring& folder, const TrustedAccounts& trusted);

struct DataFolderSetup {
    std::wstring path;               // <common application data>\Corvane\Rendak\1.0
    std::vector<std::wstring> notes; // one line per folder that was put right, for the log
    std::wstring refusal;            // error event text when the service must not start
    DWORD error = 0;                 // the code the service then stops with
    bool usable() const { return refusal.empty(); }
};

// Secures Corvane, Rendak, 1.0 and 1.0\log under `commonAppData`, top down, each before the next is
// made or trusted. Stops at the first level that is refused.
DataFolderSetup prepareDataFolder(const std::wstring& commonAppData, const TrustedAccounts& trusted,
                                  const wchar_t* freshSddl = restrictedFolderSddl,
                                  const wchar_t* repairedSddl = repairedFolderSddl);

// The machine's common application data folder (its current value); nullopt when unknown.
std::optional<std::wstring> commonApplicationDataFolder();
