// A low-level command is one line: it is sent as one command and kept as one line of the history
// file, which splits its commands at line feeds.
#pragma once

#include <QString>

// The command a text pasted over several lines stands for: each line break between two lines
// (CR, LF, CR LF, a Unicode line or paragraph separator, and runs of them) becomes one blank,
// taking the blanks and tabs beside it; line breaks before the first and after the last line go,
// with the blanks beside them. "A5 00\nB1 02\n" gives "A5 00 B1 02". A text without line breaks
// is returned as it is.
QString commandOnOneLine(const QString& text);
