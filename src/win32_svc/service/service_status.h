// The service's status record and the rules by which it is reported to the SCM, plus error events.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

extern const wchar_t* const serviceName; // Rendak-svc

// Controls the service accepts in a state: none while it starts, otherwise stop only.
DWORD acceptedControls(DWORD state);

// Applies one report to the record: stores state, exit code and wait hint, the accepted controls
// and the check point (0 for RUNNING and STOPPED, otherwise the counter, which then advances).
// Nothing changes once STOPPED is recorded: a late report must not bring a stopped service back.
bool applyStatusReport(SERVICE_STATUS& status, DWORD& checkPoint, DWORD state, DWORD exitCode,
                       DWORD waitHint);

// How long the SCM and a waiting tool are told the next step may take: the start's set-up before
// RUNNING, and a stop (ending the application's processes, then STOPPED). A caller that polls by
// the hint never sees 0 from a pending state.
const DWORD startWaitHintMs = 3000;
const DWORD stopWaitHintMs = 2000;

// The process-wide record, its handle and the check-point counter, all under one lock.
void setStatusHandle(SERVICE_STATUS_HANDLE handle);
void reportStatus(DWORD state, DWORD exitCode, DWORD waitHint);
// The stop handler's first report: STOP_PENDING with the stop's wait hint.
void reportStopPending();
// Reports the recorded state once more with the next check point (exit code 0, the recorded wait
// hint), as progress.
void reportCurrentStatus();
SERVICE_STATUS currentStatus();

// Writes an error event "<function> failed with <error>" under the source Rendak-svc.
void reportErrorEvent(const char* functionName, DWORD error);
// Writes an error event with the given text under the source Rendak-svc.
void reportErrorText(const std::wstring& text);
