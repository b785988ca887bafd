// libtillo_query_data: the register's information queries, one handler per query type
// (parameter 65587). Types without a handler fail with "not supported".
#include "method_table.h"

#include "errors.h"
#include "parameter_ids.h"
#include "query_methods.h"
#include "register_clock.h"

#include <unordered_map>

namespace tillo10 {

namespace {

using QueryHandler = void (*)(MethodContext&);

const ModelInfo& model(const MethodContext& context) {
    const ModelInfo* info = findModel(context.device.settings.model);
    return info ? *info : *findModel(DefaultModelCode);
}

void setInt(MethodContext& c, int id, int value) {
    c.setResult(id, Value::ofInt(value));
}
void setBool(MethodContext& c, int id, bool value) {
    c.setResult(id, Value::ofBool(value));
}
void setString(MethodContext& c, int id, const QString& value) {
    c.setResult(id, Value::ofString(value));
}

void clock(MethodContext& c) {
    c.setResult(param::DateTime, Value::ofDateTime(registerNow(c.state())));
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
    c.setResult(param::ReceiptSum, Value::ofDouble(s.receiptSum));
    shortStatus(c);
    lineLength(c);
    setInt(c, param::PrinterConnectionLost, s.printerConnectionLost);
    setInt(c, param::PrinterFatalError, s.printerFatalError);
    setInt(c, param::CutterError, s.cutterError);
    setInt(c, param::PrinterOverheat, s.printerOverheat);
    setBool(c, param::Blocked, s.blocked);
}

const std::unordered_map<int, QueryHandler>& queryTypes() {
    static const std::unordered_map<int, QueryHandler> types = {
        {0, generalStatus}, // general information and status
        {13, clock},        // current date and time
        {16, serialNumber}, // serial number
        {17, modelInfo},    // model code, name and firmware
        {18, lineLength},   // receipt line width
        {41, shortStatus},  // short status: cover, drawer, paper
    };
    return types;
}

int queryData(MethodContext& context) {
    const int type = context.input.required(param::QueryType).toInt();
    const auto it = queryTypes().find(type);
    if (it == queryTypes().end() && answerDeviceQuery(context, type))
        return 0;
    if (it == queryTypes().end())
        throw DeviceError(NotSupported, QStringLiteral("тип запроса %1").arg(type));
    it->second(context);
    return 0;
}

} // namespace

void addQueryMethods(MethodTable& table) {
    table.define("query_data", queryData);
}

} // namespace tillo10
