// Entry points for the handle, the settings, the properties dialog, errors and the log.
#include "tillo10/libtillo10.h"

#include "api/api_support.h"
#include "driver/driver_log.h"
#include "driver/emulator_registry.h"
#include "core/errors.h"
#include "driver/handle.h"
#include "api/properties_dialog.h"

#include <QApplication>

using namespace tillo10;

namespace {

// Stores the refusal's code and description on the handle, where libtillo_error_code and
// libtillo_error_description read them, and yields the C failure value -1.
int refuse(libtillo_device& device, const DeviceError& error) {
    setError(device, error.code(), error.description());
    return -1;
}

// Runs a settings call: a refusal becomes the handle's error, a success clears it.
template <class Body> int settingsCall(libtillo_device& device, Body body) {
    // Only DeviceError is caught here. Any other exception passes up to the guarded wall of
    // withHandle, which returns -1 without touching the handle's error.
    try {
        body();
    } catch (const DeviceError& error) {
        return refuse(device, error);
    }
    // Reached only when the body finished, so a success leaves no stale error from an earlier
    // call.
    clearError(device);
    return 0;
}

int showProperties(libtillo_device& device, int parentType, void* parent) {
    // A widget dialog needs a QApplication: a bare QCoreApplication, or no application at all, is
    // refused with NoApplication.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw DeviceError(NoApplication);
    if (parentType != LIBTILLO_PARENT_NONE && parentType != LIBTILLO_PARENT_QWIDGET)
        throw DeviceError(InvalidParameter,
                          QStringLiteral("неизвестный тип родительского окна %1").arg(parentType));
    // The parent pointer is used only for the QWidget type; with LIBTILLO_PARENT_NONE it is
    // ignored and the dialog has no parent.
    QWidget* parentWidget =
        parentType == LIBTILLO_PARENT_QWIDGET ? static_cast<QWidget*>(parent) : nullptr;
    // The dialog starts from the current settings. exec runs modally while withHandle still holds
    // the handle's lock, so other threads using this handle wait until the dialog closes.
    PropertiesDialog dialog(device.settings, parentWidget);
    // Cancelling is the operator's choice, not a failure: nothing changes and no error is set.
    if (dialog.exec() == QDialog::Accepted)
        changeSettings(device, dialog.settings());
    return 0;
}

} // namespace

extern "C" {

// A null out-pointer fails with -1 and no error is recorded, since there is no handle to hold one.
LIBTILLO_API int LIBTILLO_CALL libtillo_create(libtillo_handle* handle) {
    if (!handle)
        return -1;
    return guarded(-1, [handle] {
        // A failed allocation, or a throw from addHandle, is turned into -1 by guarded, and
        // *handle is not written.
        auto* device = new libtillo_device;
        clearError(*device);
        registry::addHandle(device);
        *handle = device;
        return 0;
    });
}

// A null pointer or an already null handle counts as success. Because *handle is nulled after
// delete, destroying the same variable twice does nothing the second time.
LIBTILLO_API int LIBTILLO_CALL libtillo_destroy(libtillo_handle* handle) {
    if (!handle || !*handle)
        return 0;
    registry::removeHandle(*handle);
    delete *handle; // every call committed its changes: closing needs no work
    *handle = nullptr;
    return 0;
}

LIBTILLO_API const char* LIBTILLO_CALL libtillo_get_version_string(void) {
    return TILLO10_VERSION;
}

LIBTILLO_API int LIBTILLO_CALL libtillo_get_settings(libtillo_handle handle, wchar_t* buffer,
                                                     int size) {
    // A null handle still answers the length query: an empty text, so 1 is returned for the
    // terminator alone.
    if (!handle)
        return copyText(QString(), buffer, size);
    // The settings are serialised to JSON under the lock. The return value is the needed length,
    // not the count copied.
    return withHandle(handle, -1, [&](libtillo_device& device) {
        return copyText(settingsToJson(device.settings), buffer, size);
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_set_settings(libtillo_handle handle,
                                                     const wchar_t* settings) {
    return withHandle(handle, -1, [&](libtillo_device& device) {
        return settingsCall(device,
                            [&] { changeSettings(device, settingsFromJson(fromWide(settings))); });
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_set_single_setting(libtillo_handle handle,
                                                           const wchar_t* name,
                                                           const wchar_t* value) {
    return withHandle(handle, -1, [&](libtillo_device& device) {
        return settingsCall(device, [&] {
            // A null name is a refusal with InvalidSettings. A null value becomes an empty text
            // through fromWide.
            if (!name)
                throw DeviceError(InvalidSettings, QStringLiteral("имя настройки не задано"));
            Settings probe; // refuses an unknown name now rather than at apply
            applySingleSetting(probe, fromWide(name), fromWide(value));
            // Staged pairs keep their call order, and duplicates are kept; they wait here until
            // libtillo_apply_single_settings.
            device.stagedSettings.emplace_back(fromWide(name), fromWide(value));
        });
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_apply_single_settings(libtillo_handle handle) {
    return withHandle(handle, -1, [&](libtillo_device& device) {
        // Moving the list out and then clearing it leaves it empty on every outcome. A refused
        // apply therefore discards the whole batch, and the next batch starts empty.
        const auto staged = std::move(device.stagedSettings);
        device.stagedSettings.clear();
        // Names are applied to a copy, so a refusal partway through, or in validate, leaves
        // device.settings as it was.
        return settingsCall(device, [&] {
            Settings settings = device.settings;
            for (const auto& [name, value] : staged)
                applySingleSetting(settings, name, value);
            // The combined result is checked once, after every staged name has been applied.
            validate(settings);
            changeSettings(device, settings);
        });
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_show_properties(libtillo_handle handle, int parentType,
                                                        void* parent) {
    return withHandle(handle, -1, [&](libtillo_device& device) {
        // A fault that a test armed for this point fails the call with its code and description
        // before any dialog is shown.
        if (const auto fault =
                registry::takeFault("show_properties", registry::FaultPoint::BeforeCall)) {
            setError(device, fault->code, fault->description);
            return -1;
        }
        // showProperties' own return value is not used; settingsCall yields 0, or -1 after a
        // DeviceError.
        return settingsCall(device, [&] { showProperties(device, parentType, parent); });
    });
}

// A null handle reads as not opened.
LIBTILLO_API int LIBTILLO_CALL libtillo_is_opened(libtillo_handle handle) {
    return withHandle(handle, 0, [](libtillo_device& device) { return device.opened() ? 1 : 0; });
}

// With a null handle there is nothing to hold an error, so InternalError is reported.
LIBTILLO_API int LIBTILLO_CALL libtillo_error_code(libtillo_handle handle) {
    return withHandle(handle, static_cast<int>(InternalError),
                      [](libtillo_device& device) { return device.errorCode; });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_error_description(libtillo_handle handle, wchar_t* buffer,
                                                          int size) {
    // A null handle gets a fixed description. guarded keeps a failed allocation inside the library
    // and returns -1.
    if (!handle)
        return guarded(-1, [&] {
            return copyText(QStringLiteral("Неверный дескриптор драйвера"), buffer, size);
        });
    return withHandle(handle, -1, [&](libtillo_device& device) {
        return copyText(device.errorDescription, buffer, size);
    });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_log_write(const wchar_t* tag, int level,
                                                  const wchar_t* message) {
    // No handle is needed. A false result from writeLog, or an exception, gives -1.
    return guarded(-1, [&] { return writeLog(fromWide(tag), level, fromWide(message)) ? 0 : -1; });
}

} // extern "C"
