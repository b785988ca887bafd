// The service during an upgrade: stopped even while it starts, and its recovery actions kept and
// put back, against the tools' scripted SCM on a virtual clock.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "scripted_scm.h"
#include "service_entry.h"
#include "service_hold.h"
#include "setup_test_support.h"
#include "test_support.h"

namespace {

// Builds a scripted Step from just a state and a wait hint, so each case below reads as the
// sequence of states the service reports.
Step status(DWORD state, DWORD waitHint = 0) {
    Step step;
    step.state = state;
    step.waitHint = waitHint;
    return step;
}

// As the SCM does, a service still starting takes no stop control (1061); besides, the control
// fails with the given errors, one per call, before it is taken.
class StartingScm : public ScriptedScm {
public:
    // Errors handed out front first, one for each stop control that gets past the START_PENDING
    // check; once the list is empty, the stop goes through to ScriptedScm.
    std::vector<DWORD> stopErrors;
    // Remembers the state of the last query that succeeded, so that controlStop can refuse while
    // the service last looked START_PENDING; a failed query leaves the remembered state as it was.
    BOOL queryStatus(SC_HANDLE handle, SERVICE_STATUS_PROCESS& status) override {
        const BOOL answered = ScriptedScm::queryStatus(handle, status);
        if (answered)
            lastState_ = status.dwCurrentState;
        return answered;
    }
    BOOL controlStop(SC_HANDLE handle, SERVICE_STATUS_PROCESS& status) override {
        // The START_PENDING refusal comes first and uses up no entry of stopErrors, so queued
        // errors apply only once the service has left START_PENDING.
        if (lastState_ == SERVICE_START_PENDING)
            return refuse(ERROR_SERVICE_CANNOT_ACCEPT_CTRL);
        if (stopErrors.empty())
            return ScriptedScm::controlStop(handle, status);
        const DWORD error = stopErrors.front();
        stopErrors.erase(stopErrors.begin());
        return refuse(error);
    }

private:
    // Refusals are journalled as "stop refused", which is never equal to the "stop svc" entries
    // the test counts, so only stops that went through add to stopsTaken.
    BOOL refuse(DWORD error) {
        journal.push_back(L"stop refused");
        SetLastError(error);
        return FALSE;
    }
    // Starts as STOPPED, so a stop sent before any successful query is not refused as though the
    // service were starting.
    DWORD lastState_ = SERVICE_STOPPED;
};

// Counts the journal entries that equal entry exactly; the tests use it to count the stop controls
// that were taken.
int count(const std::vector<std::wstring>& journal, const std::wstring& entry) {
    int n = 0;
    for (const std::wstring& e : journal)
        n += e == entry;
    return n;
}

// One scripted run: the statuses the service reports in turn, the errors queued for stop controls,
// the expected flags of the result, the number of stops taken, and the one printed line without
// its newline.
struct StopCase {
    const char* name;
    std::vector<Step> statuses;
    std::vector<DWORD> stopErrors;
    bool stopped;
    bool wasRunning;
    int stopsTaken;
    const char* printed;
};
// Lets gtest name a failing case by its name field instead of printing the struct's bytes.
void PrintTo(const StopCase& c, std::ostream* os) {
    *os << c.name;
}

class StopForSetupTest : public testing::TestWithParam<StopCase> {};

TEST_P(StopForSetupTest, StopsWhenTheServiceCanTakeIt) {
    const StopCase& c = GetParam();
    StartingScm scm;
    scm.service.statuses.assign(c.statuses.begin(), c.statuses.end());
    scm.stopErrors = c.stopErrors;
    Printout printout;
    const SetupStop result =
        stopServiceForSetup(scm, ScriptedScm::kServiceName, setupStopLimitMs, printout.printer());
    EXPECT_EQ(result.stopped, c.stopped);
    EXPECT_EQ(result.wasRunning, c.wasRunning);
    EXPECT_EQ(count(scm.journal, L"stop svc"), c.stopsTaken);
    EXPECT_EQ(printout.text(), std::string(c.printed) + "\n");
    // Allows at most 10000 ms of virtual time beyond setupStopLimitMs, which bounds how far the
    // waiting may run past the limit.
    EXPECT_LE(scm.elapsed(), setupStopLimitMs + 10000) << "the waits keep to the limit";
}

// Worked counts: in cannot_take_the_stop_yet the two queued errors refuse the first two stops and
// the third is taken, so one stop; someone_elses_stop_under_way reports STOP_PENDING from the
// start, so no stop is sent; never_taking_the_stop queues 200 refusals, which outlast the limit,
// so no stop is taken and the run ends "did not stop in time".
const StopCase stopCases[] = {
    {"already_stopped", {status(SERVICE_STOPPED)}, {}, true, false, 0,
     "The service svc was not running"},
    {"running", {status(SERVICE_RUNNING), status(SERVICE_STOP_PENDING), status(SERVICE_STOPPED)},
     {}, true, true, 1, "Stopped the service svc, which was running"},
    // The stop control is not sent while the service reports START_PENDING...
    {"starting_then_running",
     {status(SERVICE_START_PENDING, 3000), status(SERVICE_START_PENDING, 3000),
      status(SERVICE_RUNNING), status(SERVICE_STOPPED)},
     {}, true, true, 1, "Stopped the service svc, which was running"},
    // ...and sent again while the service cannot take it yet (Windows: 1061, Wine: 1052).
    {"cannot_take_the_stop_yet",
     {status(SERVICE_RUNNING), status(SERVICE_RUNNING), status(SERVICE_RUNNING),
      status(SERVICE_STOPPED)},
     {ERROR_SERVICE_CANNOT_ACCEPT_CTRL, ERROR_SERVICE_REQUEST_TIMEOUT}, true, true, 1,
     "Stopped the service svc, which was running"},
    {"someone_elses_stop_under_way",
     {status(SERVICE_STOP_PENDING, 2000), status(SERVICE_STOP_PENDING, 2000),
      status(SERVICE_STOPPED)},
     {}, true, true, 0, "Stopped the service svc, which was running"},
    {"stop_denied", {status(SERVICE_RUNNING)}, {ERROR_ACCESS_DENIED}, false, true, 0,
     "Cannot stop the service svc (error 5)"},
    {"never_done_starting", {status(SERVICE_START_PENDING, 3000)}, {}, false, true, 0,
     "The service svc did not stop in time"},
    {"never_taking_the_stop", {status(SERVICE_RUNNING)},
     std::vector<DWORD>(200, ERROR_SERVICE_CANNOT_ACCEPT_CTRL), false, true, 0,
     "The service svc did not stop in time"},
};
// Each row is named by its name field in gtest's output.
INSTANTIATE_TEST_SUITE_P(Statuses, StopForSetupTest, testing::ValuesIn(stopCases), caseName);

TEST(StopForSetup, AMissingServiceIsNamed) {
    ScriptedScm scm;
    // Opening the service fails with 1060; the printed line must carry that number, and the result
    // must not report a stop.
    scm.service.openError = ERROR_SERVICE_DOES_NOT_EXIST;
    Printout printout;
    const SetupStop result =
        stopServiceForSetup(scm, ScriptedScm::kServiceName, setupStopLimitMs, printout.printer());
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(printout.text(), "OpenService failed (1060)\n");
}

// ---- the recovery actions kept in the registry

TEST(HeldRecovery, ComesBackFromItsRegistryForm) {
    // An empty value, three actions ending in SC_ACTION_NONE, and a run-command action followed by
    // a reboot; each must decode back to a value equal to the one encoded.
    const HeldRecovery cases[] = {
        {},
        {86400, {{SC_ACTION_RESTART, 5000}, {SC_ACTION_RESTART, 5000}, {SC_ACTION_NONE, 0}}},
        {3600, {{SC_ACTION_RUN_COMMAND, 1}, {SC_ACTION_REBOOT, 60000}}},
    };
    for (const HeldRecovery& held : cases) {
        const std::optional<HeldRecovery> back = decodeHeldRecovery(encodeHeldRecovery(held));
        ASSERT_TRUE(back);
        EXPECT_TRUE(*back == held);
    }
}

// Each byte string is a valid encoding that has been broken, or is plainly not one;
// decodeHeldRecovery must return no value for every one of them.
TEST(HeldRecovery, RefusesBytesThatAreNoneOfItsForms) {
    const std::vector<BYTE> good =
        encodeHeldRecovery({86400, {{SC_ACTION_RESTART, 5000}, {SC_ACTION_RESTART, 5000}}});
    // The valid encoding without its last 4 bytes, then with 8 zero bytes added; the decoder must
    // reject both a length that is too short and one that is too long.
    std::vector<BYTE> shortened(good.begin(), good.end() - 4);
    std::vector<BYTE> lengthened = good;
    lengthened.insert(lengthened.end(), 8, 0);
    std::vector<BYTE> otherMagic = good;
    // Single-byte changes: byte 0 is flipped, byte 12 is set to 9, and byte 8 of the empty
    // encoding is set to 0xff; each must be refused on its own.
    otherMagic[0] ^= 1;
    std::vector<BYTE> unknownAction = good;
    unknownAction[12] = 9;
    std::vector<BYTE> tooManyActions = encodeHeldRecovery({});
    tooManyActions[8] = 0xff;
    for (const std::vector<BYTE>& bytes :
         {std::vector<BYTE>(), std::vector<BYTE>{1, 2, 3}, shortened, lengthened, otherMagic,
          unknownAction, tooManyActions})
        EXPECT_FALSE(decodeHeldRecovery(bytes)) << bytes.size() << " bytes";
}

// When the query succeeded, the reset period and every action are copied in their order; 3600 and
// the two actions come back unchanged.
TEST(RecoveryToPutBack, IsWhatTheServiceHad) {
    SC_ACTION actions[] = {{SC_ACTION_RESTART, 60000}, {SC_ACTION_NONE, 0}};
    SERVICE_FAILURE_ACTIONSW read{};
    read.dwResetPeriod = 3600;
    read.cActions = 2;
    read.lpsaActions = actions;
    const std::optional<HeldRecovery> held = recoveryToPutBack(&read, ERROR_SUCCESS);
    ASSERT_TRUE(held);
    EXPECT_TRUE(*held == (HeldRecovery{3600, {{SC_ACTION_RESTART, 60000}, {SC_ACTION_NONE, 0}}}));
}

// When the system answers ERROR_INVALID_LEVEL with no data, the actions from fillRecoverySettings
// are used instead: failureResetSeconds, the same number of actions, each a restart after
// restartDelayMs.
TEST(RecoveryToPutBack, IsTheKitsOwnWhereTheSystemCannotReportThem) {
    RecoverySettings own;
    fillRecoverySettings(own);
    const std::optional<HeldRecovery> held = recoveryToPutBack(nullptr, ERROR_INVALID_LEVEL);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->resetPeriod, failureResetSeconds);
    ASSERT_EQ(held->actions.size(), own.actions.size());
    for (const SC_ACTION& action : held->actions) {
        EXPECT_EQ(action.Type, SC_ACTION_RESTART);
        EXPECT_EQ(action.Delay, restartDelayMs);
    }
}

// Any other failure, such as access denied, gives no value, so nothing is put back.
TEST(RecoveryToPutBack, NothingWhenTheyCouldNotBeRead) {
    EXPECT_FALSE(recoveryToPutBack(nullptr, ERROR_ACCESS_DENIED));
}

} // namespace
