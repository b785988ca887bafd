// Measures how long tillo_t takes from the start of its process to its first painted window, as
// the median over a number of runs, next to the windows it cannot be quicker than:
//
//   bare   a bare QMainWindow;
//   form   the main window's form built on a QMainWindow, nothing else;
//   floor  that form with the window's style sheet: what tillo_t's window is before its
//          constructor fills, presets and sizes it, and what it cannot go below;
//   tillo  the TilloMainWindow the program shows.
//
//   tillo_t_startup [runs]          (default 15; run with QT_QPA_PLATFORM=offscreen or a display)
//
// Each run is a fresh process (this program with "--child <kind>") whose per-user folders point
// into a temporary folder; the windows take turns in each round. Three figures are given for each
// window: from starting the process to the child's report of its first paint (what the operator
// waits for), from the child's main() to that paint (the part the program's own code decides),
// and the processor time the child used until then (which a busy machine changes least). Last,
// tillo_t against its floor, from main() and in processor time.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "median.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX // std::max below, not the macro
#endif
#include <windows.h>
#else
#include <time.h>
#endif

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// The form's icons and the style sheet are resources of the static library tillo_t_core.
static void initResources() {
    Q_INIT_RESOURCE(tillo_t);
}

namespace {

// The form alone on a QMainWindow, with the style sheet as the window loads it when `styled`.
class FormWindow : public QMainWindow {
public:
    explicit FormWindow(bool styled) {
        initResources();
        ui.setupUi(this);
        if (!styled)
            return;
        QFile file(QStringLiteral(":/qss/tillo_t.qss"));
        if (file.open(QIODevice::ReadOnly))
            setStyleSheet(QString::fromUtf8(file.readAll()));
    }

private:
    Ui::TilloMainWindow ui;
};

// The processor time the process has used so far, in all its threads: unlike the time on the
// clock, it hardly depends on what else the machine runs.
double processCpuMs() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return (ticks(kernel) + ticks(user)) / 1e4; // 100 ns ticks
#else
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return used.tv_sec * 1e3 + used.tv_nsec / 1e6;
#endif
}

// Reports the first paint of the watched window on standard output and quits.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(const QElapsedTimer& sinceMain) : sinceMain(sinceMain) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !reported) {
            reported = true;
            std::printf("shown %.3f %.3f\n", sinceMain.nsecsElapsed() / 1e6, processCpuMs());
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const QElapsedTimer& sinceMain;
    bool reported = false;
};

int runChild(int argc, char** argv, const QByteArray& kind, const QElapsedTimer& sinceMain) {
    QApplication app(argc, argv);
    FirstPaintWatch watch(sinceMain);
    std::unique_ptr<QMainWindow> window;
    if (kind == "tillo")
        window = std::make_unique<TilloMainWindow>();
    else if (kind == "form" || kind == "floor")
        window = std::make_unique<FormWindow>(kind == "floor");
    else
        window = std::make_unique<QMainWindow>();
    window->installEventFilter(&watch);
    window->show();
    return app.exec();
}

struct Run {
    double processMs = 0; // process start to first paint, measured here
    double mainMs = 0;    // child's main() to first paint, reported by the child
    double cpuMs = 0;     // processor time the child used until its first paint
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
    run->mainMs = words.size() == 3 ? words[1].toDouble() : 0;
    run->cpuMs = words.size() == 3 ? words[2].toDouble() : 0;
    child.waitForFinished(30000);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceMain;
    sinceMain.start();
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv, QByteArray(argv[2]), sinceMain);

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
    const struct {
        const char* kind;
        const char* name;
    } windows[] = {
        {"bare", "bare QMainWindow         "},
        {"form", "form on a QMainWindow    "},
        {"floor", "form with the style sheet"},
        {"tillo", "tillo_t main window      "},
    };
    constexpr int kinds = sizeof windows / sizeof windows[0];
    // The windows take turns in each round, so that a change in the machine's load falls on all
    // of them alike. One round first warms the file cache; it is not counted.
    std::vector<double> process[kinds], inMain[kinds], cpu[kinds];
    for (int round = 0; round <= runs; ++round) {
        for (int k = 0; k < kinds; ++k) {
            Run run;
            if (!runOnce(app.applicationFilePath(), QLatin1String(windows[k].kind), env, &run)) {
                out << windows[k].kind << ": the window never showed\n";
                return 1;
            }
            if (round == 0)
                continue;
            process[k].push_back(run.processMs);
            inMain[k].push_back(run.mainMs);
            cpu[k].push_back(run.cpuMs);
        }
    }
    for (int k = 0; k < kinds; ++k) {
        out << windows[k].name << ": median " << QString::number(median(process[k]), 'f', 1)
            << " ms from process start, " << QString::number(median(inMain[k]), 'f', 1)
            << " ms from main() to the first paint, " << QString::number(median(cpu[k]), 'f', 1)
            << " ms of processor time\n";
    }
    out << "tillo_t against its floor: "
        << QString::number(median(inMain[kinds - 1]) / median(inMain[kinds - 2]), 'f', 2)
        << "x from main(), "
        << QString::number(median(cpu[kinds - 1]) / median(cpu[kinds - 2]), 'f', 2)
        << "x in processor time\n";
    return 0;
}
