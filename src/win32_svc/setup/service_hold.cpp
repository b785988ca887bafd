/*
 * Stops the service for setup and keeps its recovery actions out of the way while files are
 * replaced. holdRecovery saves the current reset period and actions as a binary value under HKLM
 * in the 64-bit view, then clears them on the service. restoreRecovery reads that value back, sets
 * it on the service and deletes the key. That value is the only state shared between the two, so a
 * run that ends between them leaves it for the next run. holdRecovery keeps an existing value
 * rather than overwriting it, and restoreRecovery deletes it only after the actions are back or
 * the service is gone.
 */
#include "service_hold.h"

#include <cstring>

#include "service_entry.h"
#include "service_session.h"
#include "tool_access.h"
#include "win32_handles.h"

// With these two errors the stop is not reported as a failure; the loop tries again at a later
// poll.
bool stopRefusedForNow(DWORD error) {
    return error == ERROR_SERVICE_CANNOT_ACCEPT_CTRL || error == ERROR_SERVICE_REQUEST_TIMEOUT;
}

SetupStop stopServiceForSetup(ServiceControlApi& api, const std::wstring& serviceName,
                              DWORD limitMs, const SetupPrinter& print) {
    SetupStop result;
    // Messages from the session helpers may end in newlines or spaces; they are trimmed so each
    // prints as one line.
    const MessageSink sink = [&print](const std::wstring& text) {
        std::wstring line = text;
        while (!line.empty() && (line.back() == L'\n' || line.back() == L' '))
            line.pop_back();
        print(line);
    };
    ServiceSession session(api);
    bool dependentsListable = false;
    if (!openServiceSessionForStop(api, serviceName, session, dependentsListable, sink))
        return result;
    const SC_HANDLE service = session.service.get();
    const DWORD startTick = api.tickCount();
    SERVICE_STATUS_PROCESS status{};
    if (!api.queryStatus(service, status)) {
        print(withErrorCode(L"Cannot query the service " + serviceName, GetLastError()));
        return result;
    }
    // Taken before any stop is sent, so a service found stop-pending counts as running.
    result.wasRunning = status.dwCurrentState != SERVICE_STOPPED;
    bool sent = false;
    while (status.dwCurrentState != SERVICE_STOPPED) {
        // Unsigned subtraction keeps the elapsed time right across a wrap of the tick counter.
        // limitMs covers the whole wait, counted from before the first query.
        if (api.tickCount() - startTick > limitMs) {
            print(L"The service " + serviceName + L" did not stop in time");
            return result;
        }
        const bool pending = status.dwCurrentState == SERVICE_START_PENDING ||
                             status.dwCurrentState == SERVICE_STOP_PENDING;
        // The stop is sent only once, and only while the service is neither starting nor stopping,
        // so a start-pending service is waited on first. Dependents are stopped just before, when
        // they could be listed.
        if (!sent && !pending) {
            if (dependentsListable)
                stopDependents(api, session.scm.get(), service);
            SERVICE_STATUS_PROCESS reply{};
            if (api.controlStop(service, reply)) {
                sent = true;
            } else {
                const DWORD error = GetLastError();
                if (!stopRefusedForNow(error)) {
                    print(withErrorCode(L"Cannot stop the service " + serviceName, error));
                    return result;
                }
            }
        }
        api.sleep(pollInterval(status.dwWaitHint));
        if (!api.queryStatus(service, status)) {
            print(withErrorCode(L"Cannot query the service " + serviceName, GetLastError()));
            return result;
        }
    }
    result.stopped = true;
    print(result.wasRunning ? L"Stopped the service " + serviceName + L", which was running"
                            : L"The service " + serviceName + L" was not running");
    return result;
}

// Only the reset period and each action's Type and Delay are compared, the same fields that
// encodeHeldRecovery keeps.
bool HeldRecovery::operator==(const HeldRecovery& other) const {
    if (resetPeriod != other.resetPeriod || actions.size() != other.actions.size())
        return false;
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].Type != other.actions[i].Type || actions[i].Delay != other.actions[i].Delay)
            return false;
    return true;
}

