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
    EXPECT_EQ(acceptedControls(SERVICE_START_PENDING), 0u);
    for (DWORD state : {SERVICE_RUNNING, SERVICE_STOP_PENDING, SERVICE_STOPPED})
        EXPECT_EQ(acceptedControls(state), DWORD(SERVICE_ACCEPT_STOP)) << state;
}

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
    for (const Step& step : steps) {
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
    DWORD counter = 5;
    ASSERT_TRUE(applyStatusReport(status, counter, SERVICE_STOPPED, 0, 0));
    EXPECT_FALSE(applyStatusReport(status, counter, SERVICE_STOP_PENDING, 0, 0));
    EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
    EXPECT_EQ(counter, 5u) << "a refused report must not use up a check point";
}

// The process-wide record as serviceMain and the stop handler drive it (no status handle here, so
// the hand-over to the SCM fails and is ignored): the first report of the process carries check
// point 1, the handler's repeat keeps the recorded state, and nothing follows STOPPED.
TEST(StatusReports, ProcessRecordThroughOneRun) {
    struct Step {
        const char* what;
        DWORD state, waitHint; // state 0: the handler's repeat of the recorded state
        DWORD expectedState, checkPoint, controls;
    } steps[] = {
        {"start pending", SERVICE_START_PENDING, 3000, SERVICE_START_PENDING, 1, 0},
        {"running", SERVICE_RUNNING, 0, SERVICE_RUNNING, 0, SERVICE_ACCEPT_STOP},
        {"stop pending", SERVICE_STOP_PENDING, 0, SERVICE_STOP_PENDING, 2, SERVICE_ACCEPT_STOP},
        {"repeat", 0, 0, SERVICE_STOP_PENDING, 3, SERVICE_ACCEPT_STOP},
        {"stopped", SERVICE_STOPPED, 0, SERVICE_STOPPED, 0, SERVICE_ACCEPT_STOP},
        {"late repeat", 0, 0, SERVICE_STOPPED, 0, SERVICE_ACCEPT_STOP},
    };
    setStatusHandle(nullptr);
    for (const Step& step : steps) {
        if (step.state)
            reportStatus(step.state, 0, step.waitHint);
        else
            reportCurrentStatus();
        const SERVICE_STATUS status = currentStatus();
        EXPECT_EQ(status.dwServiceType, DWORD(SERVICE_WIN32_OWN_PROCESS)) << step.what;
        EXPECT_EQ(status.dwCurrentState, step.expectedState) << step.what;
        EXPECT_EQ(status.dwCheckPoint, step.checkPoint) << step.what;
        EXPECT_EQ(status.dwControlsAccepted, step.controls) << step.what;
        EXPECT_EQ(status.dwWaitHint, step.waitHint) << step.what;
        EXPECT_EQ(status.dwWin32ExitCode, 0u) << step.what;
        EXPECT_EQ(status.dwServiceSpecificExitCode, 0u) << step.what;
    }
}

// ---- a stop and a watchdog's exit for a restart: whichever begins first decides

TEST(StopOrRestart, AStopKeepsTheWatchdogsFromExiting) {
    StopOrRestart ending;
    EXPECT_TRUE(ending.beginStop());
    EXPECT_FALSE(ending.beginRestartExit()) << "worker";
    EXPECT_FALSE(ending.beginRestartExit()) << "dispatcher";
    EXPECT_TRUE(ending.beginStop()) << "a repeated stop control";
}

TEST(StopOrRestart, AnExitUnderWayTurnsAStopAway) {
    StopOrRestart ending;
    EXPECT_TRUE(ending.beginRestartExit()) << "worker";
    EXPECT_TRUE(ending.beginRestartExit()) << "dispatcher, at the same moment";
    EXPECT_FALSE(ending.beginStop());
}

// ---- entry and installation

struct EntryCase {
    const char* name;
    std::vector<const char*> argv;
    bool console;
    EntryMode mode;
};
class EntryModeTest : public testing::TestWithParam<EntryCase> {};
TEST_P(EntryModeTest, Decides) {
    const EntryCase& c = GetParam();
    EXPECT_EQ(
        static_cast<int>(entryMode(static_cast<int>(c.argv.size()), c.argv.data(), c.console)),
        static_cast<int>(c.mode));
}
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

TEST(Install, BinaryPathIsQuoted) {
    EXPECT_EQ(quotedBinaryPath(L"C:\\Program Files\\Rendak\\Rendak-svc.exe"),
              L"\"C:\\Program Files\\Rendak\\Rendak-svc.exe\"");
}

TEST(Install, RecoveryRestartsAfterAShortDelay) {
    RecoverySettings settings;
    fillRecoverySettings(settings);
    EXPECT_EQ(settings.failureActions.dwResetPeriod, 86400u);
    ASSERT_EQ(settings.failureActions.cActions, 3u);
    for (DWORD i = 0; i < settings.failureActions.cActions; ++i) {
        EXPECT_EQ(settings.failureActions.lpsaActions[i].Type, SC_ACTION_RESTART);
        EXPECT_GT(settings.failureActions.lpsaActions[i].Delay, 0u);
        EXPECT_LE(settings.failureActions.lpsaActions[i].Delay, 60000u);
    }
    EXPECT_EQ(settings.failureActions.lpCommand, nullptr);
    EXPECT_EQ(settings.failureActions.lpRebootMsg, nullptr);
}

} // namespace
