// Whether the kit's programs can be replaced: a program or DLL that a process runs or holds open
// would stop the copy half way, with old and new files mixed. Looked for before the first file is
// replaced, so that such an upgrade ends with nothing changed.
#pragma once

#include <string>
#include <vector>

// A program or a DLL, by its name (case does not count).
bool isProgramFile(const std::wstring& name);

struct FilesInUse {
    std::vector<std::wstring> paths; // the programs and DLLs that cannot be written now
    std::wstring failure;            // set when the folder cannot be looked through
};

// The programs and DLLs under `folder` (its subfolders too, never through a link) that cannot be
// opened for writing with every kind of sharing allowed: a running program or a loaded DLL, or a
// file someone holds open without letting others write.
FilesInUse programFilesInUse(const std::wstring& folder);
