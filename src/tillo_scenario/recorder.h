// Collects a scenario while it is being recorded: the header line, then one line per call.
// Thread-safe, so that a call run on a worker thread (a firmware upload) is recorded in its place.
#pragma once

#include "scenario.h"

#include <cstddef>
#include <mutex>
#include <string>

namespace scenario {

class Recorder {
public:
    // A recording stops taking calls once its text would grow past `limit` bytes.
    explicit Recorder(std::size_t limit = 64 * 1024 * 1024);

    // Starts a new recording, dropping the one before.
    void start(const Header& header);
    // Ends it; what it holds stays until the next start().
    void stop();
    bool recording() const;

    // Appends the call while recording and not full; false when it was not taken.
    bool add(const Call& call);

    // The recorded scenario (header and calls, each line ended by a line feed); empty before the
    // first start().
    std::string text() const;
    std::size_t callCount() const;
    // The recording stopped because it reached its limit.
    bool full() const;

private:
    mutable std::mutex mutex;
    std::size_t limit;
    std::string lines;
    std::size_t calls = 0;
    bool on = false;
    bool reachedLimit = false;
};

} // namespace scenario
