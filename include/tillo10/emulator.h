// Test and tool extensions of the emulated tillo10: the call journal, fault injection, result
// overrides and the factory reset. Not part of the driver interface; products never include it.
//
// Everything here is process-wide (it covers every handle of the process), so a test can watch a
// window whose handle it cannot reach.
//
// Where the emulator keeps its files: the settings members "StateFile" (the register: an SQLite
// database) and "LogFile" (the library log) name them; left empty, both live in the per-user
// folder "<generic data folder>/tillo10" ("register.sqlite", "tillo10.log"). A test redirects that
// folder by setting the environment variable TILLO10_HOME (read at every use, so qputenv() in the
// test process works), or names the files in the settings text.
//
// A JSON state file of an earlier version ({"format": "tillo10-register-state", "version": 1,
// ...}) found where the register is kept, or "register-state.json" in the default folder while
// "register.sqlite" does not exist yet, is imported at the next open: the database takes its place
// and the JSON file stays beside it as "<its name>.imported". A test can therefore put a register
// in a given state by writing such a file where the register is kept while no handle has it open.
#pragma once

#include "tillo10/libtillo10.h"

#include <cstddef>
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

// The journal is off until a test turns it on, and then keeps the last `limit` records (the oldest
// go first). Off, it records nothing and costs nothing; disableJournal() also empties it.
LIBTILLO_API void enableJournal(std::size_t limit = 100000);
LIBTILLO_API void disableJournal();

// Every setter and method call since the last clearJournal() while the journal is on, in order.
// A failed method is journaled too, with its negative result; getters and the settings calls are
// not.
LIBTILLO_API std::vector<CallRecord> journal();
LIBTILLO_API void clearJournal();

// The next call of `method` ("open", "query_data", ...) fails with `code` and `description`
// instead of running (it still consumes the pending input, and it fails even while the connection
// is closed); one call only. `code` is the value libtillo_error_code() then reports.
// "show_properties" makes the next libtillo_show_properties() fail before its dialog opens.
LIBTILLO_API void failNextCall(const std::string& method, int code,
                               const std::wstring& description);

// The next call of `method` runs and changes the register inside its transaction, then fails
// with `code` and `description` instead of committing: the register must be left as it was.
// One call only; a method that does not use the register (open, close) never takes it.
LIBTILLO_API void failNextCommit(const std::string& method, int code,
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

// Puts the register of every handle back into the state a new register starts in (registered
// with example data, or unregistered when the handle's settings say "FactoryNew"): an open one
// through its connection, a closed one by replacing its file; removes their printers' tapes. Drops
// pending faults and overrides; the journal is kept. Not while another thread creates or destroys
// handles.
LIBTILLO_API void resetRegister();

// The printer of the register of every handle runs out of paper (`present` false) or gets paper
// again; its cover is opened or closed. Until it is put right, what the operator prints fails as a
// register's driver does: [28] "Открыта крышка принтера" (checked first), [27] "Нет бумаги"; the
// register's own documents (receipts, reports) wait for "continue print" instead. The general
// status (query type 0) and the short status (41) show it. The register keeps the state (in its
// database) until it is changed again or reset by resetRegister(). Not while another thread
// creates or destroys handles.
LIBTILLO_API void setPaperPresent(bool present);
LIBTILLO_API void setCoverOpened(bool opened);

// The cashier shuts (`opened` false) or pulls open the cash drawer of the register of every
// handle; libtillo_open_drawer opens it too. The general status (65593) shows it. Not while
// another thread creates or destroys handles.
LIBTILLO_API void setDrawerOpened(bool opened);

} // namespace tillo10::emulator
