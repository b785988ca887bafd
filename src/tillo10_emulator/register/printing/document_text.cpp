/*
 * Lays out fiscal and non-fiscal documents as printed lines for a given character width.
 * fiscalDocumentText prints a few heading attributes and a centred title. For a receipt it then
 * adds the kind of settlement, each position and the rows of the receiptLines table. Every
 * document ends with the closingLines table and the fiscal sign. The two tables fix both which
 * attributes are printed and their order, and plain, title and row build the single lines.
 */
#include "register/printing/document_text.h"

#include "register/fiscal_data/ffd.h"
#include "register/money.h"

namespace tillo10 {

namespace {

// Says how shownValue turns an attribute into text: money as "=rubles.kopecks", a whole number, a
// date-time as dd.mm.yy hh:mm, or the value's own text.
enum class Shown { Text, Money, Number, DateTime };

// One row of a table: the attribute number looked up in the document, the label printed on the
// left, and how the value on the right is shown.
struct TagLine {
    int tag;
    const char* label;
    Shown shown;
};

// The attributes a printout shows after a receipt's positions, in this order.
const TagLine receiptLines[] = {
    {1020, "ИТОГ", Shown::Money},
    {1031, "НАЛИЧНЫМИ", Shown::Money},
    {1081, "БЕЗНАЛИЧНЫМИ", Shown::Money},
    {1215, "ПРЕДВАРИТЕЛЬНАЯ ОПЛАТА (АВАНС)", Shown::Money},
    {1216, "ПОСЛЕДУЮЩАЯ ОПЛАТА (КРЕДИТ)", Shown::Money},
    {1217, "ИНАЯ ФОРМА ОПЛАТЫ", Shown::Money},
    {1102, "СУММА НДС 18% (20%)", Shown::Money},
    {1103, "СУММА НДС 10%", Shown::Money},
    {1106, "СУММА НДС 18/118 (20/120)", Shown::Money},
    {1107, "СУММА НДС 10/110", Shown::Money},
    {1104, "СУММА С НДС 0%", Shown::Money},
    {1105, "СУММА БЕЗ НДС", Shown::Money},
    {1227, "ПОКУПАТЕЛЬ", Shown::Text},
    {1228, "ИНН ПОКУПАТЕЛЯ", Shown::Text},
    {1008, "ЭЛ. АДР. ПОКУПАТЕЛЯ", Shown::Text},
};

// The attributes every printout ends with, in this order.
const TagLine closingLines[] = {
    {1018, "ИНН", Shown::Text},
    {1037, "РН ККТ", Shown::Text},
    {1021, "КАССИР", Shown::Text},
    {1203, "ИНН КАССИРА", Shown::Text},
    {1038, "СМЕНА", Shown::Number},
    {1042, "ЧЕК", Shown::Number},
    {1118, "ЧЕКОВ ЗА СМЕНУ", Shown::Number},
    {1111, "ФД ЗА СМЕНУ", Shown::Number},
    {1097, "НЕПЕРЕДАННЫХ ФД", Shown::Number},
    {1098, "ПЕРВЫЙ НЕПЕРЕДАННЫЙ", Shown::DateTime},
    {1012, "ДАТА", Shown::DateTime},
    {1041, "ФН", Shown::Text},
    {1040, "ФД", Shown::Number},
};

// Gives the heading for a fiscal document's type; any type outside the listed cases gets the
// generic heading.
QString documentTitle(int type) {
    switch (type) {
    case fnDocument::Registration:
        return QStringLiteral("ОТЧЕТ О РЕГИСТРАЦИИ");
    case fnDocument::ShiftOpening:
        return QStringLiteral("ОТЧЕТ ОБ ОТКРЫТИИ СМЕНЫ");
    case fnDocument::Receipt:
        return QStringLiteral("КАССОВЫЙ ЧЕК");
    case fnDocument::StrictForm:
        return QStringLiteral("БСО");
    case fnDocument::ShiftClosing:
        return QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ СМЕНЫ");
    case fnDocument::FnClosing:
        return QStringLiteral("ОТЧЕТ О ЗАКРЫТИИ ФН");
    case fnDocument::RegistrationChange:
        return QStringLiteral("ОТЧЕТ ОБ ИЗМЕНЕНИИ ПАРАМЕТРОВ РЕГИСТРАЦИИ");
    case fnDocument::SettlementsReport:
        return QStringLiteral("ОТЧЕТ О ТЕКУЩЕМ СОСТОЯНИИ РАСЧЕТОВ");
    case fnDocument::CorrectionReceipt:
        return QStringLiteral("КАССОВЫЙ ЧЕК КОРРЕКЦИИ");
    case fnDocument::CorrectionStrictForm:
        return QStringLiteral("БСО КОРРЕКЦИИ");
    }
    return QStringLiteral("ФИСКАЛЬНЫЙ ДОКУМЕНТ");
}

// Two codes share each kind of settlement (1 and 7 both give ПРИХОД); any other code gives empty
// text, which title turns into a blank centred line.
QString receiptKindText(int receiptType) {
    switch (receiptType) {
    case 1:
    case 7:
        return QStringLiteral("ПРИХОД");
    case 2:
    case 8:
        return QStringLiteral("ВОЗВРАТ ПРИХОДА");
    case 4:
    case 9:
        return QStringLiteral("РАСХОД");
    case 5:
    case 10:
        return QStringLiteral("ВОЗВРАТ РАСХОДА");
    }
    return QString();
}

PrintedLine plain(const QString& text) {
    return {text, 1, false, false, 0, 0};
}

PrintedLine title(const QString& text, int width) {
    // Centres the text by padding it with spaces: a 12-character heading on a 32-character line
    // gets 10 spaces, and a heading wider than the line gets none.
    const int pad = qMax(0, (width - static_cast<int>(text.size())) / 2);
    return {QString(pad, QLatin1Char(' ')) + text, 2, false, true, 0, 0};
}

// The label on the left, the value on the right end of the line.
PrintedLine row(const QString& label, const QString& value, int width) {
    // At least one space always separates the label from the value, so a row wider than `width`
    // runs on rather than being cut; with width 32, "ИТОГ" (4 characters) and "=87.10" (6
    // characters) leave 22 spaces between them.
    const int gap = qMax(1, width - static_cast<int>(label.size() + value.size()));
    return plain(label + QString(gap, QLatin1Char(' ')) + value);
}

QString shownValue(const Value& value, Shown shown) {
    switch (shown) {
    case Shown::Money:
        // Money attributes hold rubles as a double; passing them through kopecks rounds them half
        // up, so 87.1 prints as "=87.10".
        return QStringLiteral("=") + moneyText(kopecks(value.toDouble()));
    case Shown::Number:
        return QString::number(value.toInt());
    case Shown::DateTime: {
        const DateTime t = value.toDateTime();
        // year % 100 keeps only the last two digits of the year.
        return QString::asprintf("%02d.%02d.%02d %02d:%02d", t.day, t.month, t.year % 100, t.hour,
                                 t.minute);
    }
    case Shown::Text:
        break;
    }
    return value.toString();
}

void addTagLines(std::vector<PrintedLine>& lines, const FnDocument& document, const TagLine* first,
                 const TagLine* last, int width) {
    // Only the attributes the document has produce a row, and they come in table order; a missing
    // attribute is skipped without leaving a blank line.
    for (const TagLine* line = first; line != last; ++line)
        if (const Value* value = findTag(document.tags, line->tag))
            lines.push_back(
                row(QString::fromUtf8(line->label), shownValue(*value, line->shown), width));
}

// One position (the compound attribute 1059): its name, quantity × price = sum, its tax.
void addPosition(std::vector<PrintedLine>& lines, const QByteArray& item, int width) {
    // A position whose content does not parse prints nothing. Tags not handled below are ignored,
    // and a missing tag keeps its zero or empty default.
    const auto attributes = ffd::parseTlv(item);
    if (!attributes)
        return;
    QString name;
    qint64 price = 0, sum = 0, tax = 0;
    double quantity = 0;
    int rate = 0;
    for (const auto& [tag, bytes] : *attributes) {
        if (tag == 1030)
            name = QString::fromUtf8(bytes);
        else if (tag == 1079)
            price = ffd::unsignedNumber(bytes);
        else if (tag == 1023)
            quantity = ffd::quantity(bytes);
        else if (tag == 1043)
            sum = ffd::unsignedNumber(bytes);
        else if (tag == 1199)
            rate = static_cast<int>(ffd::unsignedNumber(bytes));
        else if (tag == 1200)
            tax = ffd::unsignedNumber(bytes);
    }
    lines.push_back(plain(name));
    lines.push_back(row(QStringLiteral("%1 x %2").arg(quantity).arg(moneyText(price)),
                        QStringLiteral("=") + moneyText(sum), width));
    // A position without a rate attribute, or with rate 0, gets no tax row; an unknown rate prints
    // with an empty label.
    if (rate != 0)
        lines.push_back(row(taxRateText(rate), QStringLiteral("=") + moneyText(tax), width));
}

} // namespace

QString taxRateText(int rate) {
    switch (rate) {
    case 1:
        return QStringLiteral("НДС 18% (20%)");
    case 2:
        return QStringLiteral("НДС 10%");
    case 3:
        return QStringLiteral("НДС 18/118 (20/120)");
    case 4:
        return QStringLiteral("НДС 10/110");
    case 5:
        return QStringLiteral("НДС 0%");
    case 6:
        return QStringLiteral("БЕЗ НДС");
    }
    return QString();
}

std::vector<PrintedLine> fiscalDocumentText(const FnDocument& document, int width) {
    std::vector<PrintedLine> lines;
    // These three attributes head the printout as plain lines, each one only when present.
    for (const int tag : {1048, 1009, 1187})
        if (const Value* value = findTag(document.tags, tag))
            lines.push_back(plain(value->toString()));
    lines.push_back(title(documentTitle(document.type), width));
    if (fnDocument::isReceipt(document.type)) {
        lines.push_back(title(receiptKindText(document.receiptType), width));
        // Positions print in the order in which their 1059 attributes appear in the document's
        // tags.
        for (const FnTag& tag : document.tags)
            if (tag.tag == 1059)
                addPosition(lines, tag.value.toBytes(), width);
        addTagLines(lines, document, std::begin(receiptLines), std::end(receiptLines), width);
    }
    // Every document, receipt or not, ends with the closing attributes and then the fiscal sign.
    addTagLines(lines, document, std::begin(closingLines), std::end(closingLines), width);
    lines.push_back(row(QStringLiteral("ФП"), document.fiscalSign, width));
    return lines;
}

std::vector<PrintedLine> plainDocumentText(const QString& heading, const TextRows& rows,
                                           const DateTime& at, int width) {
    // Wrapping `at` in a Value gives the date row the same format that fiscal documents use.
    std::vector<PrintedLine> lines{title(heading, width)};
    for (const auto& [label, value] : rows)
        lines.push_back(row(label, value, width));
    lines.push_back(
        row(QStringLiteral("ДАТА"), shownValue(Value::ofDateTime(at), Shown::DateTime), width));
    return lines;
}

} // namespace tillo10
