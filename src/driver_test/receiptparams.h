// Parameter numbers of the receipt, position, payment, shift, cash and report operations. Numbers
// below 65536 are attribute numbers of the fiscal data format, which the driver takes as they are.
#pragma once

namespace ReceiptParam {

enum : int {
    // Correction basis of a receipt; 1174 is the compound attribute of 1177 to 1179.
    CorrectionType = 1173,
    CorrectionBasis = 1174,
    CorrectionDescription = 1177,
    CorrectionBaseDate = 1178,
    CorrectionBaseNumber = 1179,

    // Receipt header.
    ElectronicReceipt = 65572,
    ReceiptType = 65545,
    UseVat18 = 65738,
    TaxationType = 1055,
    ReceiverAddress = 1008,
    ReceiverName = 1227,
    ReceiverVatin = 1228,
    ReceiptAgentType = 1057,

    // Agent data of a receipt or a position.
    ReceivePaymentOperatorPhone = 1074,
    PayingAgentOperation = 1044,
    PayingAgentPhone = 1073,
    MoneyTransferOperatorAddress = 1005,
    MoneyTransferOperatorVatin = 1016,
    MoneyTransferOperatorName = 1026,
    MoneyTransferOperatorPhone = 1075,

    // Supplier data of a receipt or a position.
    SupplierPhone = 1171,
    SupplierName = 1225,
    SupplierVatin = 1226,

    // Marking code parts, input of the nomenclature forming utility.
    MarkingProductType = 65695,
    MarkingGtin = 65696,
    MarkingSerial = 65559,

    // What a forming utility made of the attributes set before it.
    FormedData = 65624,

    // Position.
    Department = 65568,
    CheckSum = 65630,
    CommodityName = 65631,
    Price = 65632,
    Quantity = 65633,
    PositionSum = 65634,
    CommodityPiece = 65654,
    WithoutTaxSum = 65563,
    InfoDiscountSum = 65562,
    TaxMode = 65571,
    UnitName = 1197,
    CommodityType = 1212,
    CommodityPaymentMethod = 1214,
    CountryCode = 1230,
    CustomsDeclaration = 1231,
    Excise = 1229,
    AgentType = 1222,
    AgentData = 1223,
    SupplierData = 1224,
    MarkingCode = 1162,

    // Tax of a position or of the receipt.
    TaxType = 65569,
    TaxSum = 65570,

    // Totals, payments and cash movement.
    Sum = 65613, // the receipt total, and the amount of a cash-in or cash-out
    PaymentType = 65564,
    PaymentSum = 65565,
    Remainder = 65566,
    Change = 65567,

    // Document status.
    DocumentClosed = 65644,
    DocumentPrinted = 65709,

    // Cashier.
    OperatorName = 1021,
    OperatorVatin = 1203,

    // Reports.
    ReportType = 65546,
    ReportDocumentNumber = 65598,
};

// The report that prints a document of the FN by its number.
constexpr int PrintDocumentByNumberReport = 7;

} // namespace ReceiptParam
