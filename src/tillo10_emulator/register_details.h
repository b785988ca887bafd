// What the register keeps beyond its general status: the fiscal storage (FN) with its documents
// and registration data, the counters, the lines of the last printed document, the stored
// pictures and its hardware (power, Ethernet, self-test). Written to the state file with the rest
// of the register state, under the member "details".
#pragma once

#include "value.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <vector>

namespace tillo10 {

// One attribute (tag) of a fiscal document or of the registration data.
struct FnTag {
    int tag = 0;
    Value value;
};

struct FnDocument {
    int number = 0;
    int type = 0; // fiscal document type: 1 registration report, 3 receipt, ...
    DateTime dateTime;
    QString fiscalSign; // the document's fiscal sign, in decimal
    int shiftNumber = 0;
    int receiptType = 0;     // receipts and strict-reporting forms: the receipt type
    bool ofdReceipt = false; // the OFD has acknowledged the document
    DateTime ofdDateTime;    // when it did
    QByteArray ofdSign;      // the OFD's fiscal sign
    std::vector<FnTag> tags;
};

struct FiscalStorage {
    QString serialNumber = QStringLiteral("9999078900004312");
    QString version = QStringLiteral("fn v 1.2.13 debug");
    int type = 0;     // 0 debug version, 1 production version
    int phase = 1;    // 1: ready for activation (not registered yet)
    int warnings = 0; // bit 0 urgent replacement, 1 resource exhausted, 2 memory full,
                      // 3 OFD timeout, 7 critical error
    int ffdRegister = 110;
    int ffdStorage = 110;
    int ffdInUse = 110;
    int ffdMinimum = 100;
    int ffdMaximum = 110;
    DateTime validUntil; // the epoch until the FN is activated
    int registrationsDone = 0;
    int registrationsLeft = 30;
    int exchangeStatus = 0; // bits of the exchange with the OFD
    bool readingMessage = false;
    int networkError = 0;
    QString networkErrorText = QStringLiteral("Нет ошибок");
    int ofdError = 0;
    QString ofdErrorText = QStringLiteral("Нет ошибок");
    int storageError = 0;
    QString storageErrorText = QStringLiteral("Нет ошибок");
    int storageCommand = 0;            // code of the last FN command
    std::vector<FnTag> registration;   // registration data; empty until the register is registered
    std::vector<FnDocument> documents; // in number order
};

struct PrintedLine {
    QString text;
    int font = 0;
    bool doubleWidth = false;
    bool doubleHeight = false;
    int brightness = 0;
    int lineSpacing = 0;
};

struct StoredPicture {
    int width = 0;
    int height = 0;
};

struct PowerSource {
    bool onBattery = false;
    bool charging = false;
    bool canPrint = true;
    double voltage = 0.0;
    int charge = 0; // per cent
};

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

struct RegisterDetails {
    FiscalStorage fn;
    // Sums and counts by name, see counterKey(); what no operation has touched reads as 0.
    QMap<QString, double> counters;
    std::vector<PrintedLine> lastDocument; // the lines of the last printed document
    bool printoutOpen = false;             // printed text still goes to the last document
    std::vector<StoredPicture> pictures;   // picture memory, numbered from 1
    DateTime shiftOpenedAt;
    DateTime lastOfdExchange; // last successful sending of a document to the OFD
    double receiptRemainder = 0.0;
    double receiptChange = 0.0;
    int openReceiptBytes = 0;
    QString accountBindingCode = QStringLiteral("48213-90571");
    int printHeadTemperature = 32;
    int selfTestFailures = 0; // bit n: the self-test's item n (65671 + n) failed
    PowerSource power[3];     // external supply, clock battery, built-in batteries
    EthernetConfig ethernet;

    RegisterDetails(); // the factory state
};

// A counter's name: the kind of counter followed by the values it is kept by
// ("registrationSum/1", "paymentSum/1/0").
QString counterKey(const char* kind, int first = -1, int second = -1);
double counter(const RegisterDetails& details, const QString& key);

const FnDocument* findDocument(const FiscalStorage& fn, int number);
const Value* findTag(const std::vector<FnTag>& tags, int tag);
// Bytes the attributes take in the FN as TLV: tag and length (two bytes each), then the value in
// the register's data format (Value::toBytes).
int tlvSize(const std::vector<FnTag>& tags);

// Adds a printed line to the last document, starting a new one when the previous is finished.
void addPrintedLine(RegisterDetails& details, const PrintedLine& line);
// Ends the document being printed: the next printed line starts a new one.
void finishPrintout(RegisterDetails& details);

QJsonObject detailsToJson(const RegisterDetails& details);
// Members left out (or the whole value) keep their factory values; a member of the wrong type
// fails with `error`.
bool detailsFromJson(const QJsonValue& value, RegisterDetails& details, QString& error);

} // namespace tillo10