namespace {

const DWORD heldRecoveryMagic = 0x31434552; // "REC1"
const size_t maxHeldActions = 64;

void appendDword(std::vector<BYTE>& bytes, DWORD value) {
    const BYTE* raw = reinterpret_cast<const BYTE*>(&value);
    bytes.insert(bytes.end(), raw, raw + sizeof value);
}

DWORD dwordAt(const std::vector<BYTE>& bytes, size_t index) {
    DWORD value = 0;
    std::memcpy(&value, bytes.data() + index * sizeof value, sizeof value);
    return value;
}

} // namespace

// Writes DWORDs in memory order: the magic, the reset period, the count, then Type and Delay for
// each action. Two actions give 3 + 2×2 = 7 DWORDs, which is 28 bytes.
std::vector<BYTE> encodeHeldRecovery(const HeldRecovery& held) {
    std::vector<BYTE> bytes;
    appendDword(bytes, heldRecoveryMagic);
    appendDword(bytes, held.resetPeriod);
    appendDword(bytes, static_cast<DWORD>(held.actions.size()));
    for (const SC_ACTION& action : held.actions) {
        appendDword(bytes, static_cast<DWORD>(action.Type));
        appendDword(bytes, action.Delay);
    }
    return bytes;
}

// Rejects anything not shaped exactly as encodeHeldRecovery writes it. That means fewer than three
// DWORDs, a length that is not a multiple of four, a wrong magic, or more than maxHeldActions
// actions. It also means a length other than (3 + 2 × count) × 4 bytes, or an action type beyond
// SC_ACTION_RUN_COMMAND. A count of 2 needs exactly 28 bytes, so 32 bytes is refused.
std::optional<HeldRecovery> decodeHeldRecovery(const std::vector<BYTE>& bytes) {
    if (bytes.size() < 3 * sizeof(DWORD) || bytes.size() % sizeof(DWORD) != 0 ||
        dwordAt(bytes, 0) != heldRecoveryMagic)
        return std::nullopt;
    const DWORD count = dwordAt(bytes, 2);
    if (count > maxHeldActions || bytes.size() != (3 + 2 * size_t(count)) * sizeof(DWORD))
        return std::nullopt;
    HeldRecovery held;
    held.resetPeriod = dwordAt(bytes, 1);
    for (DWORD i = 0; i < count; ++i) {
        const DWORD type = dwordAt(bytes, 3 + 2 * i);
        if (type > SC_ACTION_RUN_COMMAND)
            return std::nullopt;
        held.actions.push_back(SC_ACTION{static_cast<SC_ACTION_TYPE>(type), dwordAt(bytes, 4 + 2 * i)});
    }
    return held;
}

// When the service's actions were read, they are copied, refusing more than maxHeldActions so the
// saved value always decodes again. ERROR_INVALID_LEVEL is the only read failure accepted; the
// settings from fillRecoverySettings are then what will be put back. Any other failure gives
// nullopt.
std::optional<HeldRecovery> recoveryToPutBack(const SERVICE_FAILURE_ACTIONSW* read,
                                              DWORD readError) {
    HeldRecovery held;
    if (read) {
        held.resetPeriod = read->dwResetPeriod;
        if (read->cActions > maxHeldActions)
            return std::nullopt;
        for (DWORD i = 0; i < read->cActions; ++i)
            held.actions.push_back(read->lpsaActions[i]);
        return held;
    }
    if (readError != ERROR_INVALID_LEVEL)
        return std::nullopt;
    RecoverySettings own;
    fillRecoverySettings(own);
    held.resetPeriod = own.failureActions.dwResetPeriod;
    held.actions.assign(own.actions.begin(), own.actions.end());
    return held;
}

const wchar_t* const heldRecoveryKey = L"SOFTWARE\\Corvane\\Rendak-kit";
const wchar_t* const heldRecoveryValue = L"HeldRecoveryActions";

