/*
 * Keeps a scenario's text in memory under one mutex. start writes the header line and resets the
 * counters, add appends one call line at a time while recording is on, and either stop or the size
 * limit ends the recording. Every accessor takes the same lock, so a reader on another thread sees
 * a whole number of lines.
 */
#include "recorder.h"

#include "scenario_format.h"

namespace scenario {

Recorder::Recorder(std::size_t limit) : limit(limit) {}

void Recorder::start(const Header& header) {
    const std::lock_guard<std::mutex> lock(mutex);
    lines = headerLine(header) + '\n';
    calls = 0;
    reachedLimit = false;
    on = true;
}

void Recorder::stop() {
    const std::lock_guard<std::mutex> lock(mutex);
    on = false;
}

bool Recorder::recording() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return on;
}

bool Recorder::add(const Call& call) {
    // The line is formatted before the lock is taken, so the lock covers only the check and the
    // append.
    const std::string line = callLine(call) + '\n';
    const std::lock_guard<std::mutex> lock(mutex);
    if (!on)
        return false;
    // For example, with a limit of 100 and 90 bytes held, a 20-byte line is refused, and every
    // later call is refused too because recording is now off.
    if (lines.size() + line.size() > limit) {
        // What is kept stays a whole scenario: every line it has is complete.
        on = false;
        reachedLimit = true;
        return false;
    }
    lines += line;
    ++calls;
    return true;
}

std::string Recorder::text() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return lines;
}

std::size_t Recorder::callCount() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

bool Recorder::full() const {
    const std::lock_guard<std::mutex> lock(mutex);
    return reachedLimit;
}

} // namespace scenario
