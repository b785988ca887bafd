// Non-fiscal printing: a line of text goes to the last printed document.
#include "api/parameter_ids.h"
#include "methods/query_helpers.h"
#include "register/printout.h"

namespace tillo10 {

using namespace query;

namespace {

int printText(MethodContext& c) {
    PrintedLine line;
    line.text = c.input.required(param::LineText).toString();
    line.font = optionalInt(c, param::LineFont);
    line.doubleWidth = optionalBool(c, param::LineDoubleWidth);
    line.doubleHeight = optionalBool(c, param::LineDoubleHeight);
    line.brightness = optionalInt(c, param::LineBrightness);
    line.lineSpacing = optionalInt(c, param::LineSpacing);
    addPrintedLine(c.db(), line);
    return 0;
}

} // namespace

void addPrintingMethods(MethodTable& table) {
    table.define("print_text", printText, Access::Write);
}

} // namespace tillo10
