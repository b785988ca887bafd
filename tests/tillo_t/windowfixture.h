// Building the main window in a test, reaching its widgets by object name, the data files the
// window keeps, and answering the driver's own properties dialog, which is a real modal dialog.
#pragma once

#include "appfolders.h"
#include "mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

template <class Widget = QWidget> Widget* child(QWidget* window, const char* name) {
    auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s", name);
    return widget;
}

// The data folder the program must use under the test's per-user folder.
inline QString expectedDataFolder() {
#ifdef Q_OS_WIN
    const QString store = qEnvironmentVariable("APPDATA") + QStringLiteral("/Mirel");
#else
    const QString store = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Mirel");
#endif
    return QDir::toNativeSeparators(store + QStringLiteral("/drivers10/test")) + QDir::separator();
}

// A test's main window, made when the test wants it, with the widgets most tests look at. Also
// clears the data folders a window leaves behind.
struct MainWindowFixture {
    std::unique_ptr<TilloMainWindow> window;

    QCheckBox* enable() { return child<QCheckBox>(window.get(), "cbEnable"); }
    QLabel* status() { return child<QLabel>(window.get(), "errorLabel"); }
    void makeWindow() {
        window = std::make_unique<TilloMainWindow>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    // No window, and the organisation folder gone with everything a test left below it.
    void removeWindowAndFolders() {
        window.reset();
        QDir(QDir::cleanPath(expectedDataFolder() + QStringLiteral("../.."))).removeRecursively();
    }
};

// The window's settings file (the driver's settings text), written before a window reads it.
inline void writeSettingsFile(const QByteArray& text) {
    QDir().mkpath(expectedDataFolder());
    QFile file(dataFilePath(QStringLiteral("tillo_t.cfg")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The settings file as the window left it; empty when there is none.
inline QByteArray readSettingsFile() {
    QFile file(dataFilePath(QStringLiteral("tillo_t.cfg")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The low-level command history file, in the data folder.
inline QString commandHistoryPath() {
    return dataFilePath(QStringLiteral("run_command_history.txt"));
}

// The texts of a combo box's items, in order.
inline QStringList comboTexts(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Once the driver's properties dialog is open, runs `answer` on it (which must close it).
inline void whenPropertiesDialogOpens(std::function<void(QDialog*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog && dialog->isVisible() &&
                dialog->objectName() == QLatin1String("tillo10PropertiesDialog")) {
                poll->stop();
                poll->deleteLater();
                answer(dialog);
                return;
            }
        }
    });
    poll->start(10);
}
