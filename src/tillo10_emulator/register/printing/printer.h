// The register's printer: whether it can print now, and what it prints besides lines of text
// (those go through addPrintedLine): barcodes and pictures as placeholders, line feeds, cuts, the
// cliché and the end of a document. Everything printed reaches the tape when the call commits.
#pragma once

#include "register/printing/tape.h"
#include "register/printout.h"

#include <vector>

namespace tillo10 {

namespace store {
class Database;
}

// Throws DeviceError(CoverOpened) while the cover is open, DeviceError(NoPaper) while the paper
// is out.
void requirePrinterReady(store::Database& db);

// A barcode or picture: one line "[what: detail]" in place of the image.
void printPlaceholder(store::Database& db, const QString& what, const QString& detail,
                      Alignment alignment, int marginDots);
void feedLine(store::Database& db);
// A rule across the tape; the last printed document is complete.
void cutPaper(store::Database& db, CutKind kind);
// The cliché lines of the settings, centred, as lines of the document being printed.
void printCliche(store::Database& db);
// Lines the register laid out itself (its own documents) onto the tape, as they are; a line too
// long for the tape goes on in the next. The caller keeps them as the last document.
void printLaidOutLines(store::Database& db, const std::vector<PrintedLine>& lines);
// The cut the settings ask for after a document (none, partial, full); the last printed document
// is complete.
void cutAfterDocument(store::Database& db);
// Ends the document being printed: its footer lines when `withFooter`, then the cut the settings
// ask for; the last printed document is complete.
void finishDocument(store::Database& db, bool withFooter);

// Writes what this call printed onto the tape in `tapePath` (see writeQueuedItems) and counts the
// lines in the printer's resources.
TapeAppend printQueued(store::Database& db, const QString& tapePath, int width);

} // namespace tillo10