namespace {

struct RegistryKeyTraits {
    static HKEY invalid() { return nullptr; }
    static void close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = UniqueHandle<HKEY, RegistryKeyTraits>;

const REGSAM registryView = KEY_WOW64_64KEY;

// The kept actions; nullopt when none are kept. `error` is set when they cannot be read.
std::optional<std::vector<BYTE>> readKept(LSTATUS& error) {
    DWORD size = 0;
    DWORD type = 0;
    error = RegGetValueW(HKEY_LOCAL_MACHINE, heldRecoveryKey, heldRecoveryValue,
                         RRF_RT_REG_BINARY | RRF_SUBKEY_WOW6464KEY, &type, nullptr, &size);
    if (error == ERROR_FILE_NOT_FOUND) {
        error = ERROR_SUCCESS;
        return std::nullopt;
    }
    if (error != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> bytes(size);
    error = RegGetValueW(HKEY_LOCAL_MACHINE, heldRecoveryKey, heldRecoveryValue,
                         RRF_RT_REG_BINARY | RRF_SUBKEY_WOW6464KEY, &type, bytes.data(), &size);
    if (error != ERROR_SUCCESS)
        return std::nullopt;
    bytes.resize(size);
    return bytes;
}

// Creates the key when it is missing, in the same 64-bit view that readKept reads with
// RRF_SUBKEY_WOW6464KEY.
LSTATUS writeKept(const std::vector<BYTE>& bytes) {
    HKEY raw = nullptr;
    LSTATUS error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, heldRecoveryKey, 0, nullptr, 0,
                                    KEY_SET_VALUE | registryView, nullptr, &raw, nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    UniqueRegistryKey key(raw);
    return RegSetValueExW(key.get(), heldRecoveryValue, 0, REG_BINARY, bytes.data(),
                          static_cast<DWORD>(bytes.size()));
}

// Deletes the whole key and its value with it; the result of the call is not checked.
void forgetKept() {
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, heldRecoveryKey, registryView, 0);
}

// Sets the service's reset period and actions; none at all when `held` has none.
bool setRecovery(SC_HANDLE service, const HeldRecovery& held) {
    SC_ACTION none{SC_ACTION_NONE, 0};
    std::vector<SC_ACTION> actions = held.actions;
    SERVICE_FAILURE_ACTIONSW settings{};
    settings.dwResetPeriod = held.resetPeriod;
    settings.lpRebootMsg = nullptr; // left as they are
    settings.lpCommand = nullptr;
    settings.cActions = static_cast<DWORD>(actions.size());
    // No actions with an array given removes them; without an array nothing would change.
    settings.lpsaActions = actions.empty() ? &none : actions.data();
    return ChangeServiceConfig2W(service, SERVICE_CONFIG_FAILURE_ACTIONS, &settings) != FALSE;
}

UniqueServiceHandle openForRecovery(const std::wstring& serviceName, const SetupPrinter& print) {
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        print(withErrorCode(L"Cannot connect to the service control manager", GetLastError()));
        return UniqueServiceHandle();
    }
    // Restart actions can only be set through a handle with the right to start the service.
    UniqueServiceHandle service(OpenServiceW(
        manager.get(), serviceName.c_str(), SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG | SERVICE_START));
    if (!service)
        print(withErrorCode(L"Cannot open the service " + serviceName, GetLastError()));
    return service;
}

} // namespace

