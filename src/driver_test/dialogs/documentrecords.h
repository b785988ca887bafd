// The one-shot records the operator fills in dialogs before a receipt or a position: the window
// keeps each until the next document call that consumes it.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <numeric>

// Agent data of a receipt or a position.
class AgentInfo {
public:
    virtual ~AgentInfo() = default;

    QList<int> agentTypes; // values of agentTypeLabels, in the order they were ticked
    QString payingAgentOperation;
    QStringList payingAgentPhones;
    QStringList receivePaymentOperatorPhones;
    QStringList moneyTransferOperatorPhones;
    QString moneyTransferOperatorName;
    QString moneyTransferOperatorAddress;
    QString moneyTransferOperatorVATIN;
    bool empty = true;

    // The agent type sent to the register: every ticked type's bit; 0 when none is ticked.
    int typeFlags() const {
        return std::accumulate(agentTypes.begin(), agentTypes.end(), 0, std::bit_or<int>());
    }
};

// Supplier data of a receipt or a position.
class SupplierInfo {
public:
    virtual ~SupplierInfo() = default;

    QString name;
    QString vatin;
    QStringList phones;
    bool empty = true;
};

// Marking code of a position.
class NomenclatureInfo {
public:
    virtual ~NomenclatureInfo() = default;

    // The values of markingProductTypeLabels: three product kinds and the raw code.
    enum Type { Furs = 0, Medicines = 1, Tobacco = 2, Raw = -1 };

    int type = Raw;        // a value of markingProductTypeLabels
    QStringList codeParts; // GTIN and second code; for type -1 the raw code as hex bytes
    bool empty = true;
};

// Correction basis of the next correction receipt.
struct CorrectionInfo {
    int type = 0; // a value of correctionTypeLabels
    QString base;
    QDate baseDate = QDate::currentDate();
    QString baseNumber;
    bool empty = true;
};
