/*
 * Every printing call here first checks the device row for an open cover or missing paper. It then
 * queues tape items in the database instead of writing to the tape directly. printQueued later
 * writes the queued items to the tape file and adds the printed lines to the resource counters.
 * Cuts and the end of a document also end the last printed document through endPrintedDocument.
 */
#include "register/printing/printer.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/service/device_settings.h"
#include "register/device_state.h"
#include "register/printout.h"
#include "store/database.h"

namespace tillo10 {

namespace {

// Both kinds of a resource counter: kept for the register's life, and reset by a technical reset.
constexpr int ResourceCounterTypes[] = {0, 1};

// Empty setting lines are skipped, so unused cliché or footer slots leave no blank lines; these
// lines wrap at words.
void printSettingLines(store::Database& db, int first, int count) {
    DeviceSettings settings(db);
    for (int n = first; n < first + count; ++n) {
        PrintedLine line;
        line.text = settings.committed(n);
        line.alignment = static_cast<int>(Alignment::Center);
        line.wrap = static_cast<int>(TextWrap::Words);
        if (!line.text.isEmpty())
            addPrintedLine(db, line);
    }
}

} // namespace

void requirePrinterReady(store::Database& db) {
    store::Query query(db, "SELECT cover_opened, paper_present FROM device");
    // With no device row, the printer counts as ready.
    if (!query.next())
        return;
    // When the cover is open and the paper is out at once, the open cover is the one reported.
    if (query.boolAt(0))
        throw DeviceError(CoverOpened);
    if (!query.boolAt(1))
        throw DeviceError(NoPaper);
}

void printPlaceholder(store::Database& db, const QString& what, const QString& detail,
                      Alignment alignment, int marginDots) {
    requirePrinterReady(db);
    TapeItem item;
    item.kind = TapeItem::Placeholder;
    item.text = what;
    item.detail = detail;
    item.alignment = static_cast<int>(alignment);
    item.margin = marginDots;
    queueOnTape(db, item);
}

void feedLine(store::Database& db) {
    requirePrinterReady(db);
    TapeItem item;
    item.kind = TapeItem::LineFeed;
    queueOnTape(db, item);
}

void cutPaper(store::Database& db, CutKind kind) {
    requirePrinterReady(db);
    TapeItem item;
    item.kind = TapeItem::Cut;
    item.cutKind = static_cast<int>(kind);
    queueOnTape(db, item);
    endPrintedDocument(db);
    Counters counters(db);
    // Each cut adds one to the cutter counter of both counter types.
    for (int type : ResourceCounterTypes)
        counters.add(counter::CutterResource, type, counter::NoKey, 1);
}

void printCliche(store::Database& db) {
    requirePrinterReady(db);
    printSettingLines(db, setting::FirstClicheLine, setting::ClicheLines);
}

void printLaidOutLines(store::Database& db, const std::vector<PrintedLine>& lines) {
    requirePrinterReady(db);
    for (const PrintedLine& line : lines) {
        TapeItem item;
        item.text = line.text;
        item.alignment = line.alignment;
        // Laid-out lines wrap by characters, unlike setting lines, which wrap by words.
        item.wrap = static_cast<int>(TextWrap::Characters);
        item.doubleWidth = line.doubleWidth;
        item.lineSpacing = line.lineSpacing;
        queueOnTape(db, item);
    }
}

void finishDocument(store::Database& db, bool withFooter) {
    requirePrinterReady(db);
    if (withFooter)
        printSettingLines(db, setting::FirstFooterLine, setting::FooterLines);
    cutAfterDocument(db);
}

void cutAfterDocument(store::Database& db) {
    // AutoCut 1 gives a partial cut and 2 a full cut; any other value cuts nothing but still ends
    // the printed document, as cutPaper does after its cut.
    switch (DeviceSettings(db).committedNumber(setting::AutoCut)) {
    case 1:
        cutPaper(db, CutKind::Partial);
        break;
    case 2:
        cutPaper(db, CutKind::Full);
        break;
    default:
        endPrintedDocument(db);
        break;
    }
}

TapeAppend printQueued(store::Database& db, const QString& tapePath, int width) {
    const TapeAppend append = writeQueuedItems(db, tapePath, width);
    // When no lines were written, no counter is touched.
    if (append.lines() == 0)
        return append;
    try {
        Counters counters(db);
        for (int type : ResourceCounterTypes) {
            counters.add(counter::PrintHeadResource, type, counter::NoKey, append.lines());
            for (int direction : {0, 1}) // all steps, and those forward: the paper only goes on
                counters.add(counter::StepMotorResource, type, direction, append.lines());
        }
    } catch (...) {
        // If counting fails, the append is asked to undo the written lines before the error goes
        // on, so the tape does not keep lines that were never counted.
        append.undo();
        throw;
    }
    return append;
}

} // namespace tillo10
