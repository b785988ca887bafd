// The register's registration: the user (organisation) with its taxation systems and agent kinds,
// the register's working modes, the fiscal data operator (OFD) and the FFD version. The FN keeps
// it as attributes, its registration data; where the register reaches the OFD and its default
// taxation system, which the FN does not keep, are settings of the register beside them.
#pragma once

#include "register/fiscal_storage.h"

#include <QString>

#include <vector>

namespace tillo10 {

namespace store {
class Database;
}

struct Registration {
    QString userName;        // 1048
    QString userVatin;       // 1018
    QString email;           // 1117: the sender's address on receipts
    QString address;         // 1009: where the settlements are made
    int taxationSystems = 0; // 1062: bits 1 general ... 32 patent
    int agents = 0;          // 1057: bits 1 ... 64 of the agent kinds; 0 none

    QString place;                    // 1187: the place of the settlements
    QString registrationNumber;       // 1037
    QString machineNumber;            // 1036: the vending machine's number in automatic mode
    QString fnsUrl;                   // 1060: the tax service's web site
    bool autoMode = false;            // 1001
    bool offlineMode = false;         // 1002: no data to the OFD
    bool encryption = false;          // 1056
    bool internet = false;            // 1108: settlements on the internet only
    bool service = false;             // 1109
    bool bso = false;                 // 1110: strict-reporting forms only
    bool lottery = false;             // 1126
    bool gambling = false;            // 1193
    bool excise = false;              // 1207
    bool machineInstallation = false; // 1221: the printer is built into a vending machine
    int ffdVersion = 110;             // 100, 105 or 110 (1.0, 1.05, 1.1)

    QString ofdName;  // 1046
    QString ofdVatin; // 1017
    QString ofdHost;
    int ofdPort = 0;
    QString ofdDns;
    int ofdChannel = 0;      // 1 USB, 2 Wi-Fi, 3 Ethernet, 4 GSM, 5 EthernetOverTransport
    int defaultTaxation = 0; // one bit of taxationSystems
};

// What the register says of itself in a registration report: its serial number (1013) and its
// firmware version (1188).
struct RegisterIdentity {
    QString serialNumber;
    QString firmware;
};

// Refuses a registration that is incomplete (MissingParameter: no user name, taxpayer number,
// taxation system, address, registration number, tax service site, vending machine number in
// automatic mode, OFD outside the offline mode) or inconsistent (InvalidParameter: a taxpayer
// number whose check digits fail, a text too long for its attribute, a default taxation system
// not among the registered ones, an FFD version outside `ffdMinimum` to `ffdMaximum`, encryption
// in the offline mode...).
void checkRegistration(const Registration& registration, int ffdMinimum, int ffdMaximum);

// A taxpayer number (ИНН): 10 digits (an organisation) or 12 (a person) whose check digits hold.
bool isTaxpayerNumber(const QString& text);

// The FFD version's code in documents (1209, 1189): 1.0 gives 1, 1.05 2, 1.1 3; 0 for another.
int ffdCode(int version);

// The registration as the FN's registration data: the attributes of the user, the register and
// the OFD, with 1013 (`serialNumber`) and 1209 (the FFD version number, 100 to 110).
std::vector<FnTag> registrationTags(const Registration& registration, const QString& serialNumber);
// The attributes of a registration or re-registration report after the head every document has:
// 1013, the taxation systems, agents, modes, vending machine, OFD, tax service site, e-mail, the
// register's version (1188), its FFD version and the FFD version in use as their codes (1189,
// 1209).
std::vector<FnTag> registrationReportTags(const Registration& registration,
                                          const RegisterIdentity& identity, int registerFfd);
// Whether the registration data holds `tag` as part of the registration (not written apart).
bool isRegistrationTag(int tag);

// The registration of the installed FN with the register's settings for it.
Registration loadRegistration(store::Database& db);
// Makes `registration` the installed FN's registration data (attributes written into the FN apart
// from a registration stay) and the register's settings; a channel of 0 keeps the one set.
void saveRegistration(store::Database& db, const Registration& registration,
                      const QString& serialNumber);

} // namespace tillo10
