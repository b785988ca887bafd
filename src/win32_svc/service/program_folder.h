// The service's own folder and the bridge script in it. LocalSystem runs that script, so both must
// be what an administrator installed: a real folder and a real file, owned by SYSTEM, the
// Administrators or the service's own account, and changeable by nobody else. Nothing is put
// right here: a folder or script that fails the check refuses the start.
#pragma once

#include <windows.h>

#include <string>

#include "folder_trust.h"
#include "win32_handles.h"

enum class ProgramObject { Folder, Script };

// The decision, from the object's own attributes (not those of what a link points to), its number
// of hard links (looked at for the script only) and its security descriptor: the folder must be a
// folder, the script a file, and either must pass as an entry of the data folder does
// (judgeEntry). folderFaultText says what a fault means.
FolderFault judgeProgramObject(ProgramObject kind, DWORD attributes, DWORD links,
                               PSECURITY_DESCRIPTOR descriptor, const TrustedAccounts& trusted);

// The program folder and the script, each held open from its check until the script has been
// started: the folder cannot be renamed or deleted, the script cannot be written, renamed or
// deleted, so the script that was judged is the one cmd.exe runs.
struct CheckedBridge {
    std::wstring directory;
    std::wstring scriptPath; // <directory>\Rendak-from-svc.bat
    UniqueFileHandle folder;
    UniqueFileHandle script;
    std::wstring refusal; // the error event's text when the service must not start
    DWORD error = 0;      // the code the service then stops with
    bool usable() const { return refusal.empty(); }
};

// Opens and judges the folder, then the script in it, never following a link.
CheckedBridge checkBridge(const std::wstring& directory, const TrustedAccounts& trusted);
