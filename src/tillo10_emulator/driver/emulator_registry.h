// Process-wide records behind tillo10/emulator.h: the live handles, the call journal, pending
// faults and result overrides. Thread-safe; each costs one atomic read per call while no test
// has turned it on.
#pragma once

#include "core/value.h"

#include <functional>
#include <optional>
#include <vector>

struct libtillo_device;

namespace tillo10::store {
class Database;
}

namespace tillo10::registry {

void addHandle(libtillo_device* device);
void removeHandle(libtillo_device* device);

void recordSetter(int id, const Value& value);
void recordMethod(const char* method, int result);

struct Fault {
    int code;
    QString description;
};
// Where a fault strikes: before the method runs, or after it has changed the register inside its
// transaction and before that commits.
enum class FaultPoint { BeforeCall, BeforeCommit };
// The fault waiting for the next call of `method` at `point`, removed as it is taken.
std::optional<Fault> takeFault(const char* method, FaultPoint point);

std::optional<Value> overriddenResult(int id);

// Runs `change` in one writing transaction on the register of every handle: an open one through
// its connection, a closed one through its file. A register that cannot be changed is left alone
// (the handle finds out at its next call).
void changeEveryRegister(const std::function<void(store::Database&)>& change);

} // namespace tillo10::registry
