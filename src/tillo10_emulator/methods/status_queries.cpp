// libtillo_query_data: the register's information queries, one handler per query type
// (parameter 65587). The general status and the identity are answered here, the other types by
// the device queries. Types without a handler fail with "not supported".
#include "core/errors.h"
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/clock.h"
#include "register/counters.h"
#include "register/device_state.h"
#include "register/fiscal_storage.h"
#include "register/models.h"
#include "register/money.h"
#include "register/shift.h"

namespace tillo10 {

namespace {

using namespace query;

// Falls back to the default model when the configured code is unknown; the fallback pointer is
// dereferenced unchecked, so DefaultModelCode must always be found.
const ModelInfo& model(const MethodContext& context) {
    const ModelInfo* info = findModel(context.settings().model);
    return info ? *info : *findModel(DefaultModelCode);
}

void serialNumber(MethodContext& c) {
    setString(c, param::SerialNumber, c.settings().serialNumber);
}

void modelInfo(MethodContext& c) {
    setInt(c, param::ModelCode, model(c).code);
    setString(c, param::ModelName, model(c).name);
    setString(c, param::FirmwareVersion, model(c).firmware);
}

void lineLength(MethodContext& c) {
    setInt(c, param::LineLengthChars, model(c).lineLengthChars);
    setInt(c, param::LineLengthPixels, model(c).lineLengthPixels);
}

// Shared by the general status and by query type 41, so both report the cover, drawer and paper
// flags the same way.
void shortStatus(MethodContext& c, const DeviceState& d) {
    setBool(c, param::CoverOpened, d.coverOpened);
    setBool(c, param::DrawerOpened, d.drawerOpened);
    setBool(c, param::PaperPresent, d.paperPresent);
}

// The general status reuses serialNumber, modelInfo, shortStatus and lineLength, so its answers
// match those of the single queries. The time comes from the register's clock offset, and the
// shift is evaluated in the FN archive at that time.
void generalStatus(MethodContext& c) {
    const DeviceState d = loadDevice(c.db());
    const DateTime now = registerNow(d.clockOffset);
    FnArchive fn(c.db());
    const ShiftInfo shift = currentShift(fn, now);
    setInt(c, param::OperatorNumber, d.operatorNumber);
    setInt(c, param::LogicalNumber, d.logicalNumber);
    setDateTime(c, param::DateTime, now);
    setBool(c, param::Fiscalized, d.fiscalized);
    setBool(c, param::FnPresent, d.fnPresent);
    setBool(c, param::FnFiscalized, d.fnFiscalized);
    serialNumber(c);
    modelInfo(c);
    setInt(c, param::Mode, d.mode);
    setInt(c, param::SubMode, d.subMode);
    setInt(c, param::ShiftState, shift.state);
    setInt(c, param::ShiftNumber, shift.number);
    // The receipt counter is reported only while the shift is open; with a closed or expired shift
    // it is 0, whatever the stored counter holds.
    setInt(c, param::ReceiptCounter,
           shift.isOpen() ? static_cast<int>(Counters(c.db()).value(counter::ShiftReceiptCount))
                          : 0);
    setInt(c, param::DocumentNumber, fn.lastNumber());
    setInt(c, param::ReceiptType, d.receiptState);
    // The stored receipt sum passes through rubles() before it is written as a double.
    setDouble(c, param::ReceiptSum, rubles(d.receiptSum));
    shortStatus(c, d);
    lineLength(c);
    setInt(c, param::PrinterConnectionLost, d.printerConnectionLost);
    setInt(c, param::PrinterFatalError, d.printerFatalError);
    setInt(c, param::CutterError, d.cutterError);
    setInt(c, param::PrinterOverheat, d.printerOverheat);
    setBool(c, param::Blocked, d.blocked);
}

// The table is built once, on the first call, and is keyed by query type; each handler writes its
// own result parameters.
const Answers& queryTypes() {
    static const Answers types = {
        {0, generalStatus}, // general information and status
        {13,
         [](MethodContext& c) {
             setDateTime(c, param::DateTime, registerNow(loadDevice(c.db()).clockOffset));
         }},                // current date and time
        {16, serialNumber}, // serial number
        {17, modelInfo},    // model code, name and firmware
        {18, lineLength},   // receipt line width
        {41, [](MethodContext& c) { shortStatus(c, loadDevice(c.db())); }}, // cover, drawer, paper
    };
    return types;
}

// The local table is tried first and the device queries second, and NotSupported is thrown only
// when both lack the type. For example, type 14 is not here but answerDeviceQuery handles it,
// while type 4 is in neither table and fails.
int queryData(MethodContext& context) {
    const int type = requiredInt(context, param::QueryType);
    if (!runAnswer(queryTypes(), context, type) && !answerDeviceQuery(context, type))
        throw DeviceError(NotSupported, QStringLiteral("тип запроса %1").arg(type));
    return 0;
}

} // namespace

// Queries only read state, so this method is registered with Read access.
void addStatusQueryMethods(MethodTable& table) {
    table.define("query_data", queryData, Access::Read);
}

} // namespace tillo10
