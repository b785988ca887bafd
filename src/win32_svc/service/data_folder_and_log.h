// The first steps of a service start: the data folder secured and made the current directory, and
// standard output sent to a new log file in it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "folder_trust.h"
#include "win32_handles.h"

struct LogSetup {
    enum class Outcome {
        Ready,
        NoDataFolder, // no common application data folder: nothing done
        Refused,      // a folder cannot be trusted: nothing runs or is written there
    } outcome;
    std::wstring eventText; // when refused: what the error event says
    DWORD error = 0;        // when refused: the code the service stops with
    // Corvane, Rendak, 1.0 and log, held open when ready: until they are closed nobody can rename
    // or replace them, so the bridge script starts in the folder that was checked.
    std::vector<UniqueFileHandle> heldFolders;
};

// Prepares <common application data>\Corvane\Rendak\1.0 and its "log" folder (see data_folder.h),
// makes the data folder current, makes sure the current directory is that very folder, and sends
// standard output to a new log file, in which it notes the folders it had to move aside. `trusted`:
// the accounts that may own and change the folders and the log (the service's, read once a start).
LogSetup setUpDataFolderAndLog(const TrustedAccounts& trusted);
