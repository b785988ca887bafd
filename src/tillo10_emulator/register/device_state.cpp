/*
 * Maps DeviceState to and from the device table. One column list pairs each column name with its
 * member, and the load, save and insert statements are all built from that list. A new field
 * therefore needs one entry there and a column of that name in the table.
 */
#include "register/device_state.h"

#include "store/row_mapping.h"

namespace tillo10 {

namespace {

using D = DeviceState;

// The statement's column names and the bound or read values both come from this list, so their
// order always lines up.
const store::Columns<D>& columns() {
    static const store::Columns<D> list = {
        {"operator_number", &D::operatorNumber},
        {"logical_number", &D::logicalNumber},
        {"clock_offset", &D::clockOffset},
        {"fiscalized", &D::fiscalized},
        {"fn_present", &D::fnPresent},
        {"fn_fiscalized", &D::fnFiscalized},
        {"mode", &D::mode},
        {"sub_mode", &D::subMode},
        {"receipt_state", &D::receiptState},
        {"receipt_sum", &D::receiptSum},
        {"receipt_remainder", &D::receiptRemainder},
        {"receipt_change", &D::receiptChange},
        {"open_receipt_bytes", &D::openReceiptBytes},
        {"cover_opened", &D::coverOpened},
        {"drawer_opened", &D::drawerOpened},
        {"paper_present", &D::paperPresent},
        {"printer_connection_lost", &D::printerConnectionLost},
        {"printer_fatal_error", &D::printerFatalError},
        {"cutter_error", &D::cutterError},
        {"printer_overheat", &D::printerOverheat},
        {"print_head_temperature", &D::printHeadTemperature},
        {"blocked", &D::blocked},
        {"self_test_failures", &D::selfTestFailures},
        {"account_binding_code", &D::accountBindingCode},
        {"last_ofd_exchange", &D::lastOfdExchange},
        {"printout_open", &D::printoutOpen},
        {"cashier_name", &D::cashierName},
        {"cashier_vatin", &D::cashierVatin},
        {"last_document_printed", &D::lastDocumentPrinted},
    };
    return list;
}

} // namespace

DeviceState loadDevice(store::Database& db) {
    // The statement is built once per process. If the table has no row, the default values of
    // DeviceState are returned.
    static const std::string sql = "SELECT " + store::columnList(columns()) + " FROM device";
    store::Query query(db, sql.c_str());
    DeviceState state;
    if (query.next())
        store::readRow(query, columns(), state);
    return state;
}

void saveDevice(store::Database& db, const DeviceState& state) {
    // There is no WHERE clause, so this updates every row of the table; insertDevice writes its
    // row with id 1.
    static const std::string sql = "UPDATE device SET " + store::columnList(columns(), true);
    store::Query query(db, sql.c_str());
    store::bindRow(query, columns(), state);
    query.run();
}

void insertDevice(store::Database& db, const DeviceState& state) {
    // The row is written with id 1, followed by the listed columns in list order.
    static const std::string sql = "INSERT INTO device (id, " + store::columnList(columns()) +
                                   ") VALUES (1, " + store::placeholders(columns().size()) + ")";
    store::Query query(db, sql.c_str());
    store::bindRow(query, columns(), state);
    query.run();
}

} // namespace tillo10
