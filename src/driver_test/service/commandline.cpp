#include "commandline.h"

#include <QRegularExpression>

QString commandOnOneLine(const QString& text) {
    static const QRegularExpression lineBreaks(
        QStringLiteral("[ \\t]*[\\r\\n\\x{2028}\\x{2029}]+[ \\t]*"));
    if (!text.contains(lineBreaks))
        return text;
    QStringList lines = text.split(lineBreaks);
    // A line break at either end leaves an empty piece there: no blank for it.
    if (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char(' '));
}
