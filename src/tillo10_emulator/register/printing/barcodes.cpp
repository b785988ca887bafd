#include "register/printing/barcodes.h"

#include "core/errors.h"

#include <QRegularExpression>

namespace tillo10 {

namespace {

// What a symbology accepts: a pattern for its data (anchored), the most characters (or UTF-8
// bytes for the two-dimensional codes), and for the GTIN family the position of a check digit.
struct Symbology {
    const char* name;
    const char* pattern;
    const char* expected; // the pattern in words, for the error
    int maxLength;
    bool countsBytes;
    int checkedLength; // the data's length when it ends with a check digit; 0: never checked
};

const Symbology symbologies[] = {
    {"EAN-8", "[0-9]{7,8}", "7 или 8 цифр", 8, false, 8},
    {"EAN-13", "[0-9]{12,13}", "12 или 13 цифр", 13, false, 13},
    {"UPC-A", "[0-9]{11,12}", "11 или 12 цифр", 12, false, 12},
    {"UPC-E", "[0-9]{6,8}", "от 6 до 8 цифр", 8, false, 0},
    {"Code 39", "[0-9A-Z \\-.$/+%]+", "цифры, заглавные латинские буквы, пробел и - . $ / + %", 80,
     false, 0},
    {"Code 93", "[\\x00-\\x7F]+", "символы ASCII", 80, false, 0},
    {"Code 128", "[\\x00-\\x7F]+", "символы ASCII", 80, false, 0},
    {"Codabar", "[A-Da-d]?[0-9\\-$:/.+]+[A-Da-d]?", "цифры и - $ : / . + между необязательными A-D",
     80, false, 0},
    {"Interleaved 2of5", "([0-9]{2})+", "четное число цифр", 80, false, 0},
    {"ITF-14", "[0-9]{13,14}", "13 или 14 цифр", 14, false, 14},
    {"GS1-128 (EAN-128)", "[\\x20-\\x7E]+", "печатные символы ASCII", 80, false, 0},
    {"QR-код", ".+", "", 2953, true, 0},
    {"PDF417", ".+", "", 1108, true, 0},
    {"AZTEC", ".+", "", 1914, true, 0},
};

const Symbology* find(int type) {
    if (type < 0 || type > barcode::LastType)
        return nullptr;
    return &symbologies[type];
}

// The check digit of the GTIN family (EAN, UPC, ITF-14): weights 3 and 1 from the right.
int checkDigit(const QString& digits) {
    int sum = 0;
    int weight = 3;
    for (int i = digits.size() - 1; i >= 0; --i) {
        sum += digits[i].digitValue() * weight;
        weight = 4 - weight;
    }
    return (10 - sum % 10) % 10;
}

[[noreturn]] void refuse(const Symbology& s, const QString& data, const QString& reason) {
    throw DeviceError(InvalidParameter,
                      QStringLiteral("штрихкод %1 «%2»: %3")
                          .arg(QString::fromUtf8(s.name), quotedInput(data), reason));
}

} // namespace

QString barcodeName(int type) {
    const Symbology* s = find(type);
    return s ? QString::fromUtf8(s->name) : QString();
}

void checkBarcodeData(int type, const QString& data) {
    const Symbology* s = find(type);
    if (!s)
        throw DeviceError(InvalidParameter, QStringLiteral("тип штрихкода %1 (бывают от 0 до %2)")
                                                .arg(type)
                                                .arg(barcode::LastType));
    if (data.isEmpty())
        refuse(*s, data, QStringLiteral("нет данных"));
    const int length = s->countsBytes ? data.toUtf8().size() : data.size();
    if (length > s->maxLength)
        refuse(*s, data,
               QStringLiteral("не больше %1 %2")
                   .arg(s->maxLength)
                   .arg(s->countsBytes ? QStringLiteral("байт") : QStringLiteral("символов")));
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QString::fromLatin1(s->pattern)),
        QRegularExpression::DotMatchesEverythingOption);
    if (!pattern.match(data).hasMatch())
        refuse(*s, data, QStringLiteral("нужны %1").arg(QString::fromUtf8(s->expected)));
    if (s->checkedLength > 0 && data.size() == s->checkedLength) {
        const int expected = checkDigit(data.left(data.size() - 1));
        if (data.back().digitValue() != expected)
            refuse(*s, data, QStringLiteral("контрольная цифра должна быть %1").arg(expected));
    }
}

} // namespace tillo10
