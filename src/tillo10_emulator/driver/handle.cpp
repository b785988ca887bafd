/*
 * Small operations on one driver handle: its last error, its settings and its connection.
 */
#include "driver/handle.h"

#include "driver/driver_log.h"
#include "core/errors.h"

namespace tillo10 {

void setError(libtillo_device& device, int code, const QString& description) {
    device.errorCode = code;
    device.errorDescription = description;
}

void clearError(libtillo_device& device) {
    setError(device, NoError, errorText(NoError));
}

void changeSettings(libtillo_device& device, const Settings& settings) {
    // Compared before assigning, so only a real change closes the connection; the log file is set
    // even when nothing changed.
    if (settings != device.settings)
        closeConnection(device);
    device.settings = settings;
    setLogFile(settings.effectiveLogFile());
}

void closeConnection(libtillo_device& device) {
    device.db.reset();
    device.reading.reset();
    device.connectionDropped.clear();
}

void dropConnection(libtillo_device& device, const QString& reason) {
    // Order matters: closeConnection clears connectionDropped, so the reason is set after it.
    closeConnection(device);
    device.connectionDropped = reason;
}

} // namespace tillo10
