// One driver handle: its settings, its connection to the (emulated) register, the parameters
// between calls and the last error. One thread at a time: every entry point holds `mutex`.
#pragma once

#include "tillo10/libtillo10.h"

#include "driver/parameters.h"
#include "driver/settings.h"
#include "store/database.h"

#include <QElapsedTimer>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tillo10 {
// A reading of records in progress (begin_read_records .. end_read_records): each record holds the
// results it leaves for the getters.
struct RecordReading {
    using Record = std::vector<std::pair<int, Value>>;
    std::vector<Record> records;
    std::size_t next = 0;
};
} // namespace tillo10

struct libtillo_device {
    // Recursive: the properties dialog runs an event loop in which the caller may use the handle.
    std::recursive_mutex mutex;

    tillo10::Settings settings;
    std::vector<std::pair<QString, QString>> stagedSettings; // single settings not yet applied

    // The register's database while the connection is open; every method reads and changes the
    // register through it, one transaction per call, so nothing of the register is kept here.
    std::unique_ptr<tillo10::store::Database> db;
    QElapsedTimer openedFor; // the emulated register is switched on when the connection opens
    bool opened() const { return db != nullptr; }

    tillo10::InputParameters input;    // setters since the last method
    tillo10::ResultParameters results; // what the last method left

    std::optional<tillo10::RecordReading> reading;

    // Why the register dropped the connection (it was switched off or restarted), told by every
    // call until the connection is opened again; empty otherwise.
    QString connectionDropped;

    int errorCode = 0;
    QString errorDescription;
};

namespace tillo10 {

void setError(libtillo_device& device, int code, const QString& description);
void clearError(libtillo_device& device);

// Replaces the settings. A change while the connection is open closes it: the next open uses
// the new settings. The process-wide log file follows the settings applied last.
void changeSettings(libtillo_device& device, const Settings& settings);
// Closes the connection to the register (nothing to save: every call committed its changes).
void closeConnection(libtillo_device& device);
// The register drops the connection by itself: the next calls say `reason` until it is opened
// again.
void dropConnection(libtillo_device& device, const QString& reason);

} // namespace tillo10
