// Test and tool extensions of the emulated tillo10: the call journal, fault injection, result
// overrides and the factory reset. Not part of the driver interface; products never include it.
//
// Everything here is process-wide (it covers every handle of the process), so a test can watch a
// window whose handle it cannot reach.
//
// Where the emulator keeps its files: the settings members "StateFile" (the register's state,
// JSON) and "LogFile" (the library log) name them; left empty, both live in the per-user folder
// "<generic data folder>/tillo10" ("register-state.json", "tillo10.log"). A test redirects that
// folder by setting the environment variable TILLO10_HOME (read at every use, so qputenv() in the
// test process works), or names the files in the settings text.
#pragma once

#include "tillo10/libtillo10.h"

#include <string>
#include <vector>

namespace tillo10::emulator {

enum class ValueType { Int, Double, Bool, String, DateTime, ByteArray };

// One journal line: a parameter setter (method empty) or a method call (id 0).
// Values are kept as text: ints in decimal, doubles in their shortest exact decimal form ("2.345",
// "1000000"), bools "true"/"false", date-times "YYYY-MM-DD hh:mm:ss", byte arrays as upper-case hex
// separated by blanks ("0A FF"), strings as they were passed.
struct CallRecord {
    std::string method; // "open_receipt" for libtillo_open_receipt; empty for a setter
    int id = 0;
    ValueType type = ValueType::Int;
    std::wstring value;
    int result = 0; // the method's return value
};

// Every setter and method call since the last clearJournal(), in order. A failed method is
// journaled too, with its negative result; getters and the settings calls are not.
LIBTILLO_API std::vector<CallRecord> journal();
LIBTILLO_API void clearJournal();

// The next call of `method` ("open", "query_data", ...) fails with `code` and `description`
// instead of running (it still consumes the pending input, and it fails even while the connection
// is closed); one call only. `code` is the value libtillo_error_code() then reports.
// "show_properties" makes the next libtillo_show_properties() fail before its dialog opens.
LIBTILLO_API void failNextCall(const std::string& method, int code,
                               const std::wstring& description);

// Makes every later read of result parameter `id` return this value (after any method), until
// clearOverrides() or resetRegister().
LIBTILLO_API void overrideResult(int id, int value);
LIBTILLO_API void overrideResult(int id, double value);
LIBTILLO_API void overrideResultBool(int id, bool value);
LIBTILLO_API void overrideResult(int id, const std::wstring& value);
LIBTILLO_API void overrideResultDateTime(int id, int year, int month, int day, int hour, int minute,
                                         int second);
LIBTILLO_API void overrideResult(int id, const std::vector<unsigned char>& value);
LIBTILLO_API void clearOverrides();

// Puts the register of every handle back into its factory state (and writes that state to its
// state file), and drops pending faults and overrides. The journal is kept.
LIBTILLO_API void resetRegister();

} // namespace tillo10::emulator
