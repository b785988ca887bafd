/*
 * Turns a QueryLayout into display lines, and supplies the helpers the query tables are built
 * with. buildResultLines runs appendLines over the always-shown lines, then over the lines of at
 * most one variant chosen by an int result. appendLines skips lines whose FFD condition fails,
 * renders each placeholder through valueText, fills the translated template and, for a flag line,
 * adds one bullet per set bit. The ResultValue and ResultLine makers only fill fields. Every read
 * of the driver's results happens while building, through the ResultReader, in the order the lines
 * and values are listed.
 */
#include "result_lines.h"

#include "hextext.h"
#include "value_texts.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Looks texts up under the "TilloMainWindow" translation context, the same one value_texts.cpp and
// operationreports.cpp use.
QString tr(const char* text) {
    return QCoreApplication::translate("TilloMainWindow", text);
}

// Picks whenSet or whenClear; when translated is false, the chosen word is decoded as UTF-8 and
// shown untranslated.
QString word(const ResultValue& value, bool set) {
    const char* chosen = set ? value.whenSet : value.whenClear;
    return value.translated ? tr(chosen) : QString::fromUtf8(chosen);
}

// Reads the one result that value.form calls for and formats it; each call reads the reader once,
// so a value listed twice is read twice.
QString valueText(const ResultValue& value, ResultReader& reader) {
    switch (value.form) {
    case ValueForm::Integer:
        return QString::number(reader.intResult(value.id));
    case ValueForm::Text:
        return reader.stringResult(value.id);
    case ValueForm::Amount:
        return amountText(reader.doubleResult(value.id));
    case ValueForm::General:
        return QString::number(reader.doubleResult(value.id), 'g', 6);
    case ValueForm::YesNo:
        return yesNoText(reader.boolResult(value.id));
    case ValueForm::FailureMark:
        // The flag is negated first, so a set flag (a failure) gives markText(false), the cross,
        // and a clear one gives the tick.
        return markText(!reader.boolResult(value.id));
    case ValueForm::DateTime:
        return dateTimeText(reader.dateTimeResult(value.id));
    case ValueForm::Label:
        // Only labelOf sets labels, so a Label value must come from labelOf to have a list to look
        // up.
        return labelForValue(*value.labels, reader.intResult(value.id));
    case ValueForm::FlagWords:
        return word(value, reader.boolResult(value.id));
    case ValueForm::NonZeroWords:
        // Any non-zero int, negative ones included, picks whenSet: -3 and 7 both give the first
        // word.
        return word(value, reader.intResult(value.id) != 0);
    case ValueForm::FfdVersion:
        return ffdVersionText(reader.intResult(value.id));
    case ValueForm::HexCode:
        return hexCodeText(reader.intResult(value.id));
    case ValueForm::LowerHex:
        return lowerHexCodeText(reader.intResult(value.id));
    case ValueForm::FnState:
        return fnStateText(reader.intResult(value.id));
    case ValueForm::FnType:
        return fnTypeText(reader.intResult(value.id));
    case ValueForm::Bytes:
        return bytesToHexText(reader.byteArrayResult(value.id));
    case ValueForm::FlagNumber:
        return QString::number(reader.boolResult(value.id) ? 1 : 0);
    case ValueForm::BitYesNo:
        // The int is taken as unsigned before shifting, so bit 31 of a negative result reads like
        // any other bit; bit 3 of 8 gives yesNoText(true).
        return yesNoText((static_cast<quint32>(reader.intResult(value.id)) >> value.bit) & 1u);
    }
    // Reached only for a form value outside the enum.
    return QString();
}

// Fills all placeholders in one pass, so a value that itself contains "%2" is left as it is.
QString filled(const QString& format, const QStringList& values) {
    // With more than three values, only the first three fill placeholders and the rest are
    // dropped.
    switch (values.size()) {
    case 0:
        return format;
    case 1:
        return format.arg(values[0]);
    case 2:
        return format.arg(values[0], values[1]);
    default:
        return format.arg(values[0], values[1], values[2]);
    }
}

bool applies(FfdCondition condition, int ffdVersion) {
    // Compared unsigned: the default version 0 counts as below 1.1, and -1 becomes 4294967295, so
    // From110 lines show for it.
    const bool from110 = static_cast<quint32>(ffdVersion) >= 110u;
    switch (condition) {
    case FfdCondition::Below110:
        return !from110;
    case FfdCondition::From110:
        return from110;
    case FfdCondition::Any:
        break;
    }
    return true;
}

