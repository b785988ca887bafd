/*
 * Sends the register's own documents to the tape. Each document is first stored as the last
 * document, and is printed only when paper is present and the cover is closed. Otherwise the
 * device state marks it as unprinted, so that continuePrinting can put it on the tape later. A
 * document left open for more text gets no closing cut.
 */
#include "register/printing/document_printer.h"

#include "core/errors.h"
#include "register/device_state.h"
#include "register/printing/printer.h"

namespace tillo10 {

namespace {

bool printerCanPrint(const DeviceState& device) {
    return device.paperPresent && !device.coverOpened;
}

// The lines onto the tape; a whole document ends with the cut the settings ask for.
void putOnTape(store::Database& db, const std::vector<PrintedLine>& lines, bool whole) {
    printLaidOutLines(db, lines);
    if (whole)
        cutAfterDocument(db);
}

void print(store::Database& db, const std::vector<PrintedLine>& lines, bool leaveOpen) {
    setLastDocument(db, lines);
    DeviceState device = loadDevice(db);
    device.printoutOpen = leaveOpen;
    // The flag is saved together with printoutOpen before any printing, so the device record tells
    // later calls whether this document still waits.
    device.lastDocumentPrinted = printerCanPrint(device);
    saveDevice(db, device);
    if (device.lastDocumentPrinted)
        putOnTape(db, lines, !leaveOpen);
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
    // requirePrinterReady throws before the flag changes, so a refused call leaves the document
    // waiting.
    requirePrinterReady(db);
    device.lastDocumentPrinted = true;
    saveDevice(db, device);
    // The closing cut follows only when the waiting document was not started as an open one.
    putOnTape(db, lastDocumentLines(db), !device.printoutOpen);
}

bool lastDocumentPrinted(store::Database& db) {
    return loadDevice(db).lastDocumentPrinted;
}

} // namespace tillo10
