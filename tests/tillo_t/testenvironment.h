// Every test program runs with its own per-user folders, made before the application object, so
// that no test reads or writes the real user's settings, history or driver state.
#pragma once

#include "modalprompts.h"
#include "tillo10/emulator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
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

// Writes `registerState` where the emulated register is kept, as the "register" member of a state
// file in the JSON format, which the register imports when it next opens (what it leaves out is as
// a register leaves the factory). False when the file cannot be written.
inline bool writeRegisterStateFile(const QJsonObject& registerState) {
    const QString folder =
        qEnvironmentVariableIsSet("TILLO10_HOME")
            ? qEnvironmentVariable("TILLO10_HOME")
            : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/tillo10");
    QFile file(folder + QStringLiteral("/register.sqlite"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QJsonObject root{
        {"format", "tillo10-register-state"}, {"version", 1}, {"register", registerState}};
    return file.write(QJsonDocument(root).toJson()) > 0;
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
