/*
 * Converts scenarios between their in-memory form and JSON Lines text. Writing builds each line by
 * hand with string appends in a fixed member order, using jsonText, numberText and toHex for the
 * values. Reading parses each line with a per-thread JsonCpp reader, then typed member helpers
 * check every member and throw FormatError with the line's number. The kind table maps kinds to
 * "call" names in both directions, and hasId, hasSize and hasResult decide which members a kind
 * carries. callLine and parseCall consult those same tests, so a line that was written reads back.
 * readScenario takes the first non-blank line as the header and every later one as a call.
 */
#include "scenario_format.h"

#include "method_names.h"

#include <json/json.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>

namespace scenario {
namespace {

// Pairs a kind with its "call" name; Method has no entry because its name is the method's own.
struct KindName {
    CallKind kind;
    const char* name;
};

// Both lookups scan the whole table, so its order does not matter. Each of the sixteen non-Method
// kinds appears once.
constexpr KindName kindNames[] = {
    {CallKind::SetInt, "set_param_int"},
    {CallKind::SetDouble, "set_param_double"},
    {CallKind::SetBool, "set_param_bool"},
    {CallKind::SetString, "set_param_str"},
    {CallKind::SetDateTime, "set_param_datetime"},
    {CallKind::SetByteArray, "set_param_bytearray"},
    {CallKind::GetInt, "get_param_int"},
    {CallKind::GetDouble, "get_param_double"},
    {CallKind::GetBool, "get_param_bool"},
    {CallKind::GetDateTime, "get_param_datetime"},
    {CallKind::GetString, "get_param_str"},
    {CallKind::GetByteArray, "get_param_bytearray"},
    {CallKind::ErrorCode, "error_code"},
    {CallKind::ErrorDescription, "error_description"},
    {CallKind::IsOpened, "is_opened"},
    {CallKind::LogWrite, "log_write"},
};

// TILLO10_METHODS applies this macro to each method name and stringizes it, giving one
// comma-terminated literal per method.
#define TILLO10_METHOD_NAME(name) #name,
constexpr const char* methodNames[] = {TILLO10_METHODS(TILLO10_METHOD_NAME)};
#undef TILLO10_METHOD_NAME

// Linear, case-sensitive exact match against the names stringized above.
bool isMethodName(const std::string& name) {
    for (const char* known : methodNames)
        if (name == known)
            return true;
    return false;
}

// Relies on the enum's order: every kind from SetInt through GetByteArray carries a parameter id.
// ErrorCode and the kinds after it do not, so reordering CallKind changes which lines need "id".
bool hasId(CallKind kind) {
    return kind <= CallKind::GetByteArray;
}

// The three buffer-filling calls, whose "size" parseCall bounds by maxBufferSize.
bool hasSize(CallKind kind) {
    return kind == CallKind::GetString || kind == CallKind::GetByteArray ||
           kind == CallKind::ErrorDescription;
}

// The kinds whose C function returns an int. The setters, GetDouble and GetDateTime carry no
// "result".
bool hasResult(CallKind kind) {
    return kind == CallKind::GetInt || kind == CallKind::GetBool || kind == CallKind::GetString ||
           kind == CallKind::GetByteArray || kind == CallKind::ErrorCode ||
           kind == CallKind::ErrorDescription || kind == CallKind::IsOpened ||
           kind == CallKind::LogWrite || kind == CallKind::Method;
}

// --- Writing -------------------------------------------------------------------------------

void appendString(std::string& out, std::string_view text) {
    out += jsonText(text);
}

// JSON has no infinities or NaN: those are written as texts.
void appendDouble(std::string& out, double value) {
    // A non-finite value becomes a quoted "NaN", "Infinity" or "-Infinity", the texts that
    // doubleMember accepts back. For example, +infinity is written as "\"Infinity\"".
    if (std::isfinite(value))
        out += numberText(value);
    else
        out += jsonText(numberText(value));
}

// Starts with a comma, so it must never write an object's first member; headerLine and callLine
// write "format" or "call" first without it.
void appendMember(std::string& out, const char* name) {
    out += ",\"";
    out += name;
    out += "\":";
}

// Six ints joined by commas with no blanks, e.g. [2026,12,13,17,45,2].
void appendDateTime(std::string& out, const std::array<int, 6>& fields) {
    out += '[';
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i)
            out += ',';
        out += std::to_string(fields[i]);
    }
    out += ']';
}

// --- Reading -------------------------------------------------------------------------------