// The current actions are written to the registry before they are cleared on the service, so a run
// that stops in between leaves them recoverable. When a value is already kept, the service may
// hold the cleared actions from that earlier run, so they are not read over it.
bool holdRecovery(const std::wstring& serviceName, const SetupPrinter& print) {
    UniqueServiceHandle service = openForRecovery(serviceName, print);
    if (!service)
        return false;
    LSTATUS error = ERROR_SUCCESS;
    const std::optional<std::vector<BYTE>> kept = readKept(error);
    if (error != ERROR_SUCCESS) {
        print(withErrorCode(L"Cannot read the kept recovery actions", error));
        return false;
    }
    if (kept) {
        print(L"The recovery actions of " + serviceName +
              L" were kept by an earlier run that did not finish: they stay kept");
    } else {
        DWORD size = 0;
        // The first call only learns the needed size. The buffer is at least one structure long,
        // so the cast below has room even when the size came back zero.
        QueryServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS, nullptr, 0, &size);
        std::vector<BYTE> buffer(size > 0 ? size : sizeof(SERVICE_FAILURE_ACTIONSW));
        const BOOL read = QueryServiceConfig2W(service.get(), SERVICE_CONFIG_FAILURE_ACTIONS,
                                               buffer.data(), static_cast<DWORD>(buffer.size()),
                                               &size);
        const DWORD readError = read ? ERROR_SUCCESS : GetLastError();
        const std::optional<HeldRecovery> toPutBack = recoveryToPutBack(
            read ? reinterpret_cast<const SERVICE_FAILURE_ACTIONSW*>(buffer.data()) : nullptr,
            readError);
        if (!toPutBack) {
            print(withErrorCode(L"Cannot read the recovery actions of " + serviceName, readError));
            return false;
        }
        error = writeKept(encodeHeldRecovery(*toPutBack));
        if (error != ERROR_SUCCESS) {
            print(withErrorCode(L"Cannot keep the recovery actions of " + serviceName, error));
            return false;
        }
    }
    // An empty HeldRecovery sets a reset period of 0 and, through setRecovery's placeholder array,
    // no actions at all.
    if (!setRecovery(service.get(), HeldRecovery{})) {
        print(withErrorCode(L"Cannot hold off the recovery actions of " + serviceName,
                            GetLastError()));
        return false;
    }
    print(L"Recovery actions of " + serviceName + L" held off while the files are replaced");
    return true;
}

bool restoreRecovery(const std::wstring& serviceName, const SetupPrinter& print) {
    LSTATUS error = ERROR_SUCCESS;
    const std::optional<std::vector<BYTE>> kept = readKept(error);
    if (error != ERROR_SUCCESS) {
        print(withErrorCode(L"Cannot read the kept recovery actions", error));
        return false;
    }
    // Nothing kept counts as success: holdRecovery did not keep anything, or an earlier restore
    // finished.
    if (!kept) {
        print(L"No recovery actions of " + serviceName + L" are held off");
        return true;
    }
    const std::optional<HeldRecovery> held = decodeHeldRecovery(*kept);
    // An unreadable value stays in place, so it is neither lost nor applied half-read.
    if (!held) {
        print(L"The kept recovery actions are unreadable: HKLM\\" + std::wstring(heldRecoveryKey) +
              L" " + heldRecoveryValue + L" is left as it is");
        return false;
    }
    UniqueServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    UniqueServiceHandle service(manager ? OpenServiceW(manager.get(), serviceName.c_str(),
                                                       SERVICE_CHANGE_CONFIG | SERVICE_START)
                                        : nullptr);
    if (!service) {
        // When OpenSCManagerW failed, OpenServiceW is never called and openError is that failure's
        // code. Only a missing service reached through a working connection lets the kept value be
        // dropped.
        const DWORD openError = GetLastError();
        if (manager && openError == ERROR_SERVICE_DOES_NOT_EXIST) {
            forgetKept();
            print(L"The service " + serviceName + L" is gone: its kept recovery actions are "
                  L"forgotten");
            return true;
        }
        print(withErrorCode(L"Cannot open the service " + serviceName, openError));
        return false;
    }
    if (!setRecovery(service.get(), *held)) {
        print(withErrorCode(L"Cannot put back the recovery actions of " + serviceName,
                            GetLastError()));
        return false;
    }
    // The value is forgotten only after the actions are back on the service, so a failed set
    // leaves it for the next run.
    forgetKept();
    print(L"Recovery actions of " + serviceName + L" put back");
    return true;
}
