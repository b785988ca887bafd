#include "driver_library.h"

#include "method_names.h"
#include "wide_text.h"

#include <filesystem>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace scenario {

DriverMethod DriverFunctions::method(const std::string& name) const {
    const auto found = methods.find(name);
    return found == methods.end() ? nullptr : found->second;
}

std::string driverError(const DriverFunctions& driver, libtillo_handle handle) {
    std::vector<wchar_t> buffer(128, L'\0');
    const int needed = driver.errorDescription(handle, buffer.data(), static_cast<int>(buffer.size()));
    if (needed > static_cast<int>(buffer.size())) {
        buffer.assign(static_cast<size_t>(needed), L'\0');
        driver.errorDescription(handle, buffer.data(), needed);
    }
    buffer.back() = L'\0'; // a library that fills the buffer to its end still ends here
    return "[" + std::to_string(driver.errorCode(handle)) + "] " + toUtf8(buffer.data());
}

#ifdef _WIN32

namespace {

// The code and the system's text for it.
std::string systemMessage(DWORD code) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text),
        0, nullptr);
    std::wstring message = length && text ? std::wstring(text, length) : std::wstring();
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : ": " + toUtf8(message));
}

} // namespace

struct DriverLibrary::Module {
    HMODULE handle = nullptr;
    ~Module() {
        if (handle)
            FreeLibrary(handle);
    }
    void* symbol(const char* name) const {
        return reinterpret_cast<void*>(GetProcAddress(handle, name));
    }
};

DriverLibrary::DriverLibrary(const std::string& path) : module(std::make_unique<Module>()) {
    // An absolute path with the altered search order: the library's own DLLs (Qt, the C++
    // runtime) are then found beside it, not beside this program.
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(std::filesystem::u8path(path), ignored);
    module->handle = LoadLibraryExW(full.wstring().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module->handle) {
        const DWORD error = GetLastError();
        throw LoadError("cannot load " + path + ": " + systemMessage(error));
    }
#else

struct DriverLibrary::Module {
    void* handle = nullptr;
    ~Module() {
        if (handle)
            dlclose(handle);
    }
    void* symbol(const char* name) const { return dlsym(handle, name); }
};

DriverLibrary::DriverLibrary(const std::string& path) : module(std::make_unique<Module>()) {
    // Always a path, never a bare name: dlopen would search the system's folders for that.
    std::error_code ignored;
    const std::filesystem::path full = std::filesystem::absolute(path, ignored);
    module->handle = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->handle) {
        const char* error = dlerror();
        std::string reason = error ? error : "unknown error";
        if (reason.rfind(full.string() + ": ", 0) == 0) // dlerror names the file first
            reason.erase(0, full.string().size() + 2);
        throw LoadError("cannot load " + path + ": " + reason);
    }
#endif
    const auto load = [&](auto& pointer, const char* name) {
        void* found = module->symbol(name);
        if (!found)
            throw LoadError(path + " is no tillo10 library: it has no function " + name);
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(found);
    };
    load(table.create, "libtillo_create");
    load(table.destroy, "libtillo_destroy");
    load(table.getVersionString, "libtillo_get_version_string");
    load(table.getSettings, "libtillo_get_settings");
    load(table.setSettings, "libtillo_set_settings");
    load(table.setSingleSetting, "libtillo_set_single_setting");
    load(table.applySingleSettings, "libtillo_apply_single_settings");
    load(table.isOpened, "libtillo_is_opened");
    load(table.setParamInt, "libtillo_set_param_int");
    load(table.setParamDouble, "libtillo_set_param_double");
    load(table.setParamBool, "libtillo_set_param_bool");
    load(table.setParamStr, "libtillo_set_param_str");
    load(table.setParamDateTime, "libtillo_set_param_datetime");
    load(table.setParamByteArray, "libtillo_set_param_bytearray");
    load(table.getParamInt, "libtillo_get_param_int");
    load(table.getParamDouble, "libtillo_get_param_double");
    load(table.getParamBool, "libtillo_get_param_bool");
    load(table.getParamDateTime, "libtillo_get_param_datetime");
    load(table.getParamStr, "libtillo_get_param_str");
    load(table.getParamByteArray, "libtillo_get_param_bytearray");
    load(table.errorCode, "libtillo_error_code");
    load(table.errorDescription, "libtillo_error_description");
    load(table.logWrite, "libtillo_log_write");
#define TILLO10_LOAD_METHOD(name) load(table.methods[#name], "libtillo_" #name);
    TILLO10_METHODS(TILLO10_LOAD_METHOD)
#undef TILLO10_LOAD_METHOD
}

DriverLibrary::~DriverLibrary() = default;

} // namespace scenario
