// libtillo_fn_query_data: the fiscal storage's answers (parameter 65622 chooses the query),
// drawn from the FN's state, its registration data and its documents.
#include "query_methods.h"

#include "errors.h"
#include "parameter_ids.h"

namespace tillo10 {

using namespace query;

namespace {

const FiscalStorage& storage(const MethodContext& c) {
    return c.device.state.details.fn;
}

// Only these document type codes count as receipts, both for the last-receipt query and for
// per-shift receipt counts.
bool isReceipt(const FnDocument& d) {
    return d.type == 3 || d.type == 4 || d.type == 31 || d.type == 41;
}

bool isRegistration(const FnDocument& d) {
    return d.type == 1 || d.type == 11;
}

// The last document for which `matches` holds, or null.
template <class Match> const FnDocument* lastDocument(const FiscalStorage& fn, Match matches) {
    // Walks from the end, so the first match is the latest document in storage order; with an
    // empty list or no match the result is nullptr.
    for (auto it = fn.documents.rbegin(); it != fn.documents.rend(); ++it)
        if (matches(*it))
            return &*it;
    return nullptr;
}

// An unknown document number fails with InvalidParameter, so callers always receive an existing
// document.
const FnDocument& documentArgument(const MethodContext& c) {
    const int number = requiredInt(c, param::DocumentNumber);
    const FnDocument* document = findDocument(storage(c), number);
    if (!document)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("документ %1 отсутствует в ФН").arg(number));
    return *document;
}

// Date-time, number and fiscal sign of a document; zeros when there is none.
void documentHead(MethodContext& c, const FnDocument* d) {
    // With no document, the date is an empty DateTime, the number is 0 and the fiscal sign is an
    // empty string.
    setDateTime(c, param::DateTime, d ? d->dateTime : DateTime{});
    setInt(c, param::DocumentNumber, d ? d->number : 0);
    setString(c, param::FiscalSign, d ? d->fiscalSign : QString());
}

// Each tag is written under its own tag number used as the result parameter id, so the result set
// depends on which tags the document holds.
void setTags(MethodContext& c, const std::vector<FnTag>& tags) {
    for (const FnTag& tag : tags)
        c.setResult(tag.tag, tag.value);
}

// Documents of the current shift, while a shift is open.
int documentsInShift(const MethodContext& c, bool receiptsOnly) {
    // A closed shift (state 0) yields 0 without scanning. Otherwise documents are matched by shift
    // number, and with receiptsOnly set only those passing isReceipt are counted.
    const RegisterState& s = c.device.state;
    if (s.shiftState == 0)
        return 0;
    int count = 0;
    for (const FnDocument& d : storage(c).documents)
        if (d.shiftNumber == s.shiftNumber && (!receiptsOnly || isReceipt(d)))
            ++count;
    return count;
}

void registrationValue(MethodContext& c) {
    const int tag = requiredInt(c, param::TagNumber);
    const Value* value = findTag(storage(c).registration, tag);
    if (!value)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("реквизит %1 отсутствует в данных регистрации").arg(tag));
    // The tag's stored Value is passed through unchanged, whatever its type.
    c.setResult(param::TagValue, *value);
}

void exchangeStatus(MethodContext& c) {
    const FiscalStorage& fn = storage(c);
    const FnDocument* firstUnsent = nullptr;
    int unsent = 0;
    // A forward scan counts every document that has no OFD receipt and keeps the earliest of them.
    for (const FnDocument& d : fn.documents) {
        if (d.ofdReceipt)
            continue;
        ++unsent;
        if (!firstUnsent)
            firstUnsent = &d;
    }
    // Bit 1: there is a message for the OFD.
    setInt(c, 65640, fn.exchangeStatus | (unsent > 0 ? 0x02 : 0));
    setBool(c, 65691, fn.readingMessage);
    setInt(c, param::SecondCount, unsent);
    setInt(c, param::DocumentNumber, firstUnsent ? firstUnsent->number : 0);
    setDateTime(c, param::DateTime, firstUnsent ? firstUnsent->dateTime : DateTime{});
}

void storageInfo(MethodContext& c) {
    const FiscalStorage& fn = storage(c);
    setString(c, param::SerialNumber, fn.serialNumber);
    setString(c, 65636, fn.version);
    setInt(c, 65635, fn.type);
    setInt(c, 65648, fn.phase);
    setInt(c, 65720, fn.warnings);
    const std::pair<int, int> warningFlags[] = {
        {65686, 0}, {65687, 1}, {65688, 2}, {65689, 3}, {65690, 7}};
    // Bits 0, 1, 2, 3 and 7 of the warning mask each get their own flag. For example, warnings =
    // 0x81 sets only the first and the last flag.
    for (const auto& [id, bit] : warningFlags)
        setBool(c, id, (fn.warnings >> bit) & 1);
}

