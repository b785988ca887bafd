#include "register/printing/tape_layout.h"

#include <QVector>

#include <algorithm>
#include <vector>

namespace tillo10 {

namespace {

// Characters as code points, so that a character outside the BMP takes one column and is never
// split in two.
using Characters = QVector<uint>;

const uint Blank = ' ';
const uint LineBreak = '\n';

QString toText(const Characters& characters) {
    return QString::fromUcs4(characters.constData(), characters.size());
}

// Line breaks become '\n' (from "\r\n", "\r" or "\n"); other control characters, which a tape
// cannot show, become blanks.
Characters printable(const QString& text) {
    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Characters characters = normalised.toUcs4();
    for (uint& c : characters)
        if (c != LineBreak && (c < 0x20 || (c >= 0x7F && c < 0xA0)))
            c = Blank;
    return characters;
}

std::vector<Characters> splitAtBreaks(const Characters& text) {
    std::vector<Characters> lines(1);
    for (uint c : text) {
        if (c == LineBreak)
            lines.emplace_back();
        else
            lines.back().append(c);
    }
    return lines;
}

// Lines of at most `capacity` characters, broken at the last blank that lets the line fit; a
// word longer than a line is broken where the line ends. Blanks at a break are dropped.
std::vector<Characters> wrapAtWords(Characters rest, int capacity) {
    std::vector<Characters> lines;
    while (rest.size() > capacity) {
        int cut = capacity;
        while (cut > 0 && rest[cut] != Blank)
            --cut;
        int end = cut;
        while (end > 0 && rest[end - 1] == Blank)
            --end;
        if (end == 0)
            cut = end = capacity; // no blank after the first word: break inside it
        lines.push_back(rest.mid(0, end));
        rest = rest.mid(cut);
        while (!rest.isEmpty() && rest.front() == Blank)
            rest.removeFirst();
    }
    if (!rest.isEmpty() || lines.empty())
        lines.push_back(rest);
    return lines;
}

std::vector<Characters> wrap(const Characters& line, int capacity, TextWrap mode) {
    switch (mode) {
    case TextWrap::None:
        return {line.mid(0, capacity)};
    case TextWrap::Characters: {
        std::vector<Characters> lines;
        for (int start = 0; start < line.size(); start += capacity)
            lines.push_back(line.mid(start, capacity));
        if (lines.empty())
            lines.emplace_back();
        return lines;
    }
    case TextWrap::Words:
        break;
    }
    return wrapAtWords(line, capacity);
}

Characters doubled(const Characters& line) {
    Characters wide;
    wide.reserve(line.size() * 2);
    for (uint c : line)
        wide << c << Blank;
    return wide;
}

QString withoutTrailingBlanks(const QString& line) {
    int end = line.size();
    while (end > 0 && line[end - 1] == QLatin1Char(' '))
        --end;
    return line.left(end);
}

// `content` (at most `width` columns) placed in a line of `width` columns.
QString aligned(const Characters& content, int width, Alignment alignment, int indent = 0) {
    const int free = std::max(0, width - static_cast<int>(content.size()));
    int before = 0;
    if (alignment == Alignment::Center)
        before = free / 2;
    else if (alignment == Alignment::Right)
        before = free;
    else
        before = std::min(indent, free);
    return withoutTrailingBlanks(QString(before, QLatin1Char(' ')) + toText(content));
}

QStringList textLines(const TapeItem& item, int width) {
    const int capacity = std::max(1, item.doubleWidth ? width / 2 : width);
    const int blankLines = std::max(0, item.lineSpacing) / DotsPerTextRow;
    const auto alignment = static_cast<Alignment>(item.alignment);
    QStringList lines;
    for (const Characters& paragraph : splitAtBreaks(printable(item.text))) {
        for (const Characters& line : wrap(paragraph, capacity, static_cast<TextWrap>(item.wrap))) {
            lines << aligned(item.doubleWidth ? doubled(line) : line, width, alignment);
            for (int i = 0; i < blankLines; ++i)
                lines << QString();
        }
    }
    return lines;
}

// A placeholder stays on one line: its line breaks become blanks.
Characters oneLine(const QString& text) {
    Characters characters = printable(text);
    std::replace(characters.begin(), characters.end(), LineBreak, Blank);
    return characters;
}

QStringList placeholderLines(const TapeItem& item, int width) {
    const QString ellipsis = QStringLiteral("…");
    Characters line = item.detail.isEmpty()
                          ? oneLine(QStringLiteral("[%1]").arg(item.text))
                          : oneLine(QStringLiteral("[%1: %2]").arg(item.text, item.detail));
    if (line.size() > width && !item.detail.isEmpty()) {
        // The detail gives way first, so that the line still says what it stands for.
        const int frame = oneLine(QStringLiteral("[%1: %2]").arg(item.text, ellipsis)).size();
        if (width > frame)
            line = oneLine(
                QStringLiteral("[%1: %2%3]")
                    .arg(item.text, toText(oneLine(item.detail).mid(0, width - frame)), ellipsis));
    }
    return {aligned(line.mid(0, width), width, static_cast<Alignment>(item.alignment),
                    std::max(0, item.margin) / DotsPerCharacter)};
}

QString cutRule(int width, CutKind kind) {
    const QChar fill = kind == CutKind::Full ? QLatin1Char('=') : QLatin1Char('-');
    const QString label = QStringLiteral(" отрезка ");
    if (width < label.size() + 2)
        return QString(width, fill);
    const int before = (width - label.size()) / 2;
    return QString(before, fill) + label + QString(width - label.size() - before, fill);
}

} // namespace

QStringList layOut(const TapeItem& item, int width) {
    width = std::max(1, width);
    switch (item.kind) {
    case TapeItem::Text:
        return textLines(item, width);
    case TapeItem::Placeholder:
        return placeholderLines(item, width);
    case TapeItem::LineFeed:
        return {QString()};
    case TapeItem::Cut:
        return {cutRule(width, static_cast<CutKind>(item.cutKind))};
    }
    return {};
}

} // namespace tillo10
