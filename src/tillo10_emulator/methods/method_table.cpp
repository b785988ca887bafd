#include "methods/method_table.h"

#include "driver/driver_log.h"
#include "driver/emulator_registry.h"
#include "core/errors.h"
#include "methods/method_list.h"
#include "register/bounded_file.h"
#include "register/models.h"
#include "register/printing/printer.h"

#include <stdexcept>

namespace tillo10 {

namespace {

const MethodTable& methodTable() {
    static const MethodTable table = [] {
        MethodTable t;
        addConnectionMethods(t);
        addStatusQueryMethods(t);
        addFnQueryMethods(t);
        addClockMethods(t);
        addRecordMethods(t);
        addPrintingMethods(t);
        addReceiptMethods(t);
        addShiftMethods(t);
        addAttributeFormingMethods(t);
        addProgrammingMethods(t);
        addServiceMethods(t);
        addJsonTaskMethods(t);
        addFnOperationMethods(t);
        addMemoryMethods(t);
        addLowLevelMethods(t);
        addFirmwareMethods(t);
        addDrawerAndSoundMethods(t);
        return t;
    }();
    return table;
}

// Characters of the standard font on a line of the model's receipt tape.
int tapeWidth(const Settings& settings) {
    const ModelInfo* model = findModel(settings.model);
    return model ? model->lineLengthChars : findModel(DefaultModelCode)->lineLengthChars;
}

// Once the tape is full it becomes the previous tape, in a transaction of its own after the call
// that filled it: the call has succeeded whether or not this works.
void keepTapeBounded(libtillo_device& device) {
    const QString path = device.settings.effectiveTapeFile();
    try {
        store::Transaction transaction(*device.db, store::Transaction::Write);
        if (!startNewTapeWhenFull(*device.db, path, TapeSizeLimit))
            return;
        try {
            transaction.commit();
        } catch (...) {
            undoNewTape(path);
            throw;
        }
    } catch (const std::exception&) {
        // The tape stays as it is, and the next call that prints tries again.
    }
}

// Runs the handler; when it fails, the answers it gave (MethodContext::setAnswer) are the
// handle's results.
int runHandler(const MethodEntry& entry, MethodContext& context) {
    try {
        return entry.handler(context);
    } catch (...) {
        context.device.results = std::move(context.answers);
        throw;
    }
}

// Runs the handler inside its transaction; the results reach the handle only once it committed.
int run(libtillo_device& device, const char* name, const InputParameters& input) {
    if (const auto fault = registry::takeFault(name, registry::FaultPoint::BeforeCall)) {
        setError(device, fault->code, fault->description);
        return -1;
    }
    if (input.overflowed())
        throw DeviceError(InvalidParameter,
                          QStringLiteral("задано больше %1 параметров без вызова метода; "
                                         "задайте их снова")
                              .arg(InputParameters::MaxItems));
    const MethodEntry* entry = methodTable().find(name);
    if (!entry)
        throw DeviceError(NotSupported, QString::fromLatin1(name));
    if (entry->needsConnection && !device.opened())
        throw DeviceError(NotConnected, device.connectionDropped);
    if (!entry->handler)
        throw DeviceError(NotSupported, QStringLiteral("libtillo_%1").arg(QLatin1String(name)));

    MethodContext context(device, input);
    int result = 0;
    bool tapeFull = false;
    if (entry->access == Access::None) {
        result = runHandler(*entry, context);
    } else {
        store::Transaction transaction(*device.db, entry->access == Access::Write
                                                       ? store::Transaction::Write
                                                       : store::Transaction::Read);
        result = runHandler(*entry, context);
        if (const auto fault = registry::takeFault(name, registry::FaultPoint::BeforeCommit)) {
            device.results = std::move(context.answers);
            setError(device, fault->code, fault->description);
            return -1; // the transaction rolls back
        }
        // What the call printed goes onto the tape while the call still holds the write lock,
        // and comes off again when the commit fails.
        const TapeAppend tape = entry->access == Access::Write
                                    ? printQueued(*device.db, device.settings.effectiveTapeFile(),
                                                  tapeWidth(device.settings))
                                    : TapeAppend();
        try {
            transaction.commit();
        } catch (...) {
            tape.undo();
            throw;
        }
        tapeFull = tape.sizeAfter() >= TapeSizeLimit;
    }
    if (tapeFull && device.opened())
        keepTapeBounded(device);
    device.results = std::move(context.results);
    clearError(device);
    for (const auto& step : context.afterCommitSteps)
        step();
    return result;
}

} // namespace

MethodTable::MethodTable() {
#define TILLO10_LIST_METHOD(name, needsConnection)                                                 \
    entries_[#name] = {needsConnection, nullptr, Access::None};
    TILLO10_METHODS(TILLO10_LIST_METHOD)
#undef TILLO10_LIST_METHOD
}

void MethodTable::define(const std::string& name, MethodHandler handler, Access access) {
    const auto it = entries_.find(name);
    if (it == entries_.end())
        throw std::logic_error("tillo10: handler for an unknown method " + name);
    it->second.handler = handler;
    it->second.access = access;
}

const MethodEntry* MethodTable::find(const std::string& name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

int runMethod(libtillo_device& device, const char* name) {
    const InputParameters input = std::move(device.input);
    device.input = InputParameters();
    device.results.clear();

    int result = -1;
    try {
        result = run(device, name, input);
    } catch (const DeviceError& error) {
        setError(device, error.code(), error.description());
    } catch (const std::exception& error) {
        setError(device, InternalError,
                 errorText(InternalError) + QStringLiteral(": ") +
                     QString::fromLocal8Bit(error.what()));
    }
    if (result < 0)
        writeLog(QStringLiteral("libtillo_%1").arg(QLatin1String(name)), 0,
                 QStringLiteral("[%1] %2").arg(device.errorCode).arg(device.errorDescription));
    registry::recordMethod(name, result);
    return result;
}

} // namespace tillo10
