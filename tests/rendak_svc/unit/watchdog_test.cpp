// Heartbeat expiry: the rule against a given clock and the heartbeat files themselves.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/utime.h>

#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>

#include "watchdog.h"
#include "test_support.h"

namespace {

using DirectoryTest = ScratchFolderTest;

// ---- watchdog expiry

struct ExpiryCase {
    const char* name;
    std::int64_t age; // seconds since the last touch
    int timeout;
    bool expired;
};
class HeartbeatExpiryTest : public testing::TestWithParam<ExpiryCase> {};
TEST_P(HeartbeatExpiryTest, AgainstAGivenClock) {
    const std::int64_t now = 1700000000;
    EXPECT_EQ(heartbeatExpired(now - GetParam().age, now, GetParam().timeout), GetParam().expired);
}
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
    EXPECT_FALSE(heartbeatExpired(0, 1700000000, workerTimeoutSeconds));
}

// ---- the same rule on UTC file times, across the changes of clocks of 2024 in Central Europe
// (spring forward 31 March 01:00 UTC, fall back 27 October 01:00 UTC). The tests run with
// TZ=Europe/Berlin, so anything that looked at local time would be an hour out on one side.

FILETIME utc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second,
             WORD milliseconds = 0) {
    const SYSTEMTIME time{year, month, 0, day, hour, minute, second, milliseconds};
    FILETIME fileTime{};
    EXPECT_TRUE(SystemTimeToFileTime(&time, &fileTime));
    return fileTime;
}

struct FileTimeCase {
    const char* name;
    FILETIME lastWrite;
    FILETIME now;
    int timeout;
    bool expired;
};
void PrintTo(const FileTimeCase& c, std::ostream* os) {
    *os << c.name;
}
class HeartbeatFileTimeTest : public testing::TestWithParam<FileTimeCase> {};
TEST_P(HeartbeatFileTimeTest, AcrossAChangeOfClocks) {
    const FileTimeCase& c = GetParam();
    EXPECT_EQ(heartbeatExpired(c.lastWrite, c.now, c.timeout), c.expired);
}
const FileTimeCase fileTimeCases[] = {
    {"SpringForwardFreshFile", utc(2024, 3, 31, 0, 59, 59), utc(2024, 3, 31, 1, 0, 1),
     workerTimeoutSeconds, false},
    {"SpringForwardWorker120sNotExpired", utc(2024, 3, 31, 0, 59, 0), utc(2024, 3, 31, 1, 1, 0),
     workerTimeoutSeconds, false},
    {"SpringForwardWorker121sExpired", utc(2024, 3, 31, 0, 59, 0), utc(2024, 3, 31, 1, 1, 1),
     workerTimeoutSeconds, true},
    {"FallBackFreshFile", utc(2024, 10, 27, 0, 59, 59), utc(2024, 10, 27, 1, 0, 1),
     workerTimeoutSeconds, false},
    {"FallBackWorker120sNotExpired", utc(2024, 10, 27, 0, 59, 30), utc(2024, 10, 27, 1, 1, 30),
     workerTimeoutSeconds, false},
    {"FallBackWorker121sExpired", utc(2024, 10, 27, 0, 59, 30), utc(2024, 10, 27, 1, 1, 31),
     workerTimeoutSeconds, true},
    {"FallBackDispatcher150sNotExpired", utc(2024, 10, 27, 0, 59, 0), utc(2024, 10, 27, 1, 1, 30),
     dispatcherTimeoutSeconds, false},
    {"FallBackDispatcher151sExpired", utc(2024, 10, 27, 0, 59, 0), utc(2024, 10, 27, 1, 1, 31),
     dispatcherTimeoutSeconds, true},
    {"SummerFileReadInWinter", utc(2024, 10, 27, 0, 58, 0), utc(2024, 10, 27, 1, 0, 0),
     workerTimeoutSeconds, false},
    // Whole seconds, as before: written at .9 s, 120.1 s later is 121 whole seconds.
    {"WholeSecondsRoundedDown", utc(2024, 6, 1, 12, 0, 0, 900), utc(2024, 6, 1, 12, 2, 1),
     workerTimeoutSeconds, true},
    {"FutureNeverExpires", utc(2024, 10, 27, 2, 0, 0), utc(2024, 10, 27, 1, 0, 0),
     workerTimeoutSeconds, false},
    {"FileTimeZeroIsUnarmed", FILETIME{0, 0}, utc(2024, 6, 1, 12, 0, 0), workerTimeoutSeconds,
     false},
    {"UnixEpochIsUnarmed", utc(1970, 1, 1, 0, 0, 0), utc(2024, 6, 1, 12, 0, 0),
     workerTimeoutSeconds, false},
};
INSTANTIATE_TEST_SUITE_P(Ages, HeartbeatFileTimeTest, testing::ValuesIn(fileTimeCases), caseName);

// The rows above show a local-time fault only where the clocks change.
TEST(HeartbeatFileTime, TestsRunInAZoneWithDaylightSaving) {
    TIME_ZONE_INFORMATION zone{};
    ASSERT_NE(GetTimeZoneInformation(&zone), TIME_ZONE_ID_INVALID);
    EXPECT_NE(zone.DaylightDate.wMonth, 0) << "run the tests with TZ=Europe/Berlin";
    EXPECT_EQ(zone.Bias, -60);
}

TEST(HeartbeatFileTime, SecondsSince1970) {
    EXPECT_EQ(unixSeconds(utc(1970, 1, 1, 0, 0, 0)), 0);
    EXPECT_EQ(unixSeconds(utc(2023, 11, 14, 22, 13, 20)), 1700000000);
    EXPECT_EQ(unixSeconds(utc(1969, 12, 31, 23, 59, 59, 500)), -1);
}

TEST_F(DirectoryTest, HeartbeatFileByItsModificationTime) {
    EXPECT_EQ(heartbeatFileName(wd_worker_name), "watchdog_worker.txt");
    EXPECT_FALSE(watchdogExpired(wd_worker_name, workerTimeoutSeconds))
        << "missing file never expires";

    touchWatchdogFile(wd_worker_name); // the writer's form: decimal seconds, no line end
    FILE* file = fopen("watchdog_worker.txt", "r");
    ASSERT_NE(file, nullptr);
    unsigned long long written = 0;
    char rest = 0;
    EXPECT_EQ(fscanf(file, "%llu%c", &written, &rest), 1);
    fclose(file);
    EXPECT_LE(static_cast<std::time_t>(written), std::time(nullptr));
    EXPECT_FALSE(watchdogExpired(wd_worker_name, workerTimeoutSeconds));

    // Only the modification time counts: an empty file touched long ago has expired.
    fclose(fopen("watchdog_worker.txt", "w"));
    _utimbuf old{};
    old.actime = old.modtime = std::time(nullptr) - 200;
    ASSERT_EQ(_utime("watchdog_worker.txt", &old), 0);
    EXPECT_TRUE(watchdogExpired(wd_worker_name, workerTimeoutSeconds));
    EXPECT_FALSE(watchdogExpired(wd_worker_name, 300));

    testing::internal::CaptureStdout();
    deleteWatchdogFile(wd_worker_name);
    deleteWatchdogFile(wd_worker_name);
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // The error number means something only after a failed removal.
    EXPECT_EQ(out.rfind("watchdog_worker.txt deleted (0, ", 0), 0u) << out;
    EXPECT_NE(out.find("\nwatchdog_worker.txt deleted (-1, 2)\n"), std::string::npos) << out;
}

} // namespace
