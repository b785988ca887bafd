// Lines of text the register prints: onto the tape, and into the last printed document, which the
// register keeps for reading back.
#pragma once

#include <QString>

#include <vector>

namespace tillo10 {

namespace store {
class Database;
}

struct PrintedLine {
    QString text;
    int font = 0;
    bool doubleWidth = false;
    bool doubleHeight = false;
    int brightness = 0;
    int lineSpacing = 0; // dots; 0: the register's default
    // How the tape shows the line; the last document does not keep them.
    int alignment = 0; // an Alignment
    int wrap = 0;      // a TextWrap
};

// The last document keeps at most this many lines, as a register's buffer does.
constexpr int MaxPrintedLines = 500;

std::vector<PrintedLine> lastDocumentLines(store::Database& db);
// Prints a line of text: every line the register prints, whatever prints it, goes through here.
// It goes onto the tape and into the last document, which starts anew after the previous one was
// finished. Of a line longer than `keptColumns` columns both keep what the printer prints: each
// row cut to the line when it is not wrapped, at most MaxPrintedLines lines when it is (negative:
// all of it).
// Throws DeviceError(CoverOpened or NoPaper) when the printer cannot print.
void addPrintedLine(store::Database& db, const PrintedLine& line, int keptColumns = -1);
// The document being printed is complete: the next line printed starts a new last document.
void endPrintedDocument(store::Database& db);
// Replaces the last document (a new register's print test, an imported state).
void setLastDocument(store::Database& db, const std::vector<PrintedLine>& lines);

} // namespace tillo10
