// The register's information queries and fiscal storage queries: for each query type, the
// arguments it takes (in the order they are set) and the layout of its answer.
#pragma once

#include "result_lines.h"

#include <vector>

namespace QueryParam {
constexpr int DeviceQueryType = 65587;
constexpr int FnQueryType = 65622;
constexpr int FfdVersion = 65627; // result of FN query 7: the register's FFD version
constexpr int ReceiptType = 65545;
constexpr int PaymentType = 65564;
constexpr int TaxType = 65569;
constexpr int PictureNumber = 65586;
constexpr int ModuleType = 65609;
constexpr int CounterType = 65615;
constexpr int StepCounterType = 65616;
constexpr int PowerSourceType = 65655;
constexpr int AttributeNumber = 65623;
constexpr int DocumentNumber = 65598;
} // namespace QueryParam

// FN query that tells the register's FFD version; run before every FN query.
constexpr int FfdVersionsFnQuery = 7;

// The widget an argument is taken from.
enum class ArgumentSource {
    QueryReceiptType, // cmbQueryReceiptType
    ReceiptType,      // cmbReceiptType, the receipt section's selector
    QueryPaymentType, // cmbQueryPaymentType
    QueryTaxType,     // cmbQueryTaxType
    ModuleType,       // cmbModuleType
    CounterType,      // cmbCounterType
    StepCounterType,  // cmbStepCounterType
    PowerSourceType,  // cmbPowerSourceType
    PictureNumber,    // spinQueryPictureNumber
    AttributeNumber,  // spinAttributeNumber
    FnDocumentNumber, // spinFNDocNumber
};

struct QueryArgument {
    int id;
    ArgumentSource source;
};

struct QueryDefinition {
    int type;
    std::vector<QueryArgument> arguments; // set in this order, after the query type
    QueryLayout layout;
};

// The definition of a device information query (libtillo_query_data); null for an unknown type.
const QueryDefinition* deviceQuery(int type);
// The definition of an FN query (libtillo_fn_query_data); null for an unknown type.
const QueryDefinition* fnQuery(int type);
