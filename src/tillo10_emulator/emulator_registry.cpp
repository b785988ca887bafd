/*
 * Holds process-wide test records: the live handles, a journal of every setter and method call,
 * one-shot faults keyed by method name, and result overrides. They share one registry guarded by
 * one mutex that every function takes. The emulator functions let tests read and clear the
 * journal, plant faults and overrides, and reset every handle's register. Here a handle keeps its
 * register as an in-memory RegisterState, so a reset replaces that state and writes it to the
 * state file.
 */
#include "emulator_registry.h"

#include "device.h"
#include "state_file.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

namespace tillo10::registry {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<libtillo_device*> handles;
    // Appended to on every setter and method call with no cap; only clearJournal empties it.
    std::vector<emulator::CallRecord> journal;
    // One pending fault per method name; a second failNextCall for the same method replaces the
    // first.
    std::map<std::string, Fault> faults;
    std::unordered_map<int, Value> overrides;
};

Registry& records() {
    // Built on first use; C++11 makes this initialization thread-safe.
    static Registry instance;
    return instance;
}

void setOverride(int id, Value value) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.overrides[id] = std::move(value);
}

} // namespace

void addHandle(libtillo_device* device) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.handles.push_back(device);
}

void removeHandle(libtillo_device* device) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.handles.erase(std::remove(r.handles.begin(), r.handles.end(), device), r.handles.end());
}

std::vector<libtillo_device*> handles() {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A copy, so resetRegister walks it without holding the mutex.
    return r.handles;
}

void recordSetter(int id, const Value& value) {
    // The record is built before the lock is taken, keeping the text conversion out of the locked
    // part.
    emulator::CallRecord record;
    record.id = id;
    record.type = value.type();
    record.value = value.toString().toStdWString();
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.journal.push_back(std::move(record));
}

void recordMethod(const char* method, int result) {
    emulator::CallRecord record;
    record.method = method;
    record.result = result;
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.journal.push_back(std::move(record));
}

std::optional<Fault> takeFault(const char* method) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.faults.empty())
        return std::nullopt;
    const auto it = r.faults.find(method);
    if (it == r.faults.end())
        return std::nullopt;
    Fault fault = it->second;
    // Erased as it is taken, so a fault fails exactly one call.
    r.faults.erase(it);
    return fault;
}

std::optional<Value> overriddenResult(int id) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.overrides.empty())
        return std::nullopt;
    const auto it = r.overrides.find(id);
    if (it == r.overrides.end())
        return std::nullopt;
    // Returned by copy and kept, so the override answers every later read of the id until cleared.
    return it->second;
}

} // namespace tillo10::registry

namespace tillo10::emulator {

using registry::records;

std::vector<CallRecord> journal() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.journal;
}

void clearJournal() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.journal.clear();
}

void failNextCall(const std::string& method, int code, const std::wstring& description) {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.faults[method] = {code, QString::fromStdWString(description)};
}

void overrideResult(int id, int value) {
    registry::setOverride(id, Value::ofInt(value));
}
void overrideResult(int id, double value) {
    registry::setOverride(id, Value::ofDouble(value));
}
void overrideResultBool(int id, bool value) {
    registry::setOverride(id, Value::ofBool(value));
}
void overrideResult(int id, const std::wstring& value) {
    registry::setOverride(id, Value::ofString(QString::fromStdWString(value)));
}
void overrideResultDateTime(int id, int year, int month, int day, int hour, int minute,
                            int second) {
    registry::setOverride(id, Value::ofDateTime({year, month, day, hour, minute, second}));
}
void overrideResult(int id, const std::vector<unsigned char>& value) {
    // The bytes are copied, and the size is narrowed to int for the QByteArray constructor.
    registry::setOverride(id, Value::ofBytes(QByteArray(reinterpret_cast<const char*>(value.data()),
                                                        static_cast<int>(value.size()))));
}

void clearOverrides() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.overrides.clear();
}

void resetRegister() {
    {
        auto& r = records();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.overrides.clear();
        // Pending faults and overrides are dropped before any state is replaced.
        r.faults.clear();
    }
    for (libtillo_device* device : registry::handles()) {
        // Each handle gets a fresh default RegisterState; handles sharing a state file each write
        // it again.
        device->state = RegisterState();
        const QString path =
            device->opened ? device->openedStateFile : device->settings.effectiveStateFile();
        try {
            saveState(path, device->state);
        } catch (const std::exception&) {
            // A state file that cannot be written shows at the next open or method.
        }
    }
}

} // namespace tillo10::emulator
