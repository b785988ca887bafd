// Which processes the service ends on stop and expiry: decided from a scripted process list whose
// handles are real, with the service's own user read from this process's real token; and the real
// process list with the stand-in Rendak.exe.
#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app_processes.h"
#include "test_support.h"

namespace {

// A TOKEN_USER record naming another user than the one running the tests.
std::vector<BYTE> anotherUsersRecord() {
    // Builds the record in one buffer: the TOKEN_USER header, then the SID bytes right after it,
    // with User.Sid pointing at those bytes inside the same vector. That pointer is only right
    // while the storage stays where it is; a vector returned by move keeps its buffer, but a copy
    // would still point into the original.
    PSID sid = nullptr;
    EXPECT_TRUE(ConvertStringSidToSidW(L"S-1-5-21-1-2-3-1001", &sid));
    UniqueLocalMemory holder(sid);
    const DWORD length = GetLengthSid(sid);
    std::vector<BYTE> record(sizeof(TOKEN_USER) + length);
    // CopySid copies the bytes while holder still owns the converted SID, so the record never
    // refers to that SID itself.
    CopySid(length, record.data() + sizeof(TOKEN_USER), sid);
    reinterpret_cast<TOKEN_USER*>(record.data())->User.Sid = record.data() + sizeof(TOKEN_USER);
    return record;
}

// How tokenUser answers for a scripted process: Same gives this test process's real token user, so
// it matches the service's own; Another gives the record of a different SID; Unreadable gives an
// empty vector.
enum class User { Same, Another, Unreadable };

// One scripted process: the name the snapshot lists, the image path read once the id is opened (it
// may differ, as when the id now belongs to another program), the user its token reports, and
// whether open succeeds at all.
struct ScriptedProcess {
    DWORD id;
    const wchar_t* snapshotName;
    const wchar_t* imagePath; // of the process holding the id when it is opened; null: unreadable
    User user;
    bool opens;
};

// The snapshot, image paths and users come from a script; each process opened gets a real handle
// (an event), and the service's own user is this process's, read from its real token.
class ScriptedProcesses : public ProcessSystem {
public:
    explicit ScriptedProcesses(std::vector<ScriptedProcess> list) : processes(std::move(list)) {}
    std::vector<ScriptedProcess> processes;
    bool snapshotFails = false;
    bool ownUserUnreadable = false;
    // Every id passed to open, in order, including opens that fail; the tests use it to see which
    // candidates were looked at.
    std::vector<DWORD> opened;
    // Ids passed to terminate, which always reports success here.
    std::vector<DWORD> ended;
    // Reported by ownProcessId; the cases give other processes ids from 200 up, so only a case
    // that uses this id itself names the running service.
    static constexpr DWORD ownId = 100;

