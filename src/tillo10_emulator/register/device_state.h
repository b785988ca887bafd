// The register's own state beyond its fiscal storage: cashier, modes, the receipt in progress,
// the printer and the clock offset. One row of the register's database.
#pragma once

#include "core/value.h"

#include <QString>

namespace tillo10 {

namespace store {
class Database;
}

struct DeviceState {
    int operatorNumber = 0; // cashier number of the last login
    int logicalNumber = 1;  // the register's number in the shop
    qint64 clockOffset = 0; // register clock minus the computer's local clock, in seconds
    bool fiscalized = false;
    bool fnPresent = true;
    bool fnFiscalized = false;
    int mode = 0;
    int subMode = 0;
    // The receipt in progress (register/receipt.h keeps them): 0 no receipt, else its type; its
    // sum, the remainder to pay and the change (kopecks); its attributes' size.
    int receiptState = 0;
    qint64 receiptSum = 0;
    qint64 receiptRemainder = 0;
    qint64 receiptChange = 0;
    int openReceiptBytes = 0;
    bool coverOpened = false;
    bool drawerOpened = false;
    bool paperPresent = true;
    int printerConnectionLost = 0; // non-zero: the printer does not answer
    int printerFatalError = 0;
    int cutterError = 0;
    int printerOverheat = 0;
    int printHeadTemperature = 32;
    bool blocked = false;
    int selfTestFailures = 0; // bit n: the self-test's item n (65671 + n) failed
    QString accountBindingCode = QStringLiteral("48213-90571");
    DateTime lastOfdExchange;        // last successful sending of a document to the OFD
    bool printoutOpen = false;       // printed text still goes to the last document
    QString cashierName;             // the cashier registered last (1021), empty before the first
    QString cashierVatin;            // and the cashier's taxpayer number (1203)
    bool lastDocumentPrinted = true; // false: the last document still waits to be printed
};

DeviceState loadDevice(store::Database& db);
void saveDevice(store::Database& db, const DeviceState& state);
// Writes the row of a new register.
void insertDevice(store::Database& db, const DeviceState& state);

} // namespace tillo10
