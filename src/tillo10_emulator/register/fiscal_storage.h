// The fiscal storage (FN): its own state, its registration data and its archive of fiscal
// documents with their attributes, all rows of the register's database. A register has had one
// or more FNs; the last one installed is the one every query and document goes to.
#pragma once

#include "core/value.h"

#include <QString>

#include <optional>
#include <vector>

namespace tillo10 {

namespace store {
class Database;
class Query;
} // namespace store

// One attribute (tag) of a fiscal document or of the registration data.
struct FnTag {
    int tag = 0;
    Value value;
};

// The attributes in the rows of `query`, whose columns are: tag, value type, value.
std::vector<FnTag> readTags(store::Query& query);

struct FnDocument {
    int number = 0;
    int type = 0; // fiscal document type: 1 registration report, 2 shift opening, 3 receipt, ...
    DateTime dateTime;
    QString fiscalSign; // the document's fiscal sign, in decimal
    int shiftNumber = 0;
    int receiptType = 0;     // receipts and strict-reporting forms: the receipt type
    bool ofdReceipt = false; // the OFD has acknowledged the document
    DateTime ofdDateTime;    // when it did
    QByteArray ofdSign;      // the OFD's fiscal sign
    std::vector<FnTag> tags;
};

// Fiscal document types the register's rules look at.
namespace fnDocument {
constexpr int Registration = 1;
constexpr int ShiftOpening = 2;
constexpr int Receipt = 3;
constexpr int StrictForm = 4;
constexpr int ShiftClosing = 5;
constexpr int FnClosing = 6; // the report on closing the FN's archive
constexpr int RegistrationChange = 11;
constexpr int SettlementsReport = 21;
constexpr int CorrectionReceipt = 31;
constexpr int CorrectionStrictForm = 41;
bool isReceipt(int type); // receipts and strict-reporting forms, corrections included
} // namespace fnDocument

struct FiscalStorage {
    QString serialNumber = QStringLiteral("9999078900004312");
    QString version = QStringLiteral("fn v 1.2.13 debug");
    int type = 0;     // 0 debug version, 1 production version
    int phase = 1;    // fnPhase: ready for activation (not registered yet)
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
    int storageCommand = 0; // code of the last FN command
};

// The FN's life phases.
namespace fnPhase {
constexpr int ReadyForActivation = 1; // as it leaves the factory: not registered yet
constexpr int Fiscal = 3;             // registered: it takes fiscal documents
constexpr int PostFiscal = 7;         // its archive is closed: it takes no more documents
constexpr int ArchiveAccess = 15;     // its archive is only read
} // namespace fnPhase

// Which documents a search looks at.
enum class DocumentKind { Any, Receipt, Registration, Shift };

// The documents not yet acknowledged by the OFD.
struct UnsentDocuments {
    int count = 0;
    std::optional<FnDocument> first; // without its attributes
};

// The installed FN and its archive, within the caller's transaction.
class FnArchive {
public:
    explicit FnArchive(store::Database& db);

    int fnId() const { return fnId_; }
    FiscalStorage storage();
    void saveStorage(const FiscalStorage& fn);

    std::vector<FnTag> registration();
    void setRegistration(const std::vector<FnTag>& tags);

    // Number of the last document; 0 for an empty archive.
    int lastNumber();
    // The document with its attributes.
    std::optional<FnDocument> document(int number);
    // The last document of a kind, with its attributes when `withTags`.
    std::optional<FnDocument> last(DocumentKind kind, bool withTags = true);
    // The count is kept as documents come and go (fn_unsent_counts), never counted.
    UnsentDocuments unsent();

    // Adds a document after the last one; the counters it changes (Counters) and the shift it
    // opens or closes change with it, in the same transaction. Its number must follow the last.
    void add(const FnDocument& document);

    // Installs a new FN: the next documents go to it; the earlier archives stay.
    static void install(store::Database& db, const FiscalStorage& fn);

private:
    store::Database& db_;
    int fnId_;
};

// Bytes the attributes take in the FN as TLV: tag and length (two bytes each), then the value in
// the fiscal data format (ffd::valueBytes).
int tlvSize(const std::vector<FnTag>& tags);
const Value* findTag(const std::vector<FnTag>& tags, int tag);

} // namespace tillo10
