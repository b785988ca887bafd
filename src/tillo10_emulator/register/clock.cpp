#include "register/clock.h"

#include <QDateTime>

namespace tillo10 {

namespace {

// Seconds to whole minutes, rounding down for times before 1970 too.
qint64 minuteOf(qint64 seconds) {
    return seconds >= 0 ? seconds / 60 : -((-seconds + 59) / 60);
}

// The computer's local wall-clock time, its fields read as if they were UTC. Looking the zone's
// offset up reads the zone file again, which would cost a general-status query a third of its
// time, so each thread keeps it for the minute it was looked up in: zones change their offset
// only at whole minutes, so the kept one is never stale.
qint64 localWallClockSeconds() {
    struct Lookup {
        bool done = false;
        qint64 minute = 0;
        int offset = 0;
    };
    thread_local Lookup last;
    const qint64 utc = QDateTime::currentSecsSinceEpoch();
    const qint64 minute = minuteOf(utc);
    if (!last.done || last.minute != minute) {
        last.offset = QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc();
        last.minute = minute;
        last.done = true;
    }
    return utc + last.offset;
}

} // namespace

DateTime registerNow(qint64 clockOffset) {
    return dateTimeFromEpoch(localWallClockSeconds() + clockOffset);
}

qint64 clockOffsetFor(const DateTime& now) {
    return secondsSinceEpoch(now) - localWallClockSeconds();
}

} // namespace tillo10
