// One driver handle: its settings, its connection to the (emulated) register, the parameters
// between calls and the last error.
#pragma once

#include "tillo10/libtillo10.h"

#include "parameters.h"
#include "register_state.h"
#include "settings.h"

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
    tillo10::Settings settings;
    std::vector<std::pair<QString, QString>> stagedSettings; // single settings not yet applied

    bool opened = false;
    QString openedStateFile; // the state file in use while opened
    tillo10::RegisterState state;

    tillo10::InputParameters input;    // setters since the last method
    tillo10::ResultParameters results; // what the last method left

    std::optional<tillo10::RecordReading> reading;

    int errorCode = 0;
    QString errorDescription;
};

namespace tillo10 {

void setError(libtillo_device& device, int code, const QString& description);
void clearError(libtillo_device& device);

// Replaces the settings. A change while the connection is open closes it: the next open uses
// the new settings. The process-wide log file follows the settings applied last.
void changeSettings(libtillo_device& device, const Settings& settings);

// Writes the register state to the state file in use (the connection must be open).
void saveRegister(libtillo_device& device);

} // namespace tillo10
