/*
 * Runs the FN's life operations on the register's database. Each public function first checks the
 * FN's phase, the register's state and the request, throwing DeviceError before it writes
 * anything, and then changes the FN and the register and issues its report. Registration,
 * re-registration and FN replacement share two helpers: applyRegistration saves the registration,
 * activates the FN and uses up one of its registrations, and registrationReport builds the report
 * from that saved state, so the state must be applied before the report is made. replaceFn
 * installs the new FN first, so applyRegistration and the report go to it. closeArchive issues its
 * report while the FN is still fiscal and only then moves the FN to its post-fiscal phase.
 */
#include "register/fiscal_storage_life.h"

#include "core/errors.h"
#include "register/device_state.h"
#include "register/fiscal_data/ffd.h"
#include "register/fiscal_data/fiscal_document.h"
#include "register/printing/document_printer.h"
#include "register/printing/document_text.h"
#include "register/sale/shift_operations.h"

#include <QDate>

#include <algorithm>
#include <optional>

namespace tillo10 {

namespace {

// The register's own administrator signs its FN reports while no cashier has been registered.
const QString Administrator = QStringLiteral("СИС. АДМИНИСТРАТОР");
// An activated FN is valid for this many months from the day it is activated. applyRegistration
// adds them with QDate::addMonths, which moves a day past the end of the target month back to that
// month's last day.
constexpr int FnLifeMonths = 36;
// The change-info reasons there are: bits 0 to 21 and 31.
constexpr quint32 KnownChanges = 0x803FFFFFu;
// Bit 0 of the change bits (1205): re-registration refuses it and FN replacement always sets it.
constexpr quint32 FnReplacementBit = 1u;

// Attributes the register or the FN gives a document itself: never written apart.
bool isMadeByRegister(int tag) {
    // A linear scan of the fixed list; writeFnAttributes refuses each tag in it.
    for (const int own : {1012, 1038, 1040, 1041, 1077, 1101, 1188, 1189, 1205})
        if (tag == own)
            return true;
    return false;
}

// The closed-archive phases are checked first, so they report ArchiveClosed; any other phase but
// the fiscal one, the factory phase included, reports NotRegistered.
void requireFiscalPhase(store::Database& db) {
    const int phase = FnArchive(db).storage().phase;
    if (phase == fnPhase::PostFiscal || phase == fnPhase::ArchiveAccess)
        throw DeviceError(ArchiveClosed);
    if (phase != fnPhase::Fiscal)
        throw DeviceError(NotRegistered);
}

// The register's state an FN operation needs besides the FN: no receipt, no open shift.
void requireNoShift(const Operation& op) {
    requireNoReceipt(op.db);
    if (shiftAt(op).isOpen())
        throw DeviceError(ShiftOpen);
}

// Zero or below refuses, and the message gives how many registrations were done.
void requireRegistrationsLeft(const FiscalStorage& fn) {
    if (fn.registrationsLeft <= 0)
        throw DeviceError(RegistrationsExhausted,
                          QStringLiteral("сделано %1").arg(fn.registrationsDone));
}

// Any bit outside KnownChanges refuses, and the message shows only the unknown bits in hex:
// changes 0x400003 gives 400000h.
void checkChanges(quint32 changes) {
    if (changes & ~KnownChanges)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("неизвестные причины изменения сведений о ККТ %1h")
                              .arg(changes & ~KnownChanges, 0, 16));
}

// What a re-registration without an FN replacement gives as its reason: the code up to FFD 1.05,
// the change bits from FFD 1.1.
FnTag changeReasonTag(const Registration& registration, const ReregistrationReason& reason) {
    // Up to FFD 1.05 only codes 2 to 4 pass: 0 counts as missing, 1 is left to replaceFn and
    // anything else is invalid. Code 3, for example, gives tag 1101 with the value 3.
    if (registration.ffdVersion < 110) {
        if (reason.code == 0)
            throw DeviceError(MissingParameter, QStringLiteral("причина перерегистрации (1101)"));
        if (reason.code == 1)
            throw DeviceError(InvalidParameter,
                              QStringLiteral("причина перерегистрации «замена ФН»: ФН заменяют "
                                             "заданием fnChange"));
        if (reason.code < 1 || reason.code > 4)
            throw DeviceError(InvalidParameter,
                              QStringLiteral("причина перерегистрации %1").arg(reason.code));
        return {1101, Value::ofInt(reason.code)};
    }
    // From FFD 1.1 the bits must be non-zero, must not include the FN replacement bit and must all
    // be known; changes 6 gives tag 1205 with the value 6.
    if (reason.changes == 0)
        throw DeviceError(MissingParameter,
                          QStringLiteral("причины изменения сведений о ККТ (1205)"));
    if (reason.changes & FnReplacementBit)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("причина изменения сведений о ККТ «замена ФН»: ФН "
                                         "заменяют заданием fnChange"));
    checkChanges(reason.changes);
    return {1205, Value::ofInt(static_cast<int>(reason.changes))};
}

