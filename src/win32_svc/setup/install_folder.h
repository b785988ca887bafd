// The folder the kit is installed into. LocalSystem runs the service program and the bridge
// script from it, so before anything is copied there it must be the Administrators' folder: a
// folder that exists outside Program Files (where ordinary users may have made it) must already be
// owned by SYSTEM or the Administrators, it gets the Administrators as owner and a protected DACL,
// and what is in it that others own or may change is moved out of the way, never adopted.
#pragma once

#include <windows.h>

#include <string>

#include "folder_trust.h"
#include "setup_output.h"

// Owner the Administrators; SYSTEM and the Administrators full control, Users read and execute,
// all inherited by what is made in it; nothing inherited from above (protected).
extern const wchar_t* const installFolderSddl;

// Whether `path` is `folder` or lies under it (both full paths; case does not count).
bool isWithinFolder(const std::wstring& path, const std::wstring& folder);

// The decision about an install folder that exists already, from its own attributes (not those of
// what a link points to) and its security descriptor: a link or a file is never used; outside
// Program Files its owner must be trusted. Others' write access is no fault: it is taken away.
FolderFault judgeExistingInstallFolder(DWORD attributes, PSECURITY_DESCRIPTOR descriptor,
                                       const TrustedAccounts& trusted, bool outsideProgramFiles);

// Renames `path` to "<path>.untrusted-<stamp>-<n>", the first free n up to 20. Returns the new
// name, or an empty one with `error` set.
std::wstring moveAside(const std::wstring& path, const std::wstring& stamp, DWORD& error);

// Every entry under `folder` (its subfolders too, never through a link) that is a link, a file with
// more than one name, owned by an account outside `trusted` or changeable by others is moved aside
// and reported. False (with the reason printed) when an entry cannot be examined or moved.
bool moveAsideUntrustedEntries(const std::wstring& folder, const TrustedAccounts& trusted,
                               const std::wstring& stamp, const SetupPrinter& print);

// Checks, makes or secures the install folder as above. False, with the reason printed, when it
// cannot be used; when the folder itself is refused nothing has been changed.
bool secureInstallFolder(const std::wstring& folder, const std::wstring& programFiles,
                         const TrustedAccounts& trusted, const SetupPrinter& print);
