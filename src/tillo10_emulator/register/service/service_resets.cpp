/*
 * The register's service resets of its memory and of a model FN. Every public reset first calls
 * requireNoShiftOrReceipt, which looks up the shift in the FN archive at the register's own clock
 * (the device's clock offset). Counters live in one table keyed by kind and first, and the resets
 * differ only in which rows they delete. technicalReset and clearRegisterMemory drop an open
 * non-fiscal document, while generalClearing refuses to run while one is open. initialiseModelFn
 * reinstalls the FN and then clears the device's registration flags.
 */
#include "register/service/service_resets.h"

#include "core/errors.h"
#include "register/clock.h"
#include "register/counters.h"
#include "register/service/device_settings.h"
#include "register/device_state.h"
#include "register/fiscal_storage.h"
#include "register/memory.h"
#include "register/printing/nonfiscal_document.h"
#include "register/printout.h"
#include "register/sale/shift_operations.h"
#include "register/service/user_memory.h"
#include "register/shift.h"
#include "store/database.h"

namespace tillo10 {

namespace {

// The counters of the printer's wear, which only the technical reset touches (its type 1).
const QString* const resourceCounters[] = {&counter::CutterResource, &counter::StepMotorResource,
                                           &counter::PrintHeadResource};

// Only generalClearing calls this; the other resets abandon an open non-fiscal document instead of
// refusing.
void requireNoNonFiscalDocument(store::Database& db) {
    if (nonFiscalDocumentOpen(db))
        throw DeviceError(WrongState, QStringLiteral("открыт нефискальный документ"));
}

} // namespace

// The receipt check runs first, so with both a receipt and a shift open the caller gets
// ReceiptOpen. isOpen is also true for an Expired shift, so a shift past its length must still be
// closed first.
void requireNoShiftOrReceipt(store::Database& db) {
    requireNoReceipt(db);
    FnArchive fn(db);
    if (currentShift(fn, registerNow(loadDevice(db).clockOffset)).isOpen())
        throw DeviceError(WrongState, QStringLiteral("смена открыта, сначала закройте ее"));
}

void technicalReset(store::Database& db) {
    requireNoShiftOrReceipt(db);
    DeviceSettings(db).restoreFactoryValues();
    // For each wear counter only its rows with first = 1 are deleted; rows of the same kind with
    // any other first value stay.
    for (const QString* kind : resourceCounters) {
        store::Query query(db, "DELETE FROM counters WHERE kind = ?1 AND first = 1");
        query.bind(1, *kind);
        query.run();
    }
    abandonNonFiscalDocument(db);
}

void generalClearing(store::Database& db) {
    requireNoShiftOrReceipt(db);
    requireNoNonFiscalDocument(db);
    // The non-nullable sums and the three wear counters keep all their rows, whatever their first
    // value; every other kind is deleted.
    store::Query query(db, "DELETE FROM counters WHERE kind NOT IN (?1, ?2, ?3, ?4)");
    query.bind(1, counter::NonNullableSum)
        .bind(2, counter::CutterResource)
        .bind(3, counter::StepMotorResource)
        .bind(4, counter::PrintHeadResource);
    query.run();
}

void clearRegisterMemory(store::Database& db) {
    requireNoShiftOrReceipt(db);
    // Unlike the general clearing, every counter row goes, including the non-nullable sums and the
    // wear counters.
    store::Query(db, "DELETE FROM counters").run();
    DeviceSettings(db).restoreFactoryValues();
    abandonNonFiscalDocument(db);
    setLastDocument(db, {});
    setPictures(db, {});
    UserMemory(db).clear();
    // Only the operator and open-receipt fields are set to a default DeviceState's values; the
    // clock offset and the fiscalization flags stay as saved.
    DeviceState device = loadDevice(db);
    const DeviceState fresh;
    device.operatorNumber = fresh.operatorNumber;
    device.receiptSum = fresh.receiptSum;
    device.receiptRemainder = fresh.receiptRemainder;
    device.receiptChange = fresh.receiptChange;
    device.openReceiptBytes = fresh.openReceiptBytes;
    saveDevice(db, device);
}

void initialiseModelFn(store::Database& db) {
    requireNoShiftOrReceipt(db);
    FnArchive fn(db);
    const FiscalStorage current = fn.storage();
    // Type 0 is taken as the model FN. Any other type throws before anything is changed.
    if (current.type != 0)
        throw DeviceError(WrongState, QStringLiteral("установлен серийный ФН, а не МГМ"));
    // An FN in the default phase with a last document number of 0 is left as it is and is not
    // reinstalled.
    if (current.phase == FiscalStorage().phase && fn.lastNumber() == 0)
        return; // as new already
    // The reinstalled FN keeps only the old serial number and version; every other member takes
    // FiscalStorage's default.
    FiscalStorage fresh;
    fresh.serialNumber = current.serialNumber;
    fresh.version = current.version;
    FnArchive::install(db, fresh);
    // The flags are cleared after the FN is installed, so the register no longer counts as
    // fiscalized.
    DeviceState device = loadDevice(db);
    device.fiscalized = false;
    device.fnFiscalized = false;
    saveDevice(db, device);
}

} // namespace tillo10