// Up to FFD 1.05 the reason is code 1 whatever the caller gave. From FFD 1.1 it is the caller's
// bits with bit 0 added, so 0 gives 1 and 4 gives 5; giving no bits is not refused here.
FnTag replacementReasonTag(const Registration& registration, const ReregistrationReason& reason) {
    if (registration.ffdVersion < 110)
        return {1101, Value::ofInt(1)};
    checkChanges(reason.changes);
    return {1205, Value::ofInt(static_cast<int>(reason.changes | FnReplacementBit))};
}

// The cashier of an FN report: the registered one (issueDocument adds them), else the register's
// administrator.
void addCashier(store::Database& db, std::vector<FnTag>& tags) {
    // The administrator is added as 1021 only when no cashier is registered; otherwise the tags
    // are left as they are.
    if (loadDevice(db).cashierName.isEmpty())
        tags.push_back({1021, Value::ofString(Administrator)});
}

// The document is issued whether or not it is printed; `printed` decides only whether its text is
// printed, at the operation's line width.
FnDocument issueReport(const Operation& op, int type, std::vector<FnTag> tags, bool printed) {
    addCashier(op.db, tags);
    const FnDocument document = issueDocument(op, {type, 0, 0, std::move(tags)});
    if (printed)
        printDocument(op.db, fiscalDocumentText(document, op.lineWidth));
    return document;
}

// Makes `registration` the installed FN's and the register's, and the FN fiscal: the common part
// of a registration, a re-registration and an FN replacement, before their report.
void applyRegistration(const Operation& op, const Registration& registration,
                       const RegisterIdentity& identity) {
    // The storage is read before saveRegistration and written back after the changes below, so
    // every field not set here keeps its stored value.
    FnArchive fn(op.db);
    FiscalStorage storage = fn.storage();
    saveRegistration(op.db, registration, identity.serialNumber);
    // A re-registration finds the FN already fiscal and keeps its validity date. A first
    // registration, or a new FN after replacement, gets today plus FnLifeMonths with a zero time.
    if (storage.phase != fnPhase::Fiscal) { // the FN is activated: its life starts
        const QDate validUntil =
            QDate(op.now.year, op.now.month, op.now.day).addMonths(FnLifeMonths);
        storage.validUntil = {validUntil.year(), validUntil.month(), validUntil.day(), 0, 0, 0};
    }
    storage.phase = fnPhase::Fiscal;
    // Every registration kind, re-registration included, uses up one of the FN's registrations.
    storage.registrationsDone += 1;
    storage.registrationsLeft -= 1;
    // Both FFD fields follow the registration, and registrationReport reads ffdRegister
    // afterwards, so the report is built for this version.
    storage.ffdRegister = registration.ffdVersion;
    storage.ffdInUse = registration.ffdVersion;
    fn.saveStorage(storage);

    // The register is marked fiscal together with the FN; closeArchive later clears only
    // fnFiscalized.
    DeviceState device = loadDevice(op.db);
    device.fiscalized = true;
    device.fnFiscalized = true;
    saveDevice(op.db, device);
}

