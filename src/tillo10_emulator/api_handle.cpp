// Entry points for the handle, the settings, the properties dialog, errors and the log.
#include "tillo10/libtillo10.h"

#include "api_support.h"
#include "device.h"
#include "driver_log.h"
#include "emulator_registry.h"
#include "errors.h"
#include "properties_dialog.h"

#include <QApplication>

using namespace tillo10;

namespace {

// Stores the refusal's code and description on the handle for the error getters, and gives the C
// failure value -1.
int refuse(libtillo_device& device, const DeviceError& error) {
    setError(device, error.code(), error.description());
    return -1;
}

int showProperties(libtillo_device& device, int parentType, void* parent) {
    // A widget dialog needs a QApplication; without one the call is refused with NoApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw DeviceError(NoApplication);
    if (parentType != LIBTILLO_PARENT_NONE && parentType != LIBTILLO_PARENT_QWIDGET)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("неизвестный тип родительского окна %1").arg(parentType));
    // The parent pointer is read only for the QWidget type; with LIBTILLO_PARENT_NONE the dialog
    // has no parent.
    QWidget* parentWidget =
        parentType == LIBTILLO_PARENT_QWIDGET ? static_cast<QWidget*>(parent) : nullptr;
    PropertiesDialog dialog(device.settings, parentWidget);
    // Closing or cancelling the dialog is reported as a Cancelled error, so the call returns -1
    // with that code set.
    if (dialog.exec() != QDialog::Accepted)
        throw DeviceError(Cancelled);
    changeSettings(device, dialog.settings());
    // Cleared only after the new settings are in place; a DeviceError from changeSettings skips
    // this and is recorded by the caller instead.
    clearError(device);
    return 0;
}

} // namespace

extern "C" {

LIBTILLO_API int LIBTILLO_CALL libtillo_create(libtillo_handle* handle) {
    // A null out-pointer fails with -1 and no error is recorded, since no handle exists to hold
    // one.
    if (!handle)
        return -1;
    return guarded(-1, [handle] {
        // A failed allocation, or a throw from addHandle, becomes -1 through guarded, and *handle
        // is not written.
        auto* device = new libtillo_device;
        clearError(*device);
        registry::addHandle(device);
        *handle = device;
        return 0;
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_destroy(libtillo_handle* handle) {
    // A null pointer or an already null handle is a success, so destroying the same variable twice
    // is harmless once it has been nulled.
    if (!handle || !*handle)
        return 0;
    registry::removeHandle(*handle);
    delete *handle; // the state is saved after every change: closing needs no work
    *handle = nullptr;
    return 0;
}

LIBTILLO_API const char* LIBTILLO_CALL libtillo_get_version_string(void) {
    return TILLO10_VERSION;
}

LIBTILLO_API int LIBTILLO_CALL libtillo_get_settings(libtillo_handle handle, wchar_t* buffer,
                                                     int size) {
    // A null handle still answers the length query with an empty text, returning 1 for the
    // terminator.
    if (!handle)
        return copyText(QString(), buffer, size);
    // Returns the needed length. An exception gives -1 and leaves the handle's error as it was.
    return guarded(-1, [&] { return copyText(settingsToJson(handle->settings), buffer, size); });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_set_settings(libtillo_handle handle,
                                                     const wchar_t* settings) {
    if (!handle)
        return -1;
    return guarded(-1, [&] {
        // Only a DeviceError becomes the handle's error; any other exception reaches guarded and
        // gives -1.
        try {
            changeSettings(*handle, settingsFromJson(fromWide(settings)));
        } catch (const DeviceError& error) {
            return refuse(*handle, error);
        }
        return 0;
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_set_single_setting(libtillo_handle handle,
                                                           const wchar_t* name,
                                                           const wchar_t* value) {
    // A null handle or a null name fails with -1 and records no error. A null value becomes an
    // empty text.
    if (!handle || !name)
        return -1;
    return guarded(-1, [&] {
        Settings probe; // refuses an unknown name now rather than at apply
        try {
            applySingleSetting(probe, fromWide(name), fromWide(value));
        } catch (const DeviceError& error) {
            return refuse(*handle, error);
        }
        // Staged only after the probe accepted the name. Pairs keep their call order, and
        // duplicates are kept.
        handle->stagedSettings.emplace_back(fromWide(name), fromWide(value));
        return 0;
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_apply_single_settings(libtillo_handle handle) {
    if (!handle)
        return -1;
    return guarded(-1, [&] {
        // Moving the list out and clearing it leaves it empty on every outcome, so a refused apply
        // discards the whole batch.
        const auto staged = std::move(handle->stagedSettings);
        handle->stagedSettings.clear();
        // Names are applied to a copy, so a refusal partway through leaves the handle's settings
        // untouched.
        Settings settings = handle->settings;
        try {
            for (const auto& [name, value] : staged)
                applySingleSetting(settings, name, value);
            // The combined result is checked once, after every staged name has been applied.
            validate(settings);
        } catch (const DeviceError& error) {
            return refuse(*handle, error);
        }
        changeSettings(*handle, settings);
        return 0;
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_show_properties(libtillo_handle handle, int parentType,
                                                        void* parent) {
    if (!handle)
        return -1;
    return guarded(-1, [&] {
        try {
            // Every DeviceError from the dialog path is recorded on the handle, Cancelled
            // included.
            return showProperties(*handle, parentType, parent);
        } catch (const DeviceError& error) {
            return refuse(*handle, error);
        }
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_is_opened(libtillo_handle handle) {
    // A null handle reads as not opened.
    return handle && handle->opened ? 1 : 0;
}

LIBTILLO_API int LIBTILLO_CALL libtillo_error_code(libtillo_handle handle) {
    // With no handle there is nothing to hold an error, so InternalError is reported.
    return handle ? handle->errorCode : InternalError;
}

LIBTILLO_API int LIBTILLO_CALL libtillo_error_description(libtillo_handle handle, wchar_t* buffer,
                                                          int size) {
    // A null handle gets a fixed description. The return value is the needed length including the
    // terminator.
    return guarded(-1, [&] {
        return copyText(handle ? handle->errorDescription
                               : QStringLiteral("Неверный дескриптор драйвера"),
                        buffer, size);
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_log_write(const wchar_t* tag, int level,
                                                  const wchar_t* message) {
    // No handle is needed. A false result from writeLog, or an exception, gives -1.
    return guarded(-1, [&] { return writeLog(fromWide(tag), level, fromWide(message)) ? 0 : -1; });
}

} // extern "C"
