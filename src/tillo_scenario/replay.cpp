/*
 * Replays a scenario's calls in order against a driver table and handle, and checks each getter's
 * or method's result against the recorded one. Setters are only carried out; every other call
 * yields an Outcome that either matches or carries the expected and got texts for a divergence
 * line. A call is compared by kind instead of exactly when it is marked vary, when it reads a
 * date-time, or when it reads a parameter listed in the header's vary set. By kind means zero or
 * not, success or failure, empty or not, or a valid date-time or not. replay counts passes and
 * failures and keeps going after a divergence.
 */
#include "replay.h"

#include "scenario_format.h"
#include "wide_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace scenario {
namespace {

// --- How values read in a divergence line -----------------------------------------------------

std::string dateTimeText(const std::array<int, 6>& f) {
    // An int takes at most 11 characters, so six extreme values and the five separators still fit
    // in 80.
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f[0], f[1], f[2], f[3], f[4],
                  f[5]);
    return text;
}

std::string resultText(int result) {
    return "result " + std::to_string(result);
}

std::string valueText(const std::string& value) {
    return "value " + value;
}

// --- What a call is compared by -----------------------------------------------------------------

// The texts are made only for a call that diverges: a replay of thousands of matching calls
// builds none.
struct Outcome {
    // A default Outcome, written {}, is a match.
    bool matches = true;
    std::string expected;
    std::string got;
};

Outcome diverged(std::string expected, std::string got) {
    return {false, std::move(expected), std::move(got)};
}

// A number (a getter's value, an error code) exactly, or still zero or non-zero.
template <typename Number>
Outcome compareNumber(Number recorded, Number now, bool byKind, const std::string& word,
                      std::string (*text)(Number)) {
    // By kind, 0 against 5 diverges but 3 against 7 matches; the expected text then names the
    // kind, not the recorded number.
    if (byKind) {
        if ((recorded == 0) == (now == 0))
            return {};
        return diverged(recorded == 0 ? "zero" : "a non-zero value", word + " " + text(now));
    }
    // NaN never equals itself, so two NaNs count as a match; for an int the isnan test is never
    // true.
    if (recorded == now ||
        (std::isnan(static_cast<double>(recorded)) && std::isnan(static_cast<double>(now))))
        return {};
    return diverged(word + " " + text(recorded), word + " " + text(now));
}

std::string intText(int value) {
    return std::to_string(value);
}

// A method's or log_write's result exactly, or still succeeding (>= 0) or failing.
Outcome compareResult(int recorded, int now, bool byKind) {
    // By kind, a recorded 2 and a new 0 both succeed and match, while 0 against -1 diverges.
    if (byKind ? (recorded >= 0) == (now >= 0) : recorded == now)
        return {};
    if (byKind)
        return diverged(recorded >= 0 ? "a success (result >= 0)" : "a failure (result < 0)",
                        resultText(now));
    return diverged(resultText(recorded), resultText(now));
}

// Any non-zero value is true, so a recorded 1 and a returned 2 match.
Outcome compareTruth(int recorded, int now) {
    if ((recorded != 0) == (now != 0))
        return {};
    const auto text = [](int value) { return std::string(value ? "true" : "false"); };
    return diverged(text(recorded), text(now));
}

// A buffer-filling call: the length it returned and what it left in the buffer.
Outcome compareFilled(int recordedResult, const std::string& recordedValue, int result,
                      const std::string& value, bool byKind, const char* emptyWord,
                      const char* nonEmptyWord) {
    // By kind only the emptiness of the text is compared and the returned length is ignored;
    // exactly, both the length and the text must be equal.
    if (byKind ? recordedValue.empty() == value.empty()
               : recordedResult == result && recordedValue == value)
        return {};
    const std::string got = resultText(result) + ", " + valueText(jsonText(value));
    if (byKind)
        return diverged(recordedValue.empty() ? emptyWord : nonEmptyWord, got);
    return diverged(resultText(recordedResult) + ", " + valueText(jsonText(recordedValue)), got);
}

// What the library wrote into a text buffer of `size` characters, up to its first zero.
std::string bufferText(const std::vector<wchar_t>& buffer) {
    // Reads up to the first zero, or the whole buffer when the library wrote no zero.
    const auto end = std::find(buffer.begin(), buffer.end(), L'\0');
    return toUtf8(std::wstring_view(buffer.data(), static_cast<size_t>(end - buffer.begin())));
}

std::vector<wchar_t> textBuffer(int size) {
    // At least one element, so data() is never null even for a recorded size of 0 or less; the
    // library is still passed the recorded size.
    return std::vector<wchar_t>(static_cast<size_t>(std::max(size, 1)), L'\0');
}

bool readsParameter(CallKind kind) {
    // Every CallKind from GetInt through GetByteArray counts as a parameter read, so this depends
    // on the order of the enum.
    return kind >= CallKind::GetInt && kind <= CallKind::GetByteArray;
}

bool comparedByKind(const Call& call, const Header& header) {
    // A date-time read is always compared only by whether it is a valid date-time; header.vary
    // lists parameter ids, and it applies only to parameter reads.
    return call.vary || call.kind == CallKind::GetDateTime ||
           (readsParameter(call.kind) && header.vary.count(call.id) != 0);
}

