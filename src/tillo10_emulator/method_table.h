// The register's methods by name: every method of the interface has an entry; the areas of the
// register (connection, queries, clock, ...) put their handlers into it. A method without a
// handler fails with "not supported".
#pragma once

#include "device.h"

#include <string>
#include <unordered_map>

namespace tillo10 {

// What a handler works with: the device, the method's input, and the results it leaves.
// A handler fails by throwing DeviceError.
class MethodContext {
public:
    MethodContext(libtillo_device& device, const InputParameters& input)
        : device(device), input(input) {}

    RegisterState& state() { return device.state; }
    // The handler changed the register state: it is written to the state file after the call.
    void stateChanged() { changed = true; }
    void setResult(int id, Value value) { device.results[id] = std::move(value); }

    libtillo_device& device;
    const InputParameters& input;
    bool changed = false;
};

// Returns the method's result (zero or more).
using MethodHandler = int (*)(MethodContext&);

struct MethodEntry {
    bool needsConnection;
    MethodHandler handler; // null: not supported yet
};

class MethodTable {
public:
    MethodTable(); // every method of the interface, none with a handler
    // Gives a listed method its handler; a name the interface lacks is a programming error.
    void define(const std::string& name, MethodHandler handler);
    const MethodEntry* find(const std::string& name) const;

private:
    std::unordered_map<std::string, MethodEntry> entries_;
};

// Runs `name` on the device: takes the pending input, clears the previous results, checks the
// connection, runs the handler, saves a changed state, sets the error state and journals the call.
int runMethod(libtillo_device* device, const char* name);

// The areas of the register.
void addConnectionMethods(MethodTable& table);
void addQueryMethods(MethodTable& table);
void addClockMethods(MethodTable& table);

} // namespace tillo10
