// The program's exit status: main() reports 0 whatever code the event loop ended with. Runs
// tillo_t's own main() built into tillo_t_exit_probe, whose event loop ends with a chosen code.
#include "testenvironment.h"

#include <QProcess>
#include <QProcessEnvironment>

class TestExitStatus : public QObject {
    Q_OBJECT

private slots:
    void exitStatusIsZero_data();
    void exitStatusIsZero();
};

void TestExitStatus::exitStatusIsZero_data() {
    QTest::addColumn<int>("eventLoopCode");
    QTest::newRow("event loop ends with 0") << 0;
    QTest::newRow("event loop ends with 1") << 1;
    QTest::newRow("event loop ends with 3") << 3;
    QTest::newRow("event loop ends with -1") << -1;
}

void TestExitStatus::exitStatusIsZero() {
    QFETCH(int, eventLoopCode);

    // The probe inherits this test's per-user folders, so it touches no real settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TILLO_T_PROBE_EXIT_CODE"), QString::number(eventLoopCode));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(TILLO_T_EXIT_PROBE), QStringList());
    QVERIFY2(probe.waitForFinished(30000), qPrintable(probe.errorString()));

    // Windows' text-mode output ends the line with "\r\n".
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()).trimmed(),
             QStringLiteral("event loop ends with %1").arg(eventLoopCode));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
}

TILLO_T_TEST_MAIN(TestExitStatus)
#include "tst_exit_status.moc"
