/*
 * Builds the driver table from the tillo10 functions linked into this program, so a player can
 * replay against them just as against a loaded library. The table is built once, on the first
 * call, as a function-local static, and every later call returns that same object.
 * linkedMethodName searches the table's methods map for a pointer and returns its name.
 */
#include "linked_driver.h"

#include "method_names.h"

namespace scenario {

const DriverFunctions& linkedDriverFunctions() {
    // C++ runs this initialiser exactly once, even when the first calls come from several threads
    // at the same time.
    static const DriverFunctions table = [] {
        DriverFunctions t;
        t.create = libtillo_create;
        t.destroy = libtillo_destroy;
        t.getVersionString = libtillo_get_version_string;
        t.getSettings = libtillo_get_settings;
        t.setSettings = libtillo_set_settings;
        t.setSingleSetting = libtillo_set_single_setting;
        t.applySingleSettings = libtillo_apply_single_settings;
        t.isOpened = libtillo_is_opened;
        t.setParamInt = libtillo_set_param_int;
        t.setParamDouble = libtillo_set_param_double;
        t.setParamBool = libtillo_set_param_bool;
        t.setParamStr = libtillo_set_param_str;
        t.setParamDateTime = libtillo_set_param_datetime;
        t.setParamByteArray = libtillo_set_param_bytearray;
        t.getParamInt = libtillo_get_param_int;
        t.getParamDouble = libtillo_get_param_double;
        t.getParamBool = libtillo_get_param_bool;
        t.getParamDateTime = libtillo_get_param_datetime;
        t.getParamStr = libtillo_get_param_str;
        t.getParamByteArray = libtillo_get_param_bytearray;
        t.errorCode = libtillo_error_code;
        t.errorDescription = libtillo_error_description;
        t.logWrite = libtillo_log_write;
// Expands to one map entry per name in TILLO10_METHODS, for example X(open_receipt) stores
// libtillo_open_receipt under "open_receipt".
#define TILLO10_LINK_METHOD(name) t.methods[#name] = libtillo_##name;
        TILLO10_METHODS(TILLO10_LINK_METHOD)
#undef TILLO10_LINK_METHOD
        return t;
    }();
    return table;
}

std::string linkedMethodName(DriverMethod method) {
    // A linear search over every entry; a null pointer, or one from another library, matches none
    // and gives an empty name.
    for (const auto& [name, linked] : linkedDriverFunctions().methods)
        if (linked == method)
            return name;
    return std::string();
}

} // namespace scenario
