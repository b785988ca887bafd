// Log file names, time texts, how a log file is opened and the redirection of standard output.
#include <windows.h>

#include <gtest/gtest.h>

#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "service_log.h"
#include "text_convert.h"
#include "test_support.h"

namespace {

// ---- log file name and time texts

TEST(LogFile, NameFromStartTimeAndRole) {
    // The name is "log//", the start time, "_", the role and ".log".
    EXPECT_EQ(logFileName("2019-05-14_10-22-33", "svc"), "log//2019-05-14_10-22-33_svc.log");
}

TEST(LogFile, NameCutTo99Characters) {
    const std::string fits(99 - 13, '7'); // "log//" + time + "_svc.log" is exactly 99 long
    EXPECT_EQ(logFileName(fits, "svc"), "log//" + fits + "_svc.log");
    const std::string longer = fits + "8";
    // One more character makes 100, so the name is cut to its first 99 and loses the final "g".
    EXPECT_EQ(logFileName(longer, "svc"), ("log//" + longer + "_svc.lo"));
}

TEST(LogFile, TimeTextsUseLocalTime) {
    std::tm local{};
    local.tm_year = 2019 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 14;
    local.tm_hour = 10;
    local.tm_min = 22;
    local.tm_sec = 33;
    // A tm_isdst of -1 lets mktime work out daylight saving itself, so the fields come back
    // unchanged through local time in any season.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(timeText("%Y-%m-%d_%H-%M-%S", when), "2019-05-14_10-22-33");
    EXPECT_EQ(timeText("%Y-%m-%d %H:%M:%S", when), "2019-05-14 10:22:33");
}

TEST(LogFile, TimeTextTooLongIsEmptyNotOverrun) {
    // A 100-character format is too long for timeText's buffer, so it returns an empty string
    // rather than a cut-off one.
    EXPECT_EQ(timeText(std::string(100, 'x').c_str(), 0), "");
}

// Each start opens the log of its second; a second start in the same second must add to the file,
// not replace it. Runs in child processes, whose exit code tells how the log was opened.
TEST(LogFile, RedirectionAppends) {
    // A death-test child runs this body again up to its statement: only the parent starts afresh.
    const bool inChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    // A fixed name in the temp folder lets the parent and each child work out the same path.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring name = std::wstring(temp) + L"rendak-append-test.log";
    // Only the parent deletes the file. If the second child deleted it, the first run's line would
    // be lost before the append.
    if (!inChild)
        DeleteFileW(name.c_str());
    // These exit codes differ from the 1 used for a refusal or a failed redirection, so the parent
    // can tell Created from Appended.
    const int created = 10, appended = 11;
    const struct {
        const char* line;
        int exitCode;
    } runs[] = {{"first run", created}, {"second run", appended}};
    // The children run one after another. The first finds no file and must create it, and the
    // second finds the first's file and must append.
    for (const auto& run : runs) {
        // The empty regex leaves stderr unchecked, so only the exit code is tested.
        EXPECT_EXIT(
            {
                LogFile log = openLogFile(name, TrustedAccounts::forThisProcess().value());
                if (log.outcome == LogFile::Outcome::Refused ||
                    !redirectStdoutTo(std::move(log.handle)))
                    std::exit(1);
                printf("%s\n", run.line);
                std::exit(log.outcome == LogFile::Outcome::Created ? created : appended);
            },
            testing::ExitedWithCode(run.exitCode), "");
    }
    FILE* file = _wfopen(name.c_str(), L"r");
    ASSERT_NE(file, nullptr);
    char text[100] = {};
    // The expected text is 21 bytes ("first run\n" is 10 and "second run\n" is 11), well within
    // the 99 that are read.
    const size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    DeleteFileW(name.c_str());
    EXPECT_EQ(std::string(text, length), "first run\nsecond run\n");
}

// ---- opening the log file, in a scratch folder of the Wine prefix

class OpenLogFileTest : public ScratchFolderTest {
protected:
    // A failed ASSERT here returns only from this helper, not from the test.
    void write(HANDLE log, const char* text) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(log, text, static_cast<DWORD>(strlen(text)), &written, nullptr));
    }
    // forThisProcess returns a std::optional, and value() throws if it came back empty.
    TrustedAccounts trusted_ = TrustedAccounts::forThisProcess().value();
};

