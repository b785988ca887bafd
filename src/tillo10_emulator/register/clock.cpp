#include "register/clock.h"

#include <QDateTime>

namespace tillo10 {

namespace {

// The computer's local wall-clock time, its fields read as if they were UTC.
qint64 localWallClockSeconds() {
    const QDateTime now = QDateTime::currentDateTime();
    return secondsSinceEpoch({now.date().year(), now.date().month(), now.date().day(),
                              now.time().hour(), now.time().minute(), now.time().second()});
}

} // namespace

DateTime registerNow(qint64 clockOffset) {
    return dateTimeFromEpoch(localWallClockSeconds() + clockOffset);
}

qint64 clockOffsetFor(const DateTime& now) {
    return secondsSinceEpoch(now) - localWallClockSeconds();
}

} // namespace tillo10
