// Log file names, time texts and the redirection of standard output.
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

} // namespace
