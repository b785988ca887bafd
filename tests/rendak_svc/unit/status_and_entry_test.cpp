// Status reports to the SCM, the entry mode and the installation settings.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "service_entry.h"
#include "service_status.h"
#include "stop_or_restart.h"
#include "test_support.h"

namespace {

// ---- status reports

TEST(StatusReports, ControlsAccepted) {
    // A report made while start is pending accepts no controls, so a stop cannot reach the service
    // before it reports RUNNING; every later state, STOPPED included, accepts only a stop.
    EXPECT_EQ(acceptedControls(SERVICE_START_PENDING), 0u);
    for (DWORD state : {SERVICE_RUNNING, SERVICE_STOP_PENDING, SERVICE_STOPPED})
        EXPECT_EQ(acceptedControls(state), DWORD(SERVICE_ACCEPT_STOP)) << state;
}

// Drives applyStatusReport with a caller-owned record and counter so the check points can be
// traced: the counter starts at 1, each pending report takes the next value (1, then 2 and 3), and
// RUNNING and STOPPED report 0 without resetting the count.
TEST(StatusReports, CheckPointsOfOneRun) {
    SERVICE_STATUS status{};
    DWORD counter = 1;
    struct Step {
        DWORD state, waitHint, checkPoint, controls;
    } steps[] = {
        {SERVICE_START_PENDING, 3000, 1, 0},
        {SERVICE_RUNNING, 0, 0, SERVICE_ACCEPT_STOP},
        {SERVICE_STOP_PENDING, 0, 2, SERVICE_ACCEPT_STOP},
        {SERVICE_STOP_PENDING, 0, 3, SERVICE_ACCEPT_STOP}, // the handler's repeat
        {SERVICE_STOPPED, 0, 0, SERVICE_ACCEPT_STOP},
    };
    // All steps work on the same status and counter in table order; the expected check points hold
    // only in that order.
    for (const Step& step : steps) {
        // applyStatusReport returns true when it takes the report; every step here must be taken,
        // so the loop stops at the first refusal.
        ASSERT_TRUE(applyStatusReport(status, counter, step.state, 0, step.waitHint));
        EXPECT_EQ(status.dwCurrentState, step.state);
        EXPECT_EQ(status.dwWaitHint, step.waitHint);
        EXPECT_EQ(status.dwCheckPoint, step.checkPoint) << "state " << step.state;
        EXPECT_EQ(status.dwControlsAccepted, step.controls) << "state " << step.state;
        EXPECT_EQ(status.dwWin32ExitCode, 0u);
    }
}

TEST(StatusReports, StoppedIsNeverReplaced) {
    SERVICE_STATUS status{};
    // The counter starts at 5, not 1, so an unchanged counter can be told apart from a fresh one.
    DWORD counter = 5;
    ASSERT_TRUE(applyStatusReport(status, counter, SERVICE_STOPPED, 0, 0));
    // Once STOPPED is recorded, a later report is refused with false and leaves the record and the
    // counter as they were.
    EXPECT_FALSE(applyStatusReport(status, counter, SERVICE_STOP_PENDING, 0, 0));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
    EXPECT_EQ(counter, 5u) << "a refused report must not use up a check point";
}

// The process-wide record as serviceMain and the stop handler drive it (no status handle here, so
// the hand-over to the SCM fails and is ignored): the first report of the process carries check
// point 1, a pending state always carries a wait hint (a caller that sleeps by it never spins),
// the handler's repeat keeps the recorded state and hint, and nothing follows STOPPED.
TEST(StatusReports, ProcessRecordThroughOneRun) {
    // Plain goes to reportStatus with the row's state and hint, StopPending to reportStopPending,
    // and Repeat to reportCurrentStatus.
    enum class Report { Plain, StopPending, Repeat };
    struct Step {
        const char* what;
        Report report;
        DWORD state, waitHint; // for a plain report
        // Checked after every step, whichever kind of report the step made.
        DWORD expectedState, checkPoint, controls, expectedWaitHint;
    } steps[] = {
        {"start pending", Report::Plain, SERVICE_START_PENDING, startWaitHintMs,
         SERVICE_START_PENDING, 1, 0, startWaitHintMs},
        {"running", Report::Plain, SERVICE_RUNNING, 0, SERVICE_RUNNING, 0, SERVICE_ACCEPT_STOP, 0},
        {"stop pending", Report::StopPending, 0, 0, SERVICE_STOP_PENDING, 2, SERVICE_ACCEPT_STOP,
         stopWaitHintMs},
        {"repeat", Report::Repeat, 0, 0, SERVICE_STOP_PENDING, 3, SERVICE_ACCEPT_STOP,
         stopWaitHintMs},
        {"stopped", Report::Plain, SERVICE_STOPPED, 0, SERVICE_STOPPED, 0, SERVICE_ACCEPT_STOP, 0},
        {"late repeat", Report::Repeat, 0, 0, SERVICE_STOPPED, 0, SERVICE_ACCEPT_STOP, 0},
    };
    EXPECT_GE(startWaitHintMs, 1000u);
    EXPECT_GE(stopWaitHintMs, 1000u);
    setStatusHandle(nullptr);
    for (const Step& step : steps) {
        switch (step.report) {
        case Report::Plain:
            reportStatus(step.state, 0, step.waitHint);
            break;
        case Report::StopPending:
            reportStopPending();
            break;
        case Report::Repeat:
            reportCurrentStatus();
            break;
        }
        // currentStatus returns the process record by value, read after each report so each row
        // checks what that report left.
        const SERVICE_STATUS status = currentStatus();
        EXPECT_EQ(status.dwServiceType, DWORD(SERVICE_WIN32_OWN_PROCESS)) << step.what;
        EXPECT_EQ(status.dwCurrentState, step.expectedState) << step.what;
        EXPECT_EQ(status.dwCheckPoint, step.checkPoint) << step.what;
        EXPECT_EQ(status.dwControlsAccepted, step.controls) << step.what;
        EXPECT_EQ(status.dwWaitHint, step.expectedWaitHint) << step.what;
        EXPECT_EQ(status.dwWin32ExitCode, 0u) << step.what;
        EXPECT_EQ(status.dwServiceSpecificExitCode, 0u) << step.what;
    }
}

// A refused start: STOPPED carries the reason's code.
TEST(StatusReports, RefusedStartStopsWithItsCode) {
    // A start that is refused goes straight from START_PENDING to STOPPED and passes the reason as
    // the exit code.
    SERVICE_STATUS status{};
    DWORD counter = 1;
    ASSERT_TRUE(applyStatusReport(status, counter, SERVICE_START_PENDING, 0, startWaitHintMs));
    ASSERT_TRUE(applyStatusReport(status, counter, SERVICE_STOPPED, ERROR_ACCESS_DENIED, 0));
    EXPECT_EQ(status.dwWin32ExitCode, DWORD(ERROR_ACCESS_DENIED));
    // STOPPED is not pending, so its check point falls back to 0 even though the counter has
    // advanced.
    EXPECT_EQ(status.dwCheckPoint, 0u);
}

// ---- a stop and a watchdog's exit for a restart: whichever begins first decides, and only one
// watchdog ends the process

using Expiry = StopOrRestart::Expiry;

// After beginStop returns true, every beginRestartExit answers StopUnderWay, so neither watchdog
// ends the process, and a second stop control is still accepted.
TEST(StopOrRestart, AStopKeepsTheWatchdogsFromExiting) {
    StopOrRestart ending;
    EXPECT_TRUE(ending.beginStop());
    EXPECT_EQ(ending.beginRestartExit(), Expiry::StopUnderWay) << "worker";
    EXPECT_EQ(ending.beginRestartExit(), Expiry::StopUnderWay) << "dispatcher";
    EXPECT_TRUE(ending.beginStop()) << "a repeated stop control";
}

// The first beginRestartExit gets ExitForRestart; a second caller gets OtherWatchdogExits and
// leaves the exit to the first, and a stop that comes later is refused with false.
TEST(StopOrRestart, OnlyTheFirstExpiryExitsAndTurnsAStopAway) {
    StopOrRestart ending;
    EXPECT_EQ(ending.beginRestartExit(), Expiry::ExitForRestart) << "worker";
    EXPECT_EQ(ending.beginRestartExit(), Expiry::OtherWatchdogExits)
        << "dispatcher, at the same moment";
    EXPECT_FALSE(ending.beginStop());
}

// ---- entry and installation

struct EntryCase {
    const char* name;
    std::vector<const char*> argv;
    // Whether the process has a console, which decides between Usage and Dispatch when no install
    // is asked for.
    bool console;
    EntryMode mode;
};
class EntryModeTest : public testing::TestWithParam<EntryCase> {};
TEST_P(EntryModeTest, Decides) {
    const EntryCase& c = GetParam();
    // argc comes from the vector's size and argv is its pointer array, with the program name
    // first; both enum values are cast to int before they are compared.
    EXPECT_EQ(
        static_cast<int>(entryMode(static_cast<int>(c.argv.size()), c.argv.data(), c.console)),
        static_cast<int>(c.mode));
}
// Only argv[1] counts: it must equal "install" as a whole word, in any letter case. With no match,
// a console gives Usage and no console gives Dispatch.
const EntryCase entryCases[] = {
    {"InstallLower", {"svc", "install"}, false, EntryMode::Install},
    {"InstallUpper", {"svc", "INSTALL"}, true, EntryMode::Install},
    {"InstallMixed", {"svc", "Install", "ignored"}, false, EntryMode::Install},
    {"InstallPrefixIsNotInstall", {"svc", "installer"}, true, EntryMode::Usage},
    {"OnlyFirstArgumentCounts", {"svc", "x", "install"}, true, EntryMode::Usage},
    {"ConsoleGetsUsage", {"svc"}, true, EntryMode::Usage},
    {"NoConsoleDispatches", {"svc"}, false, EntryMode::Dispatch},
    {"OtherArgumentDispatches", {"svc", "run"}, false, EntryMode::Dispatch},
};
INSTANTIATE_TEST_SUITE_P(Arguments, EntryModeTest, testing::ValuesIn(entryCases), caseName);

// The whole path, blank included, is wrapped in one pair of double quotes.
TEST(Install, BinaryPathIsQuoted) {
    EXPECT_EQ(quotedBinaryPath(L"C:\\Program Files\\Rendak\\Rendak-svc.exe"),
              L"\"C:\\Program Files\\Rendak\\Rendak-svc.exe\"");
}

TEST(Install, RecoveryRestartsAfterAShortDelay) {
    RecoverySettings settings;
    // fillRecoverySettings fills the caller's settings in place.
    fillRecoverySettings(settings);
    // The reset period is 86400 seconds, one day, after which the failure count starts again.
    EXPECT_EQ(settings.failureActions.dwResetPeriod, 86400u);
    ASSERT_EQ(settings.failureActions.cActions, 3u);
    // All three actions are restarts; each delay is in milliseconds, more than 0 and at most
    // 60000.
    for (DWORD i = 0; i < settings.failureActions.cActions; ++i) {
        EXPECT_EQ(settings.failureActions.lpsaActions[i].Type, SC_ACTION_RESTART);
        EXPECT_GT(settings.failureActions.lpsaActions[i].Delay, 0u);
        EXPECT_LE(settings.failureActions.lpsaActions[i].Delay, 60000u);
    }
    // No command runs and no reboot message is set on failure.
    EXPECT_EQ(settings.failureActions.lpCommand, nullptr);
    EXPECT_EQ(settings.failureActions.lpRebootMsg, nullptr);
}

} // namespace
