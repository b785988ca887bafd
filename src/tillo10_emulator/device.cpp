/*
 * Sets and clears one handle's error state, replaces its settings and writes its register state to
 * the state file in use.
 */
#include "device.h"

#include "driver_log.h"
#include "errors.h"
#include "state_file.h"

namespace tillo10 {

void setError(libtillo_device& device, int code, const QString& description) {
    device.errorCode = code;
    device.errorDescription = description;
}

void clearError(libtillo_device& device) {
    setError(device, NoError, errorText(NoError));
}

void changeSettings(libtillo_device& device, const Settings& settings) {
    // Equal settings keep an open connection. A change closes it, so the next open uses the new
    // state file.
    if (settings != device.settings && device.opened) {
        device.opened = false;
        device.openedStateFile.clear();
    }
    device.settings = settings;
    setLogFile(settings.effectiveLogFile());
}

void saveRegister(libtillo_device& device) {
    saveState(device.openedStateFile, device.state);
}

} // namespace tillo10
