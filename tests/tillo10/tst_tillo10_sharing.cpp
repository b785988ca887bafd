// One register shared: two handles in one process and two processes see each other's changes and
// lose none, on the register and on its tape; one handle used from two threads is safe.
#include "driver_fixture.h"

#include <QDateTime>
#include <QProcess>

#include <atomic>
#include <thread>

using namespace fixture;

namespace {

// The printed lines that start with `prefix`.
int linesOf(const QStringList& lines, const QString& prefix) {
    int count = 0;
    for (const QString& line : lines)
        count += line.startsWith(prefix + QLatin1Char(' ')) ? 1 : 0;
    return count;
}

} // namespace

class TestSharing : public QObject {
    Q_OBJECT

private slots:
    void twoHandlesSeeEachOthersChanges();
    void twoProcessesSeeEachOthersChanges();
    void twoProcessesPrintingTogetherLoseNothing();
    void aProcessKilledMidCallLosesNothingCommitted();
    void oneHandleFromTwoThreads();
};

void TestSharing::twoHandlesSeeEachOthersChanges() {
    QTemporaryDir folder;
    Driver first(folder.path());
    Driver second(folder.path());
    first.open();
    second.open();

    libtillo_set_param_datetime(first.handle, 65590, 2031, 5, 6, 7, 8, 9);
    QCOMPARE(libtillo_write_date_time(first.handle), 0);
    const QDateTime wanted(QDate(2031, 5, 6), QTime(7, 8, 9), Qt::UTC);
    QVERIFY(qAbs(registerClock(second.handle).secsTo(wanted)) <= 2);

    // Each handle's change is kept: the later one does not write over the earlier.
    QCOMPARE(second.print(QStringLiteral("второй")), 0);
    QCOMPARE(first.print(QStringLiteral("первый")), 0);
    const QStringList lines = second.printedLines();
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"второй", "первый"}));
    QCOMPARE(first.printedLines(), lines);
    QVERIFY(qAbs(registerClock(first.handle).secsTo(wanted)) <= 2);
}

void TestSharing::twoProcessesSeeEachOthersChanges() {
    Driver driver;
    driver.open();
    QCOMPARE(QProcess::execute(QStringLiteral(TILLO10_PEER),
                               {driver.stateFile, "clock", "2033", "3", "4", "5", "6", "7"}),
             0);
    const QDateTime wanted(QDate(2033, 3, 4), QTime(5, 6, 7), Qt::UTC);
    QVERIFY(qAbs(registerClock(driver.handle).secsTo(wanted)) <= 2);
    QCOMPARE(
        QProcess::execute(QStringLiteral(TILLO10_PEER), {driver.stateFile, "print", "peer", "1"}),
        0);
    QCOMPARE(driver.printedLines().last(), QStringLiteral("peer 1"));
}

void TestSharing::twoProcessesPrintingTogetherLoseNothing() {
    Driver driver;
    driver.open();
    constexpr int count = 150;
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(TILLO10_PEER),
               {driver.stateFile, "print", "peer", QString::number(count)});
    QVERIFY(peer.waitForStarted());
    for (int i = 1; i <= count; ++i)
        QCOMPARE(driver.print(QStringLiteral("test %1").arg(i)), 0);
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);

    const QStringList lines = driver.printedLines();
    QCOMPARE(linesOf(lines, QStringLiteral("test")), count);
    QCOMPARE(linesOf(lines, QStringLiteral("peer")), count);
    // The tape they share has every line once, whole, in the order the calls committed.
    QCOMPARE(driver.tape().split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
}

void TestSharing::aProcessKilledMidCallLosesNothingCommitted() {
    Driver driver;
    driver.open();
    QProcess peer;
    peer.start(QStringLiteral(TILLO10_PEER), {driver.stateFile, "print", "peer", "1000000"});
    QVERIFY(peer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(linesOf(driver.printedLines(), QStringLiteral("peer")) >= 20, 30000);
    peer.kill(); // in the middle of some call
    QVERIFY(peer.waitForFinished());

    // The register opens, and the lines committed are there without a gap, the newest last.
    QCOMPARE(libtillo_close(driver.handle), 0);
    driver.open();
    const QStringList lines = driver.printedLines();
    QVERIFY(linesOf(lines, QStringLiteral("peer")) >= 20);
    int previous = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(QStringLiteral("peer ")))
            continue;
        const int number = line.mid(5).toInt();
        QVERIFY2(previous == 0 || number == previous + 1, qPrintable(line));
        previous = number;
    }
    QCOMPARE(driver.print(QStringLiteral("after")), 0);
}

void TestSharing::oneHandleFromTwoThreads() {
    Driver driver;
    driver.open();
    std::atomic<int> unexpected{0};
    const auto work = [&](int type, int id, const QString& expected) {
        for (int i = 0; i < 3000; ++i) {
            libtillo_set_param_int(driver.handle, 65587, type);
            libtillo_query_data(driver.handle);
            // The other thread's method may have run in between: its results, or none, or ours.
            const QString read = paramString(driver.handle, id);
            if (!read.isEmpty() && read != expected)
                ++unexpected;
        }
    };
    std::thread other(work, 17, 65603, QStringLiteral("Тилло 10Ф"));
    work(16, 65559, QStringLiteral("0010650000001"));
    other.join();
    QCOMPARE(unexpected.load(), 0);
    driver.queryStatus(16);
    QCOMPARE(paramString(driver.handle, 65559), QStringLiteral("0010650000001"));
}

QTEST_GUILESS_MAIN(TestSharing)
#include "tst_tillo10_sharing.moc"
