// The access the tools ask of the SCM and of the service: only what each command's calls need, so
// a user holding some rights on a service (the guest after "dacl": start, stop, query status, read
// control) can use them. "start" and "stop" run whole through the scripted SCM; Wine's SCM checks
// each handle's access on every call, so the end-to-end tests show that the access suffices.
#include "scripted_scm.h"
#include "service_security.h"
#include "tool_access.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::wstring>;
using Messages = std::vector<std::wstring>;

Step status(DWORD state, DWORD checkPoint = 0, DWORD waitHint = 0) {
    return Step{state, checkPoint, waitHint, 0, 0};
}

bool journalHas(const ScriptedScm& scm, const wchar_t* entry) {
    return std::find(scm.journal.begin(), scm.journal.end(), entry) != scm.journal.end();
}

// A service that starts at once, or stops at once.
ScriptedScm startableService() {
    ScriptedScm scm;
    scm.service.statuses = {status(SERVICE_STOPPED), status(SERVICE_RUNNING)};
    return scm;
}
ScriptedScm runningService() {
    ScriptedScm scm;
    scm.service.statuses = {status(SERVICE_RUNNING)};
    scm.service.stopReply = status(SERVICE_STOPPED);
    return scm;
}

const Messages kStarted{L"Service start pending...\n", L"Service started successfully.\n"};
const Messages kStopped{L"Service stopped successfully\n"};
const wchar_t* const kDependentsNotStopped =
    L"Cannot list the dependent services (access denied): stopping the service alone\n";

TEST(StartCommand, ConnectsToTheScmAndOpensTheServiceToStartAndQuery) {
    ScriptedScm scm = startableService();
    Transcript out;

    startCommand(scm, ScriptedScm::kServiceName, out.sink());

    EXPECT_EQ(out.messages, kStarted);
    EXPECT_EQ(scm.journal, (Journal{L"open scm 0x1", L"open svc 0x14", L"query svc", L"start svc",
                                    L"query svc", L"close svc", L"close scm"}));
}

TEST(StopCommand, AsksForTheDependentsAndStopsThemFirst) {
    ScriptedScm scm = runningService();
    scm.addDependent(L"A", ScriptedService{{status(SERVICE_STOPPED)}, status(SERVICE_STOPPED)});
    Transcript out;

    stopCommand(scm, ScriptedScm::kServiceName, scm.tickCount(), out.sink());

    EXPECT_EQ(out.messages, kStopped);
    EXPECT_EQ(scm.journal, (Journal{L"open scm 0x1", L"open svc 0x2c", L"query svc", L"enum svc",
                                    L"enum svc", L"open A 0x24", L"stop A", L"close A", L"stop svc",
                                    L"close svc", L"close scm"}));
}

// The guest after "dacl" may stop the service but not list what depends on it.
TEST(StopCommand, WithoutTheRightToListDependentsStopsTheServiceAloneAndSaysSo) {
    ScriptedScm scm = runningService();
    scm.service.deniedAccess = SERVICE_ENUMERATE_DEPENDENTS;
    scm.addDependent(L"A", ScriptedService{{status(SERVICE_STOPPED)}, status(SERVICE_STOPPED)});
    Transcript out;

    stopCommand(scm, ScriptedScm::kServiceName, scm.tickCount(), out.sink());

    EXPECT_EQ(out.messages, (Messages{kDependentsNotStopped, L"Service stopped successfully\n"}));
    EXPECT_EQ(scm.journal, (Journal{L"open scm 0x1", L"open svc 0x2c", L"open svc 0x24",
                                    L"query svc", L"stop svc", L"close svc", L"close scm"}));
}

TEST(StopCommand, AlreadyStoppedSaysNothingOfTheDependents) {
    ScriptedScm scm;
    scm.service.statuses = {status(SERVICE_STOPPED)};
    scm.service.deniedAccess = SERVICE_ENUMERATE_DEPENDENTS;
    Transcript out;

    stopCommand(scm, ScriptedScm::kServiceName, scm.tickCount(), out.sink());

    EXPECT_EQ(out.messages, Messages{L"Service is already stopped.\n"});
}

struct OpenFailureCase {
    const char* name;
    DWORD scmOpenError;
    DWORD serviceOpenError;
    DWORD deniedAccess;
    Journal opens; // the open calls, in order
    const wchar_t* printed;
};

