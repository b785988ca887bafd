// The one place the register's own documents (receipts, reports, cash documents) are printed: onto
// the printer's tape, a whole document followed by the cut the settings ask for. A printed
// document becomes the last printed document (records of kind 0). Without paper, or with the
// printer's cover open, it is kept, not printed, until "continue print".
#pragma once

#include "register/printout.h"

namespace tillo10 {

namespace store {
class Database;
}

// Prints `lines` as one whole document.
void printDocument(store::Database& db, const std::vector<PrintedLine>& lines);
// Prints `lines` as the start of a document that printed text (print_text) goes on with.
void startOpenDocument(store::Database& db, const std::vector<PrintedLine>& lines);
// Prints what is left of a document that waited for paper; nothing when none waits. Refuses
// with the cover open (CoverOpened) or without paper (NoPaper).
void continuePrinting(store::Database& db);
// Whether the last document was printed whole.
bool lastDocumentPrinted(store::Database& db);

} // namespace tillo10
