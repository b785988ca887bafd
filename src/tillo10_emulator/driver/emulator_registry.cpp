/*
 * Keeps the emulator's process-wide test hooks: the live handles, a bounded journal of setter and
 * method calls, one-shot faults keyed by method and point, and lasting result overrides. All of it
 * sits in one Registry guarded by one mutex. Three atomic flags let recording, taking faults and
 * reading overrides return without locking while nothing is turned on. The emulator functions are
 * the test-facing side that turn these on and off. changeEveryRegister and resetRegister walk a
 * copy of the handle list and lock each device's own mutex in turn.
 */
#include "driver/emulator_registry.h"

#include "driver/handle.h"
#include "store/register_file.h"
#include "register/factory_state.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

namespace tillo10::registry {

namespace {

struct Registry {
    std::mutex mutex;
    std::vector<libtillo_device*> handles;
    std::deque<emulator::CallRecord> journal;
    // How many entries are kept, the oldest dropped first; zero goes with journalOn false.
    std::size_t journalLimit = 0;
    // One pending fault per method and point; setting it again replaces the earlier one.
    std::map<std::pair<std::string, FaultPoint>, Fault> faults;
    // Keyed by result id; unlike faults, these stay until cleared.
    std::unordered_map<int, Value> overrides;
    // Read without the lock on every call: a test helper nobody turned on costs one atomic read.
    std::atomic<bool> journalOn{false};
    std::atomic<bool> anyFault{false};
    std::atomic<bool> anyOverride{false};
};

Registry& records() {
    // A function-local static is built on first use and its construction is thread-safe in C++11,
    // so whichever call comes first builds it.
    static Registry instance;
    return instance;
}

void setOverride(int id, Value value) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.overrides[id] = std::move(value);
    r.anyOverride = true;
}

void record(emulator::CallRecord entry) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    // journalOn is checked again under the lock, because the journal may have been disabled
    // between the caller's unlocked check and here.
    if (!r.journalOn)
        return;
    r.journal.push_back(std::move(entry));
    // Trims from the front so the newest journalLimit entries remain: with a limit of 2 and
    // entries A, B, C, A is dropped.
    while (r.journal.size() > r.journalLimit)
        r.journal.pop_front();
}

void setFault(const std::string& method, FaultPoint point, int code,
              const std::wstring& description) {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.faults[{method, point}] = {code, QString::fromStdWString(description)};
    r.anyFault = true;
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

void recordSetter(int id, const Value& value) {
    // Unlocked early return, so converting the value to text is skipped while no test journals.
    if (!records().journalOn)
        return;
    emulator::CallRecord entry;
    entry.id = id;
    entry.type = value.type();
    entry.value = value.toString().toStdWString();
    record(std::move(entry));
}

void recordMethod(const char* method, int result) {
    if (!records().journalOn)
        return;
    emulator::CallRecord entry;
    entry.method = method;
    entry.result = result;
    record(std::move(entry));
}

std::optional<Fault> takeFault(const char* method, FaultPoint point) {
    Registry& r = records();
    if (!r.anyFault)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.faults.find({method, point});
    if (it == r.faults.end())
        return std::nullopt;
    Fault fault = it->second;
    r.faults.erase(it);
    // The flag drops once the last pending fault is taken, which restores the unlocked fast path.
    r.anyFault = !r.faults.empty();
    return fault;
}

std::vector<libtillo_device*> liveHandles() {
    Registry& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Returns a copy, so callers can iterate and lock each device without holding the registry
    // mutex.
    return r.handles;
}

void changeEveryRegister(const std::function<void(store::Database&)>& change) {
    // Paths already changed; two handles on the same state file change it only once.
    std::set<QString> changed;
    for (libtillo_device* device : liveHandles()) {
        std::lock_guard<std::recursive_mutex> lock(device->mutex);
        const QString path =
            device->opened() ? device->db->path() : device->settings.effectiveStateFile();
        if (!changed.insert(path).second)
            continue;
        try {
            std::unique_ptr<store::Database> own;
            // For a closed handle the database is opened into own and destroyed when own leaves
            // the try block, after the commit.
            store::Database& db =
                device->opened() ? *device->db : *(own = store::openRegister(path));
            store::Transaction transaction(db, store::Transaction::Write);
            change(db);
            // The commit is reached only when change returns; if change or the commit throws, the
            // exception is swallowed below and the loop moves to the next handle.
            transaction.commit();
        } catch (const std::exception&) {
            // A register that cannot be changed shows that at its next method.
        }
    }
}

std::optional<Value> overriddenResult(int id) {
    Registry& r = records();
    if (!r.anyOverride)
        return std::nullopt;
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.overrides.find(id);
    if (it == r.overrides.end())
        return std::nullopt;
    // Returned by copy and left in place, so every later read of the id gets it.
    return it->second;
}

} // namespace tillo10::registry

