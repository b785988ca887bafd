// What the emulated register remembers between runs. Identity (model, serial number) comes from
// the settings; everything the register itself changes lives here and in its state file.
#pragma once

#include "register_details.h"

#include <QJsonObject>
#include <QString>

namespace tillo10 {

struct RegisterState {
    int operatorNumber = 0; // cashier number of the last login
    int logicalNumber = 1;  // the register's number in the shop
    qint64 clockOffset = 0; // register clock minus the computer's local clock, in seconds
    bool fiscalized = false;
    bool fnPresent = true;
    bool fnFiscalized = false;
    int mode = 0;
    int subMode = 0;
    int shiftState = 0; // 0 closed, 1 open, 2 expired
    int shiftNumber = 0;
    int receiptCounter = 0;
    int documentNumber = 0; // number of the last document
    int receiptState = 0;   // 0 no receipt, else the open receipt's type
    double receiptSum = 0.0;
    bool coverOpened = false;
    bool drawerOpened = false;
    bool paperPresent = true;
    int printerConnectionLost = 0; // non-zero: the printer does not answer
    int printerFatalError = 0;
    int cutterError = 0;
    int printerOverheat = 0;
    bool blocked = false;

    RegisterDetails details; // FN, counters, printed lines, pictures, hardware: member "details"

    // Members of the state file this library does not know (written by a newer one); kept on save.
    QJsonObject unknownMembers;
};

// The state as a JSON object, one member per field.
QJsonObject stateToJson(const RegisterState& state);
// Reads a state object; members left out keep their factory values. Returns false and fills
// `error` when a member has the wrong type.
bool stateFromJson(const QJsonObject& object, RegisterState& state, QString& error);

} // namespace tillo10
