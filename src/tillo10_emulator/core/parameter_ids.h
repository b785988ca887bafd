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
constexpr int ReportType = 65546;
constexpr int Mode = 65547;
constexpr int SerialNumber = 65559;
constexpr int InfoDiscountSum = 65562;
constexpr int WithoutTaxSum = 65563;
constexpr int PaymentType = 65564;
constexpr int PaymentSum = 65565;
constexpr int Remainder = 65566;
constexpr int Change = 65567;
constexpr int Department = 65568;
constexpr int TaxType = 65569;
constexpr int TaxSum = 65570;
constexpr int TaxMode = 65571;
constexpr int ElectronicReceipt = 65572;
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
constexpr int Count = 65614; // a count (registrations, resources, pictures); a document's size;
                             // the user memory's size, the bytes to read from it
constexpr int CounterType = 65615;
constexpr int StepCounterType = 65616;
constexpr int FnQueryType = 65622;
constexpr int TagNumber = 65623;   // an attribute's number: query argument, record of a document
constexpr int TagValue = 65624;    // that attribute's value
constexpr int SecondCount = 65625; // cash movements and receipts of a shift; unsent documents
constexpr int FiscalSign = 65626;
constexpr int CheckSum = 65630;
constexpr int CommodityName = 65631;
constexpr int Price = 65632;
constexpr int Quantity = 65633;
constexpr int PositionSum = 65634;
constexpr int RegistrationsDone = 65638;
constexpr int DocumentClosed = 65644;
constexpr int JsonTask = 65645; // in: a JSON task; out: the register's JSON answer
constexpr int CommodityPiece = 65654;
constexpr int PowerSourceType = 65655;
constexpr int FnFiscalized = 65662;
constexpr int RecordsKind = 65668;
constexpr int MarkingProductType = 65695;
constexpr int MarkingGtin = 65696; // with the serial number (65559) of the marked product
constexpr int FnPresent = 65707;
constexpr int FnDocumentType = 65697;
constexpr int ScriptId = 65701;
constexpr int ScriptData = 65702;
constexpr int Blocked = 65708;
constexpr int DocumentPrinted = 65709;
constexpr int UseVat18 = 65738;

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
constexpr int FilePath = 65585; // a file for the register: a picture to print or load, firmware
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

// Memory, the low-level command, firmware, the drawer and the buzzer.
constexpr int SoundFrequency = 65550; // Hz
constexpr int SoundDuration = 65551;  // ms
constexpr int DrawerOnTime = 65553;   // ms
constexpr int DrawerOffTime = 65554;  // ms
constexpr int DrawerPulses = 65555;
constexpr int CommandTimeout = 65556; // ms
constexpr int CommandText = 65557;    // hexadecimal bytes, or "#" and a text
constexpr int CommandAnswer = 65558;  // the register's answer as hexadecimal bytes
constexpr int CommandNoAnswer = 65561;
constexpr int CommandSubsystem = 65646;
constexpr int UserMemoryOperation = 65703;
constexpr int UserMemoryBytes = 65704;
constexpr int UserMemoryString = 65705;
constexpr int UserMemoryAddress = 65706;
constexpr int RecordSize = 65718; // the largest record of a reading, in bytes (firmware)
constexpr int RecordData = 65719; // one record's bytes (firmware)

} // namespace tillo10::param
