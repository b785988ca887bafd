// The register's methods by name: every method of the interface has an entry; the areas of the
// register (connection, queries, clock, ...) put their handlers into it. A method without a
// handler fails with "not supported".
#pragma once

#include "driver/handle.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tillo10 {

// What a handler works with: the handle, the method's input, the register's database inside the
// call's transaction, and the results it leaves. A handler fails by throwing DeviceError; its
// results and its changes then go, and the register stays as it was.
class MethodContext {
public:
    MethodContext(libtillo_device& device, const InputParameters& input)
        : device(device), input(input) {}

    store::Database& db() { return *device.db; }
    const Settings& settings() const { return device.settings; }
    void setResult(int id, Value value) { results[id] = std::move(value); }
    // A result the caller reads also when the call fails after it was set: the register's own
    // answer to a low-level command, which says why the register refused it.
    void setAnswer(int id, Value value) {
        answers[id] = value;
        results[id] = std::move(value);
    }
    // A step for once the call has committed, never for a call that fails: what must wait until
    // the call's changes are safe, such as dropping the connection.
    void afterCommit(std::function<void()> step) { afterCommitSteps.push_back(std::move(step)); }

    libtillo_device& device;
    const InputParameters& input;
    ResultParameters results; // the handle's results once the call has succeeded
    ResultParameters answers; // the handle's results when the call fails (see setAnswer)
    std::vector<std::function<void()>> afterCommitSteps;
};

// Returns the method's result (zero or more).
using MethodHandler = int (*)(MethodContext&);

// How a handler uses the register: in a reading transaction, a writing one, or neither (the
// connection itself, the handle's own reading of records).
enum class Access { None, Read, Write };

struct MethodEntry {
    bool needsConnection;
    MethodHandler handler; // null: not supported yet
    Access access;
};

class MethodTable {
public:
    MethodTable(); // every method of the interface, none with a handler
    // Gives a listed method its handler; a name the interface lacks is a programming error.
    void define(const std::string& name, MethodHandler handler, Access access);
    const MethodEntry* find(const std::string& name) const;

private:
    std::unordered_map<std::string, MethodEntry> entries_;
};

// Runs `name` on the device: takes the pending input, clears the previous results, checks the
// connection, runs the handler in one transaction, sets the error state and journals the call.
int runMethod(libtillo_device& device, const char* name);

// The areas of the register.
void addConnectionMethods(MethodTable& table);
void addStatusQueryMethods(MethodTable& table);
void addFnQueryMethods(MethodTable& table);
void addClockMethods(MethodTable& table);
void addRecordMethods(MethodTable& table);
void addPrintingMethods(MethodTable& table);
void addReceiptMethods(MethodTable& table);
void addShiftMethods(MethodTable& table);
void addAttributeFormingMethods(MethodTable& table);
void addProgrammingMethods(MethodTable& table);
void addServiceMethods(MethodTable& table);
void addJsonTaskMethods(MethodTable& table);
void addFnOperationMethods(MethodTable& table);
void addMemoryMethods(MethodTable& table);
void addLowLevelMethods(MethodTable& table);
void addFirmwareMethods(MethodTable& table);
void addDrawerAndSoundMethods(MethodTable& table);

} // namespace tillo10
