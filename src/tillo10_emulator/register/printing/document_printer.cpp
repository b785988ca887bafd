#include "register/printing/document_printer.h"

#include "api/errors.h"
#include "register/device_state.h"

namespace tillo10 {

namespace {

void print(store::Database& db, const std::vector<PrintedLine>& lines, bool leaveOpen) {
    setLastDocument(db, lines);
    DeviceState device = loadDevice(db);
    device.printoutOpen = leaveOpen;
    device.lastDocumentPrinted = device.paperPresent;
    saveDevice(db, device);
}

} // namespace

void printDocument(store::Database& db, const std::vector<PrintedLine>& lines) {
    print(db, lines, false);
}

void startOpenDocument(store::Database& db, const std::vector<PrintedLine>& lines) {
    print(db, lines, true);
}

void continuePrinting(store::Database& db) {
    DeviceState device = loadDevice(db);
    if (device.lastDocumentPrinted)
        return;
    if (!device.paperPresent)
        throw DeviceError(NoPaper);
    device.lastDocumentPrinted = true;
    saveDevice(db, device);
}

bool lastDocumentPrinted(store::Database& db) {
    return loadDevice(db).lastDocumentPrinted;
}

} // namespace tillo10
