// The register's hardware as its queries report it: power sources and the Ethernet setup.
#pragma once

#include <QString>

namespace tillo10 {

namespace store {
class Database;
}

struct PowerSource {
    bool onBattery = false;
    bool charging = false;
    bool canPrint = true;
    double voltage = 0.0;
    int charge = 0; // per cent
};

// Power source kinds: 0 external supply, 1 clock battery, 2 built-in batteries.
constexpr int PowerSourceKinds = 3;

struct EthernetConfig {
    bool dhcp = true;
    QString address = QStringLiteral("192.168.10.77");
    QString mask = QStringLiteral("255.255.255.0");
    QString gateway = QStringLiteral("192.168.10.1");
    int port = 5555;
    QString dns = QStringLiteral("192.168.10.1");
    bool staticDns = false;
    int settingsTime = 3; // seconds it took to obtain the settings
    QString mac = QStringLiteral("00:22:5A:10:4C:7E");
};

PowerSource powerSource(store::Database& db, int kind);
void setPowerSource(store::Database& db, int kind, const PowerSource& source);
EthernetConfig ethernet(store::Database& db);
void setEthernet(store::Database& db, const EthernetConfig& config);

} // namespace tillo10
