/*
 * Records each printed line twice inside the caller's transaction: as a TapeItem queued for the
 * tape, and as a row of printed_lines, which is the last document the register can read back.
 * addPrintedLine is the single entry point, and both copies get the same text cut down by
 * keptText. The printout_open flag in the device row decides whether a line continues the current
 * document or starts a new one. endPrintedDocument clears that flag. The columns list drives both
 * the writing and the reading of printed_lines, so alignment and wrap are never stored there.
 */
#include "register/printout.h"

#include "register/service/device_settings.h"
#include "register/printing/printer.h"
#include "register/printing/tape.h"
#include "register/printing/tape_layout.h"
#include "store/row_mapping.h"

#include <QStringList>

namespace tillo10 {

namespace {

using L = PrintedLine;

// The list is built once. insertLine and lastDocumentLines both derive their SQL from it, so the
// column order is the same when writing and when reading.
const store::Columns<L>& columns() {
    static const store::Columns<L> list = {
        {"text", &L::text},
        {"font", &L::font},
        {"double_width", &L::doubleWidth},
        {"double_height", &L::doubleHeight},
        {"brightness", &L::brightness},
        {"line_spacing", &L::lineSpacing},
    };
    return list;
}

void insertLine(store::Database& db, int position, const PrintedLine& line) {
    static const std::string sql = "INSERT INTO printed_lines (position, " +
                                   store::columnList(columns()) + ") VALUES (?1, " +
                                   store::placeholders(columns().size(), 2) + ")";
    // Position is bound as parameter 1 and the row's columns from 2 on, matching the placeholders,
    // which start at 2.
    store::Query insert(db, sql.c_str());
    insert.bind(1, position);
    store::bindRow(insert, columns(), line, 2);
    insert.run();
}

void queueLine(store::Database& db, const PrintedLine& line) {
    TapeItem item;
    item.text = line.text;
    item.alignment = line.alignment;
    item.wrap = line.wrap;
    item.doubleWidth = line.doubleWidth;
    // A spacing of 0 means the register's default, read from the committed DefaultSpacing setting.
    // The item keeps the default kind Text.
    item.lineSpacing = line.lineSpacing != 0
                           ? line.lineSpacing
                           : DeviceSettings(db).committedNumber(setting::DefaultSpacing);
    queueOnTape(db, item);
}

// `text` cut to `chars` characters, without half a surrogate pair at the end.
QString cutTo(const QString& text, int chars) {
    if (chars >= text.size())
        return text;
    // When the last kept unit is a high surrogate, keeping it would split the pair, so one unit
    // fewer is kept. For example, a string of "a" plus a two-unit character, cut to 2 units, keeps
    // only "a".
    if (chars > 0 && text.at(chars - 1).isHighSurrogate())
        --chars;
    return text.left(chars);
}

// What the printer prints of a line `columns` wide, and so what the register keeps of it: each
// row cut to the line when it is not wrapped, at most MaxPrintedLines lines of it when it is.
QString keptText(const PrintedLine& line, int columns) {
    // A double-width line holds half as many characters; for example, 48 columns hold 24.
    const int chars = line.doubleWidth ? columns / 2 : columns;
    if (columns < 0 || line.text.size() <= chars)
        return line.text;
    // Wrapped text may fill up to MaxPrintedLines lines of chars each. For example, 24 characters
    // × 500 lines caps it at 12000 units.
    if (line.wrap != static_cast<int>(TextWrap::None))
        return cutTo(line.text, chars * MaxPrintedLines);
    // For unwrapped text, line breaks are normalised as in the tape layout. Each row is then cut
    // to the line, and rows past MaxPrintedLines are dropped.
    QString text = line.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList rows = text.split(QLatin1Char('\n'));
    if (rows.size() > MaxPrintedLines)
        rows.erase(rows.begin() + MaxPrintedLines, rows.end());
    for (QString& row : rows)
        row = cutTo(row, chars);
    return rows.join(QLatin1Char('\n'));
}

} // namespace

std::vector<PrintedLine> lastDocumentLines(store::Database& db) {
    static const std::string sql =
        "SELECT " + store::columnList(columns()) + " FROM printed_lines ORDER BY position";
    store::Query query(db, sql.c_str());
    std::vector<PrintedLine> lines;
    while (query.next()) {
        PrintedLine line;
        store::readRow(query, columns(), line);
        lines.push_back(std::move(line));
    }
    return lines;
}

void addPrintedLine(store::Database& db, const PrintedLine& line, int keptColumns) {
    // The check runs before anything is queued or stored, so a refused line changes neither the
    // tape nor the document.
    requirePrinterReady(db);
    PrintedLine kept = line;
    kept.text = keptText(line, keptColumns);
    queueLine(db, kept);
    bool open = false;
    {
        store::Query query(db, "SELECT printout_open FROM device");
        open = query.next() && query.boolAt(0);
    }
    // With no document open, the old rows are cleared and the flag is set, so this line starts a
    // new document.
    if (!open) {
        store::Query(db, "DELETE FROM printed_lines").run();
        store::Query(db, "UPDATE device SET printout_open = 1").run();
    }
    int position = 1;
    {
        store::Query last(db, "SELECT MAX(position) FROM printed_lines");
        if (last.next())
            position = last.intAt(0) + 1;
    }
    insertLine(db, position, kept);
    // Only the newest MaxPrintedLines rows are kept. For example, inserting position 503 deletes
    // rows 1 to 3 and leaves 4 to 503.
    store::Query trim(db, "DELETE FROM printed_lines WHERE position <= ?1");
    trim.bind(1, position - MaxPrintedLines);
    trim.run();
}

void endPrintedDocument(store::Database& db) {
    store::Query(db, "UPDATE device SET printout_open = 0").run();
}

void setLastDocument(store::Database& db, const std::vector<PrintedLine>& lines) {
    // Positions are renumbered from 1. printout_open is left as it is.
    store::Query(db, "DELETE FROM printed_lines").run();
    int position = 1;
    for (const PrintedLine& line : lines)
        insertLine(db, position++, line);
}

} // namespace tillo10
