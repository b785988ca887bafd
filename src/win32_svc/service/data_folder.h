// The folders the service owns under the common application data folder (Corvane, Rendak, 1.0 and
// its log). Each level is made with a protected DACL, or, when it exists already, used only when
// nobody but SYSTEM, the Administrators and the service's own account can change it; a level
// someone else owns or may change is moved aside and made anew, never adopted. Every level is held
// open while the service starts, so that the folder checked is the folder used.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "folder_trust.h"
#include "win32_handles.h"

// New folders: full control for SYSTEM and the Administrators, read, list and traverse for
// everyone else, nothing inherited from ProgramData.
extern const wchar_t* const restrictedFolderSddl;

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

// Opens one level itself (never what a link points to) with the rights to list it, pass through
// it and read and set its security. Others may go on reading and writing in it, but while the
// handle is open nobody can delete, rename or replace the level.
UniqueFileHandle openFolderLevel(const std::wstring& path);

// The two file-system steps of putting a new folder in the place of one that is not trusted, each
// returning ERROR_SUCCESS or the error code. The tests replace them to play the user who keeps the
// old folder open or makes his own again in the moment between.
struct ReplacementSteps {
    std::function<DWORD(const std::wstring& from, const std::wstring& to)> rename;
    std::function<DWORD(const std::wstring& path)> create; // with the restricted descriptor
};
ReplacementSteps fileSystemSteps(FolderSecurity& fresh);

// "<path>.untrusted-<stamp>-<n>": a name in the same parent for a folder moved out of the way.
std::wstring asideName(const std::wstring& path, const std::wstring& stamp, int n);
const int maxAsideNames = 20;

// Renames `path` to the first free aside name (n = 1 .. maxAsideNames), then makes a new folder at
// `path`. Whatever stands at `path` when it is made again is someone else's: a refusal.
struct Replacement {
    std::wstring aside;   // where the old folder is now; empty when it could not be moved
    std::wstring failure; // ", and ...": why the level cannot be used; empty on success
    DWORD error = 0;
    bool done() const { return failure.empty(); }
};
Replacement replaceFolder(const std::wstring& path, const std::wstring& stamp,
                          const ReplacementSteps& steps);

// The first entry of `folder` that is a link, a file with more than one name, owned by an account
// that is not trusted or writable by others. `error` is set when the folder cannot be listed or an
// entry cannot be examined; `name` then names the entry, if any. Given `innerLevel`, that entry
// and the folders moved aside from it ("<innerLevel>.untrusted-...") are passed over: the level is
// judged on its own, and nothing runs or is written in what was moved aside.
struct UntrustedEntry {
    std::wstring name; // empty: none
    FolderFault fault = FolderFault::None;
    DWORD error = 0;
};
UntrustedEntry findUntrustedEntry(const std::wstring& folder, const TrustedAccounts& trusted,
                                  const wchar_t* innerLevel = nullptr);

// Whether a level's entries are looked at when it exists already, and which inner level to pass
// over.
struct EntryCheck {
    bool wanted;
    const wchar_t* innerLevel;
};

struct FolderCheck {
    enum class Outcome { Accepted, Made, Replaced, Refused } outcome;
    UniqueFileHandle folder; // the level, held open, unless refused
    std::wstring reason;     // Replaced: what was wrong with the old folder; Refused: why
    std::wstring aside;      // Replaced: where the old folder is now
    DWORD error = 0;         // Refused: the code the service stops with
};

// Makes the level with `fresh` security when it is missing and examines it through its held
// handle: a sound folder that existed is accepted after a look at its entries (as `entries` asks);
// a foreign owner or others' write access has it moved aside and made anew; anything else is
// refused.
FolderCheck secureFolder(const std::wstring& path, FolderSecurity& fresh,
                         const TrustedAccounts& trusted, const EntryCheck& entries,
                         const std::wstring& asideStamp, const ReplacementSteps& steps);

struct DataFolderSetup {
    std::wstring path;                    // <common application data>\Corvane\Rendak\1.0
    std::vector<UniqueFileHandle> levels; // Corvane, Rendak, 1.0 and log, held open in that order
    std::vector<std::wstring> notes;      // one line per folder moved aside, for the log
    std::wstring refusal;                 // error event text when the service must not start
    DWORD error = 0;                      // the code the service then stops with
    bool usable() const { return refusal.empty(); }
    HANDLE dataFolder() const { return levels.size() > 2 ? levels[2].get() : INVALID_HANDLE_VALUE; }
};

// Secures Corvane, Rendak, 1.0 and 1.0\log under `commonAppData`, top down, each before the next is
// made or trusted. Stops at the first level that is refused. `steps` null: the file system's.
DataFolderSetup prepareDataFolder(const std::wstring& commonAppData, const TrustedAccounts& trusted,
                                  const wchar_t* freshSddl = restrictedFolderSddl,
                                  const ReplacementSteps* steps = nullptr);

// Whether two handles' information describes one object: the same volume and the same file ID.
bool sameFileObject(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b);

// Whether the process's current directory is `folder` itself, not merely a folder of that name.
struct CurrentDirectoryCheck {
    bool same = false;
    DWORD error = 0; // set when it cannot be found out
};
CurrentDirectoryCheck currentDirectoryIs(HANDLE folder);
