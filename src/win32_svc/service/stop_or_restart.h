// A stop asked for by the SCM and a watchdog's exit for a restart (code 60) exclude each other:
// whichever begins first decides how the process ends. Recovery restarts a service whose process
// exits without STOPPED, so an exit 60 during a stop would bring back a service an administrator
// is stopping.
#pragma once

#include <atomic>

class StopOrRestart {
public:
    // The stop handler begins a stop: false when a watchdog is already ending the process for a
    // restart. A repeated stop is still a stop.
    bool beginStop() {
        Phase expected = Phase::Running;
        return phase_.compare_exchange_strong(expected, Phase::Stopping) ||
               expected == Phase::Stopping;
    }
    // A watchdog's expiry action begins the exit for a restart. Only the first one exits; when a
    // stop has begun, the expiry only ends the application and lets the stop finish.
    enum class Expiry { ExitForRestart, OtherWatchdogExits, StopUnderWay };
    Expiry beginRestartExit() {
        Phase expected = Phase::Running;
        if (phase_.compare_exchange_strong(expected, Phase::ExitingForRestart))
            return Expiry::ExitForRestart;
        return expected == Phase::ExitingForRestart ? Expiry::OtherWatchdogExits
                                                    : Expiry::StopUnderWay;
    }

private:
    enum class Phase { Running, Stopping, ExitingForRestart };
    std::atomic<Phase> phase_{Phase::Running};
};

// The service process's one instance, shared by the stop handler and the watchdogs.
StopOrRestart& serviceEnding();
