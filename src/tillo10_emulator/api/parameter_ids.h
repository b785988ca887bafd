// Parameter numbers of the driver interface, by meaning. Numbers below 65536 are attribute
// (tag) numbers of the fiscal data format and are used as they are.
#pragma once

namespace tillo10::param {

constexpr int LineText = 65536; // a printed line: its text, font and look
constexpr int LineFont = 65539;
constexpr int LineDoubleWidth = 65540;
constexpr int LineDoubleHeight = 65541;
constexpr int LineSpacing = 65542;
constexpr int LineBrightness = 65543;
constexpr int ReceiptType = 65545; // in: receipt type; out: state of the current receipt
constexpr int ModelCode = 65544;
constexpr int Mode = 65547;
constexpr int SerialNumber = 65559;
constexpr int PaymentType = 65564;
constexpr int TaxType = 65569;
constexpr int PictureNumber = 65586;
constexpr int QueryType = 65587;
constexpr int OperatorNumber = 65588;
constexpr int LogicalNumber = 65589;
constexpr int DateTime = 65590;
constexpr int Fiscalized = 65591;
constexpr int ShiftState = 65592;
constexpr int DrawerOpened = 65593;
constexpr int PaperPresent = 65594;
constexpr int CoverOpened = 65595;
constexpr int SubMode = 65596;
constexpr int ReceiptCounter = 65597;
constexpr int DocumentNumber = 65598;
constexpr int ShiftNumber = 65599;
constexpr int ReceiptSum = 65600;
constexpr int LineLengthChars = 65601;
constexpr int LineLengthPixels = 65602;
constexpr int ModelName = 65603;
constexpr int FirmwareVersion = 65604;
constexpr int PrinterConnectionLost = 65605;
constexpr int PrinterFatalError = 65606;
constexpr int CutterError = 65607;
constexpr int PrinterOverheat = 65608;
constexpr int ModuleType = 65609;
constexpr int Sum = 65613;
constexpr int Count = 65614; // a count (registrations, resources, pictures); a document's size
constexpr int CounterType = 65615;
constexpr int StepCounterType = 65616;
constexpr int FnQueryType = 65622;
constexpr int TagNumber = 65623;   // an attribute's number: query argument, record of a document
constexpr int TagValue = 65624;    // that attribute's value
constexpr int SecondCount = 65625; // cash movements and receipts of a shift; unsent documents
constexpr int FiscalSign = 65626;
constexpr int RegistrationsDone = 65638;
constexpr int PowerSourceType = 65655;
constexpr int FnFiscalized = 65662;
constexpr int RecordsKind = 65668;
constexpr int FnPresent = 65707;
constexpr int FnDocumentType = 65697;
constexpr int ScriptId = 65701;
constexpr int ScriptData = 65702;
constexpr int Blocked = 65708;

// Printing, device settings and service operations.
constexpr int TextWrap = 65537;
constexpr int Alignment = 65538;  // of text, barcodes and pictures alike
constexpr int CutType = 65552;    // 0 full, 1 partial
constexpr int Scale = 65574;      // a barcode's magnification, a picture's percentage
constexpr int LeftMargin = 65575; // in dots
constexpr int BarcodeData = 65576;
constexpr int BarcodeType = 65577;
constexpr int BarcodePrintData = 65578;
constexpr int BarcodeVersion = 65579;
constexpr int BarcodeCorrection = 65580;
constexpr int BarcodeColumns = 65581;
constexpr int BarcodeInvert = 65582;
constexpr int BarcodeHeight = 65583;
constexpr int PictureFile = 65585;
constexpr int SettingTable = 65618;
constexpr int SettingRow = 65619;
constexpr int SettingField = 65620;
constexpr int FieldValue = 65621;
constexpr int SettingNumber = 65650;
constexpr int SettingValue = 65651;
constexpr int MacAddress = 65661;
constexpr int FullReset = 65683;
constexpr int DocumentFooter = 65721;
constexpr int KeepInJournal = 65735;

} // namespace tillo10::param
