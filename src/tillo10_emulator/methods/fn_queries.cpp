// libtillo_fn_query_data: the fiscal storage's answers (parameter 65622 chooses the query),
// drawn from the installed FN, its registration data and its archive of documents.
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/clock.h"
#include "register/counters.h"
#include "register/device_state.h"
#include "register/fiscal_data/ffd.h"
#include "register/fiscal_storage.h"
#include "register/shift.h"

namespace tillo10 {

using namespace query;

namespace {

FnDocument documentArgument(MethodContext& c) {
    // Looks up the document number in the FN archive; an absent number fails with
    // InvalidParameter.
    const int number = requiredInt(c, param::DocumentNumber);
    std::optional<FnDocument> document = FnArchive(c.db()).document(number);
    if (!document)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("документ %1 отсутствует в ФН").arg(number));
    // Moves the document out of the optional rather than copying it.
    return std::move(*document);
}

// Date-time, number and fiscal sign of a document; zeros when there is none.
void documentHead(MethodContext& c, const std::optional<FnDocument>& d) {
    // With no document, a default DateTime, 0 and an empty sign are reported.
    setDateTime(c, param::DateTime, d ? d->dateTime : DateTime{});
    setInt(c, param::DocumentNumber, d ? d->number : 0);
    setString(c, param::FiscalSign, d ? d->fiscalSign : QString());
}

void setTags(MethodContext& c, const std::vector<FnTag>& tags) {
    // Each tag's stored value is converted by ffd::attributeValue and stored under a result id
    // equal to its tag number, so a later setResult with the same id overwrites it.
    for (const FnTag& tag : tags)
        c.setResult(tag.tag, ffd::attributeValue(tag.tag, tag.value));
}

// A counter of the open shift; 0 while no shift is open.
int shiftCount(MethodContext& c, const QString& kind) {
    FnArchive fn(c.db());
    // Uses the same open-shift test as the device queries: the current shift at clock-offset time.
    if (!currentShift(fn, registerNow(loadDevice(c.db()).clockOffset)).isOpen())
        return 0;
    return static_cast<int>(Counters(c.db()).value(kind));
}

void registrationValue(MethodContext& c) {
    const int tag = requiredInt(c, param::TagNumber);
    const std::vector<FnTag> registration = FnArchive(c.db()).registration();
    // findTag yields null when the registration data lack the tag, which is turned into
    // InvalidParameter.
    const Value* value = findTag(registration, tag);
    if (!value)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("реквизит %1 отсутствует в данных регистрации").arg(tag));
    c.setResult(param::TagValue, ffd::attributeValue(tag, *value));
}

void exchangeStatus(MethodContext& c) {
    FnArchive fn(c.db());
    const FiscalStorage storage = fn.storage();
    const UnsentDocuments unsent = fn.unsent();
    // Bit 1: there is a message for the OFD.
    setInt(c, 65640, storage.exchangeStatus | (unsent.count > 0 ? 0x02 : 0));
    setBool(c, 65691, storage.readingMessage);
    setInt(c, param::SecondCount, unsent.count);
    // With nothing unsent, the number is 0 and the date is the default.
    setInt(c, param::DocumentNumber, unsent.first ? unsent.first->number : 0);
    setDateTime(c, param::DateTime, unsent.first ? unsent.first->dateTime : DateTime{});
}

void storageInfo(MethodContext& c) {
    const FiscalStorage fn = FnArchive(c.db()).storage();
    setString(c, param::SerialNumber, fn.serialNumber);
    setString(c, 65636, fn.version);
    setInt(c, 65635, fn.type);
    setInt(c, 65648, fn.phase);
    setInt(c, 65720, fn.warnings);
    // Warning bits 0 to 3 and bit 7 each become one boolean; for example, warnings 0x81 sets the
    // first and last flags only.
    const std::pair<int, int> warningFlags[] = {
        {65686, 0}, {65687, 1}, {65688, 2}, {65689, 3}, {65690, 7}};
    for (const auto& [id, bit] : warningFlags)
        setBool(c, id, (fn.warnings >> bit) & 1);
}

void lastRegistration(MethodContext& c) {
    FnArchive fn(c.db());
    const std::optional<FnDocument> d = fn.last(DocumentKind::Registration, false);
    setDateTime(c, param::DateTime, d ? d->dateTime : DateTime{});
    setInt(c, param::RegistrationsDone, fn.storage().registrationsDone);
    setInt(c, param::DocumentNumber, d ? d->number : 0);
}

