// "Remove data" of the uninstaller: the data folder <common application data>\Corvane\Rendak\1.0
// with the service's logs goes only when every level (Corvane, Rendak, 1.0 and its log) is the
// service's as it makes them: a real folder, owned by SYSTEM, the Administrators or the account
// removing it, changeable by nobody else. Otherwise someone else had a hold on the tree (the
// service never ran, or refused to start) and the data stays. The removal never descends into a
// link: a junction or symbolic link is removed as a link, what it points to stays untouched.
#pragma once

#include <windows.h>

#include <string>

#include "folder_trust.h"
#include "setup_output.h"

// The fault of one level, from its own attributes and its security descriptor; None: trusted.
FolderFault judgeDataLevel(DWORD attributes, PSECURITY_DESCRIPTOR descriptor,
                           const TrustedAccounts& trusted);

// Removes everything in `folder` (which the caller holds open), subfolders first, links as links.
// Each entry that cannot be removed is printed; false when any is left.
bool removeFolderContents(const std::wstring& folder, const SetupPrinter& print);

// Removes the data folder under `commonAppData` as above, then Rendak and Corvane when nothing else
// is in them. False, with the reason printed, when the data is kept or could not all be removed.
bool removeDataFolder(const std::wstring& commonAppData, const TrustedAccounts& trusted,
                      const SetupPrinter& print);
