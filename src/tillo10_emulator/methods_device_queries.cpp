// Device queries of libtillo_query_data beyond the general status and the clock: counters,
// sums, resources, power, self-test, Ethernet and the like, drawn from the register's details.
#include "query_methods.h"

#include "errors.h"
#include "models.h"
#include "parameter_ids.h"

#include <QElapsedTimer>

namespace tillo10 {

using namespace query;

namespace {

// Receipt-type arguments must be one of these values, and requiredChoice rejects any other, for
// example 3 or 6, with InvalidParameter.
const std::initializer_list<int> receiptTypes = {1, 2, 4, 5, 7, 8, 9, 10};
const std::initializer_list<int> paymentTypes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
const std::initializer_list<int> taxTypes = {1, 2, 3, 4, 5, 6};
const std::initializer_list<int> counterTypes = {0, 1};

// Version and release strings of one module; a null version means the model's firmware version is
// used instead.
struct ModuleVersion {
    const char* version;
    const char* release;
};

// Versions of the modules other than the firmware, whose version is the model's.
const ModuleVersion moduleVersions[] = {
    {nullptr, "7421"}, {"48.2", "311"}, {"1.4.6", "95"}, {"1.0.25", "25"}, {"3.1.0", "12"}};

RegisterDetails& details(MethodContext& c) {
    return c.state().details;
}

// A counter is looked up by its kind plus up to two indices, where −1 marks an unused index; for
// example, query 7 with receipt type 1 and payment type 3 reads counterKey("paymentSum", 1, 3).
double counterOf(MethodContext& c, const char* kind, int first = -1, int second = -1) {
    return counter(details(c), counterKey(kind, first, second));
}

// Every sum query answers in the same parameter, param::Sum.
void sum(MethodContext& c, const char* kind, int first = -1, int second = -1) {
    setDouble(c, param::Sum, counterOf(c, kind, first, second));
}

// The counter is stored as a double and is truncated to int for count answers.
void count(MethodContext& c, int id, const char* kind, int first = -1, int second = -1) {
    setInt(c, id, static_cast<int>(counterOf(c, kind, first, second)));
}

int receiptArgument(MethodContext& c) {
    return requiredChoice(c, param::ReceiptType, receiptTypes);
}

// requiredChoice limits the module index to 0 … 4, which keeps it inside the five-entry
// moduleVersions array. Entry 0 has no version of its own, so it takes the model's firmware, or an
// empty string when the model is unknown, since there is no default-model fallback here.
void moduleVersion(MethodContext& c) {
    const int module = requiredChoice(c, param::ModuleType, {0, 1, 2, 3, 4});
    const ModuleVersion& version = moduleVersions[module];
    const ModelInfo* model = findModel(c.device.settings.model);
    setString(c, param::FirmwareVersion,
              version.version ? QString::fromLatin1(version.version)
                              : (model ? model->firmware : QString()));
    setString(c, 65737, QString::fromLatin1(version.release));
}

// Picture numbers start at 1: with two stored pictures, 0 and 3 throw InvalidParameter, while 2
// reads pictures[1].
void pictureSize(MethodContext& c) {
    const int number = requiredInt(c, param::PictureNumber);
    const std::vector<StoredPicture>& pictures = details(c).pictures;
    if (number < 1 || number > static_cast<int>(pictures.size()))
        throw DeviceError(InvalidParameter, QStringLiteral("картинка %1 отсутствует").arg(number));
    setInt(c, 65583, pictures[number - 1].width);
    setInt(c, 65584, pictures[number - 1].height);
}

void shiftState(MethodContext& c) {
    const RegisterState& s = c.state();
    setInt(c, param::ShiftState, s.shiftState);
    // An open shift ends 24 hours after it was opened; a closed one has no end.
    const qint64 opened = secondsSinceEpoch(s.details.shiftOpenedAt);
    setDateTime(c, param::DateTime,
                s.shiftState != 0 && opened != 0 ? dateTimeFromEpoch(opened + 24 * 3600)
                                                 : DateTime{});
    setInt(c, param::ShiftNumber, s.shiftNumber);
}

// Unlike the FN queries, these values come straight from the register state and are not derived
// from documents.
void receiptState(MethodContext& c) {
    const RegisterState& s = c.state();
    setInt(c, param::ReceiptType, s.receiptState);
    setInt(c, param::ReceiptCounter, s.receiptCounter);
    setInt(c, param::DocumentNumber, s.documentNumber);
    setDouble(c, param::ReceiptSum, s.receiptSum);
    setDouble(c, 65566, s.details.receiptRemainder);
    setDouble(c, 65567, s.details.receiptChange);
}

// The counter type (0 or 1) becomes the first index of the resource counter.
void resource(MethodContext& c, const char* kind) {
    const int counterType = requiredChoice(c, param::CounterType, counterTypes);
    count(c, param::Count, kind, counterType);
}

// requiredChoice allows indices 0 … 2, so details.power must hold at least three entries.
void powerSource(MethodContext& c) {
    const PowerSource& source =
        details(c).power[requiredChoice(c, param::PowerSourceType, {0, 1, 2})];
    setBool(c, 65658, source.onBattery);
    setBool(c, 65659, source.charging);
    setBool(c, 65660, source.canPrint);
    setDouble(c, 65657, source.voltage);
    setInt(c, 65656, source.charge);
}

// Bits 0 … 13 of the failure mask map to 14 consecutive boolean parameters starting at 65671. For
// example, failures = 5 sets items 0 and 2 to true and the rest to false.
void selfTest(MethodContext& c) {
    const int failures = details(c).selfTestFailures;
    for (int item = 0; item <= 13; ++item)
        setBool(c, 65671 + item, (failures >> item) & 1);
}

void uptime(MethodContext& c) {
    // The emulated register is switched on with the library.
    static QElapsedTimer poweredOn = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    setString(c, 65694, QString::number(poweredOn.elapsed() / 1000));
}

void ethernet(MethodContext& c) {
    const EthernetConfig& e = details(c).ethernet;
    setBool(c, 65728, e.dhcp);
    setString(c, 65729, e.address);
    setString(c, 65730, e.mask);
    setString(c, 65731, e.gateway);
    setInt(c, 65732, e.port);
    setString(c, 65733, e.dns);
    setBool(c, 65734, e.staticDns);
    setInt(c, 65727, e.settingsTime);
}

// The table is built once on first use and keyed by query type. Types 0, 4, 13, 16, 17, 18 and 41
// have no entry here.
const Answers& answers() {
    static const Answers table = {
        {1, [](MethodContext& c) { sum(c, "cash"); }},
        {2, moduleVersion},
        {3, pictureSize},
        {5, [](MethodContext& c) { sum(c, "registrationSum", receiptArgument(c)); }},
        {6,
         [](MethodContext& c) { count(c, param::Count, "registrationCount", receiptArgument(c)); }},
        {7,
         [](MethodContext& c) {
             // Reading the receipt type into a local variable fixes the order of the two
             // requiredChoice calls, an order that would be unspecified as function arguments, so
             // an invalid receipt type is always the one reported.
             const int receipt = receiptArgument(c);
             sum(c, "paymentSum", receipt, requiredChoice(c, param::PaymentType, paymentTypes));
         }},
        {8, [](MethodContext& c) { sum(c, "cashInSum"); }},
        {9, [](MethodContext& c) { count(c, param::SecondCount, "cashInCount"); }},
        {10, [](MethodContext& c) { sum(c, "cashOutSum"); }},
        {11, [](MethodContext& c) { count(c, param::SecondCount, "cashOutCount"); }},
        {12, [](MethodContext& c) { sum(c, "revenue"); }},
        {14, shiftState},
        {15, receiptState},
        {19, [](MethodContext& c) { resource(c, "cutterResource"); }},
        {20,
         [](MethodContext& c) {
             // Read first for the same reason: the order of validation, and so which error is
             // reported, stays fixed.
             const int counterType = requiredChoice(c, param::CounterType, counterTypes);
             count(c, param::Count, "stepMotorResource", counterType,
                   requiredChoice(c, param::StepCounterType, {0, 1}));
         }},
        {21, [](MethodContext& c) { resource(c, "printHeadResource"); }},
        {22, [](MethodContext&) {}}, // the register has no imputed-income mode data to give
        {23,
         [](MethodContext& c) {
             // Receipt type before tax type, in a fixed order, as in query 7.
             const int receipt = receiptArgument(c);
             sum(c, "shiftTaxSum", receipt, requiredChoice(c, param::TaxType, taxTypes));
         }},
        {24,
         [](MethodContext& c) {
             // The per-receipt tax sum is indexed by tax type alone, with no receipt type.
             sum(c, "receiptTaxSum", requiredChoice(c, param::TaxType, taxTypes));
         }},
        {25, [](MethodContext& c) { sum(c, "nonNullableSum", receiptArgument(c)); }},
        {26,
         [](MethodContext& c) {
             count(c, param::SecondCount, "shiftReceiptCount", receiptArgument(c));
         }},
        {27, [](MethodContext& c) { count(c, param::SecondCount, "cancellationCount"); }},
        {28, [](MethodContext& c) { sum(c, "cancellationSum", receiptArgument(c)); }},
        {29, [](MethodContext& c) { sum(c, "cancellationSum"); }},
        {30, powerSource},
        {31,
         [](MethodContext& c) {
             count(c, param::SecondCount, "cancellationCount", receiptArgument(c));
         }},
        {32,
         [](MethodContext& c) {
             // The receipt type is read before the payment type so the validation order does not
             // depend on argument evaluation.
             const int receipt = receiptArgument(c);
             sum(c, "nonNullableSum", receipt, requiredChoice(c, param::PaymentType, paymentTypes));
         }},
        {33, [](MethodContext& c) { setInt(c, 65667, details(c).printHeadTemperature); }},
        {34, selfTest},
        {35, [](MethodContext& c) { setString(c, 65661, details(c).ethernet.mac); }},
        {36, uptime},
        {37, [](MethodContext& c) { setInt(c, param::Count, details(c).openReceiptBytes); }},
        {38,
         [](MethodContext& c) {
             // Discount and markup for the same receipt type are sent together, in two parameters.
             const int receipt = receiptArgument(c);
             setDouble(c, 65710, counterOf(c, "discountSum", receipt));
             setDouble(c, 65711, counterOf(c, "markupSum", receipt));
         }},
        {39, [](MethodContext& c) { setString(c, 65712, details(c).accountBindingCode); }},
        {40, [](MethodContext& c) { setDateTime(c, param::DateTime, details(c).lastOfdExchange); }},
        {42,
         [](MethodContext& c) {
             setInt(c, param::Count, static_cast<int>(details(c).pictures.size()));
         }},
        {43, ethernet},
    };
    return table;
}

} // namespace

// Returns false when the type has no handler here, which lets the caller decide on NotSupported.
bool answerDeviceQuery(MethodContext& context, int type) {
    return runAnswer(answers(), context, type);
}

namespace query {

// A missing type returns false without touching the result. A handler's exception passes through
// unchanged, and true means the handler ran to completion.
bool runAnswer(const Answers& answers, MethodContext& context, int type) {
    const auto it = answers.find(type);
    if (it == answers.end())
        return false;
    it->second(context);
    return true;
}

int requiredInt(const MethodContext& context, int id) {
    return context.input.required(id).toInt();
}

// The value must appear in allowed; for example, with allowed {0, 1} an input of 2 throws
// InvalidParameter with the message "<id> = 2".
int requiredChoice(const MethodContext& context, int id, std::initializer_list<int> allowed) {
    const int value = requiredInt(context, id);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
        throw DeviceError(InvalidParameter, QStringLiteral("%1 = %2").arg(id).arg(value));
    return value;
}

// Each setter wraps its value in the matching Value kind and stores it under id through setResult.
void setInt(MethodContext& context, int id, int value) {
    context.setResult(id, Value::ofInt(value));
}
void setBool(MethodContext& context, int id, bool value) {
    context.setResult(id, Value::ofBool(value));
}
void setDouble(MethodContext& context, int id, double value) {
    context.setResult(id, Value::ofDouble(value));
}
void setString(MethodContext& context, int id, const QString& value) {
    context.setResult(id, Value::ofString(value));
}
void setDateTime(MethodContext& context, int id, const DateTime& value) {
    context.setResult(id, Value::ofDateTime(value));
}
void setBytes(MethodContext& context, int id, const QByteArray& value) {
    context.setResult(id, Value::ofBytes(value));
}

} // namespace query

} // namespace tillo10
