// The Windows half of the driver seam. There the window reaches the driver through its import
// table (__imp_<name>), which GNU ld's --wrap leaves alone; so this file takes the place of those
// import entries: each points at the test's __wrap_<name>, and __real_<name> calls the entry point
// of the tillo10.dll the program has loaded.
#include "tillo10/libtillo10.h"

#include <windows.h>

namespace {

template <class Function> Function driverEntry(const char* name) {
    static const HMODULE driver = GetModuleHandleW(L"tillo10.dll");
    FARPROC entry = driver ? GetProcAddress(driver, name) : nullptr;
    if (!entry)
        FatalAppExitA(0, name); // a seam without the driver behind it tests nothing
    return reinterpret_cast<Function>(reinterpret_cast<void*>(entry));
}

} // namespace

#define DRIVER_SEAM_ENTRY(name, parameters, arguments)                                            \
    extern "C" int LIBTILLO_CALL __wrap_##name parameters;                                         \
    extern "C" int LIBTILLO_CALL __real_##name parameters {                                        \
        static const auto real = driverEntry<int(LIBTILLO_CALL*) parameters>(#name);              \
        return real arguments;                                                                     \
    }                                                                                              \
    extern "C" {                                                                                   \
    int(LIBTILLO_CALL* __imp_##name) parameters = &__wrap_##name;                                 \
    }

DRIVER_SEAM_ENTRY(libtillo_get_settings, (libtillo_handle h, wchar_t* buffer, int size),
                  (h, buffer, size))
DRIVER_SEAM_ENTRY(libtillo_set_settings, (libtillo_handle h, const wchar_t* settings),
                  (h, settings))
DRIVER_SEAM_ENTRY(libtillo_set_single_setting,
                  (libtillo_handle h, const wchar_t* name, const wchar_t* value), (h, name, value))
DRIVER_SEAM_ENTRY(libtillo_apply_single_settings, (libtillo_handle h), (h))
DRIVER_SEAM_ENTRY(libtillo_get_param_str, (libtillo_handle h, int id, wchar_t* buffer, int size),
                  (h, id, buffer, size))
DRIVER_SEAM_ENTRY(libtillo_get_param_bytearray,
                  (libtillo_handle h, int id, unsigned char* buffer, int size),
                  (h, id, buffer, size))
DRIVER_SEAM_ENTRY(libtillo_error_description, (libtillo_handle h, wchar_t* buffer, int size),
                  (h, buffer, size))
