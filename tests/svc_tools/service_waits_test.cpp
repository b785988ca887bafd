// The waits of "start" and "stop" against scripted SCM answers on a virtual clock that starts
// 16 s before the 32-bit tick count wraps, so every long wait crosses the wrap.
#include "scripted_scm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::wstring>;

// Builds a successful answer: the trailing 0 is the error field, so the call that gets it
// succeeds.
Step status(DWORD state, DWORD checkPoint = 0, DWORD waitHint = 0, DWORD exitCode = 0) {
    return Step{state, checkPoint, waitHint, exitCode, 0};
}

// --- pollInterval -------------------------------------------------------------------------------

struct PollCase {
    DWORD waitHint;
    DWORD interval;
};

class PollInterval : public testing::TestWithParam<PollCase> {};

TEST_P(PollInterval, IsATenthOfTheWaitHintBetweenOneAndTenSeconds) {
    EXPECT_EQ(pollInterval(GetParam().waitHint), GetParam().interval);
}

// The rows trace the interval as a tenth of the hint, kept between 1000 and 10000 ms. 30000 gives
// 3000; 9999 gives 999, raised to 1000; 200000 gives 20000, cut to 10000. 0xFFFFFFFF still gives
// 10000.
INSTANTIATE_TEST_SUITE_P(WaitHints, PollInterval,
                         testing::Values(PollCase{0, 1000}, PollCase{5000, 1000},
                                         PollCase{9999, 1000}, PollCase{30000, 3000},
                                         PollCase{100000, 10000}, PollCase{200000, 10000},
                                         PollCase{0xFFFFFFFF, 10000}));

// --- the pause between the status queries of a stop -------------------------------------------

struct StopDelayCase {
    DWORD waitHint;
    DWORD elapsed;
    DWORD delay;
};

class StopPollDelay : public testing::TestWithParam<StopDelayCase> {};

TEST_P(StopPollDelay, IsTheWaitHintAtLeastOneSecondWithinTheLimit) {
    EXPECT_EQ(stopPollDelay(GetParam().waitHint, GetParam().elapsed), GetParam().delay);
}

// The rows trace the delay as the hint, raised to at least 1000 ms, then cut to what is left of
// 30000 ms. Hint 200000 at 10 ms elapsed gives 29990; hint 0 at 29500 gives 500, and at 29999
// gives 1. At or past 30000 the delay is 1000 whatever the hint.
INSTANTIATE_TEST_SUITE_P(WaitHints, StopPollDelay,
                         testing::Values(StopDelayCase{0, 0, 1000}, StopDelayCase{1, 0, 1000},
                                         StopDelayCase{999, 5000, 1000},
                                         StopDelayCase{4000, 0, 4000},
                                         StopDelayCase{200000, 10, 29990},
                                         StopDelayCase{0, 29500, 500}, StopDelayCase{0, 29999, 1},
                                         StopDelayCase{0, 30000, 1000},
                                         StopDelayCase{0xFFFFFFFF, 31000, 1000}));

// --- start
// ----------------------------------------------------------------------------------------

struct StartCase {
    const char* name;
    std::vector<Step> statuses; // the service's answers to the status queries, in order
    // When nonzero, the start request fails with this code.
    DWORD startError;
    Messages messages;
    // The pauses expected, in order, each in virtual ms.
    std::vector<DWORD> sleeps;
    bool startSent;
};

class StartWait : public testing::TestWithParam<StartCase> {};

TEST_P(StartWait, PrintsTheOutcomeAfterTheScriptedWaits) {
    const StartCase& row = GetParam();
    ScriptedScm scm;
    scm.service.statuses.assign(row.statuses.begin(), row.statuses.end());
    scm.startError = row.startError;
    Transcript out;

    // Only the service handle is passed. Whether a start was sent is read from the journal, which
    // records "start svc" even when the start then fails.
    startAndWait(scm, ScriptedScm::kService, out.sink());

    EXPECT_EQ(out.messages, row.messages);
    EXPECT_EQ(scm.sleeps, row.sleeps);
    const bool startSent =
        std::find(scm.journal.begin(), scm.journal.end(), L"start svc") != scm.journal.end();
    EXPECT_EQ(startSent, row.startSent);
}

// What a start that ends in running prints.
const Messages kStarted{L"Service start pending...\n", L"Service started successfully.\n"};

