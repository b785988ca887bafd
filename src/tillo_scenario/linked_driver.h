// The driver table filled from the tillo10 linked into the program (tests and benchmarks).
#pragma once

#include "driver_library.h"

namespace scenario {

const DriverFunctions& linkedDriverFunctions();

} // namespace scenario
