/*
 * Dispatches a named method call on a device through one table that is built on first use.
 * runMethod moves out the pending input and clears old results, then run checks, in this order,
 * for a registry fault, a table entry, an open connection when the entry needs one, and a handler,
 * before calling the handler. After a successful call, run saves a changed state while the device
 * is still open. Exceptions become the device's error state, negative results are logged, and each
 * call on a non-null device is journaled.
 */
#include "method_table.h"

#include "driver_log.h"
#include "emulator_registry.h"
#include "errors.h"
#include "method_list.h"
#include "query_methods.h"

#include <stdexcept>

namespace tillo10 {

namespace {

const MethodTable& methodTable() {
    // Built once; the areas' add functions give handlers to entries the constructor listed, and
    // define throws logic_error for an unlisted name, so a wrong registration fails on the first
    // call.
    static const MethodTable table = [] {
        MethodTable t;
        addConnectionMethods(t);
        addQueryMethods(t);
        addClockMethods(t);
        addStorageAndRecordMethods(t);
        return t;
    }();
    return table;
}

int run(libtillo_device& device, const char* name, const InputParameters& input) {
    // An injected fault wins over every other check, even an unknown name or a closed connection;
    // it is consumed, so only the next call of this method fails, and it returns -1 without
    // throwing.
    if (const auto fault = registry::takeFault(name)) {
        setError(device, fault->code, fault->description);
        return -1;
    }
    const MethodEntry* entry = methodTable().find(name);
    if (!entry)
        throw DeviceError(NotSupported, QString::fromLatin1(name));
    // Checked before the handler, so a listed but unimplemented method reports NotConnected while
    // the device is closed and NotSupported only once it is open.
    if (entry->needsConnection && !device.opened)
        throw DeviceError(NotConnected);
    if (!entry->handler)
        throw DeviceError(NotSupported, QStringLiteral("libtillo_%1").arg(QLatin1String(name)));

    MethodContext context(device, input);
    const int result = entry->handler(context);
    // Saved only when the handler called stateChanged and the device is still opened afterwards.
    if (context.changed && device.opened)
        saveRegister(device);
    // Reached only on success; thrown errors skip this and are turned into the error state by
    // runMethod.
    clearError(device);
    return result;
}

} // namespace

MethodTable::MethodTable() {
// Each TILLO10_METHODS entry becomes a map entry keyed by its stringified name, with a null
// handler until define fills it.
#define TILLO10_LIST_METHOD(name, needsConnection) entries_[#name] = {needsConnection, nullptr};
    TILLO10_METHODS(TILLO10_LIST_METHOD)
#undef TILLO10_LIST_METHOD
}

void MethodTable::define(const std::string& name, MethodHandler handler) {
    const auto it = entries_.find(name);
    if (it == entries_.end())
        throw std::logic_error("tillo10: handler for an unknown method " + name);
    // Defining a name again silently replaces its handler.
    it->second.handler = handler;
}

const MethodEntry* MethodTable::find(const std::string& name) const {
    const auto it = entries_.find(name);
    // The pointer stays valid because the only table is a function-local static const that is
    // never modified after construction.
    return it == entries_.end() ? nullptr : &it->second;
}

int runMethod(libtillo_device* device, const char* name) {
    if (!device)
        return -1;
    // Input is taken and reset before running, so the next call starts empty even if this one
    // throws; clearing results means a failed call leaves none from the previous call.
    const InputParameters input = std::move(device->input);
    device->input = InputParameters();
    device->results.clear();

    // Stays -1 when either catch runs.
    int result = -1;
    try {
        result = run(*device, name, input);
    } catch (const DeviceError& error) {
        setError(*device, error.code(), error.description());
    } catch (const std::exception& error) {
        // Any other std::exception, such as define's logic_error, becomes InternalError with its
        // what() text appended.
        setError(*device, InternalError,
                 errorText(InternalError) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(error.what()));
    }
    // A handler that returns a negative value without throwing is also logged, and by then
    // clearError has already run.
    if (result < 0)
        writeLog(QStringLiteral("libtillo_%1").arg(QLatin1String(name)), 0,
                 QStringLiteral("[%1] %2").arg(device->errorCode).arg(device->errorDescription));
    // Every outcome is journaled, including injected faults and caught errors.
    registry::recordMethod(name, result);
    return result;
}

} // namespace tillo10