Outcome run(const Call& call, bool byKind, const DriverFunctions& d, libtillo_handle h) {
    switch (call.kind) {
    case CallKind::SetInt:
        d.setParamInt(h, call.id, call.number);
        return {};
    case CallKind::SetDouble:
        d.setParamDouble(h, call.id, call.real);
        return {};
    case CallKind::SetBool:
        d.setParamBool(h, call.id, call.number);
        return {};
    case CallKind::SetString:
        d.setParamStr(h, call.id, fromUtf8(call.text).c_str());
        return {};
    case CallKind::SetDateTime: {
        const auto& f = call.dateTime;
        d.setParamDateTime(h, call.id, f[0], f[1], f[2], f[3], f[4], f[5]);
        return {};
    }
    case CallKind::SetByteArray:
        d.setParamByteArray(h, call.id, call.bytes.data(), static_cast<int>(call.bytes.size()));
        return {};
    case CallKind::GetInt:
        return compareNumber(call.result, d.getParamInt(h, call.id), byKind, "value", intText);
    case CallKind::GetDouble:
        // A recorded double is held in call.real, not in call.result.
        return compareNumber(call.real, d.getParamDouble(h, call.id), byKind, "value", numberText);
    case CallKind::GetBool:
        return compareTruth(call.result, d.getParamBool(h, call.id));
    case CallKind::GetDateTime: {
        std::array<int, 6> f{};
        // The fields start at zero, so a library that writes none of them yields 0000-00-00, which
        // is no valid date-time.
        d.getParamDateTime(h, call.id, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        const bool wasValid = isValidDateTime(call.dateTime);
        if (byKind ? wasValid == isValidDateTime(f) : call.dateTime == f)
            return {};
        return diverged(byKind ? (wasValid ? "a valid date-time" : "no valid date-time")
                               : valueText(dateTimeText(call.dateTime)),
                        valueText(dateTimeText(f)));
    }
    case CallKind::GetString: {
        std::vector<wchar_t> buffer = textBuffer(call.size);
        const int result = d.getParamStr(h, call.id, buffer.data(), call.size);
        return compareFilled(call.result, call.text, result, bufferText(buffer), byKind,
                             "an empty text", "a text");
    }
    case CallKind::ErrorDescription: {
        std::vector<wchar_t> buffer = textBuffer(call.size);
        const int result = d.errorDescription(h, buffer.data(), call.size);
        return compareFilled(call.result, call.text, result, bufferText(buffer), byKind,
                             "an empty text", "a text");
    }
    case CallKind::GetByteArray: {
        std::vector<unsigned char> buffer(static_cast<size_t>(std::max(call.size, 1)), 0);
        const int result = d.getParamByteArray(h, call.id, buffer.data(), call.size);
        // Keeps only the bytes the library reports, clamped to 0 through size: a result of -1
        // keeps none, and 300 with a size of 256 keeps 256.
        buffer.resize(static_cast<size_t>(std::min(std::max(result, 0), call.size)));
        return compareFilled(call.result, toHex(call.bytes), result, toHex(buffer), byKind,
                             "no bytes", "bytes");
    }
    case CallKind::ErrorCode:
        return compareNumber(call.result, d.errorCode(h), byKind, "result", intText);
    case CallKind::IsOpened:
        return compareTruth(call.result, d.isOpened(h));
    case CallKind::LogWrite:
        return compareResult(call.result,
                             d.logWrite(fromUtf8(call.tag).c_str(), call.level,
                                        fromUtf8(call.text).c_str()),
                             byKind);
    case CallKind::Method: {
        const DriverMethod method = d.method(call.method);
        // A method missing from the library is a divergence for this step only; replay goes on
        // with the next call.
        if (!method)
            return diverged(resultText(call.result), "no such function in the library");
        return compareResult(call.result, method(h), byKind);
    }
    }
    // Reached only for a CallKind value that the switch does not name.
    return diverged("a known call", "an unknown call");
}

} // namespace

bool isValidDateTime(const std::array<int, 6>& f) {
    const int year = f[0], month = f[1], day = f[2];
    // Years run from 1 to 9999; the day's upper bound is checked below, once the month is known.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2024 and 2000 are leap years, 1900 is not, so 1900-02-29 is invalid.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int monthDays = days[month - 1] + (month == 2 && leap ? 1 : 0);
    // Seconds stop at 59, so a leap second written as 60 is invalid.
    return day <= monthDays && f[3] >= 0 && f[3] <= 23 && f[4] >= 0 && f[4] <= 59 && f[5] >= 0 &&
           f[5] <= 59;
}

ReplayResult replay(const Scenario& scenario, const DriverFunctions& driver, libtillo_handle handle) {
    ReplayResult result;
    // Steps count every call from 1, setters included, while call.line keeps the call's place in
    // the scenario text.
    int step = 0;
    for (const Call& call : scenario.calls) {
        ++step;
        Outcome outcome = run(call, comparedByKind(call, scenario.header), driver, handle);
        if (outcome.matches) {
            ++result.passed;
        } else {
            ++result.failed;
            result.divergences.push_back({step, call.line, callName(call),
                                          std::move(outcome.expected), std::move(outcome.got)});
        }
    }
    return result;
}

std::string divergenceLine(const Divergence& d) {
    return "step " + std::to_string(d.step) + " (line " + std::to_string(d.line) + ") " + d.call +
           ": expected " + d.expected + ", got " + d.got;
}

} // namespace scenario
