/*
 * Prints the register's reports, picked by number in makeReport, and refuses any of them while a
 * receipt is open. Some reports issue or copy documents of the fiscal storage: shift closing,
 * settlements, a copy by number and the registration copy. Others print plain text built from
 * counters, registration attributes and the unsent-document state. The X report and the other
 * shift reports share shiftRows and differ only in the title taken from a table indexed by report
 * type. Every report goes to the printer through printDocument, except the service report, which
 * starts an open document instead.
 */
#include "register/sale/reports.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/printing/document_printer.h"
#include "register/printing/document_text.h"
#include "register/fiscal_data/fiscal_document.h"
#include "register/money.h"
#include "register/sale/shift_operations.h"

namespace tillo10 {

namespace {

// The eight known receipt types, in the order the shift and totals reports list them.
const int receiptTypes[] = {1, 2, 4, 5, 7, 8, 9, 10};

// Any type not named in the switch, which among receiptTypes is only 10, falls through to the last
// text.
QString receiptTypeText(int type) {
    switch (type) {
    case 1:
        return QStringLiteral("ПРИХОД");
    case 2:
        return QStringLiteral("ВОЗВРАТ ПРИХОДА");
    case 4:
        return QStringLiteral("РАСХОД");
    case 5:
        return QStringLiteral("ВОЗВРАТ РАСХОДА");
    case 7:
        return QStringLiteral("КОРР. ПРИХОДА");
    case 8:
        return QStringLiteral("КОРР. ВОЗВР. ПРИХОДА");
    case 9:
        return QStringLiteral("КОРР. РАСХОДА");
    }
    return QStringLiteral("КОРР. ВОЗВР. РАСХОДА");
}

QString sumText(qint64 kopecks) {
    return QStringLiteral("=") + moneyText(kopecks);
}

// The shift's figures, as the X report and the shift's reports print them.
TextRows shiftRows(const Operation& op) {
    // With the shift closed, the report still prints its number and the cash in the drawer, but
    // the receipt count shows 0 and no per-type, revenue, cash-in or cash-out rows appear.
    const ShiftInfo shift = shiftAt(op);
    Counters counters(op.db);
    using namespace counter;
    TextRows rows{{QStringLiteral("СМЕНА"), QString::number(shift.number)},
                  {QStringLiteral("ЧЕКОВ ЗА СМЕНУ"),
                   QString::number(shift.isOpen() ? counters.value(ShiftReceiptCount) : 0)}};
    if (shift.isOpen()) {
        // A receipt type gets a row only when the shift has at least one receipt of it; the row
        // shows that type's registration sum.
        for (const int type : receiptTypes)
            if (counters.value(ShiftReceiptCount, type) > 0)
                rows.push_back(
                    {receiptTypeText(type), sumText(counters.value(RegistrationSum, type))});
        rows.push_back({QStringLiteral("ВЫРУЧКА"), sumText(counters.value(Revenue))});
        rows.push_back({QStringLiteral("ВНЕСЕНИЙ"), sumText(counters.value(CashInSum))});
        rows.push_back({QStringLiteral("ВЫПЛАТ"), sumText(counters.value(CashOutSum))});
    }
    rows.push_back({QStringLiteral("НАЛИЧНЫХ В ЯЩИКЕ"), sumText(counters.value(Cash))});
    return rows;
}

// The register's non-nullable sums by receipt type.
TextRows totalsRows(const Operation& op) {
    Counters counters(op.db);
    TextRows rows;
    // Unlike the shift rows, every one of the eight types is printed here, including those whose
    // sum is 0.
    for (const int type : receiptTypes)
        rows.push_back(
            {receiptTypeText(type), sumText(counters.value(counter::NonNullableSum, type))});
    return rows;
}

TextRows unsentRows(const Operation& op) {
    const UnsentDocuments unsent = FnArchive(op.db).unsent();
    TextRows rows{{QStringLiteral("НЕПЕРЕДАННЫХ ФД"), QString::number(unsent.count)}};
    // The first unsent document's number is printed only when one exists; otherwise only the count
    // is printed, which may be 0.
    if (unsent.first)
        rows.push_back(
            {QStringLiteral("ПЕРВЫЙ НЕПЕРЕДАННЫЙ ФД"), QString::number(unsent.first->number)});
    return rows;
}

TextRows registerRows(const Operation& op) {
    FnArchive fn(op.db);
    const FiscalStorage storage = fn.storage();
    const std::vector<FnTag> registration = fn.registration();
    TextRows rows;
    // A registration attribute that is absent gets no row, while the FN serial, phase and format
    // version are always printed.
    for (const auto& [tag, label] : {std::pair<int, QString>{1013, QStringLiteral("ЗН ККТ")},
                                     {1037, QStringLiteral("РН ККТ")},
                                     {1018, QStringLiteral("ИНН")}})
        if (const Value* value = findTag(registration, tag))
            rows.push_back({label, value->toString()});
    rows.push_back({QStringLiteral("ФН"), storage.serialNumber});
    rows.push_back({QStringLiteral("ФАЗА ФН"), QString::number(storage.phase)});
    rows.push_back({QStringLiteral("ВЕРСИЯ ФФД"), QString::number(storage.ffdInUse)});
    return rows;
}

void printPlain(const Operation& op, const QString& title, const TextRows& rows) {
    printDocument(op.db, plainDocumentText(title, rows, op.now, op.lineWidth));
}

// A document of the FN printed again, marked as a copy.
void printCopy(const Operation& op, const FnDocument& document) {
    // The copy mark is a separate first line; the fiscal text below it is rebuilt from the stored
    // document at the current line width.
    std::vector<PrintedLine> lines{{QStringLiteral("КОПИЯ"), 1, false, false, 0, 0}};
    const std::vector<PrintedLine> text = fiscalDocumentText(document, op.lineWidth);
    lines.insert(lines.end(), text.begin(), text.end());
    printDocument(op.db, lines);
}

void settlementsReport(const Operation& op) {
    // The report becomes a fiscal document carrying the unsent count (1097) and, when there is
    // one, the date and time of the first unsent document (1098).
    requireRegistered(op.db);
    const UnsentDocuments unsent = FnArchive(op.db).unsent();
    std::vector<FnTag> tags{{1097, Value::ofInt(unsent.count)}};
    if (unsent.first)
        tags.push_back({1098, Value::ofDateTime(unsent.first->dateTime)});
    const FnDocument document =
        issueDocument(op, {fnDocument::SettlementsReport, shiftAt(op).number, 0, tags});
    printDocument(op.db, fiscalDocumentText(document, op.lineWidth));
}

void documentByNumber(const Operation& op, std::optional<int> number) {
    // A missing number is refused by naming the parameter 65598 that should carry it.
    if (!number)
        throw DeviceError(MissingParameter, QStringLiteral("65598"));
    const std::optional<FnDocument> document = FnArchive(op.db).document(*number);
    if (!document)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("документ %1 отсутствует в ФН").arg(*number));
    printCopy(op, *document);
}

void lastDocumentCopy(const Operation& op) {
    std::vector<PrintedLine> lines{{QStringLiteral("КОПИЯ"), 1, false, false, 0, 0}};
    // Unlike printCopy, this reuses the lines lastDocumentLines returns instead of rebuilding text
    // from a stored FN document.
    const std::vector<PrintedLine> last = lastDocumentLines(op.db);
    lines.insert(lines.end(), last.begin(), last.end());
    printDocument(op.db, lines);
}

void registrationTotals(const Operation& op) {
    // The newest registration document is the one copied. With none stored, the register counts as
    // unregistered.
    const std::optional<FnDocument> document = FnArchive(op.db).last(DocumentKind::Registration);
    if (!document)
        throw DeviceError(NotRegistered);
    printCopy(op, *document);
}

} // namespace

