// Decisions of Rendak-svc, run under Wine: log names and time texts, long directory paths, the
// bridge command and search path, watchdog expiry, status reports and the entry and install rules.
#include <windows.h>

#include <gtest/gtest.h>
#include <aclapi.h>
#include <sddl.h>
#include <sys/utime.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bridge.h"
#include "service_entry.h"
#include "service_log.h"
#include "service_status.h"
#include "text_convert.h"
#include "watchdog.h"
#include "win32_handles.h"

namespace {

// Names the rows of a parameterised table by their `name` field.
const auto caseName = [](const auto& info) { return std::string(info.param.name); };

// ---- log file name and time texts

TEST(LogFile, NameFromStartTimeAndRole) {
    // The start time and the role are joined by '_', placed under "log//" and given ".log".
    EXPECT_EQ(logFileName("2019-05-14_10-22-33", "svc"), "log//2019-05-14_10-22-33_svc.log");
}

TEST(LogFile, TimeTextsUseLocalTime) {
    // tm_year counts from 1900 and tm_mon from 0, so these fields are 14 May 2019 at 10:22:33.
    std::tm local{};
    local.tm_year = 2019 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 14;
    local.tm_hour = 10;
    local.tm_min = 22;
    local.tm_sec = 33;
    // -1 lets mktime decide whether daylight time applies, so the same local fields come back
    // through timeText in any time zone.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(timeText("%Y-%m-%d_%H-%M-%S", when), "2019-05-14_10-22-33");
    EXPECT_EQ(timeText("%Y-%m-%d %H:%M:%S", when), "2019-05-14 10:22:33");
}

TEST(LogFile, TimeTextTooLongIsEmptyNotOverrun) {
    // A format of 100 characters must give an empty text rather than a cut or overrun one.
    EXPECT_EQ(timeText(std::string(100, 'x').c_str(), 0), "");
}

// Each run reopens standard output on the same file name (two starts in one second); the
// second run must add to the file, not replace it. Runs in child processes.
TEST(LogFile, RedirectionAppends) {
    // A death-test child runs this body again up to its statement: only the parent starts afresh.
    const bool inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string name = wideToUtf8(temp) + "rendak-append-test.log";
    // Only the parent removes an old file; a child running this line again would erase the line
    // the first child wrote.
    if (!inChild)
        DeleteFileW(utf8ToWide(name)->c_str());
    // Each line is written by its own child, which reopens stdout on the same file and exits 0;
    // the file must hold both lines in order.
    for (const char* line : {"first run", "second run"}) {
        EXPECT_EXIT(
            {
                if (!redirectStdoutToFile(name))
                    std::exit(1);
                printf("%s\n", line);
                std::exit(0);
            },
            testing::ExitedWithCode(0), "");
    }
    FILE* file = fopen(name.c_str(), "r");
    ASSERT_NE(file, nullptr);
    // Zero-filled and read at most 99 bytes, so the text stays terminated; length marks how much
    // was read.
    char text[100] = {};
    const size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    // The file is deleted before the comparison, so a failing check leaves nothing in the temp
    // folder.
    DeleteFileW(utf8ToWide(name)->c_str());
    EXPECT_EQ(std::string(text, length), "first run\nsecond run\n");
}

// ---- makeDirectoryLong's path

struct LongPathCase {
    const char* name;
    const char* path;
    const wchar_t* currentDirectory;
    LongDirectoryPath::Kind kind;
    const wchar_t* expected;
};

class LongDirectoryPathTest : public testing::TestWithParam<LongPathCase> {};

TEST_P(LongDirectoryPathTest, Builds) {
    const LongPathCase& c = GetParam();
    // The current directory is passed in rather than read from the process, so each case is
    // independent of where the test runs.
    const LongDirectoryPath result = longDirectoryPath(c.path, c.currentDirectory);
    EXPECT_EQ(static_cast<int>(result.kind), static_cast<int>(c.kind));
    EXPECT_EQ(result.text, c.expected);
}

const LongPathCase longPathCases[] = {
    {"RelativeGetsCurrentDirectory", "log", L"C:\\data", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\data\\log"},
    {"ForwardSlashesBecomeBackslashes", "a/b//c", L"C:\\data", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\data\\a\\b\\\\c"},
    {"RootCurrentDirectoryGetsNoSecondSeparator", "log", L"C:\\", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\log"},
    {"AbsoluteKeepsItsDrive", "D:\\x/y", L"C:\\data", LongDirectoryPath::Kind::Create,
     L"\\\\?\\D:\\x\\y"},
    {"DriveRootNeedsNothing", "C:\\", L"C:\\data", LongDirectoryPath::Kind::DriveRoot, L""},
    {"BareDriveNeedsNothing", "C:", L"C:\\data", LongDirectoryPath::Kind::DriveRoot, L""},
    {"Utf8IsDecoded", "\xd0\xbb\xd0\xbe\xd0\xb3", L"C:\\d", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\d\\\x043b\x043e\x0433"},
    {"InvalidUtf8IsRefused", "bad\xff", L"C:\\d", LongDirectoryPath::Kind::BadText, L""},
};
INSTANTIATE_TEST_SUITE_P(Paths, LongDirectoryPathTest, testing::ValuesIn(longPathCases), caseName);

// ---- directories, in a scratch folder of the Wine prefix

class DirectoryTest : public testing::Test {
protected:
    // Makes a scratch folder named after the process id and enters it, so relative paths in the
    // tests land inside it; the previous current directory is saved for TearDown.
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root_ = std::wstring(temp) + L"rendak-unit-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(root_.c_str(), nullptr);
        GetCurrentDirectoryW(MAX_PATH, saved_);
        SetCurrentDirectoryW(root_.c_str());
    }
    void TearDown() override {
        // The previous directory is restored first, because Windows cannot remove a folder that is
        // the current directory of a process; rmdir /s /q then removes the folder with its
        // contents.
        SetCurrentDirectoryW(saved_);
        std::wstring command = L"cmd.exe /c rmdir /s /q \"" + root_ + L"\"";
        _wsystem(command.c_str());
    }
    std::wstring root_;
    wchar_t saved_[MAX_PATH]{};
};

TEST_F(DirectoryTest, CreatesOnceThenReportsExisting) {
    // The first call creates the folder and returns true; the second finds it already there and
    // returns false.
    EXPECT_TRUE(makeDirectory("made"));
    EXPECT_FALSE(makeDirectory("made"));
    EXPECT_NE(GetFileAttributesW(L"made"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DirectoryTest, EmptyPathIsSuccess) {
    // An empty path counts as success.
    EXPECT_TRUE(makeDirectory(""));
}

TEST_F(DirectoryTest, MissingParentFailsThroughTheLongPathRetry) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(makeDirectory("no/such/parent"));
    // Flushed before the capture ends, so printf output still buffered is included.
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("crdL2(\\\\?\\"), std::string::npos) << out;
    EXPECT_NE(out.find("\\no\\such\\parent) failed with 3\n"), std::string::npos) << out;
}

// SYSTEM and Administrators have full control; Everyone may read, list and traverse; all three
// entries pass to files and sub-folders.
void expectRestrictedDacl(PACL dacl, bool readBackUnderWine = false) {
    // The entries must come in this order (SYSTEM, Administrators, Everyone), must each be an
    // allow entry inherited by both files and folders, and must each have exactly the listed mask.
    ASSERT_NE(dacl, nullptr);
    ASSERT_EQ(dacl->AceCount, 3);
    struct Expected {
        WELL_KNOWN_SID_TYPE sid;
        DWORD mask;
    } expected[] = {{WinLocalSystemSid, FILE_ALL_ACCESS},
                    {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
                    {WinWorldSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
    const DWORD writeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &raw));
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
        EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        EXPECT_EQ(ace->Mask, expected[i].mask) << "entry " << i;
        // Entries 0 and 1 must carry all four write rights and entry 2 none of them.
        EXPECT_EQ(ace->Mask & writeRights, i < 2 ? writeRights : 0u) << "entry " << i;
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        ASSERT_TRUE(CreateWellKnownSid(expected[i].sid, nullptr, sid, &size));
        // Under Wine only the SID of entry 1 goes unchecked; its type, flags and mask are still
        // checked.
        if (i == 1 && readBackUnderWine)
            continue; // Wine reads the Administrators entry of a file back as its own user
        EXPECT_TRUE(EqualSid(&ace->SidStart, sid)) << "entry " << i;
    }
}

TEST(FolderSecurity, OnlySystemAndAdministratorsWriteEveryoneReads) {
    // Checks the descriptor built in memory before it is used.
    RestrictedFolderSecurity security;
    ASSERT_NE(security.descriptor(), nullptr);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(security.descriptor(), &control, &revision));
    // A protected DACL blocks inheritance from the parent, so the three entries are all the folder
    // gets.
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "ProgramData's own entries must not be inherited";
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(security.descriptor(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    expectRestrictedDacl(dacl);
}

TEST_F(DirectoryTest, RestrictedFolderKeepsExactlyItsEntries) {
    RestrictedFolderSecurity security;
    ASSERT_NE(security.attributes(), nullptr);
    // This time the folder is created with the attributes and its DACL is read back from the file
    // system.
    ASSERT_TRUE(makeDirectory("restricted", security.attributes()));
    PSECURITY_DESCRIPTOR stored = nullptr;
    PACL dacl = nullptr;
    ASSERT_EQ(GetNamedSecurityInfoW(L"restricted", SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &dacl, nullptr, &stored),
              DWORD(ERROR_SUCCESS));
    // dacl points into stored, so the holder must live until expectRestrictedDacl has finished
    // with it.
    UniqueLocalMemory holder(stored);
    // Wine is detected by ntdll exporting wine_get_version.
    const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    expectRestrictedDacl(dacl, underWine); // nothing inherited from the parent folder
}

// ---- bridge command and search path

struct DirectoryCase {
    const char* name;
    const wchar_t* programPath;
    const wchar_t* directory; // null: nothing to remove
};
class ProgramDirectoryTest : public testing::TestWithParam<DirectoryCase> {};
TEST_P(ProgramDirectoryTest, RemovesTheFileName) {
    const auto result = programDirectory(GetParam().programPath);
    if (GetParam().directory) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, GetParam().directory);
    } else {
        EXPECT_FALSE(result.has_value());
    }
}
const DirectoryCase directoryCases[] = {
    {"WithSpaces", L"C:\\Program Files\\Dir\\Rendak-svc.exe", L"C:\\Program Files\\Dir"},
    {"DriveRootKeepsSeparator", L"C:\\Rendak-svc.exe", L"C:\\"},
    {"LongPathPrefix", L"\\\\?\\C:\\a\\Rendak-svc.exe", L"\\\\?\\C:\\a"},
    {"NoSeparator", L"Rendak-svc.exe", nullptr},
    {"NoFileName", L"C:\\dir\\", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Paths, ProgramDirectoryTest, testing::ValuesIn(directoryCases), caseName);

struct BridgeCommandCase {
    const char* name;
    const wchar_t* directory;
    const wchar_t* command;
};
class BridgeCommandTest : public testing::TestWithParam<BridgeCommandCase> {};

TEST_P(BridgeCommandTest, QuotesTheScriptPath) {
    // Directories holding "(" or "&" get the quoted script path wrapped in one more pair of
    // quotes; plain names and names with spaces get a single pair.
    EXPECT_EQ(bridgeCommand(GetParam().directory), GetParam().command);
}

const BridgeCommandCase bridgeCommandCases[] = {
    {"Plain", L"C:\\Svc", L"cmd.exe /C \"C:\\Svc\\Rendak-from-svc.bat\""},
    {"Spaces", L"C:\\Program Files\\Dir",
     L"cmd.exe /C \"C:\\Program Files\\Dir\\Rendak-from-svc.bat\""},
    // cmd.exe drops the outer pair and runs the quoted path whole.
    {"Parentheses", L"C:\\Program Files (x86)\\Dir",
     L"cmd.exe /C \"\"C:\\Program Files (x86)\\Dir\\Rendak-from-svc.bat\"\""},
    {"Ampersand", L"C:\\R&D", L"cmd.exe /C \"\"C:\\R&D\\Rendak-from-svc.bat\"\""},
};
INSTANTIATE_TEST_SUITE_P(Directories, BridgeCommandTest, testing::ValuesIn(bridgeCommandCases),
                         caseName);

TEST(Bridge, SearchPathStartsWithTheProgramDirectory) {
    // The program directory goes first, then ';', then the existing search path.
    EXPECT_EQ(extendedSearchPath(L"C:\\Svc", L"C:\\Windows").value_or(L"-"),
              L"C:\\Svc;C:\\Windows");
}

TEST(Bridge, EmptySearchPathStaysAsItIs) {
    // An empty existing path gives no value, so the environment is left as it was.
    EXPECT_FALSE(extendedSearchPath(L"C:\\Svc", L"").has_value());
}

TEST(Bridge, SearchPathBeyondTheEnvironmentLimitIsNotCut) {
    const std::wstring directory = L"C:\\Svc";
    // Sized so that directory, ';' and value come to exactly maxEnvironmentValueLength: that
    // length is accepted, and one character more is refused.
    const std::wstring fits(maxEnvironmentValueLength - directory.size() - 1, L'x');
    ASSERT_TRUE(extendedSearchPath(directory, fits).has_value());
    EXPECT_EQ(extendedSearchPath(directory, fits)->size(), maxEnvironmentValueLength);
    EXPECT_FALSE(extendedSearchPath(directory, fits + L"x").has_value());
    // What the earlier 5,200-byte buffer refused is now taken whole.
    EXPECT_EQ(extendedSearchPath(directory, std::wstring(6000, L'p'))->size(),
              6000 + directory.size() + 1);
}

TEST(Bridge, InterpreterIsTakenFromTheSystemDirectory) {
    // The interpreter comes from the system directory plus \cmd.exe rather than from a search
    // along the path.
    const auto interpreter = systemCommandInterpreter();
    ASSERT_TRUE(interpreter.has_value());
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(*interpreter, std::wstring(system) + L"\\cmd.exe");
}

struct ProcessCase {
    const char* name;
    const wchar_t* image;
    DWORD pid;
    bool sameUser;
    bool ended;
};
class AppProcessTest : public testing::TestWithParam<ProcessCase> {};
TEST_P(AppProcessTest, Decides) {
    const ProcessCase& c = GetParam();
    // Own pid is 100: a process counts only if its image is Rendak.exe in any case, its pid
    // differs from 100 and it runs as the same user.
    EXPECT_EQ(isAppProcess(c.image, c.pid, 100, c.sameUser), c.ended);
}
const ProcessCase processCases[] = {
    {"SameUser", L"Rendak.exe", 200, true, true},
    {"CaseIgnored", L"RENDAK.EXE", 200, true, true},
    {"OtherUserSpared", L"Rendak.exe", 200, false, false},
    {"OwnProcessSpared", L"Rendak.exe", 100, true, false},
    {"ServiceImageSpared", L"Rendak-svc.exe", 200, true, false},
    {"CmdSpared", L"cmd.exe", 200, true, false},
};
INSTANTIATE_TEST_SUITE_P(Images, AppProcessTest, testing::ValuesIn(processCases), caseName);

// ---- watchdog expiry

struct ExpiryCase {
    const char* name;
    std::int64_t age; // seconds since the last touch
    int timeout;
    bool expired;
};
class HeartbeatExpiryTest : public testing::TestWithParam<ExpiryCase> {};
TEST_P(HeartbeatExpiryTest, AgainstAGivenClock) {
    // A fixed clock makes each age an exact timestamp.
    const std::int64_t now = 1700000000;
    EXPECT_EQ(heartbeatExpired(now - GetParam().age, now, GetParam().timeout), GetParam().expired);
}
// At the boundaries, an age equal to the timeout has not expired and one second more has; a touch
// time in the future never expires.
const ExpiryCase expiryCases[] = {
    {"Worker120sNotExpired", 120, workerTimeoutSeconds, false},
    {"Worker121sExpired", 121, workerTimeoutSeconds, true},
    {"Dispatcher150sNotExpired", 150, dispatcherTimeoutSeconds, false},
    {"Dispatcher151sExpired", 151, dispatcherTimeoutSeconds, true},
    {"FutureNeverExpires", -1000, workerTimeoutSeconds, false},
    {"FreshFile", 0, workerTimeoutSeconds, false},
};
INSTANTIATE_TEST_SUITE_P(Ages, HeartbeatExpiryTest, testing::ValuesIn(expiryCases), caseName);

TEST(HeartbeatExpiry, ModificationTimeZeroIsUnarmed) {
    // A modification time of 0 never expires, although it is far older than any timeout.
    EXPECT_FALSE(heartbeatExpired(0, 1700000000, workerTimeoutSeconds));
}

TEST_F(DirectoryTest, HeartbeatFileByItsModificationTime) {
    EXPECT_EQ(heartbeatFileName(wd_worker_name), "watchdog_worker.txt");
    // With no heartbeat file there is nothing to expire.
    EXPECT_FALSE(watchdogExpired(wd_worker_name, workerTimeoutSeconds))
        << "missing file never expires";

    touchWatchdogFile(wd_worker_name); // the writer's form: decimal seconds, no line end
    FILE* file = fopen("watchdog_worker.txt", "r");
    ASSERT_NE(file, nullptr);
    unsigned long long written = 0;
    char rest = 0;
    // A result of 1 means %c found nothing after the number, so the writer added no line end.
    EXPECT_EQ(fscanf(file, "%llu%c", &written, &rest), 1);
    fclose(file);
    EXPECT_LE(static_cast<std::time_t>(written), std::time(nullptr));
    EXPECT_FALSE(watchdogExpired(wd_worker_name, workerTimeoutSeconds));

    // Only the modification time counts: an empty file touched long ago has expired.
    fclose(fopen("watchdog_worker.txt", "w"));
    // An empty file dated 200 s back: past the worker timeout, but within 300 s.
    _utimbuf old{};
    old.actime = old.modtime = std::time(nullptr) - 200;
    ASSERT_EQ(_utime("watchdog_worker.txt", &old), 0);
    EXPECT_TRUE(watchdogExpired(wd_worker_name, workerTimeoutSeconds));
    EXPECT_FALSE(watchdogExpired(wd_worker_name, 300));

    testing::internal::CaptureStdout();
    // The first deletion removes the file and the second finds none; both are printed.
    deleteWatchdogFile(wd_worker_name);
    deleteWatchdogFile(wd_worker_name);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // The error number means something only after a failed removal.
    EXPECT_EQ(out.rfind("watchdog_worker.txt deleted (0, ", 0), 0u) << out;
    // The second removal prints -1 with errno 2 (no such file).
    EXPECT_NE(out.find("\nwatchdog_worker.txt deleted (-1, 2)\n"), std::string::npos) << out;
}

// ---- status reports

TEST(StatusReports, ControlsAccepted) {
    // START_PENDING accepts no controls; every later state accepts only stop, STOPPED included.
    EXPECT_EQ(acceptedControls(SERVICE_START_PENDING), 0u);
    for (DWORD state : {SERVICE_RUNNING, SERVICE_STOP_PENDING, SERVICE_STOPPED})
        EXPECT_EQ(acceptedControls(state), DWORD(SERVICE_ACCEPT_STOP)) << state;
}

// The counter starts at 1 and each pending report takes the next value (1, 2, 3), while RUNNING
// and STOPPED report check point 0.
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

// After STOPPED a report is refused and leaves both the status and the counter untouched.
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
        // A step with state 0 calls reportCurrentStatus instead of reportStatus.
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
    // The record is process-wide, so these check points hold only if no earlier test in this
    // process has reported a status.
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
        // A repeat step expects wait hint 0, so the repeat does not carry over the earlier hint.
        EXPECT_EQ(status.dwWaitHint, step.waitHint) << step.what;
        EXPECT_EQ(status.dwWin32ExitCode, 0u) << step.what;
        EXPECT_EQ(status.dwServiceSpecificExitCode, 0u) << step.what;
    }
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
    // The rules the cases show: a first argument equal to "install" in any case gives Install,
    // with or without a console; otherwise a console gives Usage and no console gives Dispatch.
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
    // Quoted whole, so the SCM does not split the path at the spaces in "Program Files".
    EXPECT_EQ(quotedBinaryPath(L"C:\\Program Files\\Rendak\\Rendak-svc.exe"),
              L"\"C:\\Program Files\\Rendak\\Rendak-svc.exe\"");
}

// The settings fillRecoverySettings gives: a reset period of 86400 s, three restart actions each
// with a delay above 0 and at most 60000 ms, and neither a command nor a reboot message.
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
