// Every test program runs with its own per-user folders, made before the application object, so
// that no test reads or writes the real user's settings, history or driver state.
#pragma once

#include "modalprompts.h"
#include "tillo10/emulator.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// Points the per-user folders (and the emulated register's state) into `root`.
inline void prepareTestEnvironment(const QString& root) {
    const QByteArray home = QDir::toNativeSeparators(root).toLocal8Bit();
    qputenv("TILLO10_HOME", home + "/tillo10");
    qputenv("APPDATA", home + "/AppData/Roaming");
#ifdef Q_OS_WIN
    // Windows gives the settings store the roaming application-data folder from the shell, not
    // from the environment: the store is pointed there. HOME and the XDG folders mean nothing to
    // Windows programs, and under Wine they would reach its Unix side (the X connection).
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromLocal8Bit(home + "/AppData/Roaming"));
#else
    qputenv("HOME", home);
    qputenv("USERPROFILE", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_RUNTIME_DIR", home); // private to this user, as the folder is
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

// Like QTEST_MAIN, with a fresh temporary per-user folder and prompts that never block.
#define TILLO_T_TEST_MAIN(TestObject)                                                              \
    int main(int argc, char** argv) {                                                              \
        QTemporaryDir userFolder;                                                                  \
        if (!userFolder.isValid())                                                                 \
            return 1;                                                                              \
        prepareTestEnvironment(userFolder.path());                                                 \
        QApplication app(argc, argv);                                                              \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        PromptSeam::setNonInteractive(true);                                                       \
        tillo10::emulator::enableJournal(); /* the tests assert the driver calls */                \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
