// A scenario as UTF-8 JSON Lines: the header object on the first line, then one object per call,
// in the order they were made. Every call object has "call" (the C function without "libtillo_",
// or a method's name) and the members of its kind:
//
//   {"format":"tillo-scenario","version":1,"library":"10.4.2","recorded":"2026-12-13T17:45:02+03:00",
//    "opened":true,"vary":[1012,1040,1077,65590,65598,65626]}
//   {"call":"set_param_int","id":65587,"value":0}
//   {"call":"query_data","result":0}
//   {"call":"get_param_str","id":65603,"size":128,"result":10,"value":"Тилло 10Ф"}
//   {"call":"error_description","size":128,"result":22,"value":"Смена не открыта"}
//
// Setters carry "value" (a number, a text, six date-time numbers [2026,12,13,17,45,2], or bytes
// as upper-case hexadecimal "0A FF"); getters carry what they got back; "vary":true on a line
// has it compared by kind only. Blank lines are skipped.
#pragma once

#include "scenario.h"

#include <istream>
#include <string>
#include <string_view>

namespace scenario {

// The "call" name of a kind; Method's is the method's own name.
std::string callName(const Call& call);

std::string headerLine(const Header& header);
std::string callLine(const Call& call);

// Throw FormatError with `lineNumber` when the line is not one.
Header parseHeader(std::string_view line, int lineNumber);
Call parseCall(std::string_view line, int lineNumber);

// The whole file; throws FormatError at the first line that is not valid.
Scenario readScenario(std::istream& in);

// A text as a JSON string: quoted, with its line breaks and other control characters escaped, so
// that it stays on one line.
std::string jsonText(std::string_view text);
// The shortest text that reads back as the same double; "NaN", "Infinity" or "-Infinity" for
// those, as JavaScript writes them.
std::string numberText(double value);

// The largest buffer a scenario line may ask for: far above any real result, and a damaged line
// cannot make the player allocate gigabytes.
constexpr int maxBufferSize = 16 * 1024 * 1024;

// "0A FF"; and back, blanks between bytes optional. fromHex returns false on anything else.
std::string toHex(const std::vector<unsigned char>& bytes);
bool fromHex(std::string_view text, std::vector<unsigned char>& bytes);

} // namespace scenario
