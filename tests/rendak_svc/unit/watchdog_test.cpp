// Heartbeat expiry: the rule against a given clock and the heartbeat files themselves.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/utime.h>

#include <cstdio>
#include <ctime>
#include <ostream>
#include <string>
#include <vector>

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

// ---- the age as the watchdog measures it: the wall clock read when a heartbeat is first seen, the
// monotonic tick from there. Each row is a sequence of polls; a step of the wall clock between two
// polls shows as `clock` moving differently from `tick`.

const std::int64_t start = 1700000000; // seconds since 1970 when the watchdog's tick reads 0

FILETIME atUnixSeconds(std::int64_t seconds, int milliseconds = 0) {
    const std::int64_t value =
        (seconds * 1000 + milliseconds) * 10000 + 116444736000000000; // since 1601, 100 ns
    return FILETIME{static_cast<DWORD>(value & 0xffffffff), static_cast<DWORD>(value >> 32)};
}

struct Poll {
    std::int64_t written; // the file's last-write time, seconds since 1970; 0: no file
    std::int64_t clock;   // the wall clock at the poll
    std::int64_t tick;    // seconds on the monotonic tick
    bool expired;
};
struct AgeCase {
    const char* name;
    int timeout;
    std::vector<Poll> polls;
};
void PrintTo(const AgeCase& c, std::ostream* os) {
    *os << c.name;
}
class HeartbeatAgeTest : public testing::TestWithParam<AgeCase> {};
TEST_P(HeartbeatAgeTest, ThroughPolls) {
    HeartbeatAge age;
    int index = 0;
    for (const Poll& poll : GetParam().polls) {
        const FILETIME written = poll.written ? atUnixSeconds(poll.written, 300) : FILETIME{0, 0};
        const HeartbeatAge::Reading reading =
            age.observe(written, atUnixSeconds(poll.clock, 500),
                        static_cast<std::uint64_t>(poll.tick) * 1000 + 500);
        EXPECT_EQ(heartbeatExpired(reading.lastWrite, reading.now, GetParam().timeout),
                  poll.expired)
            << "poll " << index << " (tick " << poll.tick << " s)";
        ++index;
    }
}
const std::int64_t t = start;
const AgeCase ageCases[] = {
    // A steady clock keeps the rule: 120 s after the touch not expired, 121 s expired.
    {"SteadyWorker120sNotExpired121sExpired",
     workerTimeoutSeconds,
     {{0, t, 0, false}, {t + 1, t + 1, 1, false}, {t + 1, t + 121, 121, false},
      {t + 1, t + 122, 122, true}}},
    {"SteadyDispatcher150sNotExpired151sExpired",
     dispatcherTimeoutSeconds,
     {{t, t, 0, false}, {t, t + 150, 150, false}, {t, t + 151, 151, true}}},
    {"RenewedHeartbeatStartsAgain",
     workerTimeoutSeconds,
     {{t, t, 0, false}, {t + 100, t + 100, 100, false}, {t + 100, t + 220, 220, false},
      {t + 100, t + 221, 221, true}}},
    // Stale before the watchdog first looks (an undeletable file, or one back-dated): at once.
    {"StaleWhenFirstSeen",
     workerTimeoutSeconds,
     {{0, t, 0, false}, {t - 200, t + 1, 1, true}}},
    {"RemovedFileDisarms",
     workerTimeoutSeconds,
     {{t, t, 0, false}, {0, t + 200, 200, false}, {t + 300, t + 300, 300, false},
      {t + 300, t + 420, 420, false}}},
    // The clock goes back an hour after the touch: the age still grows with the tick.
    {"ClockBackAfterTheTouchDoesNotBlind",
     workerTimeoutSeconds,
     {{t, t, 0, false}, {t, t - 3600 + 60, 60, false}, {t, t - 3600 + 121, 121, true}}},
    // Forward an hour after the touch: no expiry until the tick says so.
    {"ClockForwardAfterTheTouchDoesNotFire",
     workerTimeoutSeconds,
     {{t, t, 0, false}, {t, t + 3600 + 1, 1, false}, {t, t + 3600 + 120, 120, false},
      {t, t + 3600 + 121, 121, true}}},
    // A touch stamped ahead of the clock (the clock went back since): counts from when it is seen.
    {"StampInTheFutureStillExpires",
     workerTimeoutSeconds,
     {{t + 3600, t, 0, false}, {t + 3600, t + 120, 120, false}, {t + 3600, t + 121, 121, true}}},
    // Forward an hour between the touch and the poll that sees it: the poll notices the step.
    {"ClockForwardBeforeTheTouchIsSeenDoesNotFire",
     workerTimeoutSeconds,
     {{0, t, 0, false}, {t + 1, t + 3600 + 1, 1, false}, {t + 1, t + 3600 + 120, 120, false},
      {t + 1, t + 3600 + 122, 122, true}}},
};
INSTANTIATE_TEST_SUITE_P(Clocks, HeartbeatAgeTest, testing::ValuesIn(ageCases), caseName);

TEST_F(DirectoryTest, HeartbeatFileByItsModificationTime) {
    EXPECT_EQ(heartbeatFileName(wd_worker_name), "watchdog_worker.txt");
    HeartbeatAge age;
    EXPECT_FALSE(watchdogExpired(wd_worker_name, workerTimeoutSeconds, age))
        << "missing file never expires";

    touchWatchdogFile(wd_worker_name); // the writer's form: decimal seconds, no line end
    FILE* file = fopen("watchdog_worker.txt", "r");
    ASSERT_NE(file, nullptr);
    unsigned long long written = 0;
    char rest = 0;
    EXPECT_EQ(fscanf(file, "%llu%c", &written, &rest), 1);
    fclose(file);
    EXPECT_LE(static_cast<std::time_t>(written), std::time(nullptr));
    EXPECT_FALSE(watchdogExpired(wd_worker_name, workerTimeoutSeconds, age));

    // Only the modification time counts: an empty file touched long ago has expired.
    fclose(fopen("watchdog_worker.txt", "w"));
    _utimbuf old{};
    old.actime = old.modtime = std::time(nullptr) - 200;
    ASSERT_EQ(_utime("watchdog_worker.txt", &old), 0);
    EXPECT_TRUE(watchdogExpired(wd_worker_name, workerTimeoutSeconds, age));
    EXPECT_FALSE(watchdogExpired(wd_worker_name, 300, age));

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
