// Runs the test program ten hours east of UTC, so that a date and time shifted by a time-zone
// conversion on its way to or from the driver shows.
#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <ctime>

// True when local time is now ten hours ahead of UTC.
inline bool runTenHoursEastOfUtc() {
    qputenv("TZ", "TST-10");
#ifdef Q_OS_WIN
    _tzset();
#else
    tzset();
#endif
    return QDateTime(QDate(2026, 3, 5), QTime(12, 0)).offsetFromUtc() == 10 * 3600;
}