void makeReport(const Operation& op, int type, std::optional<int> documentNumber) {
    // The range check and the open-receipt refusal come before dispatch, so every report type,
    // shift closing included, is refused while a receipt is open.
    if (type < 0 || type > reportType::Last)
        throw DeviceError(InvalidParameter, QStringLiteral("тип отчета %1").arg(type));
    requireNoReceipt(op.db);
    switch (type) {
    case reportType::ShiftClosing:
        closeShift(op);
        return;
    case reportType::LastDocumentCopy:
        lastDocumentCopy(op);
        return;
    case reportType::Settlements:
        settlementsReport(op);
        return;
    case reportType::DocumentByNumber:
        documentByNumber(op, documentNumber);
        return;
    case reportType::RegistrationTotals:
        registrationTotals(op);
        return;
    case reportType::ServiceReport:
        // This only starts an open document with the service report's heading; nothing is printed
        // as a finished document here.
        startOpenDocument(
            op.db, plainDocumentText(QStringLiteral("СЛУЖЕБНЫЙ ОТЧЕТ"), {}, op.now, op.lineWidth));
        return;
    case 4:
        printPlain(op, QStringLiteral("ДЕМОНСТРАЦИОННАЯ ПЕЧАТЬ"),
                   {{QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОП"), QStringLiteral("РСТУФХЦЧШЩЪЫЬЭЮЯ")},
                    {QStringLiteral("abcdefghijklm"), QStringLiteral("nopqrstuvwxyz")},
                    {QStringLiteral("0123456789"), QStringLiteral("!\"#$%&'()*+,-./")}});
        return;
    case 5:
        printPlain(op, QStringLiteral("ИНФОРМАЦИЯ О ККТ"), registerRows(op));
        return;
    case 6:
        printPlain(op, QStringLiteral("ТЕСТ СВЯЗИ С ОФД"),
                   {{QStringLiteral("ОФД"), QStringLiteral("НЕ НАСТРОЕН")}});
        return;
    case 14:
        printPlain(op, QStringLiteral("СЧЕТЧИКИ ИТОГОВ ФН"), totalsRows(op));
        return;
    case 15:
        printPlain(op, QStringLiteral("НЕПЕРЕДАННЫЕ ФД"), unsentRows(op));
        return;
    }
    // The X report and the other shift reports print the shift's figures under their title.
    static const char* const titles[] = {nullptr,
                                         "X-ОТЧЕТ",
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         "ОТЧЕТ КОЛИЧЕСТВ",
                                         "ОТЧЕТ ПО СЕКЦИЯМ",
                                         "ОТЧЕТ ПО КАССИРАМ",
                                         "ПОЧАСОВОЙ ОТЧЕТ",
                                         nullptr,
                                         "СЧЕТЧИКИ ИТОГОВ СМЕНЫ",
                                         nullptr,
                                         nullptr,
                                         "ОТЧЕТ ПО ТОВАРАМ ПО СНО",
                                         "ОТЧЕТ ПО ТОВАРАМ ПО СЕКЦИЯМ",
                                         "ОТЧЕТ ПО ТОВАРАМ ПО СУММАМ"};
    // Types not handled by the switch take their title from this table by number: for example, 1
    // is the X report, 9 the report by sections and 13 the shift's total counters.
    printPlain(op, QString::fromUtf8(titles[type]), shiftRows(op));
}

} // namespace tillo10