    // Lists the scripted processes in script order, by id and snapshot name only, or nothing at
    // all when snapshotFails is set.
    std::optional<std::vector<ProcessEntry>> snapshot() override {
        if (snapshotFails)
            return std::nullopt;
        std::vector<ProcessEntry> entries;
        for (const ScriptedProcess& p : processes)
            entries.push_back({p.id, p.snapshotName});
        return entries;
    }
    DWORD ownProcessId() override { return ownId; }
    // Logs the id before deciding, so a failed open still shows in opened. An unknown id or one
    // scripted not to open gets an empty handle; otherwise a real event handle, a distinct valid
    // value that held_ maps back to the scripted entry for the later calls.
    UniqueKernelHandle open(DWORD id) override {
        opened.push_back(id);
        const ScriptedProcess* p = find(id);
        if (!p || !p->opens)
            return UniqueKernelHandle();
        UniqueKernelHandle handle(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        held_[handle.get()] = p;
        return handle;
    }
    // held_.at throws for a handle that open did not hand out. A null image path comes back as an
    // empty string, the form an unreadable image takes here.
    std::wstring imagePath(HANDLE process) override {
        const wchar_t* path = held_.at(process)->imagePath;
        return path ? path : L"";
    }
    // The current-process pseudo handle is asked for the service's own user: empty when
    // ownUserUnreadable, otherwise this process's real token. Every other handle gets its scripted
    // user.
    std::vector<BYTE> tokenUser(HANDLE process) override {
        if (process == GetCurrentProcess())
            return ownUserUnreadable ? std::vector<BYTE>()
                                     : systemProcesses().tokenUser(GetCurrentProcess());
        switch (held_.at(process)->user) {
        case User::Same:
            return systemProcesses().tokenUser(GetCurrentProcess());
        case User::Another:
            return anotherUsersRecord();
        case User::Unreadable:
            break;
        }
        return {};
    }
    bool terminate(HANDLE process) override {
        ended.push_back(held_.at(process)->id);
        return true;
    }

private:
    // Returns a pointer into processes; held_ keeps such pointers, so the list must not grow or
    // shrink once a process has been opened.
    const ScriptedProcess* find(DWORD id) const {
        for (const ScriptedProcess& p : processes)
            if (p.id == id)
                return &p;
        return nullptr;
    }
    // Maps each handle open returned to its scripted process; entries are never removed.
    std::map<HANDLE, const ScriptedProcess*> held_;
};

// Full image path the cases use as the application's own.
const wchar_t* const appPath = L"C:\\Program Files\\Rendak\\Rendak.exe";

// opened: whether the single process must reach open; ended: whether it must be terminated, which
// also makes the returned count 1.
struct CandidateCase {
    const char* name;
    ScriptedProcess process;
    bool opened;
    bool ended;
};
// Prints only the case name, so gtest names a failing parameter instead of dumping the struct's
// bytes.
void PrintTo(const CandidateCase& c, std::ostream* os) {
    *os << c.name;
}
class TerminateCandidateTest : public testing::TestWithParam<CandidateCase> {};

TEST_P(TerminateCandidateTest, Decides) {
    const CandidateCase& c = GetParam();
    // One process per case; opened and ended must each be either exactly its id or empty.
    ScriptedProcesses system({c.process});
    EXPECT_EQ(terminateAppProcesses(system), c.ended ? 1 : 0);
    EXPECT_EQ(system.opened, c.opened ? std::vector<DWORD>{c.process.id} : std::vector<DWORD>{});
    EXPECT_EQ(system.ended, c.ended ? std::vector<DWORD>{c.process.id} : std::vector<DWORD>{});
}

// The snapshot name only picks candidates: RENDAK.EXE matches and its lowercase path elsewhere is
// still ended, so matching ignores case. The image read after opening decides next, so an id now
// holding svchost.exe or an unreadable image is spared, as is any process whose user is not the
// service's own. The service's own id, its own image and cmd.exe are never opened.
const CandidateCase candidateCases[] = {
    {"SameUserEnded", {200, L"Rendak.exe", appPath, User::Same, true}, true, true},
    {"CaseIgnored", {200, L"RENDAK.EXE", L"C:\\APP\\rendak.exe", User::Same, true}, true, true},
    {"AnotherUsersSpared", {200, L"Rendak.exe", appPath, User::Another, true}, true, false},
    {"UnreadableUserSpared", {200, L"Rendak.exe", appPath, User::Unreadable, true}, true, false},
    {"IdPassedToASystemProcessSpared",
     {200, L"Rendak.exe", L"C:\\Windows\\System32\\svchost.exe", User::Same, true},
     true,
     false},
    {"IdPassedToAProcessWhoseImageIsUnreadableSpared",
     {200, L"Rendak.exe", nullptr, User::Same, true},
     true,
     false},
    {"UnopenableSkipped", {200, L"Rendak.exe", appPath, User::Same, false}, true, false},
    {"OwnProcessNotOpened",
     {ScriptedProcesses::ownId, L"Rendak.exe", appPath, User::Same, true},
     false,
     false},
    {"ServiceImageNotOpened",
     {200, L"Rendak-svc.exe", L"C:\\Rendak\\Rendak-svc.exe", User::Same, true},
     false,
     false},
    {"ScriptInterpreterNotOpened",
     {200, L"cmd.exe", L"C:\\Windows\\System32\\cmd.exe", User::Same, true},
     false,
     false},
};
INSTANTIATE_TEST_SUITE_P(Processes, TerminateCandidateTest, testing::ValuesIn(candidateCases),
                         caseName);

TEST(TerminateAppProcesses, GoesOnPastProcessesItSpares) {
    // The first three are each spared for a different reason (cannot be opened, another image,
    // another user), yet the loop still reaches 203 and the lowercase-named 204, so exactly 2 are
    // ended, in snapshot order.
    ScriptedProcesses system({{200, L"Rendak.exe", appPath, User::Same, false},
                              {201, L"Rendak.exe", L"C:\\Windows\\conhost.exe", User::Same, true},
                              {202, L"Rendak.exe", appPath, User::Another, true},
                              {203, L"Rendak.exe", appPath, User::Same, true},
                              {204, L"rendak.exe", appPath, User::Same, true}});
    EXPECT_EQ(terminateAppProcesses(system), 2);
    EXPECT_EQ(system.ended, (std::vector<DWORD>{203, 204}));
}

TEST(TerminateAppProcesses, EndsNothingWithoutASnapshot) {
    ScriptedProcesses system({{200, L"Rendak.exe", appPath, User::Same, true}});
    // Without a snapshot the function must return 0 before opening anything.
    system.snapshotFails = true;
    EXPECT_EQ(terminateAppProcesses(system), 0);
    EXPECT_TRUE(system.opened.empty());
}

TEST(TerminateAppProcesses, EndsNothingWithoutItsOwnUser) {
    ScriptedProcesses system({{200, L"Rendak.exe", appPath, User::Same, true}});
    // Only ended is checked: whether candidates are opened before the own user proves unreadable
    // is not fixed by this test.
    system.ownUserUnreadable = true;
    EXPECT_EQ(terminateAppProcesses(system), 0);
    EXPECT_TRUE(system.ended.empty());
}

// ---- the real process list, with the stand-in application built beside the tests

class StandInApp {
public:
    // Starts the application image found beside the test executable: find_last_of keeps everything
    // up to and including the last backslash, then appImageName is appended. command.data() gives
    // the writable buffer CreateProcessW needs. If the start fails, info_ stays zeroed and
    // process() returns null, which each test asserts against.
    StandInApp() {
        wchar_t self[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring path(self, length);
        path = path.substr(0, path.find_last_of(L'\\') + 1) + appImageName;
        std::wstring command = L"\"" + path + L"\" 30";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &info_)) {
            // Only the process handle is kept; the thread handle is not needed.
            CloseHandle(info_.hThread);
            // Waits up to a second for the new process to reach an idle input state before the
            // test looks for it.
            WaitForInputIdle(info_.hProcess, 1000);
        }
    }
    // Ends the process with code 1 even if it already exited, so no child outlives the test; code
    // 1 differs from the 0 the termination test expects.
    ~StandInApp() {
        if (info_.hProcess) {
            TerminateProcess(info_.hProcess, 1);
            CloseHandle(info_.hProcess);
        }
    }
    // Copying is deleted because the destructor terminates and closes the one process handle.
    StandInApp(const StandInApp&) = delete;
    StandInApp& operator=(const StandInApp&) = delete;
    HANDLE process() const { return info_.hProcess; }

private:
    PROCESS_INFORMATION info_{};
};

// The system's process list and calls, except that every process but this one runs under another
// user, as the application would if someone else had started it.
class AnotherUsersProcesses : public ProcessSystem {
public:
    std::optional<std::vector<ProcessEntry>> snapshot() override {
        return systemProcesses().snapshot();
    }
    DWORD ownProcessId() override { return systemProcesses().ownProcessId(); }
    UniqueKernelHandle open(DWORD id) override { return systemProcesses().open(id); }
    std::wstring imagePath(HANDLE process) override { return systemProcesses().imagePath(process); }
    std::vector<BYTE> tokenUser(HANDLE process) override {
        return process == GetCurrentProcess() ? systemProcesses().tokenUser(process)
                                              : anotherUsersRecord();
    }
    bool terminate(HANDLE process) override { return systemProcesses().terminate(process); }
};

TEST(TerminateAppProcesses, EndsTheApplicationOfTheServicesUser) {
    StandInApp app;
    ASSERT_NE(app.process(), nullptr) << "Rendak.exe beside the tests could not be started";
    // At least one, since any other running process of the same image and user may also be
    // counted.
    EXPECT_GE(terminateAppProcesses(), 1);
    ASSERT_EQ(WaitForSingleObject(app.process(), 5000), WAIT_OBJECT_0);
    // Starts at 1 so that a failed GetExitCodeProcess also fails the check.
    DWORD exitCode = 1;
    GetExitCodeProcess(app.process(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << "ended with exit code 0";
}

TEST(TerminateAppProcesses, SparesTheApplicationOfAnotherUser) {
    StandInApp app;
    ASSERT_NE(app.process(), nullptr) << "Rendak.exe beside the tests could not be started";
    AnotherUsersProcesses system;
    // With every other process under another user nothing is ended, and the application must still
    // be running half a second later.
    EXPECT_EQ(terminateAppProcesses(system), 0);
    EXPECT_EQ(WaitForSingleObject(app.process(), 500), DWORD(WAIT_TIMEOUT)) << "still running";
}

TEST(TerminateAppProcesses, ReadsTheImageOfAnOpenProcess) {
    StandInApp app;
    ASSERT_NE(app.process(), nullptr);
    // isAppImage accepts the image path read from the application's handle and rejects the test
    // executable's own.
    EXPECT_TRUE(isAppImage(systemProcesses().imagePath(app.process())));
    EXPECT_FALSE(isAppImage(systemProcesses().imagePath(GetCurrentProcess())));
}

} // namespace
