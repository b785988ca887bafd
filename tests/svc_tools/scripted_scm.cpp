/*
 * Implements the scripted SCM's calls, each of which writes its journal entry before it can fail,
 * so tests can check the order of opens, queries, stops and closes even when a call fails. Handles
 * are fixed values: kScm, kService, and kFirstDependent plus a dependent's index in
 * dependentOrder, which nameOf and scriptOf map back to a name and a script. Status queries use up
 * a script's statuses one at a time but keep the last one. Queries and sleeps both move the
 * virtual clock now, so the waits of the code under test are measured without real time passing.
 */
#include "scripted_scm.h"

#include <cstring>
#include <cwchar>

namespace {

// Dependent handles are small numbers above the service's, one per position in the order.
constexpr uintptr_t kFirstDependent = 0x100;

// Turns one scripted Step into a call result. A nonzero error sets the last-error code and fails
// without touching status. Otherwise status is cleared and then filled, so any field a Step does
// not carry reads as zero.
BOOL answer(const Step& step, SERVICE_STATUS_PROCESS& status) {
    if (step.error != 0) {
        SetLastError(step.error);
        return FALSE;
    }
    status = SERVICE_STATUS_PROCESS{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = step.state;
    status.dwWin32ExitCode = step.exitCode;
    status.dwCheckPoint = step.checkPoint;
    status.dwWaitHint = step.waitHint;
    return TRUE;
}

} // namespace

// Adding the same name twice replaces its script but lists the name twice, so enumeration reports
// it twice and openService hands out the handle of its first position.
void ScriptedScm::addDependent(const std::wstring& name, ScriptedService script) {
    dependents[name] = std::move(script);
    dependentOrder.push_back(name);
}

// Any other handle becomes an index by subtracting kFirstDependent. A handle below 0x100 wraps to
// a huge unsigned index, so it comes out as "?" like an index past the end. For example, 0x101
// gives index 1, the second dependent added.
std::wstring ScriptedScm::nameOf(SC_HANDLE handle) const {
    if (handle == kScm)
        return L"scm";
    if (handle == kService)
        return kServiceName;
    const uintptr_t index = reinterpret_cast<uintptr_t>(handle) - kFirstDependent;
    return index < dependentOrder.size() ? dependentOrder[index] : L"?";
}

// Only kService selects the service's own script. Any other handle is looked up by name, and at()
// throws std::out_of_range when that name has no script.
ScriptedService& ScriptedScm::scriptOf(SC_HANDLE handle) {
    return handle == kService ? service : dependents.at(nameOf(handle));
}

// Each query costs queryCost ms of virtual time, so a wait that never sleeps still moves toward
// its limit.
BOOL ScriptedScm::queryStatus(SC_HANDLE handle, SERVICE_STATUS_PROCESS& status) {
    journal.push_back(L"query " + nameOf(handle));
    now += queryCost;
    // A wait that never ends would hang the test run: fail it loudly instead.
    if (++queries_ > 100000) {
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    // The last Step is never popped, so its answer repeats: statuses {RUNNING, STOP_PENDING}
    // answer RUNNING once, then STOP_PENDING for every later query.
    std::deque<Step>& statuses = scriptOf(handle).statuses;
    const Step step = statuses.front();
    if (statuses.size() > 1)
        statuses.pop_front();
    return answer(step, status);
}

// A start changes no scripted status, so whatever the service reports after it comes wholly from
// its statuses queue.
BOOL ScriptedScm::startService(SC_HANDLE handle) {
    journal.push_back(L"start " + nameOf(handle));
    if (startError != 0) {
        SetLastError(startError);
        return FALSE;
    }
    return TRUE;
}

// Every stop of a handle gets the same stopReply, and a failing reply makes the control fail with
// its code.
BOOL ScriptedScm::controlStop(SC_HANDLE handle, SERVICE_STATUS_PROCESS& status) {
    journal.push_back(L"stop " + nameOf(handle));
    return answer(scriptOf(handle).stopReply, status);
}

BOOL ScriptedScm::enumActiveDependents(SC_HANDLE handle, ENUM_SERVICE_STATUSW* buffer,
                                       DWORD bufferSize, DWORD& bytesNeeded, DWORD& count) {
    journal.push_back(L"enum " + nameOf(handle));
    // Clearing count before any return means a failed call reports no entries.
    count = 0;
    if (enumError != 0) {
        SetLastError(enumError);
        return FALSE;
    }
    // The SCM's layout: the records first, the names they point at after them.
    DWORD required = static_cast<DWORD>(dependentOrder.size() * sizeof(ENUM_SERVICE_STATUSW));
    // For example, dependents A and B need two records plus 4 bytes each for "A" and "B" with
    // their terminators, given a 2-byte wchar_t.
    for (const std::wstring& name : dependentOrder)
        required += static_cast<DWORD>((name.size() + 1) * sizeof(wchar_t));
    // With no dependents the call succeeds at once with a zero size, even for a null buffer, so
    // the caller's probe finds nothing to allocate.
    if (dependentOrder.empty()) {
        bytesNeeded = 0;
        return TRUE;
    }
    // A short buffer, the size-0 probe included, fails with ERROR_MORE_DATA and reports the full
    // size, which the caller allocates before calling again.
    if (bufferSize < required) {
        bytesNeeded = required;
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    // Names start right after the last record. Each record's service name and display name both
    // point at its copy, and every dependent is reported as running.
    auto* names = reinterpret_cast<wchar_t*>(buffer + dependentOrder.size());
    for (size_t i = 0; i < dependentOrder.size(); ++i) {
        const std::wstring& name = dependentOrder[i];
        std::memcpy(names, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        buffer[i] = ENUM_SERVICE_STATUSW{};
        buffer[i].lpServiceName = names;
        buffer[i].lpDisplayName = names;
        buffer[i].ServiceStatus.dwCurrentState = SERVICE_RUNNING;
        names += name.size() + 1;
    }
    count = static_cast<DWORD>(dependentOrder.size());
    return TRUE;
}

SC_HANDLE ScriptedScm::openScm(DWORD access) {
    wchar_t entry[64];
    swprintf(entry, 64, L"open scm 0x%lx", static_cast<unsigned long>(access));
    journal.push_back(entry);
    if (scmOpenError != 0) {
        SetLastError(scmOpenError);
        return nullptr;
    }
    return kScm;
}

// A call made with any handle other than kScm is marked in its entry, so tests that expect "open A
// 0x24" fail when the wrong handle is passed.
SC_HANDLE ScriptedScm::openService(SC_HANDLE scm, const wchar_t* name, DWORD access) {
    wchar_t entry[128];
    swprintf(entry, 128, L"open %ls 0x%lx%ls", name, static_cast<unsigned long>(access),
             scm == kScm ? L"" : L" (wrong SCM handle)");
    journal.push_back(entry);
    if (name == kServiceName) {
        // An explicit openError takes precedence as the failure code. Otherwise any requested
        // right found in deniedAccess fails the open: with deniedAccess 0x20, access 0x24 is
        // refused but 0x4 is allowed.
        if (service.openError != 0 || (access & service.deniedAccess) != 0) {
            SetLastError(service.openError != 0 ? service.openError : ERROR_ACCESS_DENIED);
            return nullptr;
        }
        return kService;
    }
    // The second dependent added gets handle 0x101, which nameOf maps back to its name.
    for (size_t i = 0; i < dependentOrder.size(); ++i) {
        if (dependentOrder[i] != name)
            continue;
        if (dependents[name].openError != 0) {
            SetLastError(dependents[name].openError);
            return nullptr;
        }
        return reinterpret_cast<SC_HANDLE>(kFirstDependent + i);
    }
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
}

// Closing only writes to the journal, so tests can check that each opened dependent gets closed.
void ScriptedScm::closeService(SC_HANDLE handle) {
    journal.push_back(L"close " + nameOf(handle));
}

// A sleep takes no real time: it is recorded and moves the clock that tickCount returns.
void ScriptedScm::sleep(DWORD milliseconds) {
    sleeps.push_back(milliseconds);
    now += milliseconds;
}
