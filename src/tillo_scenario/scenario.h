// A recorded session with the driver: a header, then the calls made through one handle, in order,
// each with what it passed and what it got back. Written and read as JSON Lines by
// scenario_format.h; replayed by replay.h.
#pragma once

#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace scenario {

constexpr int formatVersion = 1;
// The first line's "format" member.
constexpr const char* formatName = "tillo-scenario";

// One function of the driver's C interface, as a scenario names it ("call" member).
enum class CallKind {
    SetInt,          // set_param_int: id, value
    SetDouble,       // set_param_double: id, value
    SetBool,         // set_param_bool: id, value (0 or 1 as passed)
    SetString,       // set_param_str: id, text
    SetDateTime,     // set_param_datetime: id, six fields
    SetByteArray,    // set_param_bytearray: id, bytes
    GetInt,          // get_param_int: id -> result
    GetDouble,       // get_param_double: id -> number
    GetBool,         // get_param_bool: id -> result (compared as true or false)
    GetDateTime,     // get_param_datetime: id -> six fields
    GetString,       // get_param_str: id, size -> result (length needed), text (what fitted)
    GetByteArray,    // get_param_bytearray: id, size -> result (length needed), bytes (what fitted)
    ErrorCode,       // error_code -> result
    ErrorDescription,// error_description: size -> result, text
    IsOpened,        // is_opened -> result (compared as true or false)
    LogWrite,        // log_write: tag, level, message -> result
    Method,          // a method, named by `method` ("open_receipt") -> result
};

struct Call {
    CallKind kind = CallKind::Method;
    std::string method;             // Method only
    int id = 0;                     // the parameter's number, for setters and getters
    int size = 0;                   // the buffer size passed, for buffer-filling calls
    int number = 0;                 // SetInt, SetBool: the value passed
    int level = 0;                  // LogWrite
    int result = 0;                 // what the call returned, for the calls that return an int
    double real = 0;                // SetDouble, GetDouble
    std::string text;               // SetString, GetString, ErrorDescription (UTF-8); LogWrite's message
    std::string tag;                // LogWrite
    std::vector<unsigned char> bytes; // SetByteArray, GetByteArray
    std::array<int, 6> dateTime{};  // SetDateTime, GetDateTime: year, month, day, hour, minute, second
    // Compared by kind only on replay (a value that changes from run to run).
    bool vary = false;
    int line = 0; // where it stands in its file (1 is the header); 0 when not read from one
};

struct Header {
    int version = formatVersion;
    std::string library;  // libtillo_get_version_string() of the recording library
    std::string recorded; // local time the recording began, "2026-12-13T17:45:02+03:00"
    bool opened = false;  // the connection was open when the recording began
    // Parameters whose values change from run to run: every call on one of them is compared by
    // kind only. The recorder writes the register's own; a person may add more.
    std::set<int> vary;
};

struct Scenario {
    Header header;
    std::vector<Call> calls;
};

// A scenario line that is not valid; `line` is its number in the file.
class FormatError : public std::runtime_error {
public:
    FormatError(int line, const std::string& what)
        : std::runtime_error(what), lineNumber(line) {}
    int line() const { return lineNumber; }

private:
    int lineNumber;
};

// The parameters a register fills anew on every run: the date-time, the document number and the
// fiscal sign, by parameter and as fiscal attributes (1012, 1040, 1077).
std::set<int> registerVaryingParameters();

} // namespace scenario