FnDocument registrationReport(const Operation& op, int type, const Registration& registration,
                              const RegisterIdentity& identity, std::optional<FnTag> reason,
                              bool printed = true) {
    // ffdRegister is read after applyRegistration has set it, so it equals
    // registration.ffdVersion; the optional reason is appended after the registration tags.
    std::vector<FnTag> tags =
        registrationReportTags(registration, identity, FnArchive(op.db).storage().ffdRegister);
    if (reason)
        tags.push_back(*reason);
    return issueReport(op, type, std::move(tags), printed);
}

} // namespace

FnDocument registerFn(const Operation& op, const Registration& registration,
                      const RegisterIdentity& identity, bool printed) {
    // The phase checks come before the registrations-left check and checkRegistration, so an FN
    // already fiscal reports AlreadyRegistered even when it has no registrations left. The
    // registration's FFD version is checked against this FN's minimum and maximum.
    const FiscalStorage storage = FnArchive(op.db).storage();
    if (storage.phase == fnPhase::Fiscal)
        throw DeviceError(AlreadyRegistered);
    if (storage.phase == fnPhase::PostFiscal || storage.phase == fnPhase::ArchiveAccess)
        throw DeviceError(ArchiveClosed, QStringLiteral("для новой регистрации замените ФН"));
    requireRegistrationsLeft(storage);
    checkRegistration(registration, storage.ffdMinimum, storage.ffdMaximum);

    // No reason tag is passed: the report of a first registration carries none.
    applyRegistration(op, registration, identity);
    return registrationReport(op, fnDocument::Registration, registration, identity, std::nullopt,
                              printed);
}

FnDocument changeRegistration(const Operation& op, const Registration& registration,
                              const ReregistrationReason& reason,
                              const RegisterIdentity& identity) {
    // The open receipt or shift is checked after the phase, so a closed archive reports
    // ArchiveClosed first.
    requireFiscalPhase(op.db);
    requireNoShift(op);
    const FiscalStorage storage = FnArchive(op.db).storage();
    requireRegistrationsLeft(storage);
    checkRegistration(registration, storage.ffdMinimum, storage.ffdMaximum);
    // The user's taxpayer number and the registration number are compared with the stored
    // registration; a change to either refuses, because only replaceFn may change them.
    const Registration current = loadRegistration(op.db);
    if (registration.userVatin != current.userVatin)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("ИНН пользователя %1 меняется на %2 только с заменой ФН")
                              .arg(current.userVatin, quotedInput(registration.userVatin)));
    if (registration.registrationNumber != current.registrationNumber)
        throw DeviceError(
            InvalidParameter,
            QStringLiteral("регистрационный номер ККТ %1 меняется на %2 только с "
                           "заменой ФН")
                .arg(current.registrationNumber, quotedInput(registration.registrationNumber)));
    // The reason is checked before applyRegistration writes anything.
    const FnTag reasonTag = changeReasonTag(registration, reason);

    applyRegistration(op, registration, identity);
    return registrationReport(op, fnDocument::RegistrationChange, registration, identity,
                              reasonTag);
}

FnDocument replaceFn(const Operation& op, const Registration& registration,
                     const ReregistrationReason& reason, const RegisterIdentity& identity) {
    // An FN still in its fiscal phase is refused first. Next, a register never made fiscal or an
    // FN still in its factory phase is sent to registerFn. A post-fiscal or archive-access FN on a
    // fiscal register passes.
    const FiscalStorage old = FnArchive(op.db).storage();
    if (old.phase == fnPhase::Fiscal)
        throw DeviceError(
            ArchiveNotClosed,
            QStringLiteral("закройте архив ФН %1 перед его заменой").arg(old.serialNumber));
    if (!loadDevice(op.db).fiscalized || old.phase == fnPhase::ReadyForActivation)
        throw DeviceError(NotRegistered,
                          QStringLiteral("первую регистрацию делает задание registration"));
    // The new FN starts from FiscalStorage's defaults, so its own FFD bounds, not the old FN's,
    // check the registration, and its registration counters start afresh.
    FiscalStorage next;
    checkRegistration(registration, next.ffdMinimum, next.ffdMaximum);
    // The reason is checked before install, so a refused reason installs nothing.
    const FnTag reasonTag = replacementReasonTag(registration, reason);

    // The serial number advances; the version and the type carry over from the old FN.
    next.serialNumber = nextFnSerialNumber(old.serialNumber);
    next.version = old.version;
    next.type = old.type;
    // Install comes before applyRegistration, which then registers the new FN. Because
    // FiscalStorage starts in the factory phase, the new FN also gets a fresh validity date.
    FnArchive::install(op.db, next);
    applyRegistration(op, registration, identity);
    return registrationReport(op, fnDocument::RegistrationChange, registration, identity,
                              reasonTag);
}

