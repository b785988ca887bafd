// Process-wide records behind tillo10/emulator.h: the live handles, the call journal, pending
// faults and result overrides. Thread-safe.
#pragma once

#include "value.h"

#include <optional>
#include <vector>

struct libtillo_device;

namespace tillo10::registry {

void addHandle(libtillo_device* device);
void removeHandle(libtillo_device* device);
std::vector<libtillo_device*> handles();

void recordSetter(int id, const Value& value);
void recordMethod(const char* method, int result);

struct Fault {
    int code;
    QString description;
};
// The fault waiting for the next call of `method`, removed as it is taken.
std::optional<Fault> takeFault(const char* method);

std::optional<Value> overriddenResult(int id);

} // namespace tillo10::registry
