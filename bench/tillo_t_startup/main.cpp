// Measures how long tillo_t takes from the start of its process to its first painted window, and
// the same for a bare QMainWindow, as the median over a number of runs.
//
//   tillo_t_startup [runs]          (default 15; run with QT_QPA_PLATFORM=offscreen or a display)
//
// Each run is a fresh process (this program with "--child tillo" or "--child bare") whose per-user
// folders point into a temporary folder. Two figures are given for each window: from starting the
// process to the child's report of its first paint (what the operator waits for), and from the
// child's main() to that paint (the part the program's own code decides).
#include "mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Reports the first paint of the watched window on standard output and quits.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(const QElapsedTimer& sinceMain) : sinceMain(sinceMain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported) {
            reported = true;
            std::printf("shown %.3f\n", sinceMain.nsecsElapsed() / 1e6);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& sinceMain;
    bool reported = false;
};

int runChild(int argc, char** argv, bool tillo, const QElapsedTimer& sinceMain) {
    QApplication app(argc, argv);
    FirstPaintWatch watch(sinceMain);
    std::unique_ptr<QMainWindow> window;
    if (tillo)
        window = std::make_unique<TilloMainWindow>();
    else
        window = std::make_unique<QMainWindow>();
    window->installEventFilter(&watch);
    window->show();
    return app.exec();
}

struct Run {
    double processMs = 0; // process start to first paint, measured here
    double mainMs = 0;    // child's main() to first paint, reported by the child
};

bool runOnce(const QString& program, const QString& kind, const QProcessEnvironment& env,
             Run* run) {
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(program, {QStringLiteral("--child"), kind});
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(30000))
            return false;
    }
    run->processMs = timer.nsecsElapsed() / 1e6;
    const QList<QByteArray> words = child.readLine().trimmed().split(' ');
    run->mainMs = words.size() == 2 ? words[1].toDouble() : 0;
    child.waitForFinished(30000);
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, qstrcmp(argv[2], "tillo") == 0, sinceMain);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 15;

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("APPDATA"), home.path() + QStringLiteral("/AppData"));
    env.insert(QStringLiteral("TILLO10_HOME"), home.path() + QStringLiteral("/tillo10"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path()); // private to this user (0700)

    QTextStream out(stdout);
    out << "runs: " << runs << ", platform: "
        << (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()
                ? QStringLiteral("default")
                : env.value(QStringLiteral("QT_QPA_PLATFORM")))
        << "\n";
    for (const QString& kind : {QStringLiteral("bare"), QStringLiteral("tillo")}) {
        std::vector<double> process, inMain;
        // One run first to warm the file cache; it is not counted.
        Run run;
        if (!runOnce(app.applicationFilePath(), kind, env, &run)) {
            out << kind << ": the window never showed\n";
            return 1;
        }
        for (int i = 0; i < runs; ++i) {
            if (!runOnce(app.applicationFilePath(), kind, env, &run)) {
                out << kind << ": the window never showed\n";
                return 1;
            }
            process.push_back(run.processMs);
            inMain.push_back(run.mainMs);
        }
        out << (kind == QLatin1String("tillo") ? "tillo_t main window" : "bare QMainWindow   ")
            << ": median " << QString::number(median(process), 'f', 1) << " ms from process start, "
            << QString::number(median(inMain), 'f', 1) << " ms from main() to the first paint\n";
        out.flush();
    }
    return 0;
}
