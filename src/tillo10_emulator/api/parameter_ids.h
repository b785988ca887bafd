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
constexpr int Count = 65614; // a count (registrations, resources, pictures); a document's size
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

} // namespace tillo10::param