// Lines are rendered in table order; a skipped line reads none of its results.
void appendLines(QStringList& out, const ResultLines& lines, ResultReader& reader, int ffdVersion) {
    for (const ResultLine& templ : lines) {
        if (!applies(templ.condition, ffdVersion))
            continue;
        QStringList values;
        for (const ResultValue& value : templ.values)
            values << valueText(value, reader);
        // An empty format gives an empty line; its values are still read and formatted, then find
        // no placeholder.
        out << filled(*templ.format ? tr(templ.format) : QString(), values);
        if (templ.flags.labels) {
            // The bits come from a separate int result, flags.id, not from the line's values.
            const int bits = reader.intResult(templ.flags.id);
            // With zeroShowsItsLabel, a zero reading adds one bullet with the label of 0;
            // otherwise zero adds no bullets and only the heading shows.
            if (bits == 0 && templ.flags.zeroShowsItsLabel)
                out << QStringLiteral("  - ") + labelForValue(*templ.flags.labels, 0);
            else
                out << flagListLines(bits, *templ.flags.labels);
        }
    }
}

ResultValue make(ValueForm form, int id) {
    ResultValue value;
    value.form = form;
    value.id = id;
    return value;
}

} // namespace

QStringList buildResultLines(const QueryLayout& layout, ResultReader& reader, int ffdVersion) {
    QStringList out;
    appendLines(out, layout.lines, reader, ffdVersion);
    // A selectorId of 0 means no variants: the selector is not read, and any listed variants are
    // ignored.
    if (layout.selectorId != 0) {
        const int selector = reader.intResult(layout.selectorId);
        // Variants are tried in order and only the first one listing the selector value adds
        // lines; a value that no variant lists adds nothing.
        for (const LineVariant& variant : layout.variants) {
            if (std::find(variant.selectorValues.begin(), variant.selectorValues.end(), selector) !=
                variant.selectorValues.end()) {
                appendLines(out, variant.lines, reader, ffdVersion);
                break;
            }
        }
    }
    return out;
}

ResultValue integer(int id) {
    return make(ValueForm::Integer, id);
}
ResultValue text(int id) {
    return make(ValueForm::Text, id);
}
ResultValue amount(int id) {
    return make(ValueForm::Amount, id);
}
ResultValue general(int id) {
    return make(ValueForm::General, id);
}
ResultValue yesNo(int id) {
    return make(ValueForm::YesNo, id);
}
ResultValue failureMark(int id) {
    return make(ValueForm::FailureMark, id);
}
ResultValue dateTime(int id) {
    return make(ValueForm::DateTime, id);
}
ResultValue ffdVersion(int id) {
    return make(ValueForm::FfdVersion, id);
}
ResultValue hexCode(int id) {
    return make(ValueForm::HexCode, id);
}
ResultValue lowerHex(int id) {
    return make(ValueForm::LowerHex, id);
}
ResultValue fnState(int id) {
    return make(ValueForm::FnState, id);
}
ResultValue fnType(int id) {
    return make(ValueForm::FnType, id);
}
ResultValue bytes(int id) {
    return make(ValueForm::Bytes, id);
}
ResultValue flagNumber(int id) {
    return make(ValueForm::FlagNumber, id);
}

// Stores the address of labels, so the list must outlive every layout built from this value.
ResultValue labelOf(int id, const LabelList& labels) {
    ResultValue value = make(ValueForm::Label, id);
    value.labels = &labels;
    return value;
}

// The two words are kept as pointers, not copied, so they must stay valid while the layout is
// used; string literals do.
ResultValue flagWords(int id, const char* whenSet, const char* whenClear) {
    ResultValue value = make(ValueForm::FlagWords, id);
    value.whenSet = whenSet;
    value.whenClear = whenClear;
    return value;
}

ResultValue nonZeroWords(int id, const char* whenNonZero, const char* whenZero) {
    ResultValue value = make(ValueForm::NonZeroWords, id);
    value.whenSet = whenNonZero;
    value.whenClear = whenZero;
    return value;
}

// bit counts from 0, the lowest bit; valueText shifts the unsigned int right by it.
ResultValue bitYesNo(int id, int bit) {
    ResultValue value = make(ValueForm::BitYesNo, id);
    value.bit = bit;
    return value;
}

ResultLine line(const char* format, std::vector<ResultValue> values) {
    ResultLine result;
    result.format = format;
    result.values = std::move(values);
    return result;
}

ResultLine lineIf(FfdCondition condition, const char* format, std::vector<ResultValue> values) {
    ResultLine result = line(format, std::move(values));
    result.condition = condition;
    return result;
}

ResultLine flagListLine(const char* heading, int id, const LabelList& labels,
                        bool zeroShowsItsLabel) {
    // Built as a line with no values, so the heading shows as its translated text and the bullets
    // follow it.
    ResultLine result = line(heading);
    result.flags.id = id;
    result.flags.labels = &labels;
    result.flags.zeroShowsItsLabel = zeroShowsItsLabel;
    return result;
}

// Concatenates the parts in the given order, copying each line.
ResultLines joined(std::initializer_list<ResultLines> parts) {
    ResultLines result;
    for (const ResultLines& part : parts)
        result.insert(result.end(), part.begin(), part.end());
    return result;
}

ResultLines slice(const ResultLines& lines, int first, int count) {
    return ResultLines(lines.begin() + first, lines.begin() + first + count);
}