// JsonCpp's errors as one line: "* Line 1, Column 5\n  Missing '}'...\n" becomes
// "Line 1, Column 5: Missing '}'...", several errors joined by "; ".
std::string oneLine(const std::string& errors) {
    // A part beginning with "* " starts a new error and is joined with "; ". A continuation line
    // is joined with ": ". The first kept part gets no separator because `out` is still empty.
    std::string out;
    size_t start = 0;
    while (start < errors.size()) {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        std::string_view part(errors.data() + start, end - start);
        start = end + 1;
        const bool first = part.rfind("* ", 0) == 0;
        // The min keeps a part made only of blanks and stars from indexing with npos; such a part
        // becomes empty and is skipped.
        part.remove_prefix(std::min(part.find_first_not_of(" *"), part.size()));
        while (!part.empty() && (part.back() == ' ' || part.back() == '\r'))
            part.remove_suffix(1);
        if (part.empty())
            continue;
        if (!out.empty())
            out += first ? "; " : ": ";
        out += part;
    }
    return out;
}

// One reader per thread, reused for every line of a scenario rather than made anew per line (a
// reader's settings are a Json::Value of their own).
Json::CharReader& lineReader() {
    // The lambda runs once per thread. failIfExtra rejects text after the object on the same line,
    // and rejectDupKeys rejects a member named twice.
    static thread_local const std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = false;
        builder["failIfExtra"] = true;
        builder["rejectDupKeys"] = true;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    return *reader;
}

Json::Value parseObject(std::string_view line, int lineNumber) {
    Json::CharReader* reader = &lineReader();
    Json::Value value;
    std::string errors;
    // Parsing takes begin and end pointers, so the string_view needs no terminating null.
    if (!reader->parse(line.data(), line.data() + line.size(), &value, &errors))
        throw FormatError(lineNumber, "not JSON: " + oneLine(errors));
    if (!value.isObject())
        throw FormatError(lineNumber, "not a JSON object");
    return value;
}

const Json::Value& member(const Json::Value& object, const char* name, int lineNumber) {
    // find returns null for a missing member. The call is valid because parseObject has already
    // checked that the value is an object.
    const Json::Value* found = object.find(name, name + std::char_traits<char>::length(name));
    if (!found)
        throw FormatError(lineNumber, std::string("member \"") + name + "\" is missing");
    return *found;
}

int intMember(const Json::Value& object, const char* name, int lineNumber) {
    const Json::Value& value = member(object, name, lineNumber);
    if (!value.isInt())
        throw FormatError(lineNumber, std::string("member \"") + name + "\" is not an int");
    return value.asInt();
}

std::string textMember(const Json::Value& object, const char* name, int lineNumber) {
    const Json::Value& value = member(object, name, lineNumber);
    if (!value.isString())
        throw FormatError(lineNumber, std::string("member \"") + name + "\" is not a text");
    return value.asString();
}

double doubleMember(const Json::Value& object, const char* name, int lineNumber) {
    const Json::Value& value = member(object, name, lineNumber);
    // Any JSON number is accepted. A text is accepted only if it is exactly one of numberText's
    // three spellings; anything else throws.
    if (value.isNumeric())
        return value.asDouble();
    if (value.isString()) {
        const std::string text = value.asString();
        if (text == "NaN")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "Infinity")
            return std::numeric_limits<double>::infinity();
        if (text == "-Infinity")
            return -std::numeric_limits<double>::infinity();
    }
    throw FormatError(lineNumber, std::string("member \"") + name + "\" is not a number");
}

std::array<int, 6> dateTimeMember(const Json::Value& object, const char* name, int lineNumber) {
    const Json::Value& value = member(object, name, lineNumber);
    std::array<int, 6> fields{};
    // The array must have exactly six elements. The loop stops at the first element that is not an
    // int, so `fields` may be partly filled before the throw.
    bool valid = value.isArray() && value.size() == fields.size();
    for (Json::ArrayIndex i = 0; valid && i < fields.size(); ++i) {
        valid = value[i].isInt();
        if (valid)
            fields[i] = value[i].asInt();
    }
    if (!valid)
        throw FormatError(lineNumber, std::string("member \"") + name +
                                          "\" is not six ints (year, month, day, hour, minute, second)");
    return fields;
}

std::vector<unsigned char> bytesMember(const Json::Value& object, const char* name, int lineNumber) {
    std::vector<unsigned char> bytes;
    // Blanks are optional, so "0AFF" reads the same as "0A FF".
    if (!fromHex(textMember(object, name, lineNumber), bytes))
        throw FormatError(lineNumber, std::string("member \"") + name +
                                          "\" is not hexadecimal bytes (\"0A FF\")");
    return bytes;
}

} // namespace

std::set<int> registerVaryingParameters() {
    // A fresh set on each call, so a caller may add to it. The first three numbers are the fiscal
    // attributes named in the declaration.
    return {1012, 1040, 1077, 65590, 65598, 65626};
}