void lastReceipt(MethodContext& c) {
    const std::optional<FnDocument> d = FnArchive(c.db()).last(DocumentKind::Receipt);
    documentHead(c, d);
    // The receipt sum comes from tag 1020 of the last receipt, and is 0.0 when there is no receipt
    // or no such tag.
    const Value* total = d ? findTag(d->tags, 1020) : nullptr;
    setDouble(c, param::ReceiptSum, total ? total->toDouble() : 0.0);
    setInt(c, param::ReceiptType, d ? d->receiptType : 0);
}

void ffdVersions(MethodContext& c) {
    const FiscalStorage fn = FnArchive(c.db()).storage();
    setInt(c, 65627, fn.ffdRegister);
    setInt(c, 65628, fn.ffdStorage);
    setInt(c, 65629, fn.ffdInUse);
    setInt(c, 65692, fn.ffdMinimum);
    setInt(c, 65693, fn.ffdMaximum);
}

void validity(MethodContext& c) {
    const FiscalStorage fn = FnArchive(c.db()).storage();
    setDateTime(c, param::DateTime, fn.validUntil);
    setInt(c, param::RegistrationsDone, fn.registrationsDone);
    setInt(c, 65637, fn.registrationsLeft);
}

void errors(MethodContext& c) {
    FnArchive archive(c.db());
    const FiscalStorage fn = archive.storage();
    setInt(c, 65663, fn.networkError);
    setString(c, 65698, fn.networkErrorText);
    setInt(c, 65664, fn.ofdError);
    setString(c, 65700, fn.ofdErrorText);
    setInt(c, 65665, fn.storageError);
    setString(c, 65699, fn.storageErrorText);
    setInt(c, param::DocumentNumber, archive.lastNumber());
    setInt(c, 65666, fn.storageCommand);
}

void ofdReceipt(MethodContext& c) {
    const FnDocument d = documentArgument(c);
    // A document that exists but has no OFD receipt also fails with InvalidParameter.
    if (!d.ofdReceipt)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("квитанция ОФД на документ %1 не получена").arg(d.number));
    setDateTime(c, param::DateTime, d.ofdDateTime);
    setBytes(c, 65669, d.ofdSign);
    setInt(c, param::DocumentNumber, d.number);
}

void documentByNumber(MethodContext& c) {
    const FnDocument d = documentArgument(c);
    // Tags are set first, so the head fields set below win over any tag with the same result id.
    setTags(c, d.tags);
    setInt(c, param::FnDocumentType, d.type);
    setBool(c, 65670, d.ofdReceipt);
    documentHead(c, d);
    setInt(c, param::ShiftNumber, d.shiftNumber);
    setInt(c, param::ReceiptType, d.receiptType);
}

const Answers& answers() {
    // Every FN query type from 0 to 13 has an entry.
    static const Answers table = {
        {0, registrationValue},
        {1, exchangeStatus},
        {2, storageInfo},
        {3, lastRegistration},
        {4, lastReceipt},
        {5,
         [](MethodContext& c) {
             // The last document of any kind, with its head only.
             documentHead(c, FnArchive(c.db()).last(DocumentKind::Any, false));
         }},
        {6,
         [](MethodContext& c) {
             // The receipt counter is 0 without an open shift, but the shift number is reported
             // either way.
             setInt(c, param::ReceiptCounter, shiftCount(c, counter::ShiftReceiptCount));
             FnArchive fn(c.db());
             setInt(c, param::ShiftNumber,
                    currentShift(fn, registerNow(loadDevice(c.db()).clockOffset)).number);
         }},
        {7, ffdVersions},
        {8, validity},
        {9, [](MethodContext& c) { setTags(c, FnArchive(c.db()).registration()); }},
        {10,
         [](MethodContext& c) {
             setInt(c, param::SecondCount, shiftCount(c, counter::ShiftDocumentCount));
         }},
        {11, errors},
        {12, ofdReceipt},
        {13, documentByNumber},
    };
    return table;
}

int fnQueryData(MethodContext& context) {
    // Checked before the query type is read, so a call with no FN reports the missing FN even if
    // the type is missing too.
    if (!loadDevice(context.db()).fnPresent)
        throw DeviceError(InvalidParameter, QStringLiteral("ФН не найден"));
    const int type = requiredInt(context, param::FnQueryType);
    // A type with no entry fails with NotSupported naming the type.
    if (!runAnswer(answers(), context, type))
        throw DeviceError(NotSupported, QStringLiteral("тип запроса ФН %1").arg(type));
    return 0;
}

} // namespace

// Registered with read access.
void addFnQueryMethods(MethodTable& table) {
    table.define("fn_query_data", fnQueryData, Access::Read);
}

} // namespace tillo10
