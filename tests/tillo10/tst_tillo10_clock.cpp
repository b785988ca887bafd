// The register's clock follows the computer's local time. This program runs in Moscow's zone
// (UTC+3 all year), set before anything reads the time, so that a clock that forgets the zone
// is three hours off and cannot pass for right.
#include "register_calls.h"

#include <cstdlib>
#include <ctime>

using namespace fixture;
using namespace driverCalls;

namespace {

constexpr int MoscowOffset = 3 * 3600;

// Local time through the C runtime, as the library reads it.
void useMoscowTime() {
#ifdef _WIN32
    qputenv("TZ", "MSK-3"); // the C runtime of Windows knows no zone names
    _tzset();
#else
    qputenv("TZ", "Europe/Moscow");
    tzset();
#endif
}

// Now in Moscow, its fields read as UTC, as the register answers.
QDateTime moscowNow() {
    return QDateTime::currentDateTimeUtc().addSecs(MoscowOffset).toTimeSpec(Qt::UTC);
}

bool near(const QDateTime& a, const QDateTime& b) {
    return qAbs(a.secsTo(b)) <= 5;
}

} // namespace

class TestClock : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        useMoscowTime();
        const qint64 utc = QDateTime::currentSecsSinceEpoch();
        if (QDateTime::fromSecsSinceEpoch(utc, Qt::LocalTime).offsetFromUtc() != MoscowOffset)
            QSKIP("the local zone cannot be set to Moscow's here");
    }

    void registerReadsLocalTime();
    void writtenClockIsKeptAcrossTheZone();
    void documentsCarryLocalTime();
};

void TestClock::registerReadsLocalTime() {
    Driver d;
    d.open();
    const QDateTime clock = registerClock(d);
    QVERIFY2(near(clock, moscowNow()), qPrintable(clock.toString(Qt::ISODate)));
}

// A time written to the register's clock reads back as written, and keeps running from there.
void TestClock::writtenClockIsKeptAcrossTheZone() {
    Driver d;
    d.open();
    const QDateTime set(QDate(2031, 3, 9), QTime(10, 30), Qt::UTC);
    QVERIFY(runAll(d.handle, {{QStringLiteral("write_date_time"), {{65590, set}}}}));
    QVERIFY2(near(registerClock(d), set), qPrintable(registerClock(d).toString(Qt::ISODate)));
    QCOMPARE(libtillo_close(d.handle), 0);
    d.open();
    QVERIFY(near(registerClock(d), set));
}

void TestClock::documentsCarryLocalTime() {
    Driver d;
    d.open();
    QVERIFY(runAll(d.handle, {openShift()}));
    const QString opened = fnQueried(d.handle, 13, 65590, {{65598, 2}});
    QDateTime at = QDateTime::fromString(opened, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    at.setTimeSpec(Qt::UTC);
    QVERIFY2(near(at, moscowNow()), qPrintable(opened));
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_tillo10_clock.moc"
