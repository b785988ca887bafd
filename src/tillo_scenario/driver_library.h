// The driver's C interface as a table of function pointers, so that a player can work with any
// library that has the interface: ours, the vendor's, or one under test. DriverLibrary fills the
// table from a library loaded at run time; linked_driver.h fills it from the linked tillo10.
#pragma once

#include "tillo10/libtillo10.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace scenario {

using DriverMethod = int(LIBTILLO_CALL*)(libtillo_handle);

struct DriverFunctions {
    int(LIBTILLO_CALL* create)(libtillo_handle*) = nullptr;
    int(LIBTILLO_CALL* destroy)(libtillo_handle*) = nullptr;
    const char*(LIBTILLO_CALL* getVersionString)() = nullptr;
    int(LIBTILLO_CALL* getSettings)(libtillo_handle, wchar_t*, int) = nullptr;
    int(LIBTILLO_CALL* setSettings)(libtillo_handle, const wchar_t*) = nullptr;
    int(LIBTILLO_CALL* setSingleSetting)(libtillo_handle, const wchar_t*, const wchar_t*) = nullptr;
    int(LIBTILLO_CALL* applySingleSettings)(libtillo_handle) = nullptr;
    int(LIBTILLO_CALL* isOpened)(libtillo_handle) = nullptr;

    void(LIBTILLO_CALL* setParamInt)(libtillo_handle, int, int) = nullptr;
    void(LIBTILLO_CALL* setParamDouble)(libtillo_handle, int, double) = nullptr;
    void(LIBTILLO_CALL* setParamBool)(libtillo_handle, int, int) = nullptr;
    void(LIBTILLO_CALL* setParamStr)(libtillo_handle, int, const wchar_t*) = nullptr;
    void(LIBTILLO_CALL* setParamDateTime)(libtillo_handle, int, int, int, int, int, int, int) = nullptr;
    void(LIBTILLO_CALL* setParamByteArray)(libtillo_handle, int, const unsigned char*, int) = nullptr;

    int(LIBTILLO_CALL* getParamInt)(libtillo_handle, int) = nullptr;
    double(LIBTILLO_CALL* getParamDouble)(libtillo_handle, int) = nullptr;
    int(LIBTILLO_CALL* getParamBool)(libtillo_handle, int) = nullptr;
    void(LIBTILLO_CALL* getParamDateTime)(libtillo_handle, int, int*, int*, int*, int*, int*, int*) = nullptr;
    int(LIBTILLO_CALL* getParamStr)(libtillo_handle, int, wchar_t*, int) = nullptr;
    int(LIBTILLO_CALL* getParamByteArray)(libtillo_handle, int, unsigned char*, int) = nullptr;

    int(LIBTILLO_CALL* errorCode)(libtillo_handle) = nullptr;
    int(LIBTILLO_CALL* errorDescription)(libtillo_handle, wchar_t*, int) = nullptr;
    int(LIBTILLO_CALL* logWrite)(const wchar_t*, int, const wchar_t*) = nullptr;

    // Every method of TILLO10_METHODS by its name without "libtillo_" ("open_receipt").
    std::unordered_map<std::string, DriverMethod> methods;

    // The method of that name; null when the table has none.
    DriverMethod method(const std::string& name) const;
};

// The driver's last error as "[code] description" (the description read with a growing buffer).
std::string driverError(const DriverFunctions& driver, libtillo_handle handle);

// A library that cannot be loaded, or lacks a function of the interface.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A driver library loaded from a file, unloaded with the object.
class DriverLibrary {
public:
    // `path` is UTF-8 (a Unicode path on Windows too). Throws LoadError naming the library and
    // the system's reason, or the first function of the interface it lacks.
    explicit DriverLibrary(const std::string& path);
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    const DriverFunctions& functions() const { return table; }

private:
    struct Module;
    std::unique_ptr<Module> module;
    DriverFunctions table;
};

} // namespace scenario
