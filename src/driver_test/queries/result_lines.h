// Result layouts as data: each query's answer is a list of line templates, each placeholder
// naming the result parameter that fills it and the form in which it is shown. One engine turns
// a layout into text lines, reading the values through ResultReader, so the same layouts work
// with the driver and with a fake in tests.
#pragma once

#include "labels.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// Reads the result parameters of the last driver method.
class ResultReader {
public:
    virtual ~ResultReader() = default;
    virtual int intResult(int id) = 0;
    virtual double doubleResult(int id) = 0;
    virtual bool boolResult(int id) = 0;
    virtual QString stringResult(int id) = 0;
    virtual QDateTime dateTimeResult(int id) = 0;
    virtual QByteArray byteArrayResult(int id) = 0;
};

// How one result parameter becomes the text of a placeholder.
enum class ValueForm {
    Integer,      // int in decimal
    Text,         // string as returned
    Amount,       // double through amountText
    General,      // double in 'g' notation, six significant digits
    YesNo,        // flag through yesNoText
    FailureMark,  // markText of the negated flag: a set failure flag shows "×"
    DateTime,     // date-time through dateTimeText
    Label,        // int through a label list
    FlagWords,    // flag: one word when set, another when clear
    NonZeroWords, // int: one word when not 0, another when 0
    FfdVersion,   // int through ffdVersionText
    HexCode,      // int through hexCodeText
    LowerHex,     // int through lowerHexCodeText
    FnState,      // int through fnStateText
    FnType,       // int through fnTypeText
    Bytes,        // byte array through bytesToHexText
    FlagNumber,   // flag as 1 or 0
    BitYesNo,     // one bit of an int through yesNoText
};

struct ResultValue {
    ValueForm form = ValueForm::Integer;
    int id = 0;
    const LabelList* labels = nullptr; // Label
    int bit = 0;                       // BitYesNo
    const char* whenSet = nullptr;     // FlagWords: flag true; NonZeroWords: int not 0
    const char* whenClear = nullptr;
    bool translated = true; // whether the two words pass through the translation function
};

ResultValue integer(int id);
ResultValue text(int id);
ResultValue amount(int id);
ResultValue general(int id);
ResultValue yesNo(int id);
ResultValue failureMark(int id);
ResultValue dateTime(int id);
ResultValue labelOf(int id, const LabelList& labels);
ResultValue flagWords(int id, const char* whenSet, const char* whenClear);
ResultValue nonZeroWords(int id, const char* whenNonZero, const char* whenZero);
ResultValue ffdVersion(int id);
ResultValue hexCode(int id);
ResultValue lowerHex(int id);
ResultValue fnState(int id);
ResultValue fnType(int id);
ResultValue bytes(int id);
ResultValue flagNumber(int id);
ResultValue bitYesNo(int id, int bit);

// Lines that only some registers show, by the FFD version they work with (compared unsigned, so
// a version that reads negative counts as a new one).
enum class FfdCondition { Any, Below110, From110 };

// A list of bits after a heading line: "  - <label>" per set bit.
struct FlagList {
    int id = 0; // int result holding the bits
    const LabelList* labels = nullptr;
    bool zeroShowsItsLabel = false; // no bit set: one line with the label of 0
};

struct ResultLine {
    const char* format = ""; // untranslated template; empty for an empty line
    std::vector<ResultValue> values;
    FfdCondition condition = FfdCondition::Any;
    FlagList flags; // used when flags.labels is set
};

using ResultLines = std::vector<ResultLine>;

// Lines shown for some values of one int result only (a document's type, say).
struct LineVariant {
    std::vector<int> selectorValues;
    ResultLines lines;
};

struct QueryLayout {
    QueryLayout() = default;
    QueryLayout(ResultLines lines) : lines(std::move(lines)) {} // NOLINT: tables list lines alone

    ResultLines lines;                 // always shown, first
    int selectorId = 0;                // when not 0: the int result choosing one variant
    std::vector<LineVariant> variants; // no matching variant adds nothing
};

// The lines of `layout` for the results `reader` gives; `ffdVersion` decides conditional lines.
QStringList buildResultLines(const QueryLayout& layout, ResultReader& reader, int ffdVersion = 0);

// Line template helpers for the tables.
ResultLine line(const char* format, std::vector<ResultValue> values = {});
ResultLine lineIf(FfdCondition condition, const char* format, std::vector<ResultValue> values);
ResultLine flagListLine(const char* heading, int id, const LabelList& labels,
                        bool zeroShowsItsLabel = false);
ResultLines joined(std::initializer_list<ResultLines> parts);
ResultLines slice(const ResultLines& lines, int first, int count);