std::string jsonText(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The switch is on the signed char, but the default branch tests the unsigned byte. UTF-8
        // bytes of 0x80 and above therefore pass through unchanged; they are never escaped or
        // checked.
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

std::string numberText(double value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char digits[32];
    // Without a format argument, to_chars gives the shortest text that reads back as the same
    // double, e.g. 0.1 gives "0.1". A finite double's shortest form fits in 32 characters.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

std::string callName(const Call& call) {
    if (call.kind == CallKind::Method)
        return call.method;
    for (const KindName& entry : kindNames)
        if (entry.kind == call.kind)
            return entry.name;
    // Reached only for a value outside the enum, since the table covers every non-Method kind.
    return std::string();
}

std::string toHex(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte is one more than the output needs. For example, {0x0A, 0xFF}
    // becomes "0A FF".
    text.reserve(bytes.size() * 3);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

bool fromHex(std::string_view text, std::vector<unsigned char>& bytes) {
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Cleared first, so on failure `bytes` keeps whatever was decoded before the bad character.
    bytes.clear();
    size_t i = 0;
    while (i < text.size()) {
        // Only a space is skipped, not a tab. A space inside a byte ("0 A") fails because the pair
        // must be two adjacent digits.
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // A lone digit at the end, or any non-hex character, fails. Empty text gives no bytes and
        // returns true.
        if (i + 1 >= text.size() || digit(text[i]) < 0 || digit(text[i + 1]) < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(digit(text[i]) * 16 + digit(text[i + 1])));
        i += 2;
    }
    return true;
}

std::string headerLine(const Header& header) {
    std::string out = "{\"format\":";
    appendString(out, formatName);
    appendMember(out, "version");
    out += std::to_string(header.version);
    appendMember(out, "library");
    appendString(out, header.library);
    appendMember(out, "recorded");
    appendString(out, header.recorded);
    appendMember(out, "opened");
    out += header.opened ? "true" : "false";
    appendMember(out, "vary");
    out += '[';
    bool first = true;
    // std::set iterates in ascending order, so "vary" is always written sorted, without
    // duplicates.
    for (const int id : header.vary) {
        if (!first)
            out += ',';
        first = false;
        out += std::to_string(id);
    }
    out += "]}";
    return out;
}

// Members are written in a fixed order: call, id, size, the log_write members, result, value,
// vary.
std::string callLine(const Call& call) {
    std::string out = "{\"call\":";
    appendString(out, callName(call));
    if (hasId(call.kind)) {
        appendMember(out, "id");
        out += std::to_string(call.id);
    }
    if (hasSize(call.kind)) {
        appendMember(out, "size");
        out += std::to_string(call.size);
    }
    // LogWrite keeps its message in `text` but writes it as "message", so it never clashes with
    // "value".
    if (call.kind == CallKind::LogWrite) {
        appendMember(out, "tag");
        appendString(out, call.tag);
        appendMember(out, "level");
        out += std::to_string(call.level);
        appendMember(out, "message");
        appendString(out, call.text);
    }
    if (hasResult(call.kind)) {
        appendMember(out, "result");
        out += std::to_string(call.result);
    }
    switch (call.kind) {
    case CallKind::SetInt:
    case CallKind::SetBool:
        appendMember(out, "value");
        out += std::to_string(call.number);
        break;
    case CallKind::SetDouble:
    case CallKind::GetDouble:
        appendMember(out, "value");
        appendDouble(out, call.real);
        break;
    case CallKind::SetString:
    case CallKind::GetString:
    case CallKind::ErrorDescription:
        appendMember(out, "value");
        appendString(out, call.text);
        break;
    case CallKind::SetDateTime:
    case CallKind::GetDateTime:
        appendMember(out, "value");
        appendDateTime(out, call.dateTime);
        break;
    case CallKind::SetByteArray:
    case CallKind::GetByteArray:
        appendMember(out, "value");
        appendString(out, toHex(call.bytes));
        break;
    default:
        break;
    }
    // False is omitted; parseCall defaults to false when "vary" is absent.
    if (call.vary)
        out += ",\"vary\":true";
    out += '}';
    return out;
}

Header parseHeader(std::string_view line, int lineNumber) {
    const Json::Value object = parseObject(line, lineNumber);
    // The "format" check comes before any other member check, so a file that is not a scenario
    // gets this message rather than one about a missing member. Adding 6 to the literal gives its
    // end pointer.
    const Json::Value* format = object.find("format", "format" + 6);
    if (!format || !format->isString() || format->asString() != formatName)
        throw FormatError(lineNumber, std::string("not a scenario: the first line's \"format\" is not \"") +
                                          formatName + "\"");
    Header header;
    header.version = intMember(object, "version", lineNumber);
    // Only the exact formatVersion is accepted; both older and newer versions are rejected.
    if (header.version != formatVersion)
        throw FormatError(lineNumber, "scenario version " + std::to_string(header.version) +
                                          " is not known (this program reads version " +
                                          std::to_string(formatVersion) + ")");
    header.library = textMember(object, "library", lineNumber);
    header.recorded = textMember(object, "recorded", lineNumber);
    const Json::Value& opened = member(object, "opened", lineNumber);
    if (!opened.isBool())
        throw FormatError(lineNumber, "member \"opened\" is not true or false");
    header.opened = opened.asBool();
    // "vary" is optional. When it is absent the set stays empty, and repeated numbers collapse
    // into one entry.
    if (const Json::Value* vary = object.find("vary", "vary" + 4)) {
        if (!vary->isArray())
            throw FormatError(lineNumber, "member \"vary\" is not a list of parameter numbers");
        for (const Json::Value& id : *vary) {
            if (!id.isInt())
                throw FormatError(lineNumber, "member \"vary\" is not a list of parameter numbers");
            header.vary.insert(id.asInt());
        }
    }
    return header;
}

Call parseCall(std::string_view line, int lineNumber) {
    const Json::Value object = parseObject(line, lineNumber);
    Call call;
    call.line = lineNumber;
    const std::string name = textMember(object, "call", lineNumber);
    bool known = false;
    // The loop does not break, but the names are distinct, so at most one entry matches. The
    // method names are searched only if no kind name matches.
    for (const KindName& entry : kindNames) {
        if (name == entry.name) {
            call.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        if (!isMethodName(name))
            throw FormatError(lineNumber, "\"" + name + "\" is no function of the driver");
        call.kind = CallKind::Method;
        call.method = name;
    }
    // Only the members a kind carries are read. Any other member on the line is ignored rather
    // than rejected.
    if (hasId(call.kind))
        call.id = intMember(object, "id", lineNumber);
    if (hasSize(call.kind)) {
        call.size = intMember(object, "size", lineNumber);
        // For example, a size of 16777217 is rejected, and so is any negative size.
        if (call.size < 0 || call.size > maxBufferSize)
            throw FormatError(lineNumber, "member \"size\" is not from 0 to " +
                                              std::to_string(maxBufferSize));
    }
    if (call.kind == CallKind::LogWrite) {
        call.tag = textMember(object, "tag", lineNumber);
        call.level = intMember(object, "level", lineNumber);
        call.text = textMember(object, "message", lineNumber);
    }
    if (hasResult(call.kind))
        call.result = intMember(object, "result", lineNumber);
    switch (call.kind) {
    case CallKind::SetInt:
    case CallKind::SetBool:
        call.number = intMember(object, "value", lineNumber);
        break;
    case CallKind::SetDouble:
    case CallKind::GetDouble:
        call.real = doubleMember(object, "value", lineNumber);
        break;
    case CallKind::SetString:
    case CallKind::GetString:
    case CallKind::ErrorDescription:
        call.text = textMember(object, "value", lineNumber);
        break;
    case CallKind::SetDateTime:
    case CallKind::GetDateTime:
        call.dateTime = dateTimeMember(object, "value", lineNumber);
        break;
    case CallKind::SetByteArray:
    case CallKind::GetByteArray:
        call.bytes = bytesMember(object, "value", lineNumber);
        break;
    default:
        break;
    }
    if (const Json::Value* vary = object.find("vary", "vary" + 4)) {
        if (!vary->isBool())
            throw FormatError(lineNumber, "member \"vary\" is not true or false");
        call.vary = vary->asBool();
    }
    return call;
}

Scenario readScenario(std::istream& in) {
    Scenario scenario;
    std::string line;
    int lineNumber = 0;
    bool haveHeader = false;
    while (std::getline(in, line)) {
        // Blank lines are counted too, so error line numbers match the file.
        ++lineNumber;
        // The byte order mark is stripped only on the first line. compare is safe on a shorter or
        // empty line.
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3); // a byte order mark some editors put first
        // Removing a trailing carriage return lets files with CRLF line ends read the same as LF
        // ones.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A line of only blanks and tabs is skipped, even before the header.
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        if (!haveHeader) {
            scenario.header = parseHeader(line, lineNumber);
            haveHeader = true;
        } else {
            scenario.calls.push_back(parseCall(line, lineNumber));
        }
    }
    if (!haveHeader)
        throw FormatError(lineNumber + 1, "the scenario is empty: no header line");
    return scenario;
}

} // namespace scenario
