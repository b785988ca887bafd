// libtillo_query_data: the register's information queries, one handler per query type
// (parameter 65587). Types without a handler fail with "not supported".
#include "method_table.h"

#include "errors.h"
#include "parameter_ids.h"
#include "query_methods.h"
#include "register_clock.h"

namespace tillo10 {

namespace {

using namespace query;

// Resolves the configured model code to its record; when findModel has none for it, the record of
// DefaultModelCode is used instead.
const ModelInfo& model(const MethodContext& context) {
    const ModelInfo* info = findModel(context.device.settings.model);
    return info ? *info : *findModel(DefaultModelCode);
}

// Reports the register's own time, computed by registerNow from the register state rather than
// read straight from the system clock.
void clock(MethodContext& c) {
    setDateTime(c, param::DateTime, registerNow(c.state()));
}

void serialNumber(MethodContext& c) {
    setString(c, param::SerialNumber, c.device.settings.serialNumber);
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

void shortStatus(MethodContext& c) {
    const RegisterState& s = c.state();
    setBool(c, param::CoverOpened, s.coverOpened);
    setBool(c, param::DrawerOpened, s.drawerOpened);
    setBool(c, param::PaperPresent, s.paperPresent);
}

// Type 0 combines the other handlers: it calls clock, serialNumber, modelInfo, shortStatus and
// lineLength for their parameters and adds the mode, shift, receipt and printer fields around
// them. Changing one of those handlers changes this answer too.
void generalStatus(MethodContext& c) {
    const RegisterState& s = c.state();
    setInt(c, param::OperatorNumber, s.operatorNumber);
    setInt(c, param::LogicalNumber, s.logicalNumber);
    clock(c);
    setBool(c, param::Fiscalized, s.fiscalized);
    setBool(c, param::FnPresent, s.fnPresent);
    setBool(c, param::FnFiscalized, s.fnFiscalized);
    serialNumber(c);
    modelInfo(c);
    setInt(c, param::Mode, s.mode);
    setInt(c, param::SubMode, s.subMode);
    setInt(c, param::ShiftState, s.shiftState);
    setInt(c, param::ShiftNumber, s.shiftNumber);
    setInt(c, param::ReceiptCounter, s.receiptCounter);
    setInt(c, param::DocumentNumber, s.documentNumber);
    setInt(c, param::ReceiptType, s.receiptState);
    setDouble(c, param::ReceiptSum, s.receiptSum);
    shortStatus(c);
    lineLength(c);
    setInt(c, param::PrinterConnectionLost, s.printerConnectionLost);
    setInt(c, param::PrinterFatalError, s.printerFatalError);
    setInt(c, param::CutterError, s.cutterError);
    setInt(c, param::PrinterOverheat, s.printerOverheat);
    setBool(c, param::Blocked, s.blocked);
}

// Built once on first use and shared by every call; runAnswer looks the query type up here by key.
const Answers& queryTypes() {
    static const Answers types = {
        {0, generalStatus}, // general information and status
        {13, clock},        // current date and time
        {16, serialNumber}, // serial number
        {17, modelInfo},    // model code, name and firmware
        {18, lineLength},   // receipt line width
        {41, shortStatus},  // short status: cover, drawer, paper
    };
    return types;
}

// The local table is tried first, then answerDeviceQuery. The call fails with NotSupported only
// when both decline, so type 13, for example, is answered here and never reaches
// answerDeviceQuery.
int queryData(MethodContext& context) {
    const int type = requiredInt(context, param::QueryType);
    if (!runAnswer(queryTypes(), context, type) && !answerDeviceQuery(context, type))
        throw DeviceError(NotSupported, QStringLiteral("тип запроса %1").arg(type));
    return 0;
}

} // namespace

// Registers queryData under the name query_data in the shared method table.
void addQueryMethods(MethodTable& table) {
    table.define("query_data", queryData);
}

} // namespace tillo10
