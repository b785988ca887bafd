// How the printer lays out what it prints as lines of a text tape: one column per character of
// the standard font, as many columns as the model's receipt line holds.
#pragma once

#include <QString>
#include <QStringList>

namespace tillo10 {

enum class Alignment { Left = 0, Center = 1, Right = 2 };
enum class TextWrap { None = 0, Words = 1, Characters = 2 };
enum class CutKind { Full = 0, Partial = 1 };

// A text row of the standard font is this many dots high; line spacing is given in dots.
constexpr int DotsPerTextRow = 24;
// A character of the standard font is this many dots wide.
constexpr int DotsPerCharacter = 12;

// One thing the printer puts on the tape.
struct TapeItem {
    enum Kind { Text = 0, Placeholder = 1, LineFeed = 2, Cut = 3 };
    Kind kind = Text;
    QString text;   // Text: the text; Placeholder: what it stands for ("штрихкод EAN-8")
    QString detail; // Placeholder: its data or size, shortened when the line is too narrow
    int alignment = 0;
    int wrap = 0;
    bool doubleWidth = false;
    int lineSpacing = 0; // dots below each line
    int margin = 0;      // dots left free before a placeholder aligned to the left
    int cutKind = 0;     // Cut: a CutKind
};

// The tape lines of `item` for a line of `width` columns, without trailing blanks. Text: broken
// into lines at its line breaks, wrapped or cut as `wrap` says, aligned; a character of double
// width takes two columns (drawn followed by a blank); a line spacing of whole text rows adds
// blank lines. Placeholder: "[text: detail]" aligned. Line feed: one blank line. Cut: a rule,
// "=" for a full cut and "-" for a partial one, with the word "отрезка" in its middle.
QStringList layOut(const TapeItem& item, int width);

} // namespace tillo10
