// Starting and stopping a service and its active dependents, with the waits on the SCM between
// the steps. The SCM calls, the sleep and the tick count go through ServiceControlApi so the
// commands and their waits can be driven by a scripted sequence of statuses.
#pragma once

#include "service_session.h"
#include "svc_tool_output.h"

#include <windows.h>

#include <string>

// Failures are reported as FALSE / nullptr with the thread's last-error code set, as Win32 does.
class ServiceControlApi : public ServiceOpenApi {
public:
    virtual BOOL queryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) = 0;
    virtual BOOL startService(SC_HANDLE service) = 0;
    // Sends the stop control; the status the SCM returns with it lands in status.
    virtual BOOL controlStop(SC_HANDLE service, SERVICE_STATUS_PROCESS& status) = 0;
    virtual BOOL enumActiveDependents(SC_HANDLE service, ENUM_SERVICE_STATUSW* buffer,
                                      DWORD bufferSize, DWORD& bytesNeeded, DWORD& count) = 0;
    virtual void sleep(DWORD milliseconds) = 0;
    virtual DWORD tickCount() = 0;
};

// The real SCM, Sleep and GetTickCount.
ServiceControlApi& systemServiceControl();

constexpr DWORD kStopTimeLimit = 30000; // ms, for the stop command and for each dependents run

// One tenth of the wait hint, kept between 1 and 10 seconds.
DWORD pollInterval(DWORD waitHint);

// The pause before the next status query of a stop under way: the whole wait hint, but at least
// the poll interval's floor of one second (a hint of 0 must not make the tool poll the SCM flat
// out), and cut to what is left of the stop time limit.
DWORD stopPollDelay(DWORD waitHint, DWORD elapsed);

// "start": opens the service with start and query-status access and starts it.
void startCommand(ServiceControlApi& api, const std::wstring& serviceName,
                  const MessageSink& print);

// "stop": opens the service with stop and query-status access, and the right to list its
// dependents where that is granted, and stops it. startTick is the tick count at the start of the
// command: the 30 s limit runs from there.
void stopCommand(ServiceControlApi& api, const std::wstring& serviceName, DWORD startTick,
                 const MessageSink& print);

// Starts the open service (start, query status) and waits while it is start pending.
void startAndWait(ServiceControlApi& api, SC_HANDLE service, const MessageSink& print);

// Stops the open service (stop, query status) after its active dependents, or alone, saying so,
// when the service was opened without the right to list them (dependentsListable false).
// startTick is the tick count at the start of the command: the 30 s limit runs from there.
void stopAndWait(ServiceControlApi& api, SC_HANDLE scm, SC_HANDLE service, bool dependentsListable,
                 DWORD startTick, const MessageSink& print);

// Stops every active dependent of the service, each after the other, waiting for each to stop.
// False at the first dependent that cannot be opened, stopped or waited for within 30 s.
bool stopDependents(ServiceControlApi& api, SC_HANDLE scm, SC_HANDLE service);
