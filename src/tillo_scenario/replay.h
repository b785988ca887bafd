// Replays a scenario on a driver handle and compares what each call gets back with what the
// recording got. Exact by default; by kind (still valid or not, zero or not, empty or not,
// succeeding or failing) where the value changes from run to run: a call marked "vary", a
// parameter in the header's vary list, and every date-time read.
#pragma once

#include "driver_library.h"
#include "scenario.h"

#include <string>
#include <vector>

namespace scenario {

struct Divergence {
    int step = 0; // 1-based index of the call in the scenario
    int line = 0; // its line in the file
    std::string call;
    std::string expected; // "result 0", "value \"Чипсы\"", "a valid date-time"...
    std::string got;
};

struct ReplayResult {
    int passed = 0;
    int failed = 0;
    std::vector<Divergence> divergences; // in step order, one per failed step
};

// Runs every call of `scenario` on `handle` in order, going on after a divergence.
ReplayResult replay(const Scenario& scenario, const DriverFunctions& driver, libtillo_handle handle);

// "step 12 (line 13) close_receipt: expected result 0, got result -1"
std::string divergenceLine(const Divergence& divergence);

// Whether the six fields make a real calendar date and time of day.
bool isValidDateTime(const std::array<int, 6>& fields);

} // namespace scenario
