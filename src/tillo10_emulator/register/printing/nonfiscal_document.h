// A non-fiscal document: free printing between its opening and its closing, outside any receipt.
#pragma once

namespace tillo10 {

namespace store {
class Database;
}

bool nonFiscalDocumentOpen(store::Database& db);
// Opens one (the cliché first when the settings say so): a new last document begins. Throws
// DeviceError(ReceiptOpen) while a receipt is open, DeviceError(WrongState) while another
// non-fiscal document is.
void beginNonFiscalDocument(store::Database& db);
// Closes the open one, with the footer when `withFooter`, and cuts as the settings say. Throws
// DeviceError(WrongState) when none is open.
void endNonFiscalDocument(store::Database& db, bool withFooter);
// Drops an open one without printing anything (a reset of the register).
void abandonNonFiscalDocument(store::Database& db);

} // namespace tillo10
