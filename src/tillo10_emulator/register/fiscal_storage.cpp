/*
 * Persists the installed FN, its registration data and its documents in SQLite tables. FnArchive
 * binds itself to the FN with the highest id in fiscal_storages, and every query it runs filters
 * on that fn_id. A document's head goes to fn_documents and its tags to fn_document_tags, where a
 * position column keeps the tag order. Registration data lives in registration_tags in the same
 * way. The column tables pair struct members with column names, so SELECT, INSERT and UPDATE share
 * one order. add checks numbering, stores the document, then moves the counters.
 */
#include "register/fiscal_storage.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/fiscal_data/ffd.h"
#include "store/row_mapping.h"
#include "store/value_columns.h"

#include <algorithm>

namespace tillo10 {

namespace fnDocument {
bool isReceipt(int type) {
    return type == Receipt || type == StrictForm || type == CorrectionReceipt ||
           type == CorrectionStrictForm;
}
} // namespace fnDocument

namespace {

using F = FiscalStorage;
using D = FnDocument;

// readRow and bindRow use this order for storage(), saveStorage and install alike. A new column
// has to be added here and in the table.
const store::Columns<F>& storageColumns() {
    static const store::Columns<F> list = {
        {"serial_number", &F::serialNumber},
        {"version", &F::version},
        {"type", &F::type},
        {"phase", &F::phase},
        {"warnings", &F::warnings},
        {"ffd_register", &F::ffdRegister},
        {"ffd_storage", &F::ffdStorage},
        {"ffd_in_use", &F::ffdInUse},
        {"ffd_minimum", &F::ffdMinimum},
        {"ffd_maximum", &F::ffdMaximum},
        {"valid_until", &F::validUntil},
        {"registrations_done", &F::registrationsDone},
        {"registrations_left", &F::registrationsLeft},
        {"exchange_status", &F::exchangeStatus},
        {"reading_message", &F::readingMessage},
        {"network_error", &F::networkError},
        {"network_error_text", &F::networkErrorText},
        {"ofd_error", &F::ofdError},
        {"ofd_error_text", &F::ofdErrorText},
        {"storage_error", &F::storageError},
        {"storage_error_text", &F::storageErrorText},
        {"storage_command", &F::storageCommand},
    };
    return list;
}

// The document's own columns after its number.
const store::Columns<D>& documentColumns() {
    // The number is left out because each query binds it or reads it apart, at ?2 or at column 0.
    static const store::Columns<D> list = {
        {"type", &D::type},
        {"date_time", &D::dateTime},
        {"fiscal_sign", &D::fiscalSign},
        {"shift_number", &D::shiftNumber},
        {"receipt_type", &D::receiptType},
        {"ofd_receipt", &D::ofdReceipt},
        {"ofd_date_time", &D::ofdDateTime},
        {"ofd_sign", &D::ofdSign},
    };
    return list;
}

const std::string& documentSelect() {
    // The number comes first, so readDocument reads it at column 0 and the listed columns from 1.
    static const std::string sql = "number, " + store::columnList(documentColumns());
    return sql;
}

FnDocument readDocument(const store::Query& query) {
    FnDocument document;
    document.number = query.intAt(0);
    store::readRow(query, documentColumns(), document, 1);
    return document;
}

// The last document of each kind, through the partial index of that kind (named: without
// statistics the planner would walk the whole archive backwards on the primary key instead).
const char* lastDocumentSql(DocumentKind kind) {
    static const std::string any = "SELECT " + documentSelect() +
                                   " FROM fn_documents WHERE fn_id = ?1 "
                                   "ORDER BY number DESC LIMIT 1";
    static const std::string receipt = "SELECT " + documentSelect() +
                                       " FROM fn_documents INDEXED BY fn_receipt_documents "
                                       "WHERE fn_id = ?1 AND "
                                       "type IN (3, 4, 31, 41) ORDER BY number DESC LIMIT 1";
    static const std::string registration = "SELECT " + documentSelect() +
                                            " FROM fn_documents INDEXED BY "
                                            "fn_registration_documents WHERE fn_id = ?1 AND "
                                            "type IN (1, 11) ORDER BY number DESC LIMIT 1";
    static const std::string shift = "SELECT " + documentSelect() +
                                     " FROM fn_documents INDEXED BY fn_shift_documents "
                                     "WHERE fn_id = ?1 AND "
                                     "type IN (2, 5) ORDER BY number DESC LIMIT 1";
    // Any falls through to the query over every document of the FN.
    switch (kind) {
    case DocumentKind::Receipt:
        return receipt.c_str();
    case DocumentKind::Registration:
        return registration.c_str();
    case DocumentKind::Shift:
        return shift.c_str();
    case DocumentKind::Any:
        break;
    }
    return any.c_str();
}

int installedFn(store::Database& db) {
    // An empty table still returns one row holding NULL, hence the isNull check.
    store::Query query(db, "SELECT MAX(id) FROM fiscal_storages");
    if (!query.next() || query.isNull(0))
        throw DeviceError(StateUnreadable,
                          QStringLiteral("%1 (в ККТ не установлен ФН)").arg(db.path()));
    return query.intAt(0);
}

} // namespace

// Expects the columns tag, value_type and value in that order. readValue builds the Value from
// columns 1 and 2.
std::vector<FnTag> readTags(store::Query& query) {
    std::vector<FnTag> tags;
    while (query.next())
        tags.push_back({query.intAt(0), store::readValue(query, 1)});
    return tags;
}

// Throws StateUnreadable when no FN is installed, so every method can rely on fnId_.
FnArchive::FnArchive(store::Database& db) : db_(db), fnId_(installedFn(db)) {}

FiscalStorage FnArchive::storage() {
    static const std::string sql =
        "SELECT " + store::columnList(storageColumns()) + " FROM fiscal_storages WHERE id = ?1";
    store::Query query(db_, sql.c_str());
    query.bind(1, fnId_);
    FiscalStorage fn;
    // With no row, the result is a default FiscalStorage.
    if (query.next())
        store::readRow(query, storageColumns(), fn);
    return fn;
}

void FnArchive::saveStorage(const FiscalStorage& fn) {
    // The SET list takes placeholders 1 to n for the columns, and the id is bound to n + 1.
    static const std::string sql = "UPDATE fiscal_storages SET " +
                                   store::columnList(storageColumns(), true) + " WHERE id = ?" +
                                   std::to_string(storageColumns().size() + 1);
    store::Query query(db_, sql.c_str());
    store::bindRow(query, storageColumns(), fn);
    query.bind(static_cast<int>(storageColumns().size()) + 1, fnId_);
    query.run();
}

// This method is static and takes the database because constructing an FnArchive throws while no
// FN is installed.
void FnArchive::install(store::Database& db, const FiscalStorage& fn) {
    static const std::string sql = "INSERT INTO fiscal_storages (" +
                                   store::columnList(storageColumns()) + ") VALUES (" +
                                   store::placeholders(storageColumns().size()) + ")";
    store::Query query(db, sql.c_str());
    store::bindRow(query, storageColumns(), fn);
    query.run();
}

std::vector<FnTag> FnArchive::registration() {
    store::Query query(db_, "SELECT tag, value_type, value FROM registration_tags "
                            "WHERE fn_id = ?1 ORDER BY position");
    query.bind(1, fnId_);
    return readTags(query);
}

void FnArchive::setRegistration(const std::vector<FnTag>& tags) {
    {
        // The braces end the delete statement before the inserts run. Together the delete and the
        // inserts replace the data entirely instead of merging into it.
        store::Query clear(db_, "DELETE FROM registration_tags WHERE fn_id = ?1");
        clear.bind(1, fnId_);
        clear.run();
    }
    int position = 0;
    for (const FnTag& tag : tags) {
        store::Query insert(db_, "INSERT INTO registration_tags "
                                 "(fn_id, position, tag, value_type, value) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5)");
        // Positions count from 0 in the given order, so registration() returns the tags in the
        // order they were set.
        insert.bind(1, fnId_).bind(2, position++).bind(3, tag.tag);
        store::bindValue(insert, 4, tag.value);
        insert.run();
    }
}

int FnArchive::lastNumber() {
    store::Query query(db_, "SELECT MAX(number) FROM fn_documents WHERE fn_id = ?1");
    query.bind(1, fnId_);
    return query.next() ? query.intAt(0) : 0;
}

std::optional<FnDocument> FnArchive::document(int number) {
    static const std::string sql =
        "SELECT " + documentSelect() + " FROM fn_documents WHERE fn_id = ?1 AND number = ?2";
    std::optional<FnDocument> document;
    {
        // The head query is closed at the brace before the tag query opens.
        store::Query query(db_, sql.c_str());
        query.bind(1, fnId_).bind(2, number);
        if (!query.next())
            return std::nullopt;
        document = readDocument(query);
    }
    store::Query tags(db_, "SELECT tag, value_type, value FROM fn_document_tags "
                           "WHERE fn_id = ?1 AND number = ?2 ORDER BY position");
    tags.bind(1, fnId_).bind(2, number);
    document->tags = readTags(tags);
    return document;
}

std::optional<FnDocument> FnArchive::last(DocumentKind kind, bool withTags) {
    std::optional<FnDocument> found;
    {
        store::Query query(db_, lastDocumentSql(kind));
        query.bind(1, fnId_);
        if (!query.next())
            return std::nullopt;
        found = readDocument(query);
    }
    // Without withTags the document has no tags. With it, the document is re-read by number
    // through document().
    return withTags ? document(found->number) : found;
}

UnsentDocuments FnArchive::unsent() {
    UnsentDocuments result;
    {
        store::Query count(db_, "SELECT count FROM fn_unsent_counts WHERE fn_id = ?1");
        count.bind(1, fnId_);
        // Without a row for this FN, the count is 0.
        result.count = count.next() ? count.intAt(0) : 0;
    }
    // The lowest-numbered document without an OFD receipt, through the named partial index.
    static const std::string sql = "SELECT " + documentSelect() +
                                   " FROM fn_documents INDEXED BY fn_unsent_documents "
                                   "WHERE fn_id = ?1 AND ofd_receipt = 0 ORDER BY number LIMIT 1";
    store::Query first(db_, sql.c_str());
    first.bind(1, fnId_);
    if (first.next())
        result.first = readDocument(first);
    return result;
}

void FnArchive::add(const FnDocument& document) {
    const int last = lastNumber();
    // Only numbers at or below the last are refused. With last 7, number 7 is refused but 8 and 10
    // are accepted.
    if (document.number <= last)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("документ %1 не следует за последним документом ФН %2")
                              .arg(document.number)
                              .arg(last));
    // The shift this document belongs to, if one is open when it is made.
    int openShift = 0;
    // The open shift is found before the insert, so last(Shift) cannot return the document being
    // added.
    if (document.type == fnDocument::ShiftOpening) {
        openShift = document.shiftNumber;
    } else if (const auto shiftDocument = this->last(DocumentKind::Shift, false)) {
        // If the latest shift document is an opening, that shift is open. Any other shift document
        // leaves openShift at 0.
        if (shiftDocument->type == fnDocument::ShiftOpening)
            openShift = shiftDocument->shiftNumber;
    }

