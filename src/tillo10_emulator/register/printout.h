// The lines of the last printed document, as the register keeps them for reading back.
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
    int lineSpacing = 0;
};

// The last document keeps at most this many lines, as a register's buffer does.
constexpr int MaxPrintedLines = 500;

std::vector<PrintedLine> lastDocumentLines(store::Database& db);
// Adds a printed line to the last document, starting a new one when the previous is finished.
void addPrintedLine(store::Database& db, const PrintedLine& line);
// Replaces the last document (a new register's print test, an imported state).
void setLastDocument(store::Database& db, const std::vector<PrintedLine>& lines);

} // namespace tillo10
