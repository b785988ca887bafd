// Built with the program's own main() into tillo_t_exit_probe: once the event loop runs, it ends
// it with the code in TILLO_T_PROBE_EXIT_CODE and says so on standard output, so that a test can
// see what main() makes of an event loop that ends with another code than 0.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

void endEventLoopOnceRunning() {
    const int code = qEnvironmentVariableIntValue("TILLO_T_PROBE_EXIT_CODE");
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, code] {
        // The window's constructor processes events too: wait for main()'s exec().
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        poll->stop();
        std::printf("event loop ends with %d\n", code);
        std::fflush(stdout);
        QCoreApplication::exit(code);
    });
    poll->start(10);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(endEventLoopOnceRunning)
