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
    bool beginStop() { return enter(Phase::Stopping); }
    // A watchdog's expiry action begins the exit for a restart: false when a stop has begun (it
    // then only ends the application and lets the stop finish). Both watchdogs may exit.
    bool beginRestartExit() { return enter(Phase::ExitingForRestart); }

private:
    enum class Phase { Running, Stopping, ExitingForRestart };
    bool enter(Phase wanted) {
        Phase expected = Phase::Running;
        return phase_.compare_exchange_strong(expected, wanted) || expected == wanted;
    }
    std::atomic<Phase> phase_{Phase::Running};
};

// The service process's one instance, shared by the stop handler and the watchdogs.
StopOrRestart& serviceEnding();