void lastRegistration(MethodContext& c) {
    const FnDocument* d = lastDocument(storage(c), isRegistration);
    setDateTime(c, param::DateTime, d ? d->dateTime : DateTime{});
    // The registrations count comes from the storage's own counter and is not counted from the
    // documents.
    setInt(c, param::RegistrationsDone, storage(c).registrationsDone);
    setInt(c, param::DocumentNumber, d ? d->number : 0);
}

void lastReceipt(MethodContext& c) {
    const FnDocument* d = lastDocument(storage(c), isReceipt);
    documentHead(c, d);
    // The total is read from tag 1020 of the latest receipt; without a receipt or without that tag
    // it is 0.0.
    const Value* total = d ? findTag(d->tags, 1020) : nullptr;
    setDouble(c, param::ReceiptSum, total ? total->toDouble() : 0.0);
    setInt(c, param::ReceiptType, d ? d->receiptType : 0);
}

void ffdVersions(MethodContext& c) {
    const FiscalStorage& fn = storage(c);
    setInt(c, 65627, fn.ffdRegister);
    setInt(c, 65628, fn.ffdStorage);
    setInt(c, 65629, fn.ffdInUse);
    setInt(c, 65692, fn.ffdMinimum);
    setInt(c, 65693, fn.ffdMaximum);
}

void validity(MethodContext& c) {
    const FiscalStorage& fn = storage(c);
    setDateTime(c, param::DateTime, fn.validUntil);
    setInt(c, param::RegistrationsDone, fn.registrationsDone);
    setInt(c, 65637, fn.registrationsLeft);
}

void errors(MethodContext& c) {
    const FiscalStorage& fn = storage(c);
    setInt(c, 65663, fn.networkError);
    setString(c, 65698, fn.networkErrorText);
    setInt(c, 65664, fn.ofdError);
    setString(c, 65700, fn.ofdErrorText);
    setInt(c, 65665, fn.storageError);
    setString(c, 65699, fn.storageErrorText);
    // The last document of any type supplies the document number.
    const FnDocument* last = lastDocument(fn, [](const FnDocument&) { return true; });
    setInt(c, param::DocumentNumber, last ? last->number : 0);
    setInt(c, 65666, fn.storageCommand);
}

void ofdReceipt(MethodContext& c) {
    const FnDocument& d = documentArgument(c);
    // A document that exists but has no OFD receipt is rejected rather than answered with empty
    // fields.
    if (!d.ofdReceipt)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("квитанция ОФД на документ %1 не получена").arg(d.number));
    setDateTime(c, param::DateTime, d.ofdDateTime);
    setBytes(c, 65669, d.ofdSign);
    setInt(c, param::DocumentNumber, d.number);
}

void documentByNumber(MethodContext& c) {
    const FnDocument& d = documentArgument(c);
    // The tags are written first, so the fixed fields below take precedence for any id they share.
    setTags(c, d.tags);
    setInt(c, param::FnDocumentType, d.type);
    setBool(c, 65670, d.ofdReceipt);
    documentHead(c, &d);
    setInt(c, param::ShiftNumber, d.shiftNumber);
    setInt(c, param::ReceiptType, d.receiptType);
}

const Answers& answers() {
    // The table is built once on first use and keyed by the FN query type taken from
    // param::FnQueryType.
    static const Answers table = {
        {0, registrationValue},
        {1, exchangeStatus},
        {2, storageInfo},
        {3, lastRegistration},
        {4, lastReceipt},
        {5,
         [](MethodContext& c) {
             documentHead(c, lastDocument(storage(c), [](const FnDocument&) { return true; }));
         }},
        {6,
         [](MethodContext& c) {
             // Only receipts of the current open shift are counted; a closed shift gives 0.
             setInt(c, param::ReceiptCounter, documentsInShift(c, true));
             setInt(c, param::ShiftNumber, c.state().shiftNumber);
         }},
        {7, ffdVersions},
        {8, validity},
        {9, [](MethodContext& c) { setTags(c, storage(c).registration); }},
        {10, [](MethodContext& c) { setInt(c, param::SecondCount, documentsInShift(c, false)); }},
        {11, errors},
        {12, ofdReceipt},
        {13, documentByNumber},
    };
    return table;
}

int fnQueryData(MethodContext& context) {
    // A missing FN fails before the query type is even read, so every FN query needs fnPresent.
    if (!context.state().fnPresent)
        throw DeviceError(InvalidParameter, QStringLiteral("ФН не найден"));
    const int type = requiredInt(context, param::FnQueryType);
    if (!runAnswer(answers(), context, type))
        throw DeviceError(NotSupported, QStringLiteral("тип запроса ФН %1").arg(type));
    return 0;
}

} // namespace

void addFnQueryMethod(MethodTable& table) {
    table.define("fn_query_data", fnQueryData);
}

} // namespace tillo10
