// Heartbeat expiry: the rule against a given clock and the heartbeat files themselves.
#include <windows.h>

#include <gtest/gtest.h>
#include <sys/utime.h>

#include <cstdio>
#include <ctime>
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
