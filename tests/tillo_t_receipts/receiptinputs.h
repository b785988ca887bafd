// What the tests enter (records through their dialogs) and the journal lines it makes when sent.
#pragma once

#include "receiptdesk.h"

#include <vector>

// The receipt header as a fresh window sends it.
inline QStringList defaultHeaderLines() {
    return {setBool(65572, false), setInt(65545, 1), setBool(65738, false), setInt(1055, 0)};
}

// The position as a fresh window sends it: no unit, country, declaration or excise.
inline QStringList defaultPositionLines() {
    return {setInt(65568, 0),
            setBool(65630, false),
            setString(65631, QStringLiteral("Чипсы с беконом LAYS")),
            setDouble(65632, "5.5"),
            setDouble(65633, "2.345"),
            setDouble(65634, "12.9"),
            setInt(65569, 1),
            setBool(65654, false),
            setDouble(65570, "0"),
            setBool(65563, false),
            setDouble(65562, "0"),
            setInt(65571, 0),
            setInt(1212, 1),
            setInt(1214, 1)};
}

// What the forming utilities are made to answer, so that every compound attribute is known.
inline void fixFormedData() {
    tillo10::emulator::overrideResult(65624, std::vector<unsigned char>{0xA1, 0xB2});
}
inline const char* const formedData = "A1 B2";

// Correction basis "по предписанию" of 5 March 2026.
inline RecordEdit correctionBasis() {
    return {QStringLiteral("pbtnCorrectionInfo"),
            {{{"cmbType", 1},
              {"leBase", "Предписание ФНС"},
              {"deBaseDate", QDate(2026, 3, 5)},
              {"leBaseNumber", "12-34/5"}}}};
}
inline QStringList correctionBasisLines() {
    return {setString(1177, QStringLiteral("Предписание ФНС")),
            setDateTime(1178, "2026-03-05 00:00:00"),
            setString(1179, QStringLiteral("12-34/5")),
            called("util_form_tlv"),
            setBytes(1174, formedData),
            setInt(1173, 1)};
}

// An agent with every field: the types ticked 4 then 1 (flags 5), phones with a blank after the
// comma, and an empty entry between two commas.
inline DialogInput fullAgentInput() {
    return {{{"lePayingAgentOperation", "Оплата услуг"},
             {"lePayingAgentPhones", "+79001112233, +79004445566"},
             {"leReceivePaymentOperatorPhones", "+79007778899"},
             {"leMoneyTransferOperatorName", "ООО Перевод"},
             {"leMoneyTransferOperatorVATIN", "7702070139"},
             {"leMoneyTransferOperatorAddress", "Москва, ул. Тверская, 1"},
             {"leMoneyTransferOperatorPhones", "+79010000001,,+79010000002"}},
            {"agent-4", "agent-1"}};
}
inline QStringList fullAgentLines() {
    return {setString(1074, QStringLiteral("+79007778899")),
            setString(1044, QStringLiteral("Оплата услуг")),
            setString(1073, QStringLiteral("+79001112233")),
            setString(1073, QStringLiteral("+79004445566")),
            setString(1005, QStringLiteral("Москва, ул. Тверская, 1")),
            setString(1016, QStringLiteral("7702070139")),
            setString(1026, QStringLiteral("ООО Перевод")),
            setString(1075, QStringLiteral("+79010000001")),
            setString(1075, QStringLiteral("+79010000002"))};
}
constexpr int fullAgentFlags = 5;

// Phones of a supplier, one entry empty.
inline const char* const supplierPhones = "+79001234567,,+79007654321";
inline QStringList supplierPhoneLines() {
    return {setString(1171, QStringLiteral("+79001234567")),
            setString(1171, QStringLiteral("+79007654321"))};
}

// A position supplier with every field.
inline RecordEdit commoditySupplier() {
    return {
        QStringLiteral("pbtnCommoditySupplier"),
        {{{"leName", "ООО Поставщик"}, {"leVATIN", "7704358518"}, {"lePhones", supplierPhones}}}};
}

// Raw marking bytes.
inline RecordEdit rawMarking(const QString& text) {
    return {QStringLiteral("pbtnNomenclature"), {{{"cmbType", -1}, {"leRawData", text}}}};
}

// A tobacco marking code, formed from GTIN and identification code.
inline RecordEdit tobaccoMarking() {
    return {
        QStringLiteral("pbtnNomenclature"),
        {{{"cmbType", 2}, {"leTobaccoGTIN", "04606203084623"}, {"leTobaccoSerial", "ABC+123"}}}};
}
inline QStringList tobaccoMarkingLines() {
    return {setInt(65695, 2), setString(65696, QStringLiteral("04606203084623")),
            setString(65559, QStringLiteral("ABC+123")), called("util_form_nomenclature")};
}
