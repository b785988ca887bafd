// A ServiceControlApi that plays back scripted statuses on a virtual clock and records every
// call, so the waits of the control tool run in microseconds and their decisions can be checked.
#pragma once

#include "service_control.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

// One answer of the SCM: a status, or a failure with its error code.
struct Step {
    DWORD state = SERVICE_STOPPED;
    DWORD checkPoint = 0;
    DWORD waitHint = 0;
    DWORD exitCode = 0;
    DWORD error = 0; // nonzero: the call fails with this last-error code
};

inline Step failure(DWORD error) {
    Step step;
    step.error = error;
    return step;
}

struct ScriptedService {
    std::deque<Step> statuses; // one per status query; the last one repeats
    Step stopReply{SERVICE_STOP_PENDING};
    DWORD openError = 0;
    DWORD deniedAccess = 0; // an open asking for any of these rights fails with access denied
};

class ScriptedScm : public ServiceControlApi {
public:
    static constexpr DWORD kStartTick = 0xFFFFC000; // 16 s before the tick count wraps
    static inline const SC_HANDLE kScm = reinterpret_cast<SC_HANDLE>(0x10);
    static inline const SC_HANDLE kService = reinterpret_cast<SC_HANDLE>(0x20);

    static inline const std::wstring kServiceName = L"svc";

    ScriptedService service; // the one the command works on, named kServiceName
    std::map<std::wstring, ScriptedService> dependents;
    std::vector<std::wstring> dependentOrder; // as the SCM enumerates them
    DWORD enumError = 0;                      // other than "more data"
    DWORD startError = 0;
    DWORD scmOpenError = 0;
    DWORD queryCost = 0; // ms a status query takes
    DWORD now = kStartTick;

    std::vector<std::wstring> journal; // "open scm 0x1", "query svc", "stop A", "open A 0x24", ...
    std::vector<DWORD> sleeps;

    void addDependent(const std::wstring& name, ScriptedService script);

    BOOL queryStatus(SC_HANDLE handle, SERVICE_STATUS_PROCESS& status) override;
    BOOL startService(SC_HANDLE handle) override;
    BOOL controlStop(SC_HANDLE handle, SERVICE_STATUS_PROCESS& status) override;
    BOOL enumActiveDependents(SC_HANDLE handle, ENUM_SERVICE_STATUSW* buffer, DWORD bufferSize,
                              DWORD& bytesNeeded, DWORD& count) override;
    SC_HANDLE openScm(DWORD access) override;
    SC_HANDLE openService(SC_HANDLE scm, const wchar_t* name, DWORD access) override;
    void closeService(SC_HANDLE handle) override;
    void sleep(DWORD milliseconds) override;
    DWORD tickCount() override { return now; }

    DWORD elapsed() const { return now - kStartTick; }

private:
    std::wstring nameOf(SC_HANDLE handle) const;
    ScriptedService& scriptOf(SC_HANDLE handle);
    size_t queries_ = 0;
};

// Collects what a command prints, one entry per message.
struct Transcript {
    std::vector<std::wstring> messages;
    MessageSink sink() {
        return [this](const std::wstring& text) { messages.push_back(text); };
    }
};