namespace tillo10::emulator {

using registry::records;

void enableJournal(std::size_t limit) {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.journalLimit = limit;
    // Shrinking the limit drops the oldest entries at once; enableJournal(0) empties the journal
    // and turns it off.
    while (r.journal.size() > limit)
        r.journal.pop_front();
    r.journalOn = limit > 0;
}

void disableJournal() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.journalOn = false;
    // Clearing here means a later enableJournal starts from an empty journal.
    r.journal.clear();
}

std::vector<CallRecord> journal() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Copied into a vector, oldest entry first.
    return {r.journal.begin(), r.journal.end()};
}

void clearJournal() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.journal.clear();
}

void failNextCall(const std::string& method, int code, const std::wstring& description) {
    // Each pending fault is used by one call only.
    registry::setFault(method, registry::FaultPoint::BeforeCall, code, description);
}

void failNextCommit(const std::string& method, int code, const std::wstring& description) {
    // This has a separate key from failNextCall, so both faults can wait on the same method at
    // once.
    registry::setFault(method, registry::FaultPoint::BeforeCommit, code, description);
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
    // The bytes are copied into a QByteArray, and the size is narrowed to int for its constructor.
    registry::setOverride(id, Value::ofBytes(QByteArray(reinterpret_cast<const char*>(value.data()),
                                                        static_cast<int>(value.size()))));
}

void clearOverrides() {
    auto& r = records();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.overrides.clear();
    r.anyOverride = false;
}

void resetRegister() {
    std::vector<libtillo_device*> handles;
    {
        auto& r = records();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.overrides.clear();
        r.anyOverride = false;
        r.faults.clear();
        r.anyFault = false;
        // Copied under the lock, then the registry mutex is released before any device mutex is
        // taken.
        handles = r.handles;
    }
    // What their printers printed goes with them.
    for (libtillo_device* device : handles) {
        std::lock_guard<std::recursive_mutex> lock(device->mutex);
        // Tape files are removed for every handle, open or closed, before any register is reset.
        QFile::remove(device->settings.effectiveTapeFile());
    }
    // Open registers are reset through their connection, the others by replacing their file.
    std::set<QString> reset;
    for (libtillo_device* device : handles) {
        std::lock_guard<std::recursive_mutex> lock(device->mutex);
        if (!device->opened())
            continue;
        try {
            store::Transaction transaction(*device->db, store::Transaction::Write);
            // Each register starts as its own handle's settings describe, through newRegister.
            resetToNewRegister(*device->db, device->settings.newRegister());
            transaction.commit();
            // The path is recorded only on success. A closed handle whose state file matches it is
            // then skipped below; after a failure, that handle still replaces the file.
            reset.insert(device->db->path());
        } catch (const std::exception&) {
            // A register that cannot be written shows that at its next method.
        }
    }
    for (libtillo_device* device : handles) {
        std::lock_guard<std::recursive_mutex> lock(device->mutex);
        const QString path = device->settings.effectiveStateFile();
        // Open handles were dealt with above; a path already reset, or shared with an earlier
        // closed handle, is replaced only once.
        if (device->opened() || !reset.insert(path).second)
            continue;
        try {
            store::replaceWithNewRegister(path, device->settings.newRegister());
        } catch (const std::exception&) {
            // A state file that cannot be written shows at the next open.
        }
    }
}

} // namespace tillo10::emulator