TEST_F(OpenLogFileTest, MakesANewFile) {
    LogFile log = openLogFile(L"new.log", trusted_);
    ASSERT_EQ(log.outcome, LogFile::Outcome::Created) << wideToUtf8(log.reason);
    write(log.handle.get(), "line\n");
    // Closing the handle makes sure the write is in the file before fileText reads it.
    log.handle.reset();
    EXPECT_EQ(fileText(L"new.log"), "line\n");
}

// The handle appends only: whatever the file held stays, wherever the file pointer stood.
TEST_F(OpenLogFileTest, AddsToATrustedFileOfTheSameSecond) {
    makeFile(L"same-second.log", "first start\n");
    LogFile log = openLogFile(L"same-second.log", trusted_);
    ASSERT_EQ(log.outcome, LogFile::Outcome::Appended) << wideToUtf8(log.reason);
    // The pointer is moved to the start, but the append-only handle still writes at the end, so
    // the first line survives.
    SetFilePointer(log.handle.get(), 0, nullptr, FILE_BEGIN);
    write(log.handle.get(), "second start\n");
    log.handle.reset();
    EXPECT_EQ(fileText(L"same-second.log"), "first start\nsecond start\n");
}

TEST_F(OpenLogFileTest, RefusesAFileWithASecondName) {
    makeFile(L"elsewhere.txt", "the user's");
    // The hard link gives elsewhere.txt a second name. Opening it as a log would let log lines
    // reach another file, so it is refused.
    ASSERT_TRUE(CreateHardLinkW(L"linked.log", L"elsewhere.txt", nullptr));
    const LogFile log = openLogFile(L"linked.log", trusted_);
    EXPECT_EQ(log.outcome, LogFile::Outcome::Refused);
    EXPECT_FALSE(log.handle);
    EXPECT_EQ(log.reason, L"it exists, and " + folderFaultText(FolderFault::MoreThanOneLink));
    EXPECT_EQ(log.error, DWORD(ERROR_ACCESS_DENIED));
    // The refusal left the linked file's content untouched.
    EXPECT_EQ(fileText(L"elsewhere.txt"), "the user's");
}

TEST_F(OpenLogFileTest, RefusesAFileOthersMayChange) {
    makeFile(L"open.log", "");
    PSECURITY_DESCRIPTOR everyone = nullptr;
    // The DACL grants full access to Everyone (WD).
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;FA;;;WD)", 1,
                                                                     &everyone, nullptr));
    const UniqueLocalMemory holder(everyone);
    ASSERT_TRUE(SetFileSecurityW(L"open.log", DACL_SECURITY_INFORMATION, everyone));
    const LogFile log = openLogFile(L"open.log", trusted_);
    EXPECT_EQ(log.outcome, LogFile::Outcome::Refused);
    EXPECT_EQ(log.reason, L"it exists, and " + folderFaultText(FolderFault::WritableByOthers));
}

TEST_F(OpenLogFileTest, RefusesAFileOfAnotherAccount) {
    makeFile(L"foreign.log", "");
    // The only trusted account is a SID that does not own the file, so its owner is foreign.
    const TrustedAccounts nobodyWeKnow({sidFromText(L"S-1-5-21-1-2-3-1001")});
    const LogFile log = openLogFile(L"foreign.log", nobodyWeKnow);
    EXPECT_EQ(log.outcome, LogFile::Outcome::Refused);
    EXPECT_EQ(log.reason, L"it exists, and " + folderFaultText(FolderFault::ForeignOwner));
}

TEST_F(OpenLogFileTest, RefusesAFolderOfThatName) {
    ASSERT_TRUE(CreateDirectoryW(L"folder.log", nullptr));
    const LogFile log = openLogFile(L"folder.log", trusted_);
    EXPECT_EQ(log.outcome, LogFile::Outcome::Refused);
    // The reason is not pinned here, only that some error code is reported.
    EXPECT_NE(log.error, 0u);
}

TEST_F(OpenLogFileTest, ReportsAFolderThatCannotHoldIt) {
    const LogFile log = openLogFile(L"no-such-folder\\x.log", trusted_);
    EXPECT_EQ(log.outcome, LogFile::Outcome::Refused);
    // Error 3 in the text is the same ERROR_PATH_NOT_FOUND stored in log.error.
    EXPECT_EQ(log.reason, L"it cannot be made (error 3)");
    EXPECT_EQ(log.error, DWORD(ERROR_PATH_NOT_FOUND));
}

} // namespace
