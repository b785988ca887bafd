/*
 * Guards and shift transitions for the register's fiscal operations. requireRegistered and
 * requireNoReceipt read the stored device and FN state and throw DeviceError. openShift and
 * closeShift run both checks, read the current shift through shiftAt, then issue and print an FN
 * document that starts with the shift's own tags and ends with the caller's tags. shiftForSale
 * calls openShift to open a closed shift before a sale, then reads the shift again so the caller
 * gets the shift that is now open.
 */
#include "register/sale/shift_operations.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/device_state.h"
#include "register/printing/document_printer.h"
#include "register/printing/document_text.h"
#include "register/fiscal_data/fiscal_document.h"

namespace tillo10 {

namespace {

// The document is issued first and its issued form is then printed at the operation's line width.
// A document that issueDocument refuses is therefore never printed.
FnDocument issueShiftDocument(const Operation& op, int type, int shiftNumber,
                              std::vector<FnTag> tags) {
    const FnDocument document = issueDocument(op, {type, shiftNumber, 0, std::move(tags)});
    printDocument(op.db, fiscalDocumentText(document, op.lineWidth));
    return document;
}

} // namespace

// The FN presence check comes first, so a register without an FN fails with NotRegistered and its
// own message before its storage phase is read.
void requireRegistered(store::Database& db) {
    if (!loadDevice(db).fnPresent)
        throw DeviceError(NotRegistered, QStringLiteral("ФН не найден"));
    const int phase = FnArchive(db).storage().phase;
    if (phase == fnPhase::Fiscal)
        return;
    if (phase == fnPhase::PostFiscal || phase == fnPhase::ArchiveAccess)
        throw DeviceError(ArchiveClosed);
    throw DeviceError(NotRegistered);
}

// Any receiptState other than 0 counts as an open receipt.
void requireNoReceipt(store::Database& db) {
    if (loadDevice(db).receiptState != 0)
        throw DeviceError(ReceiptOpen);
}

ShiftInfo shiftAt(const Operation& op) {
    FnArchive fn(op.db);
    return currentShift(fn, op.now);
}

// The order of the checks decides which error wins: registration first, then an open receipt, then
// the shift state.
FnDocument openShift(const Operation& op, const std::vector<FnTag>& tags) {
    requireRegistered(op.db);
    requireNoReceipt(op.db);
    const ShiftInfo shift = shiftAt(op);
    if (shift.state == ShiftInfo::Expired)
        throw DeviceError(ShiftExpired);
    if (shift.state == ShiftInfo::Open)
        throw DeviceError(ShiftAlreadyOpen);
    // The new shift is numbered one past the current one: after shift 41 the opening document
    // carries 42. The shift tag comes first and the caller's tags follow it.
    std::vector<FnTag> content{{1038, Value::ofInt(shift.number + 1)}};
    content.insert(content.end(), tags.begin(), tags.end());
    return issueShiftDocument(op, fnDocument::ShiftOpening, shift.number + 1, std::move(content));
}

// Unlike openShift, the closing document keeps the current shift's number rather than adding one.
FnDocument closeShift(const Operation& op, const std::vector<FnTag>& tags) {
    requireRegistered(op.db);
    requireNoReceipt(op.db);
    const ShiftInfo shift = shiftAt(op);
    if (!shift.isOpen())
        throw DeviceError(ShiftClosed);
    Counters counters(op.db);
    // The counters are read before the document is issued, so they hold the shift's totals so far.
    // For example, 5 documents already in the shift put 6 into the document count.
    std::vector<FnTag> content{
        {1038, Value::ofInt(shift.number)},
        {1118, Value::ofInt(static_cast<int>(counters.value(counter::ShiftReceiptCount)))},
        // The documents of the shift, this report included.
        {1111, Value::ofInt(static_cast<int>(counters.value(counter::ShiftDocumentCount)) + 1)}};
    content.insert(content.end(), tags.begin(), tags.end());
    return issueShiftDocument(op, fnDocument::ShiftClosing, shift.number, std::move(content));
}

// This does not call requireNoReceipt itself. openShift does, but only when the shift is closed
// and has to be opened.
ShiftInfo shiftForSale(const Operation& op) {
    requireRegistered(op.db);
    ShiftInfo shift = shiftAt(op);
    if (shift.state == ShiftInfo::Expired)
        throw DeviceError(ShiftExpired);
    if (shift.state == ShiftInfo::Closed) {
        // openShift repeats the registration check and also refuses an open receipt. The shift is
        // read again so the returned number is the new one, e.g. 42 rather than 41.
        openShift(op);
        shift = shiftAt(op);
    }
    return shift;
}

} // namespace tillo10
