/*
 * Records whether a non-fiscal document is open as a flag in the single printer_state row, and
 * uses that flag to guard the begin and end calls. Beginning one requires that no receipt is open,
 * that no non-fiscal document is open and that the printer is ready. It then ends the previous
 * printed document before it sets the flag.
 */
#include "register/printing/nonfiscal_document.h"

#include "core/errors.h"
#include "register/service/device_settings.h"
#include "register/sale/shift_operations.h"
#include "register/printing/printer.h"
#include "register/printout.h"
#include "store/database.h"

namespace tillo10 {

namespace {

void setOpen(store::Database& db, bool open) {
    store::Query query(db, "INSERT OR REPLACE INTO printer_state (id, nonfiscal_document) "
                           "VALUES (1, ?1)");
    query.bind(1, open);
    query.run();
}

} // namespace

bool nonFiscalDocumentOpen(store::Database& db) {
    store::Query query(db, "SELECT nonfiscal_document FROM printer_state");
    // When printer_state has no row yet, no document counts as open.
    return query.next() && query.boolAt(0);
}

void beginNonFiscalDocument(store::Database& db) {
    requireNoReceipt(db);
    if (nonFiscalDocumentOpen(db))
        throw DeviceError(WrongState, QStringLiteral("нефискальный документ уже открыт"));
    requirePrinterReady(db);
    endPrintedDocument(db);
    setOpen(db, true);
    if (DeviceSettings(db).committedNumber(setting::ClicheAtDocument) != 0)
        printCliche(db);
}

void endNonFiscalDocument(store::Database& db, bool withFooter) {
    if (!nonFiscalDocumentOpen(db))
        throw DeviceError(WrongState, QStringLiteral("нефискальный документ не открыт"));
    finishDocument(db, withFooter);
    setOpen(db, false);
}

void abandonNonFiscalDocument(store::Database& db) {
    // Unlike endNonFiscalDocument, this checks no flag, prints no footer and makes no cut.
    setOpen(db, false);
    endPrintedDocument(db);
}

} // namespace tillo10