class StopCommandOpenFailure : public testing::TestWithParam<OpenFailureCase> {};

TEST_P(StopCommandOpenFailure, PrintsTheFailedCallAndStopsNothing) {
    const OpenFailureCase& row = GetParam();
    ScriptedScm scm = runningService();
    scm.scmOpenError = row.scmOpenError;
    scm.service.openError = row.serviceOpenError;
    scm.service.deniedAccess = row.deniedAccess;
    Transcript out;

    stopCommand(scm, ScriptedScm::kServiceName, scm.tickCount(), out.sink());

    EXPECT_EQ(out.messages, Messages{row.printed});
    Journal opens;
    std::copy_if(scm.journal.begin(), scm.journal.end(), std::back_inserter(opens),
                 [](const std::wstring& entry) { return entry.rfind(L"open ", 0) == 0; });
    EXPECT_EQ(opens, row.opens);
    EXPECT_FALSE(journalHas(scm, L"stop svc"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StopCommandOpenFailure,
    testing::Values(OpenFailureCase{"ScmRefused",
                                    ERROR_ACCESS_DENIED,
                                    0,
                                    0,
                                    {L"open scm 0x1"},
                                    L"OpenSCManager failed (5)\n"},
                    // Only a refusal of access is worth a second try with less.
                    OpenFailureCase{"NoSuchServiceIsNotTriedAgain",
                                    0,
                                    ERROR_SERVICE_DOES_NOT_EXIST,
                                    0,
                                    {L"open scm 0x1", L"open svc 0x2c"},
                                    L"OpenService failed (1060)\n"},
                    OpenFailureCase{"NoRightToStopEither",
                                    0,
                                    0,
                                    SERVICE_STOP | SERVICE_ENUMERATE_DEPENDENTS,
                                    {L"open scm 0x1", L"open svc 0x2c", L"open svc 0x24"},
                                    L"OpenService failed (5)\n"}),
    [](const testing::TestParamInfo<OpenFailureCase>& info) {
        return std::string(info.param.name);
    });

// What "dacl" grants is what "start" and "stop" need: a user holding exactly the guest's rights
// gets through both commands.
TEST(GuestRights, AreEnoughToStartAndStop) {
    const DWORD denied = ~kGuestServiceRights;

    ScriptedScm starting = startableService();
    starting.service.deniedAccess = denied;
    Transcript started;
    startCommand(starting, ScriptedScm::kServiceName, started.sink());
    EXPECT_EQ(started.messages, kStarted);

    ScriptedScm stopping = runningService();
    stopping.service.deniedAccess = denied;
    Transcript stopped;
    stopCommand(stopping, ScriptedScm::kServiceName, stopping.tickCount(), stopped.sink());
    EXPECT_EQ(stopped.messages,
              (Messages{kDependentsNotStopped, L"Service stopped successfully\n"}));
}

// The other commands open the service through the same session with these rights; each is the
// least its calls need (the SCM refuses a call the handle's access does not cover).
struct AccessCase {
    const char* name;
    DWORD access;
    DWORD expected;
};

class CommandAccess : public testing::TestWithParam<AccessCase> {};

TEST_P(CommandAccess, IsWhatTheCommandsCallsNeed) {
    EXPECT_EQ(GetParam().access, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CommandAccess,
    testing::Values(AccessCase{"ScmConnectOnly", kScmAccess, 0x1},
                    AccessCase{"StartAndQueryStatus", kStartAccess, 0x10 | 0x4},
                    AccessCase{"StopAndQueryStatus", kStopAccess, 0x20 | 0x4},
                    AccessCase{"DaclReadControlAndWriteDac", kDaclAccess, 0x20000 | 0x40000},
                    AccessCase{"QueryConfigOnly", kQueryAccess, 0x1},
                    AccessCase{"DescribeDisableEnableChangeConfigOnly", kChangeConfigAccess, 0x2},
                    // the binary path is read before the deletion, for the event source
                    AccessCase{"DeleteAndQueryConfig", kDeleteAccess, 0x10000 | 0x1}),
    [](const testing::TestParamInfo<AccessCase>& info) { return std::string(info.param.name); });

} // namespace
