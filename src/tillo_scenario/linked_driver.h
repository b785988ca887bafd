// The driver table filled from the tillo10 linked into the program (tests and benchmarks).
#pragma once

#include "driver_library.h"

namespace scenario {

const DriverFunctions& linkedDriverFunctions();

// The name of a linked method ("open_receipt" for libtillo_open_receipt); empty for none.
std::string linkedMethodName(DriverMethod method);

} // namespace scenario
