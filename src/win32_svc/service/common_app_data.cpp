#include "common_app_data.h"

#include <windows.h>

#include <shlobj.h>

#include <vector>

namespace {

const wchar_t* const profileListKey =
    L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

bool isLetter(wchar_t c) {
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

std::wstring withoutTrailingSeparators(std::wstring path) {
    while (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

// A library loaded by LoadLibraryExW, freed when the holder goes.
class LoadedLibrary {
public:
    explicit LoadedLibrary(HMODULE module) : module_(module) {}
    ~LoadedLibrary() {
        if (module_)
            FreeLibrary(module_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

} // namespace

bool isFullLocalPath(const std::wstring& path) {
    return path.size() >= 3 && isLetter(path[0]) && path[1] == L':' && path[2] == L'\\' &&
           path.find(L'%') == std::wstring::npos;
}

std::optional<std::wstring> chooseCommonAppDataFolder(const CommonAppDataSources& sources) {
    for (const auto* source : {&sources.profileListValue, &sources.shellFolder}) {
        if (!*source)
            continue;
        const std::optional<std::wstring> folder = (*source)();
        if (folder && isFullLocalPath(*folder))
            return withoutTrailingSeparators(*folder);
    }
    return std::nullopt;
}

std::optional<std::wstring> profileListProgramData() {
    // RegGetValueW expands the REG_EXPAND_SZ value ("%SystemDrive%\ProgramData"); the size it
    // gives first may be that of the unexpanded text, so it is asked again when that was short.
    const DWORD flags = RRF_RT_REG_SZ;
    DWORD bytes = 0;
    LSTATUS status = RegGetValueW(HKEY_LOCAL_MACHINE, profileListKey, L"ProgramData", flags,
                                  nullptr, nullptr, &bytes);
    for (int attempt = 0; attempt < 3 && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA);
         ++attempt) {
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
        bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        status = RegGetValueW(HKEY_LOCAL_MACHINE, profileListKey, L"ProgramData", flags, nullptr,
                              buffer.data(), &bytes);
        if (status == ERROR_SUCCESS) {
            buffer.back() = L'\0';
            return std::wstring(buffer.data());
        }
    }
    return std::nullopt;
}

std::optional<std::wstring> shellCommonAppData() {
    // From the system folder only: never a shell32.dll in the current folder or on the path.
    const LoadedLibrary shell(
        LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!shell.get())
        return std::nullopt;
    using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
    const FARPROC address = GetProcAddress(shell.get(), "SHGetFolderPathW");
    if (!address)
        return std::nullopt;
    // Through a pointer to a function without parameters, which any function pointer converts to.
    const auto getFolderPath =
        reinterpret_cast<GetFolderPath>(reinterpret_cast<void (*)()>(address));
    wchar_t folder[MAX_PATH];
    if (FAILED(getFolderPath(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::nullopt;
    return std::wstring(folder);
}

CommonAppDataSources systemCommonAppDataSources() {
    return {profileListProgramData, shellCommonAppData};
}

std::optional<std::wstring> commonApplicationDataFolder() {
    return chooseCommonAppDataFolder(systemCommonAppDataSources());
}
