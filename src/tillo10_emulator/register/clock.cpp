#include "register/clock.h"

#include <QDateTime>

#include <atomic>
#include <limits>

namespace tillo10 {

namespace {

// The computer's local wall-clock time, its fields read as if they were UTC. The local time
// zone's offset is looked up at most once a minute: each lookup reads the zone file again, which
// would cost a general-status query a third of its time.
qint64 localWallClockSeconds() {
    static std::atomic<qint64> offsetCheckedAt{std::numeric_limits<qint64>::min()};
    static std::atomic<int> offset{0};
    const qint64 utc = QDateTime::currentSecsSinceEpoch();
    if (utc - offsetCheckedAt.load() >= 60 || utc < offsetCheckedAt.load()) {
        offset = QDateTime::currentDateTime().offsetFromUtc();
        offsetCheckedAt = utc;
    }
    return utc + offset.load();
}

} // namespace

DateTime registerNow(qint64 clockOffset) {
    return dateTimeFromEpoch(localWallClockSeconds() + clockOffset);
}

qint64 clockOffsetFor(const DateTime& now) {
    return secondsSinceEpoch(now) - localWallClockSeconds();
}

} // namespace tillo10