FnDocument closeArchive(const Operation& op) {
    requireFiscalPhase(op.db);
    requireNoShift(op);
    FnArchive fn(op.db);
    // After requireNoShift the shift is closed. Its number, the last shift's, goes into the report
    // as 1038, together with the ffdCode of the FFD in use.
    const ShiftInfo shift = shiftAt(op);
    const std::vector<FnTag> tags{{1038, Value::ofInt(shift.number)},
                                  {1209, Value::ofInt(ffdCode(fn.storage().ffdInUse))}};
    const FnDocument document = issueReport(op, fnDocument::FnClosing, tags, true);

    // The storage is read again after the report, not reused from before it, so the phase change
    // is written over the FN state as the report left it.
    FiscalStorage storage = fn.storage();
    storage.phase = fnPhase::PostFiscal;
    fn.saveStorage(storage);
    DeviceState device = loadDevice(op.db);
    // fiscalized stays set: the register remains registered, which replaceFn requires.
    device.fnFiscalized = false;
    saveDevice(op.db, device);
    return document;
}

void writeFnAttributes(const Operation& op, const std::vector<FnTag>& tags) {
    FnArchive fn(op.db);
    // Only the closed-archive phases refuse; an FN not yet registered still takes attributes.
    const int phase = fn.storage().phase;
    if (phase == fnPhase::PostFiscal || phase == fnPhase::ArchiveAccess)
        throw DeviceError(ArchiveClosed);
    std::vector<FnTag> kept = fn.registration();
    // A refused tag throws before setRegistration, so no part of the list is kept.
    for (const FnTag& tag : tags) {
        if (isRegistrationTag(tag.tag))
            throw DeviceError(InvalidParameter,
                              QStringLiteral("реквизит %1 задает регистрация ККТ").arg(tag.tag));
        if (isMadeByRegister(tag.tag))
            throw DeviceError(InvalidParameter,
                              QStringLiteral("реквизит %1 формирует ККТ").arg(tag.tag));
        // Called only for its check: it throws on a value the attribute cannot hold, and the bytes
        // it returns are dropped.
        ffd::valueBytes(tag.tag, tag.value);
        // An attribute already kept gets the new value in place, and a new one is appended. When
        // `tags` holds the same tag twice, its last value is kept.
        const auto same = std::find_if(kept.begin(), kept.end(),
                                       [&tag](const FnTag& k) { return k.tag == tag.tag; });
        if (same != kept.end())
            same->value = tag.value;
        else
            kept.push_back(tag);
    }
    fn.setRegistration(kept);
}

QString nextFnSerialNumber(const QString& serialNumber) {
    // The digits at its end count up; the rest stays.
    int start = serialNumber.size();
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // Walks back over at most 18 trailing digits, so their value plus one stays within qulonglong.
    // AB0099 yields the digits 0099.
    while (start > 0 && isDigit(serialNumber[start - 1]) && serialNumber.size() - start < 18)
        --start;
    const QString digits = serialNumber.mid(start);
    // With no trailing digits, `digits` is empty, toULongLong gives 0 and a 1 is appended: AB
    // gives AB1.
    const qulonglong next = digits.toULongLong() + 1;
    QString text = QString::number(next).rightJustified(digits.size(), QLatin1Char('0'));
    // Leading zeros keep the width, so AB0099 gives AB0100. A run of nines outgrows that width and
    // restarts at 1, padded: AB99 gives AB01.
    if (text.size() > digits.size() && !digits.isEmpty()) // 999...9 runs over: start again at 1
        text = QString::number(1).rightJustified(digits.size(), QLatin1Char('0'));
    return serialNumber.left(start) + text;
}

} // namespace tillo10
