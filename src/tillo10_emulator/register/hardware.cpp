/*
 * Stores the register's power sources and its Ethernet setup as database rows, mapping struct
 * fields to columns through one column list per struct, built on first use. Each function builds
 * its SQL once from that list, so the statement's columns come in the order that readRow and
 * bindRow also follow. A power source is one row per kind in power_sources, and Ethernet is one
 * row with id 1. A missing row reads as the struct's defaults.
 */
#include "register/hardware.h"

#include "store/row_mapping.h"

namespace tillo10 {

namespace {

using P = PowerSource;
using E = EthernetConfig;

const store::Columns<P>& powerColumns() {
    static const store::Columns<P> list = {
        {"on_battery", &P::onBattery}, {"charging", &P::charging}, {"can_print", &P::canPrint},
        {"voltage", &P::voltage},      {"charge", &P::charge},
    };
    return list;
}

const store::Columns<E>& ethernetColumns() {
    static const store::Columns<E> list = {
        {"dhcp", &E::dhcp},
        {"address", &E::address},
        {"mask", &E::mask},
        {"gateway", &E::gateway},
        {"port", &E::port},
        {"dns", &E::dns},
        {"static_dns", &E::staticDns},
        {"settings_time", &E::settingsTime},
        {"mac", &E::mac},
    };
    return list;
}

} // namespace

PowerSource powerSource(store::Database& db, int kind) {
    // The static text is built once. With no row for `kind`, the source keeps its defaults.
    static const std::string sql =
        "SELECT " + store::columnList(powerColumns()) + " FROM power_sources WHERE kind = ?1";
    store::Query query(db, sql.c_str());
    query.bind(1, kind);
    PowerSource source;
    if (query.next())
        store::readRow(query, powerColumns(), source);
    return source;
}

void setPowerSource(store::Database& db, int kind, const PowerSource& source) {
    // The kind binds to ?1, so the field placeholders and bindRow both start at 2; INSERT OR
    // REPLACE writes over any row that clashes on a unique key.
    static const std::string sql = "INSERT OR REPLACE INTO power_sources (kind, " +
                                   store::columnList(powerColumns()) + ") VALUES (?1, " +
                                   store::placeholders(powerColumns().size(), 2) + ")";
    store::Query query(db, sql.c_str());
    query.bind(1, kind);
    store::bindRow(query, powerColumns(), source, 2);
    query.run();
}

EthernetConfig ethernet(store::Database& db) {
    // There is no WHERE clause, so the first row returned is read; an empty table gives the
    // defaults.
    static const std::string sql =
        "SELECT " + store::columnList(ethernetColumns()) + " FROM ethernet";
    store::Query query(db, sql.c_str());
    EthernetConfig config;
    if (query.next())
        store::readRow(query, ethernetColumns(), config);
    return config;
}

void setEthernet(store::Database& db, const EthernetConfig& config) {
    // The id is fixed at 1, so each call writes the row with that id.
    static const std::string sql = "INSERT OR REPLACE INTO ethernet (id, " +
                                   store::columnList(ethernetColumns()) + ") VALUES (1, " +
                                   store::placeholders(ethernetColumns().size()) + ")";
    store::Query query(db, sql.c_str());
    store::bindRow(query, ethernetColumns(), config);
    query.run();
}

} // namespace tillo10
