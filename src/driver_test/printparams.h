// Parameter numbers of non-fiscal printing: free text, barcodes, pictures, the non-fiscal document
// and the paper cut.
#pragma once

namespace PrintParam {

enum : int {
    // Free text; also the line attributes of the last printed document.
    Text = 65536,
    TextWrap = 65537,
    Alignment = 65538, // of text, barcodes and pictures alike
    Font = 65539,
    DoubleWidth = 65540,
    DoubleHeight = 65541,
    LineSpacing = 65542,
    Brightness = 65543,
    StoreInJournal = 65735,

    // Non-fiscal document and paper.
    PrintFooter = 65721,
    CutType = 65552,

    // Barcodes and pictures.
    Scale = 65574, // magnification factor of a barcode, percentage of a picture
    LeftMargin = 65575,
    BarcodeData = 65576,
    BarcodeType = 65577,
    BarcodePrintData = 65578,
    BarcodeVersion = 65579,    // QR and Aztec
    BarcodeCorrection = 65580, // two-dimensional codes
    BarcodeColumns = 65581,    // PDF417
    BarcodeInvert = 65582,
    BarcodeHeight = 65583, // linear codes
    PictureFileName = 65585,
    PictureNumber = 65586,
};

// The two-dimensional barcode types, each with settings of its own; every other type is linear
// and takes a height.
enum BarcodeKind : int {
    QrCode = 11,
    Pdf417 = 12,
    Aztec = 13,
};

} // namespace PrintParam
