// Parameter numbers and query types of the registration page and the FN operation reports.
#pragma once

namespace RegistrationParam {

enum : int {
    // The JSON task sent with libtillo_process_json, and the register's JSON answer.
    JsonTask = 65645,

    // Results of the device queries.
    ModelCode = 65544,
    SerialNumber = 65559,
    // Result of the FN shift query.
    ShiftNumber = 65599,

    // Reading a document's attributes as records.
    RecordsKind = 65668,
    TagNumber = 65623,
    TagValue = 65624,
};

// Device queries (libtillo_query_data).
constexpr int SerialNumberQuery = 16;
constexpr int ModelQuery = 17;
// FN queries (libtillo_fn_query_data).
constexpr int LastDocumentFnQuery = 5;
constexpr int ShiftFnQuery = 6;
// Records of one FN document's attributes.
constexpr int DocumentTagRecords = 1;

} // namespace RegistrationParam