    static const std::string sql = "INSERT INTO fn_documents (fn_id, number, " +
                                   store::columnList(documentColumns()) + ") VALUES (?1, ?2, " +
                                   store::placeholders(documentColumns().size(), 3) + ")";
    {
        store::Query insert(db_, sql.c_str());
        insert.bind(1, fnId_).bind(2, document.number);
        store::bindRow(insert, documentColumns(), document, 3);
        insert.run();
    }
    int position = 0;
    for (const FnTag& tag : document.tags) {
        store::Query insert(db_, "INSERT INTO fn_document_tags "
                                 "(fn_id, number, position, tag, value_type, value) "
                                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.bind(1, fnId_).bind(2, document.number).bind(3, position++).bind(4, tag.tag);
        store::bindValue(insert, 5, tag.value);
        insert.run();
    }

    Counters counters(db_);
    // The shift counters are reset before counting, so the opening document counts in its own new
    // shift.
    if (document.type == fnDocument::ShiftOpening)
        counters.resetShift();
    // The flag is true only for a document of the shift open at that moment. For example, after
    // opening shift 5 a document with shift number 5 gives true, but after shift 5 is closed it
    // gives false.
    countDocument(counters, document, openShift != 0 && document.shiftNumber == openShift);
}

// Each attribute takes four header bytes plus its value bytes as the format encodes them, so a
// three-byte value counts 7.
int tlvSize(const std::vector<FnTag>& tags) {
    int size = 0;
    for (const FnTag& tag : tags)
        size += 4 + ffd::attributeValue(tag.tag, tag.value).toBytes().size();
    return size;
}

// Returns the first match only. The pointer refers into `tags` and is valid only while that vector
// is unchanged.
const Value* findTag(const std::vector<FnTag>& tags, int tag) {
    const auto it =
        std::find_if(tags.begin(), tags.end(), [tag](const FnTag& t) { return t.tag == tag; });
    return it == tags.end() ? nullptr : &it->value;
}

} // namespace tillo10
