#include "jsontext.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

namespace {

// JsonCpp's styled writer (since 1.9) escapes every character outside ASCII ("да" becomes
// "\u0434\u0430"). Those are put back as they are, so that Russian texts stay readable whatever the
// library's version; escaped quotes, backslashes and control characters stay escaped.
QString withNonAsciiUnescaped(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('\\') || i + 1 == text.size()) {
            result += text.at(i);
            continue;
        }
        if (text.at(i + 1) == QLatin1Char('u')) {
            bool hex = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&hex, 16);
            if (hex && code >= 0x80) {
                result += QChar(code); // a pair of surrogates comes back as its two halves
                i += 5;
                continue;
            }
        }
        // Any other escape stays as it is, its second character included.
        result += text.mid(i, 2);
        ++i;
    }
    return result;
}

bool parse(const QString& text, Json::Value& value) {
    const QByteArray utf8 = text.toUtf8();
    Json::Reader reader;
    return reader.parse(utf8.constData(), utf8.constData() + utf8.size(), value, true);
}

} // namespace

QString styledJsonText(const Json::Value& value) {
    Json::StyledWriter writer;
    return withNonAsciiUnescaped(QString::fromStdString(writer.write(value)));
}

Json::Value parseJsonAnswer(const QString& answer) {
    Json::Value value;
    parse(answer, value);
    return value;
}

QString reindentedJsonAnswer(const QString& answer) {
    Json::Value value;
    if (!parse(answer, value) && !answer.trimmed().isEmpty())
        return answer;
    return styledJsonText(value);
}
