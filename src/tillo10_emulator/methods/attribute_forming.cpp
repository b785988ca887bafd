// The forming utilities: compound attributes as TLV from the attributes set since the previous
// call, and the marking code of a marked product. They build data only: no connection is needed
// and the register does not change.
#include "core/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/fiscal_data/ffd.h"
#include "register/fiscal_data/marking_code.h"

namespace tillo10 {

using namespace query;

namespace {

// Every attribute (a parameter numbered below 65536) set since the previous call, in the order
// they were set, each as TLV; the driver's own parameters among them are not attributes.
int formTlv(MethodContext& c) {
    setBytes(c, param::TagValue, ffd::tlv(attributeInput(c)));
    return 0;
}

int formNomenclature(MethodContext& c) {
    setBytes(c, param::TagValue,
             markingCode(requiredInt(c, param::MarkingProductType),
                         c.input.required(param::MarkingGtin).toString(),
                         c.input.required(param::SerialNumber).toString()));
    return 0;
}

} // namespace

void addAttributeFormingMethods(MethodTable& table) {
    table.define("util_form_tlv", formTlv, Access::None);
    table.define("util_form_nomenclature", formNomenclature, Access::None);
}

} // namespace tillo10
