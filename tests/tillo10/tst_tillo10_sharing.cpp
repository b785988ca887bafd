// One register shared: two handles in one process and two processes see each other's changes and
// lose none, on the register and on its tape; one handle used from two threads is safe; writers of
// several processes take turns without a call failing; processes making or importing a register at
// once make it once.
#include "driver_fixture.h"
#include "register_states.h"

#include <QDateTime>
#include <QProcess>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace fixture;

namespace {

// The printed lines that start with `prefix`.
int linesOf(const QStringList& lines, const QString& prefix) {
    int count = 0;
    for (const QString& line : lines)
        count += line.startsWith(prefix + QLatin1Char(' ')) ? 1 : 0;
    return count;
}

// Starts `count` peers with the arguments `arguments(i)`, which begin their work together once all
// have started; true when each exited with 0.
bool runPeersAtOnce(int count, const std::function<QStringList(int)>& arguments,
                    QStringList* outputs = nullptr) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILLO10_PEER_START_AT"),
                       QString::number(QDateTime::currentMSecsSinceEpoch() + 150 * count));
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < count; ++i) {
        peers.push_back(std::make_unique<QProcess>());
        peers.back()->setProcessEnvironment(environment);
        peers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peers.back()->start(QStringLiteral(TILLO10_PEER), arguments(i));
    }
    bool allSucceeded = true;
    for (auto& peer : peers) {
        allSucceeded = peer->waitForFinished(240000) && peer->exitStatus() == QProcess::NormalExit &&
                       peer->exitCode() == 0 && allSucceeded;
        if (outputs)
            *outputs << QString::fromUtf8(peer->readAllStandardOutput()).trimmed();
    }
    return allSucceeded;
}

QStringList tapeLines(const Driver& driver) {
    return driver.tape().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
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
    void twoProcessesOfFourWritersLoseNoCall();
    void processesMakingANewRegisterAtOnceMakeItOnce();
    void processesImportingAStateFileAtOnceImportItOnce();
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
    // The tape has the lines committed and none a killed call printed without committing.
    const QStringList tape = tapeLines(driver);
    QCOMPARE(linesOf(tape, QStringLiteral("peer")), previous);
    QCOMPARE(tape.last(), QStringLiteral("peer %1").arg(previous));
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

// Two processes with four writers each (two of them sharing a handle): every call gets its turn
// and succeeds, and the tape has every line once.
void TestSharing::twoProcessesOfFourWritersLoseNoCall() {
    Driver driver;
    driver.open();
    constexpr int calls = 150;
    QStringList outputs;
    QVERIFY(runPeersAtOnce(
        2,
        [&](int i) {
            return QStringList{driver.stateFile, "writers", QStringLiteral("w%1").arg(i),
                               QString::number(calls)};
        },
        &outputs));
    for (const QString& output : outputs)
        QVERIFY2(output.startsWith(QStringLiteral("failures 0 ")), qPrintable(output));
    const QStringList lines = tapeLines(driver);
    for (int peer = 0; peer < 2; ++peer)
        for (int thread = 0; thread < 4; ++thread)
            QCOMPARE(linesOf(lines, QStringLiteral("w%1-%2").arg(peer).arg(thread)), calls);
    QCOMPARE(lines.size(), 2 * 4 * calls);
}

// Six processes open a register that does not exist yet at once: one makes it, the others find it
// made, and none calls it busy or damaged.
void TestSharing::processesMakingANewRegisterAtOnceMakeItOnce() {
    for (int trial = 0; trial < 10; ++trial) {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("register.sqlite"));
        QVERIFY(runPeersAtOnce(6, [&](int i) {
            return QStringList{path, "print", QStringLiteral("p%1").arg(i), "1"};
        }));
        Driver driver(folder.path());
        driver.open();
        const QStringList lines = driver.printedLines();
        for (int i = 0; i < 6; ++i)
            QVERIFY2(lines.contains(QStringLiteral("p%1 1").arg(i)), qPrintable(lines.join('|')));
    }
}

// Four processes open a JSON state file at once: it is imported once, and what each of them
// committed stays.
void TestSharing::processesImportingAStateFileAtOnceImportItOnce() {
    for (int trial = 0; trial < 3; ++trial) {
        Driver driver;
        const QDateTime day = localNow().addDays(-1);
        const QByteArray json = stateFile(
            {document(1, 1, day, 0), document(2, 2, day, 1), document(3, 3, day, 1, 1, 50.0)});
        writeFile(driver.stateFile, json);
        constexpr int calls = 20;
        QVERIFY(runPeersAtOnce(4, [&](int i) {
            return QStringList{driver.stateFile, "print", QStringLiteral("i%1").arg(i),
                               QString::number(calls)};
        }));
        QCOMPARE(readFile(driver.stateFile + QStringLiteral(".imported")), json);
        driver.open();
        QCOMPARE(queryInt(driver, 0, 65598), 3); // the imported archive's last document
        const QStringList lines = driver.printedLines();
        for (int i = 0; i < 4; ++i)
            QCOMPARE(linesOf(lines, QStringLiteral("i%1").arg(i)), calls);
    }
}

QTEST_GUILESS_MAIN(TestSharing)
#include "tst_tillo10_sharing.moc"
