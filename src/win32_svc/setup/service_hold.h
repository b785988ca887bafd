// The service while the installer replaces its files: stopped even when it is still starting, and
// its restart-on-failure held off, so that neither a watchdog's exit nor the recovery actions can
// start it again in the middle of the copy. The recovery actions held off are kept in the registry
// (HKLM, which only administrators change) until they are put back, so a run that ends half way
// leaves them for the next run to restore.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "service_control.h"
#include "setup_output.h"

// --- Stopping -------------------------------------------------------------------------------------

const DWORD setupStopLimitMs = 60000;

// Whether a failed stop control means "not now": a service still starting accepts no stop yet
// (ERROR_SERVICE_CANNOT_ACCEPT_CTRL; Wine answers ERROR_SERVICE_REQUEST_TIMEOUT).
bool stopRefusedForNow(DWORD error);

struct SetupStop {
    bool stopped = false;    // the service is STOPPED now
    bool wasRunning = false; // it was not STOPPED when asked: it is to be started again afterwards
};

// Stops the service (after its active dependents): waits while it is starting or someone else's
// stop is under way, and sends the stop control again for as long as the service cannot take it
// yet, all within `limitMs`. Prints "Stopped the service <name>, which was running" or "The
// service <name> was not running", or why it failed.
SetupStop stopServiceForSetup(ServiceControlApi& api, const std::wstring& serviceName,
                              DWORD limitMs, const SetupPrinter& print);

// --- Recovery actions -------------------------------------------------------------------------------

struct HeldRecovery {
    DWORD resetPeriod = 0;
    std::vector<SC_ACTION> actions;
    bool operator==(const HeldRecovery& other) const;
};

// The registry form of held recovery actions, and back; nullopt for bytes that are not one.
std::vector<BYTE> encodeHeldRecovery(const HeldRecovery& held);
std::optional<HeldRecovery> decodeHeldRecovery(const std::vector<BYTE>& bytes);

// What to put back later, from what the SCM answered. A system that cannot report recovery
// actions at all (Wine answers ERROR_INVALID_LEVEL; Windows always reports them) gets back those
// that "Rendak-svc install" sets.
std::optional<HeldRecovery> recoveryToPutBack(const SERVICE_FAILURE_ACTIONSW* read, DWORD readError);

// HKLM\SOFTWARE\Corvane\Rendak-kit, value HeldRecoveryActions.
extern const wchar_t* const heldRecoveryKey;
extern const wchar_t* const heldRecoveryValue;

// Keeps the service's recovery actions (unless a run before kept them already) and removes them.
bool holdRecovery(const std::wstring& serviceName, const SetupPrinter& print);
// Gives the service the kept recovery actions back and forgets them; nothing kept: nothing to do.
bool restoreRecovery(const std::wstring& serviceName, const SetupPrinter& print);
