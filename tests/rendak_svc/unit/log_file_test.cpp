// Log file names, time texts, the redirection of standard output and the directory helpers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "service_log.h"
#include "text_convert.h"
#include "test_support.h"

namespace {

// ---- log file name and time texts

TEST(LogFile, NameFromStartTimeAndRole) {
    EXPECT_EQ(logFileName("2019-05-14_10-22-33", "svc"), "log//2019-05-14_10-22-33_svc.log");
}

TEST(LogFile, NameCutTo99Characters) {
    const std::string fits(99 - 13, '7'); // "log//" + time + "_svc.log" is exactly 99 long
    EXPECT_EQ(logFileName(fits, "svc"), "log//" + fits + "_svc.log");
    const std::string longer = fits + "8";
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
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(timeText("%Y-%m-%d_%H-%M-%S", when), "2019-05-14_10-22-33");
    EXPECT_EQ(timeText("%Y-%m-%d %H:%M:%S", when), "2019-05-14 10:22:33");
}

TEST(LogFile, TimeTextTooLongIsEmptyNotOverrun) {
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
    if (!inChild)
        DeleteFileW(utf8ToWide(name)->c_str());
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
    char text[100] = {};
    const size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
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

using DirectoryTest = ScratchFolderTest;

TEST_F(DirectoryTest, CreatesOnceThenReportsExisting) {
    EXPECT_TRUE(makeDirectory("made"));
    EXPECT_FALSE(makeDirectory("made"));
    EXPECT_NE(GetFileAttributesW(L"made"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DirectoryTest, EmptyPathIsSuccess) {
    EXPECT_TRUE(makeDirectory(""));
}

TEST_F(DirectoryTest, MissingParentFailsThroughTheLongPathRetry) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(makeDirectory("no/such/parent"));
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("crdL2(\\\\?\\"), std::string::npos) << out;
    EXPECT_NE(out.find("\\no\\such\\parent) failed with 3\n"), std::string::npos) << out;
}

} // namespace
