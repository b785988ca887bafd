// Where the machine's common application data folder is (ProgramData), found without loading the
// shell at every start: the registry holds its current value, and the shell is asked only when
// that value cannot be read.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The two places the folder can be read from. The tests replace them.
struct CommonAppDataSources {
    // HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList "ProgramData", expanded.
    std::function<std::optional<std::wstring>()> profileListValue;
    // SHGetFolderPathW(CSIDL_COMMON_APPDATA) of shell32, loaded from the system folder on demand.
    std::function<std::optional<std::wstring>()> shellFolder;
};

// Whether a value names a folder by its full local path ("C:\..."): anything else (empty, relative,
// a variable left unexpanded) is not used.
bool isFullLocalPath(const std::wstring& path);

// The registry value when it is a full local path, otherwise the shell's answer; the shell is not
// asked when the value is good. Trailing separators are cut, except a drive root's. nullopt when
// neither gives a full local path.
std::optional<std::wstring> chooseCommonAppDataFolder(const CommonAppDataSources& sources);

// The registry's and the shell's readings themselves.
std::optional<std::wstring> profileListProgramData();
std::optional<std::wstring> shellCommonAppData();
CommonAppDataSources systemCommonAppDataSources();

// The machine's common application data folder (its current value); nullopt when unknown.
std::optional<std::wstring> commonApplicationDataFolder();
