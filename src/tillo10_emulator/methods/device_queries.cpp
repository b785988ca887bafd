// Device queries of libtillo_query_data beyond the general status and the identity: counters,
// sums, the shift, resources, power, self-test, Ethernet and the like, read from the register.
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/clock.h"
#include "register/counters.h"
#include "register/device_state.h"
#include "register/fiscal_storage.h"
#include "register/hardware.h"
#include "register/memory.h"
#include "register/models.h"
#include "register/money.h"
#include "register/shift.h"

namespace tillo10 {

using namespace query;

namespace {

// These are the accepted values passed to requiredChoice for the query arguments; the receipt
// types skip 3 and 6.
const std::initializer_list<int> receiptTypes = {1, 2, 4, 5, 7, 8, 9, 10};
const std::initializer_list<int> paymentTypes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::initializer_list<int> taxTypes = {1, 2, 3, 4, 5, 6};
const std::initializer_list<int> counterTypes = {0, 1};

// A null version means the firmware version of the configured model is reported instead.
struct ModuleVersion {
    const char* version;
    const char* release;
};

// Versions of the modules other than the firmware, whose version is the model's.
const ModuleVersion moduleVersions[] = {
    {nullptr, "7421"}, {"48.2", "311"}, {"1.4.6", "95"}, {"1.0.25", "25"}, {"3.1.0", "12"}};

// Reads through a fresh Counters over the register database on each call; NoKey stands for an
// unused key.
qint64 counterOf(MethodContext& c, const QString& kind, int first = counter::NoKey,
                 int second = counter::NoKey) {
    return Counters(c.db()).value(kind, first, second);
}

// Converts the counter with rubles and reports it as the double result param::Sum.
void sum(MethodContext& c, const QString& kind, int first = counter::NoKey,
         int second = counter::NoKey) {
    setDouble(c, param::Sum, rubles(counterOf(c, kind, first, second)));
}

// The counter is narrowed to int for the integer result.
void count(MethodContext& c, int id, const QString& kind, int first = counter::NoKey,
           int second = counter::NoKey) {
    setInt(c, id, static_cast<int>(counterOf(c, kind, first, second)));
}

int receiptArgument(MethodContext& c) {
    return requiredChoice(c, param::ReceiptType, receiptTypes);
}

void moduleVersion(MethodContext& c) {
    // The accepted choices 0 to 4 index the five entries of moduleVersions directly, so the list
    // and the array must keep the same length.
    const int module = requiredChoice(c, param::ModuleType, {0, 1, 2, 3, 4});
    const ModuleVersion& version = moduleVersions[module];
    const ModelInfo* model = findModel(c.settings().model);
    // For example, module 0 has no version, so the firmware of the model named in settings is
    // reported, or an empty string if findModel returns null; the release is always set.
    setString(c, param::FirmwareVersion,
              version.version ? QString::fromLatin1(version.version)
                              : (model ? model->firmware : QString()));
    setString(c, 65737, QString::fromLatin1(version.release));
}

void pictureSize(MethodContext& c) {
    const int number = requiredInt(c, param::PictureNumber);
    // A missing picture fails with InvalidParameter naming its number.
    const std::optional<StoredPicture> stored = picture(c.db(), number);
    if (!stored)
        throw DeviceError(InvalidParameter, QStringLiteral("картинка %1 отсутствует").arg(number));
    setInt(c, 65583, stored->width);
    setInt(c, 65584, stored->height);
}

ShiftInfo shiftNow(MethodContext& c) {
    FnArchive fn(c.db());
    // The shift is judged at register time, which is the stored clock offset applied, so writing
    // the clock can change whether a shift counts as open or over.
    return currentShift(fn, registerNow(loadDevice(c.db()).clockOffset));
}

void shiftState(MethodContext& c) {
    const ShiftInfo shift = shiftNow(c);
    setInt(c, param::ShiftState, shift.state);
    setDateTime(c, param::DateTime, shift.endsAt());
    setInt(c, param::ShiftNumber, shift.number);
}

void receiptState(MethodContext& c) {
    const DeviceState d = loadDevice(c.db());
    // The shift receipt counter is reported as 0 while no shift is open, whatever the stored
    // counter holds.
    const bool shiftOpen = shiftNow(c).isOpen();
    setInt(c, param::ReceiptType, d.receiptState);
    setInt(c, param::ReceiptCounter,
           shiftOpen ? static_cast<int>(counterOf(c, counter::ShiftReceiptCount)) : 0);
    setInt(c, param::DocumentNumber, FnArchive(c.db()).lastNumber());
    setDouble(c, param::ReceiptSum, rubles(d.receiptSum));
    setDouble(c, 65566, rubles(d.receiptRemainder));
    setDouble(c, 65567, rubles(d.receiptChange));
}

void resource(MethodContext& c, const QString& kind) {
    // The chosen counter type becomes the counter's first key.
    const int counterType = requiredChoice(c, param::CounterType, counterTypes);
    count(c, param::Count, kind, counterType);
}

void powerState(MethodContext& c) {
    const PowerSource source =
        powerSource(c.db(), requiredChoice(c, param::PowerSourceType, {0, 1, 2}));
    setBool(c, 65658, source.onBattery);
    setBool(c, 65659, source.charging);
    setBool(c, 65660, source.canPrint);
    setDouble(c, 65657, source.voltage);
    setInt(c, 65656, source.charge);
}

void selfTest(MethodContext& c) {
    const int failures = loadDevice(c.db()).selfTestFailures;
    // Bits 0 to 13 of the stored failure mask map onto 14 consecutive result ids; for example,
    // failures = 5 sets the first and third results true and the rest false.
    for (int item = 0; item <= 13; ++item)
        setBool(c, 65671 + item, (failures >> item) & 1);
}

void uptime(MethodContext& c) {
    // Milliseconds since open divided by 1000, reported as whole seconds in text.
    setString(c, 65694, QString::number(c.device.openedFor.elapsed() / 1000));
}

void ethernetState(MethodContext& c) {
    const EthernetConfig e = ethernet(c.db());
    setBool(c, 65728, e.dhcp);
    setString(c, 65729, e.address);
    setString(c, 65730, e.mask);
    setString(c, 65731, e.gateway);
    setInt(c, 65732, e.port);
    setString(c, 65733, e.dns);
    setBool(c, 65734, e.staticDns);
    setInt(c, 65727, e.settingsTime);
}

const Answers& answers() {
    using namespace counter;
    // Maps query type to answer; types missing here (4, 13, 16 to 18, 41) are not answered by this
    // table.
    static const Answers table = {
        {1, [](MethodContext& c) { sum(c, Cash); }},
        {2, moduleVersion},
        {3, pictureSize},
        {5, [](MethodContext& c) { sum(c, RegistrationSum, receiptArgument(c)); }},
        {6,
         [](MethodContext& c) { count(c, param::Count, RegistrationCount, receiptArgument(c)); }},
        {7,
         [](MethodContext& c) {
             // The receipt type is read before the payment type, so a bad receipt type is the
             // error reported when both are wrong.
             const int receipt = receiptArgument(c);
             sum(c, PaymentSum, receipt, requiredChoice(c, param::PaymentType, paymentTypes));
         }},
        {8, [](MethodContext& c) { sum(c, CashInSum); }},
        {9, [](MethodContext& c) { count(c, param::SecondCount, CashInCount); }},
        {10, [](MethodContext& c) { sum(c, CashOutSum); }},
        {11, [](MethodContext& c) { count(c, param::SecondCount, CashOutCount); }},
        {12, [](MethodContext& c) { sum(c, Revenue); }},
        {14, shiftState},
        {15, receiptState},
        {19, [](MethodContext& c) { resource(c, CutterResource); }},
        {20,
         [](MethodContext& c) {
             const int counterType = requiredChoice(c, param::CounterType, counterTypes);
             // This counter has two keys: the counter type and the step counter type.
             count(c, param::Count, StepMotorResource, counterType,
                   requiredChoice(c, param::StepCounterType, {0, 1}));
         }},
        {21, [](MethodContext& c) { resource(c, PrintHeadResource); }},
        {22, [](MethodContext&) {}}, // the register has no imputed-income mode data to give
        {23,
         [](MethodContext& c) {
             const int receipt = receiptArgument(c);
             sum(c, ShiftTaxSum, receipt, requiredChoice(c, param::TaxType, taxTypes));
         }},
        {24,
         [](MethodContext& c) {
             // Unlike type 23, this sum is keyed only by the tax type, with no receipt argument.
             sum(c, ReceiptTaxSum, requiredChoice(c, param::TaxType, taxTypes));
         }},
        {25, [](MethodContext& c) { sum(c, NonNullableSum, receiptArgument(c)); }},
        {26,
         [](MethodContext& c) {
             count(c, param::SecondCount, ShiftReceiptCount, receiptArgument(c));
         }},
        {27, [](MethodContext& c) { count(c, param::SecondCount, CancellationCount); }},
        {28, [](MethodContext& c) { sum(c, CancellationSum, receiptArgument(c)); }},
        {29, [](MethodContext& c) { sum(c, CancellationSum); }},
        {30, powerState},
        {31,
         [](MethodContext& c) {
             count(c, param::SecondCount, CancellationCount, receiptArgument(c));
         }},
        {32,
         [](MethodContext& c) {
             const int receipt = receiptArgument(c);
             sum(c, NonNullableSum, receipt, requiredChoice(c, param::PaymentType, paymentTypes));
         }},
        {33, [](MethodContext& c) { setInt(c, 65667, loadDevice(c.db()).printHeadTemperature); }},
        {34, selfTest},
        {35, [](MethodContext& c) { setString(c, 65661, ethernet(c.db()).mac); }},
        {36, uptime},
        {37,
         [](MethodContext& c) { setInt(c, param::Count, loadDevice(c.db()).openReceiptBytes); }},
        {38,
         [](MethodContext& c) {
             const int receipt = receiptArgument(c);
             // Both sums use the same receipt type as their single key.
             setDouble(c, 65710, rubles(counterOf(c, DiscountSum, receipt)));
             setDouble(c, 65711, rubles(counterOf(c, MarkupSum, receipt)));
         }},
        {39, [](MethodContext& c) { setString(c, 65712, loadDevice(c.db()).accountBindingCode); }},
        {40,
         [](MethodContext& c) {
             setDateTime(c, param::DateTime, loadDevice(c.db()).lastOfdExchange);
         }},
        {42, [](MethodContext& c) { setInt(c, param::Count, pictureCount(c.db())); }},
        {43, ethernetState},
    };
    return table;
}

} // namespace

// Returns whether the type has an entry in the table, as reported by runAnswer.
bool answerDeviceQuery(MethodContext& context, int type) {
    return runAnswer(answers(), context, type);
}

} // namespace tillo10
