// The registration task: the JSON document through which the register is registered,
// re-registered or given a new FN, and in whose shape it answers with its registration data.
// Also the names the task uses for taxation systems, agent kinds, reasons, OFD channels and FFD
// versions.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace Json {
class Value;
}

// The registration data of the form, as values: the widgets' contents for a task, or what the
// register answered to "getRegistrationInfo".
struct RegistrationData {
    QString registrationNumber;
    int reason = 0;                // a value of registrationReasonLabels
    quint32 changeInfoReasons = 0; // bit set of changeInfoReasonLabels ids

    QString organizationName;
    QString organizationVatin;
    QString organizationEmail;
    QString organizationAddress;
    int taxationTypes = 0; // bits of taxationTypeLabels
    int agents = 0;        // agent bits 1 to 64

    QString paymentsAddress;
    int defaultTaxationType = 0; // a taxation bit; 0 for none
    bool autoMode = false;
    bool bso = false;
    bool encryption = false;
    bool excise = false;
    bool gambling = false;
    bool internet = false;
    bool lottery = false;
    bool machineInstallation = false;
    bool offlineMode = false;
    bool service = false;
    QString machineNumber;
    QString fnsUrl;
    int ffdVersion = 0; // 100, 105, 110; 0 for an unknown version
    int ofdChannel = 0; // 1 to 5; 0 for a channel without a name

    QString ofdName;
    QString ofdVatin;
    QString ofdDns;
    QString ofdHost;
    int ofdPort = 0;
};

// An answer that is not registration data: not JSON, not an object, or a member of another type
// than the task's. what() is the message for the operator (UTF-8).
class RegistrationAnswerError : public std::runtime_error {
public:
    explicit RegistrationAnswerError(const QString& message);
};

// The task's names; an unknown value gives the empty name, an unknown name the value 0.
QString taxationTypeName(int flag);
int taxationTypeFlag(const QString& name);
QString agentTypeName(int flag);
int agentTypeFlag(const QString& name);
QString registrationReasonName(int reason);
QString ofdChannelName(int channel);
int ofdChannelValue(const QString& name);
int ffdVersionCode(const QString& text);

// A value of the reasons spin box as the task's bit set: the whole part, low 32 bits.
quint32 changeInfoReasonBits(double spinValue);

// `value` rendered by JsonCpp's styled writer: members in name order, three blanks of
// indentation per level, UTF-8.
std::string styledJson(const Json::Value& value);
// The task {"type": type}, styled.
std::string typeOnlyTask(const char* type);
// The task of `operation` ("registration", "changeRegistrationParameters", "fnChange"), styled.
std::string registrationTaskText(const RegistrationData& data, const QString& operation);

// The registration data of an answer in the task's shape (comments allowed). An absent or null
// member reads as the empty text, false or 0; reason and change-info reasons are not part of the
// answer. Throws RegistrationAnswerError when the answer is not such data.
RegistrationData registrationDataFromAnswer(const std::string& answer);
