// Non-fiscal printing: text, barcodes, pictures and the cliché; non-fiscal documents; line feed
// and cut. Everything printed goes onto the tape; text also into the last printed document.
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/printing/barcodes.h"
#include "register/service/device_settings.h"
#include "register/memory.h"
#include "register/models.h"
#include "register/printing/nonfiscal_document.h"
#include "register/printing/picture_file.h"
#include "register/printing/printer.h"
#include "register/printout.h"

#include <limits>

namespace tillo10 {

using namespace query;

namespace {

// The upper bound for optionalInRange where only the lower bound matters: margins and brightness
// accept any non-negative int.
constexpr int Unlimited = std::numeric_limits<int>::max();

Alignment alignmentArgument(const MethodContext& c) {
    // Default 0 and bounds 0..2 are checked before the cast, so the cast only gets one of the
    // three values.
    return static_cast<Alignment>(optionalInRange(c, param::Alignment, 0, 0, 2));
}

// A picture `width` dots wide, `marginDots` from the left edge, must fit on the line.
void requireFits(const MethodContext& c, int width, int marginDots) {
    // The picture fits exactly when width plus margin equals the line. For example, on a 576-dot
    // line a 500-dot picture with margin 76 fits, but with margin 100 (600 dots) it fails.
    if (width + marginDots > lineDots(c))
        throw DeviceError(InvalidParameter,
                          QStringLiteral("картинка шириной %1 точек с отступом %2 не помещается "
                                         "на ленту шириной %3 точек")
                              .arg(width)
                              .arg(marginDots)
                              .arg(lineDots(c)));
}

// Columns of the standard font on a line of the model's tape, as the tape lays text out.
int lineChars(const MethodContext& c) {
    const ModelInfo* model = findModel(c.settings().model);
    // This uses the same fallback to DefaultModelCode as tapeWidth in the method table, so
    // addPrintedLine lays text out at the width printQueued later uses for the tape.
    return (model ? model : findModel(DefaultModelCode))->lineLengthChars;
}

QString sizeText(int width, int height) {
    // Gives the placeholder text for a picture, e.g. 384 and 120 give "384×120".
    return QStringLiteral("%1×%2").arg(width).arg(height);
}

int printText(MethodContext& c) {
    PrintedLine line;
    line.text = c.input.required(param::LineText).toString();
    line.alignment = static_cast<int>(alignmentArgument(c));
    line.wrap = optionalInRange(c, param::TextWrap, 0, 0, 2);
    // The font range runs from 0 up to FontCount inclusive.
    line.font = optionalInRange(c, param::LineFont, 0, 0, FontCount);
    line.doubleWidth = optionalBool(c, param::LineDoubleWidth);
    line.doubleHeight = optionalBool(c, param::LineDoubleHeight);
    line.lineSpacing = optionalInRange(c, param::LineSpacing, 0, 0, 255);
    // Any non-negative brightness passes and is only stored with the line.
    line.brightness = optionalInRange(c, param::LineBrightness, 0, 0, Unlimited);
    // 65735 (keep the text in the electronic journal) is accepted: this register keeps none.
    addPrintedLine(c.db(), line, lineChars(c));
    return 0;
}

// The settings a barcode's type takes; the others are not looked at.
void checkBarcodeSettings(const MethodContext& c, int type) {
    // These calls only validate, and their values are discarded. A setting out of range still
    // fails the call, even though the placeholder uses only the left margin.
    optionalInRange(c, param::Scale, 1, 0, 50);
    optionalInRange(c, param::LeftMargin, 0, 0, Unlimited);
    switch (type) {
    case barcode::QR:
        optionalInRange(c, param::BarcodeCorrection, 0, 0, 4);
        optionalInRange(c, param::BarcodeVersion, 0, 0, 40);
        break;
    case barcode::PDF417:
        optionalInRange(c, param::BarcodeCorrection, 0, 0, 9);
        optionalInRange(c, param::BarcodeColumns, 0, 0, 30);
        break;
    case barcode::Aztec:
        optionalInRange(c, param::BarcodeCorrection, 0, 0, 4);
        optionalInRange(c, param::BarcodeVersion, 0, 0, 36);
        break;
    default:
        // Every type other than QR, PDF417 and Aztec is checked only for its bar height, 1..255.
        optionalInRange(c, param::BarcodeHeight, 1, 1, 255);
        break;
    }
}

int printBarcode(MethodContext& c) {
    const int type = requiredInt(c, param::BarcodeType);
    const QString data = c.input.required(param::BarcodeData).toString();
    // The data is checked against the type before the settings, so bad data is reported ahead of a
    // bad setting.
    checkBarcodeData(type, data);
    checkBarcodeSettings(c, type);
    const Alignment alignment = alignmentArgument(c);
    printPlaceholder(c.db(), QStringLiteral("штрихкод %1").arg(barcodeName(type)), data, alignment,
                     optionalInt(c, param::LeftMargin));
    // A value of 1 queues the data as text after the placeholder, wrapped by characters and
    // aligned like the code. The default 0 prints the code alone.
    if (optionalInRange(c, param::BarcodePrintData, 0, 0, 1) == 1) {
        // The data in readable characters under the code, as part of its picture.
        TapeItem text;
        text.text = data;
        text.alignment = static_cast<int>(alignment);
        text.wrap = static_cast<int>(TextWrap::Characters);
        queueOnTape(c.db(), text);
    }
    return 0;
}

int printPicture(MethodContext& c) {
    const QString path = c.input.required(param::FilePath).toString();
    // The scale is handed to readPictureFile, so requireFits checks the width that reader returns
    // for this scale, not the file's own width.
    const int scale = optionalInRange(c, param::Scale, 100, 1, 1000);
    const int margin = optionalInRange(c, param::LeftMargin, 0, 0, Unlimited);
    const Alignment alignment = alignmentArgument(c);
    const PictureFile file = readPictureFile(path, scale);
    // The fit is checked before anything is queued. A failing throw also rolls back the call's
    // write transaction.
    requireFits(c, file.width, margin);
    printPlaceholder(c.db(), QStringLiteral("картинка %1").arg(file.fileName),
                     sizeText(file.width, file.height), alignment, margin);
    return 0;
}

int printPictureByNumber(MethodContext& c) {
    const int number = requiredInt(c, param::PictureNumber);
    const int margin = optionalInRange(c, param::LeftMargin, 0, 0, Unlimited);
    const Alignment alignment = alignmentArgument(c);
    const std::optional<StoredPicture> stored = picture(c.db(), number);
    // When no picture is stored under the number, the call fails with InvalidParameter naming that
    // number.
    if (!stored)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("картинки %1 нет в памяти ККТ").arg(number));
    requireFits(c, stored->width, margin);
    printPlaceholder(c.db(), QStringLiteral("картинка №%1").arg(number),
                     sizeText(stored->width, stored->height), alignment, margin);
    return 0;
}

int printClicheLines(MethodContext& c) {
    printCliche(c.db());
    return 0;
}

int beginDocument(MethodContext& c) {
    beginNonFiscalDocument(c.db());
    return 0;
}

int endDocument(MethodContext& c) {
    const Value* footer = c.input.find(param::DocumentFooter);
    // When the footer parameter is absent, the footer is printed. When it is present, its boolean
    // value decides.
    endNonFiscalDocument(c.db(), !footer || footer->toBool());
    return 0;
}

int lineFeed(MethodContext& c) {
    feedLine(c.db());
    return 0;
}

int cut(MethodContext& c) {
    // The cut type defaults to 1, and 0 or 1 is cast to CutKind.
    cutPaper(c.db(), static_cast<CutKind>(optionalInRange(c, param::CutType, 1, 0, 1)));
    return 0;
}

} // namespace

void addPrintingMethods(MethodTable& table) {
    // Every printing method is Write because run calls printQueued only for Access::Write. A
    // method registered as Read or None would leave its output off the tape.
    table.define("print_text", printText, Access::Write);
    table.define("print_barcode", printBarcode, Access::Write);
    table.define("print_picture", printPicture, Access::Write);
    table.define("print_picture_by_number", printPictureByNumber, Access::Write);
    table.define("print_cliche", printClicheLines, Access::Write);
    table.define("begin_nonfiscal_document", beginDocument, Access::Write);
    table.define("end_nonfiscal_document", endDocument, Access::Write);
    table.define("line_feed", lineFeed, Access::Write);
    table.define("cut", cut, Access::Write);
}

} // namespace tillo10