// The report of a start that did not reach running gives the last status seen. For example,
// notStarted(SERVICE_START_PENDING, 0, 1, 3000) is a start left pending at check point 1.
Messages notStarted(int state, int exitCode, int checkPoint, int waitHint) {
    return {L"Service start pending...\n",
            L"Service not started. \n",
            L"  Current State: " + std::to_wstring(state) + L"\n",
            L"  Exit Code: " + std::to_wstring(exitCode) + L"\n",
            L"  Check Point: " + std::to_wstring(checkPoint) + L"\n",
            L"  Wait Hint: " + std::to_wstring(waitHint) + L"\n"};
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StartWait,
    testing::Values(
        StartCase{"StoppedServiceStartsWhileCheckPointGrows",
                  {status(SERVICE_STOPPED), status(SERVICE_START_PENDING, 1, 3000),
                   status(SERVICE_START_PENDING, 2, 3000), status(SERVICE_RUNNING)},
                  0,
                  kStarted,
                  {1000, 1000},
                  true},
        StartCase{"RunningServiceIsLeftAlone",
                  {status(SERVICE_RUNNING)},
                  0,
                  {L"Cannot start the service because it is already running\n"},
                  {},
                  false},
        StartCase{"StartPendingCountsAsRunning",
                  {status(SERVICE_START_PENDING, 1, 3000)},
                  0,
                  {L"Cannot start the service because it is already running\n"},
                  {},
                  false},
        StartCase{"PausedCountsAsRunning",
                  {status(SERVICE_PAUSED)},
                  0,
                  {L"Cannot start the service because it is already running\n"},
                  {},
                  false},
        StartCase{"EarlierStopIsWaitedForThenStarted",
                  {status(SERVICE_STOP_PENDING, 1, 5000), status(SERVICE_STOP_PENDING, 2, 5000),
                   status(SERVICE_STOPPED), status(SERVICE_RUNNING)},
                  0,
                  kStarted,
                  {1000, 1000},
                  true},
        // 5 s hint, no progress: after the sixth poll more than 5000 ms have passed.
        StartCase{"EarlierStopWithoutProgressTimesOut",
                  {status(SERVICE_STOP_PENDING, 1, 5000)},
                  0,
                  {L"Timeout waiting for service to stop\n"},
                  {1000, 1000, 1000, 1000, 1000, 1000},
                  false},
        StartCase{"EarlierStopWithWaitHintZeroTimesOutAfterOnePoll",
                  {status(SERVICE_STOP_PENDING, 1, 0)},
                  0,
                  {L"Timeout waiting for service to stop\n"},
                  {1000},
                  false},
        StartCase{"EarlierStopPollsAtMostEveryTenSeconds",
                  {status(SERVICE_STOP_PENDING, 1, 200000), status(SERVICE_STOPPED),
                   status(SERVICE_RUNNING)},
                  0,
                  kStarted,
                  {10000},
                  true},
        // 3 s hint: the fourth poll without progress is past it. Growing check points restart
        // the clock, so a slow but progressing start is waited for.
        StartCase{"StartWithoutProgressGivesUpAfterTheWaitHint",
                  {status(SERVICE_STOPPED), status(SERVICE_START_PENDING, 1, 3000)},
                  0,
                  notStarted(SERVICE_START_PENDING, 0, 1, 3000),
                  {1000, 1000, 1000, 1000},
                  true},
        StartCase{"GrowingCheckPointRestartsTheClock",
                  {status(SERVICE_STOPPED), status(SERVICE_START_PENDING, 1, 3000),
                   status(SERVICE_START_PENDING, 1, 3000), status(SERVICE_START_PENDING, 1, 3000),
                   status(SERVICE_START_PENDING, 1, 3000), status(SERVICE_START_PENDING, 2, 3000),
                   status(SERVICE_START_PENDING, 2, 3000), status(SERVICE_START_PENDING, 2, 3000),
                   status(SERVICE_RUNNING)},
                  0,
                  kStarted,
                  std::vector<DWORD>(7, 1000),
                  true},
        StartCase{"StartPendingWithWaitHintZeroGivesUpAfterOnePoll",
                  {status(SERVICE_STOPPED), status(SERVICE_START_PENDING, 1, 0)},
                  0,
                  notStarted(SERVICE_START_PENDING, 0, 1, 0),
                  {1000},
                  true},
        StartCase{"ServiceThatEndsDuringStartShowsItsExitCode",
                  {status(SERVICE_STOPPED), status(SERVICE_START_PENDING, 1, 3000),
                   status(SERVICE_STOPPED, 0, 0, 1067)},
                  0,
                  notStarted(SERVICE_STOPPED, 1067, 0, 0),
                  {1000},
                  true},
        StartCase{"FirstQueryFails",
                  {failure(ERROR_ACCESS_DENIED)},
                  0,
                  {L"QueryServiceStatusEx failed (5)\n"},
                  {},
                  false},
        StartCase{"QueryFailsWhileEarlierStopPending",
                  {status(SERVICE_STOP_PENDING, 1, 5000), failure(ERROR_INVALID_HANDLE)},
                  0,
                  {L"QueryServiceStatusEx failed (6)\n"},
                  {1000},
                  false},
        StartCase{"StartServiceFails",
                  {status(SERVICE_STOPPED)},
                  ERROR_SERVICE_DISABLED,
                  {L"StartService failed (1058)\n"},
                  {},
                  true},
        StartCase{"QueryFailsRightAfterStart",
                  {status(SERVICE_STOPPED), failure(ERROR_INVALID_HANDLE)},
                  0,
                  {L"Service start pending...\n", L"QueryServiceStatusEx failed (6)\n"},
                  {},
                  true},
        // A failed query while start pending ends the wait; the last status known is shown.
        StartCase{"QueryFailsWhileStartPendingShowsLastKnownStatus",
                  {status(SERVICE_STOPPED), status(SERVICE_START_PENDING, 4, 3000),
                   failure(ERROR_INVALID_HANDLE)},
                  0,
                  {L"Service start pending...\n", L"QueryServiceStatusEx failed (6)\n",
                   L"Service not started. \n", L"  Current State: 2\n", L"  Exit Code: 0\n",
                   L"  Check Point: 4\n", L"  Wait Hint: 3000\n"},
                  {1000},
                  true}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// --- stop
// -----------------------------------------------------------------------------------------

struct StopCase {
    const char* name;
    std::vector<Step> statuses;
    Step stopReply;
    DWORD queryCost; // ms per status query, so that waits without sleeping still take time
    Messages messages;
    std::vector<DWORD> sleeps;
    bool stopSent;
};

class StopWait : public testing::TestWithParam<StopCase> {};

TEST_P(StopWait, PrintsTheOutcomeWithinThirtySeconds) {
    const StopCase& row = GetParam();
    ScriptedScm scm;
    scm.service.statuses.assign(row.statuses.begin(), row.statuses.end());
    // Every stop control this row sends gets the same reply.
    scm.service.stopReply = row.stopReply;
    scm.queryCost = row.queryCost;
    Transcript out;

    // The command's start is the clock's current value, so the 30 s limit counts from this call.
    stopAndWait(scm, ScriptedScm::kScm, ScriptedScm::kService, true, scm.tickCount(), out.sink());

    EXPECT_EQ(out.messages, row.messages);
    if (row.sleeps.size() <= 20) {
        EXPECT_EQ(scm.sleeps, row.sleeps);
    } else { // long polls: the count and the first and last intervals say enough
        ASSERT_EQ(scm.sleeps.size(), row.sleeps.size());
        EXPECT_EQ(scm.sleeps.front(), row.sleeps.front());
        EXPECT_EQ(scm.sleeps.back(), row.sleeps.back());
    }
    // Every pause is at least 1 ms, even one cut to the last millisecond of the limit.
    EXPECT_EQ(std::count(scm.sleeps.begin(), scm.sleeps.end(), 0u), 0)
        << "a status query without a pause before it";
    const bool stopSent =
        std::find(scm.journal.begin(), scm.journal.end(), L"stop svc") != scm.journal.end();
    EXPECT_EQ(stopSent, row.stopSent);
    // Waits on a wait hint end at the limit; a poll may end at most one poll interval past it.
    EXPECT_LE(scm.elapsed(), kStopTimeLimit + pollInterval(row.statuses.front().waitHint))
        << "the stop overran its 30 s";
}

const Messages kStopped{L"Service stopped successfully\n"};

std::vector<DWORD> repeated(size_t count, DWORD ms) {
    return std::vector<DWORD>(count, ms);
}

// Builds one "Service stop pending..." line per pause of a wait for someone else's stop, then the
// closing line.
Messages pendingThen(size_t count, const wchar_t* last) {
    Messages messages(count, L"Service stop pending...\n");
    messages.push_back(last);
    return messages;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, StopWait,
    testing::Values(StopCase{"StoppedServiceIsLeftAlone",
                             {status(SERVICE_STOPPED)},
                             status(SERVICE_STOPPED),
                             0,
                             {L"Service is already stopped.\n"},
                             {},
                             false},
                    StopCase{"ControlAnsweredWithStoppedNeedsNoWait",
                             {status(SERVICE_RUNNING)},
                             status(SERVICE_STOPPED),
                             0,
                             kStopped,
                             {},
                             true},
                    StopCase{"WaitsTheWholeWaitHintBetweenQueries",
                             {status(SERVICE_RUNNING), status(SERVICE_STOP_PENDING, 2, 2500),
                              status(SERVICE_STOPPED)},
                             status(SERVICE_STOP_PENDING, 1, 4000),
                             0,
                             kStopped,
                             {4000, 2500},
                             true},
                    // A wait hint of 0 is no reason to query the SCM flat out: one query a
                    // second, the fastest any wait of the tool polls.
                    StopCase{"WaitHintZeroPollsOncePerSecond",
                             {status(SERVICE_RUNNING), status(SERVICE_STOP_PENDING, 2, 0),
                              status(SERVICE_STOP_PENDING, 3, 0), status(SERVICE_STOPPED)},
                             status(SERVICE_STOP_PENDING, 1, 0),
                             5,
                             kStopped,
                             {1000, 1000, 1000},
                             true},
                    StopCase{"WaitHintBelowOneSecondPollsOncePerSecond",
                             {status(SERVICE_RUNNING), status(SERVICE_STOPPED)},
                             status(SERVICE_STOP_PENDING, 1, 200),
                             5,
                             kStopped,
                             {1000},
                             true},
                    // 1010 ms a round at 10 ms a query: the 30th pause is cut to the 700 ms left
                    // of the limit, and the query after it is past it.
                    StopCase{"WaitHintZeroForeverEndsAtThirtySeconds",
                             {status(SERVICE_RUNNING), status(SERVICE_STOP_PENDING, 2, 0)},
                             status(SERVICE_STOP_PENDING, 1, 0),
                             10,
                             {L"Wait timed out\n"},
                             [] {
                                 // Before the 30th pause the clock stands at 29300 ms: 10 ms for
                                 // the first query plus 29 rounds of 1010 ms.
                                 std::vector<DWORD> sleeps = repeated(29, 1000);
                                 sleeps.push_back(700);
                                 return sleeps;
                             }(),
                             true},
                    StopCase{"WaitHintLongerThanTheLimitIsCutAtTheLimit",
                             {status(SERVICE_RUNNING), status(SERVICE_STOP_PENDING, 2, 200000)},
                             status(SERVICE_STOP_PENDING, 1, 200000),
                             10,
                             {L"Wait timed out\n"},
                             {30000 - 10},
                             true},
                    StopCase{"ControlFails",
                             {status(SERVICE_START_PENDING, 1, 3000)},
                             failure(ERROR_SERVICE_CANNOT_ACCEPT_CTRL),
                             0,
                             {L"ControlService failed (1061)\n"},
                             {},
                             true},
                    StopCase{"FirstQueryFails",
                             {failure(ERROR_ACCESS_DENIED)},
                             status(SERVICE_STOPPED),
                             0,
                             {L"QueryServiceStatusEx failed (5)\n"},
                             {},
                             false},
                    StopCase{"QueryFailsAfterControl",
                             {status(SERVICE_RUNNING), failure(ERROR_INVALID_HANDLE)},
                             status(SERVICE_STOP_PENDING, 1, 1000),
                             0,
                             {L"QueryServiceStatusEx failed (6)\n"},
                             {1000},
                             true},
                    StopCase{"PendingStopOfSomeoneElseIsWaitedFor",
                             {status(SERVICE_STOP_PENDING, 1, 5000),
                              status(SERVICE_STOP_PENDING, 2, 5000), status(SERVICE_STOPPED)},
                             status(SERVICE_STOPPED),
                             0,
                             pendingThen(2, L"Service stopped successfully.\n"),
                             {1000, 1000},
                             false},
                    // 20 s hint: polls every 2 s; the 16th poll ends past 30 s.
                    StopCase{"PendingStopOfSomeoneElseTimesOut",
                             {status(SERVICE_STOP_PENDING, 1, 20000)},
                             status(SERVICE_STOPPED),
                             0,
                             pendingThen(16, L"Service stop timed out.\n"),
                             repeated(16, 2000),
                             false},
                    StopCase{"QueryFailsWhilePendingStopOfSomeoneElse",
                             {status(SERVICE_STOP_PENDING, 1, 5000), failure(ERROR_INVALID_HANDLE)},
                             status(SERVICE_STOPPED),
                             0,
                             pendingThen(1, L"QueryServiceStatusEx failed (6)\n"),
                             {1000},
                             false}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// The limit counts from the command's own start, not from the stop control.
TEST(StopWaitLimit, CountsFromTheStartOfTheCommand) {
    ScriptedScm scm;
    scm.queryCost = 1;
    scm.service.statuses = {status(SERVICE_RUNNING), status(SERVICE_STOP_PENDING, 2, 1000)};
    scm.service.stopReply = status(SERVICE_STOP_PENDING, 1, 1000);
    const DWORD commandStart = scm.tickCount() - 25000; // opening the SCM took 25 s
    Transcript out;

    // Only 5000 ms are left at the start. The first query reaches 25001 ms, and four rounds of a
    // 1000 ms pause plus a 1 ms query reach 29005, which leaves 995 ms for the last pause.
    stopAndWait(scm, ScriptedScm::kScm, ScriptedScm::kService, true, commandStart, out.sink());

    EXPECT_EQ(out.messages, Messages{L"Wait timed out\n"});
    // The last sleep is cut to what is left of the 30 s.
    EXPECT_EQ(scm.sleeps, (std::vector<DWORD>{1000, 1000, 1000, 1000, 995}));
}

// --- dependents
// -----------------------------------------------------------------------------------

ScriptedService dependent(Step stopReply, std::vector<Step> statuses = {status(SERVICE_STOPPED)}) {
    ScriptedService script;
    script.stopReply = stopReply;
    script.statuses.assign(statuses.begin(), statuses.end());
    return script;
}

constexpr DWORD kDependentAccess = SERVICE_STOP | SERVICE_QUERY_STATUS; // 0x24

// With no dependents the size probe already succeeds with nothing to report, so there is one
// enumeration and nothing is opened.
TEST(StopDependents, NoneActiveMeansNothingToDo) {
    ScriptedScm scm;
    EXPECT_TRUE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    EXPECT_EQ(scm.journal, std::vector<std::wstring>{L"enum svc"});
}

TEST(StopDependents, StopsEachInTurnWaitingItsWholeWaitHint) {
    ScriptedScm scm;
    scm.addDependent(L"A",
                     dependent(status(SERVICE_STOP_PENDING, 1, 2000),
                               {status(SERVICE_STOP_PENDING, 2, 1500), status(SERVICE_STOPPED)}));
    scm.addDependent(L"B", dependent(status(SERVICE_STOPPED)));

    EXPECT_TRUE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    // The first enumeration is the size probe, which fails with more data, and the second fills
    // the buffer. Each dependent is then opened, stopped, waited for while pending, and closed
    // before the next one is opened.
    EXPECT_EQ(scm.journal, (std::vector<std::wstring>{L"enum svc", L"enum svc", L"open A 0x24",
                                                      L"stop A", L"query A", L"query A", L"close A",
                                                      L"open B 0x24", L"stop B", L"close B"}));
    // A's 2000 ms stop-reply hint is slept in full, then the 1500 ms hint of its pending status,
    // as in the service's own stop.
    EXPECT_EQ(scm.sleeps, (std::vector<DWORD>{2000, 1500}));
}

TEST(StopDependents, WaitHintZeroIsWaitedOnceASecond) {
    ScriptedScm scm;
    scm.addDependent(L"A",
                     dependent(status(SERVICE_STOP_PENDING, 1, 0),
                               {status(SERVICE_STOP_PENDING, 2, 0), status(SERVICE_STOPPED)}));

    EXPECT_TRUE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    // Hints of 0 become pauses of 1000 ms.
    EXPECT_EQ(scm.sleeps, (std::vector<DWORD>{1000, 1000}));
}

TEST(StopDependents, FirstThatCannotBeStoppedEndsTheRunAndIsClosed) {
    ScriptedScm scm;
    scm.addDependent(L"A", dependent(failure(ERROR_DEPENDENT_SERVICES_RUNNING)));
    scm.addDependent(L"B", dependent(status(SERVICE_STOPPED)));

    // A failed stop control still closes A, and the run returns false without opening B.
    EXPECT_FALSE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    EXPECT_EQ(scm.journal, (std::vector<std::wstring>{L"enum svc", L"enum svc", L"open A 0x24",
                                                      L"stop A", L"close A"}));
}

TEST(StopDependents, SecondThatCannotBeStoppedAfterTheFirstStopped) {
    ScriptedScm scm;
    scm.addDependent(L"A", dependent(status(SERVICE_STOPPED)));
    scm.addDependent(L"B", dependent(failure(ERROR_SERVICE_CANNOT_ACCEPT_CTRL)));

    // B fails after A stopped, and B is still closed.
    EXPECT_FALSE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    EXPECT_EQ(scm.journal,
              (std::vector<std::wstring>{L"enum svc", L"enum svc", L"open A 0x24", L"stop A",
                                         L"close A", L"open B 0x24", L"stop B", L"close B"}));
}

TEST(StopDependents, OneThatCannotBeOpenedEndsTheRun) {
    ScriptedScm scm;
    ScriptedService locked = dependent(status(SERVICE_STOPPED));
    locked.openError = ERROR_ACCESS_DENIED;
    scm.addDependent(L"A", locked);
    scm.addDependent(L"B", dependent(status(SERVICE_STOPPED)));

    // A dependent that cannot be opened has nothing to close, and the run ends before B.
    EXPECT_FALSE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    EXPECT_EQ(scm.journal, (std::vector<std::wstring>{L"enum svc", L"enum svc", L"open A 0x24"}));
}

TEST(StopDependents, OneThatNeverStopsEndsTheRunAtThirtySeconds) {
    ScriptedScm scm;
    scm.queryCost = 10;
    scm.addDependent(L"A", dependent(status(SERVICE_STOP_PENDING, 1, 4000),
                                     {status(SERVICE_STOP_PENDING, 1, 4000)}));
    scm.addDependent(L"B", dependent(status(SERVICE_STOPPED)));

    // A stays pending at 4000 ms hints, at 10 ms a query. The run fails once more than 30 s have
    // passed, and by at most 100 ms. Since the last entry is closing A, B is never opened.
    EXPECT_FALSE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    EXPECT_GT(scm.elapsed(), kStopTimeLimit);
    EXPECT_LE(scm.elapsed(), kStopTimeLimit + 100);
    EXPECT_EQ(scm.journal.back(), L"close A");
}

TEST(StopDependents, EnumerationFailingOtherwiseThanMoreDataIsAFailure) {
    ScriptedScm scm;
    scm.addDependent(L"A", dependent(status(SERVICE_STOPPED)));
    scm.enumError = ERROR_ACCESS_DENIED;

    // A failure other than more data ends the run after that single enumeration, and nothing is
    // opened.
    EXPECT_FALSE(stopDependents(scm, ScriptedScm::kScm, ScriptedScm::kService));
    EXPECT_EQ(scm.journal, std::vector<std::wstring>{L"enum svc"});
}

// Dependents that cannot all be stopped do not keep the service from getting its own stop.
TEST(StopWithDependents, ServiceIsStoppedEvenWhenADependentIsNot) {
    ScriptedScm scm;
    scm.service.statuses = {status(SERVICE_RUNNING)};
    scm.service.stopReply = status(SERVICE_STOPPED);
    scm.addDependent(L"A", dependent(status(SERVICE_STOPPED)));
    scm.addDependent(L"B", dependent(failure(ERROR_SERVICE_CANNOT_ACCEPT_CTRL)));
    Transcript out;

    // The dependents are tried before the service's own stop, which comes last in the journal even
    // though B failed to stop.
    stopAndWait(scm, ScriptedScm::kScm, ScriptedScm::kService, true, scm.tickCount(), out.sink());

    EXPECT_EQ(out.messages, kStopped);
    EXPECT_EQ(scm.journal.back(), L"stop svc");
    EXPECT_NE(std::find(scm.journal.begin(), scm.journal.end(), L"stop B"), scm.journal.end());
}

} // namespace
