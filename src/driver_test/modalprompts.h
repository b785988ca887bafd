// Message boxes and file dialogs of the program. Every modal prompt goes through here so that a
// test can answer it in advance (the next answer, the next file name) and see what was asked,
// and so that no test ever waits on a modal window.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// One prompt as it was asked.
struct PromptRecord {
    enum Kind { Information, Warning, Critical, Question, OpenFile, SaveFile };
    Kind kind;
    QString title;  // caption of the box or dialog
    QString text;   // message text; for file dialogs the start folder or proposed file name
    QString filter; // file dialogs only
};

class PromptSeam {
public:
    // While set, a prompt with no prepared answer is not shown: a message box answers with its
    // escape button, a file dialog as if cancelled.
    static void setNonInteractive(bool on);
    static bool nonInteractive();

    // Every prompt asked since the last clearHistory(), in order.
    static QList<PromptRecord> history();
    static void clearHistory();

    // Drops prepared answers and file names and the history.
    static void reset();
};

class MessageDialog {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    static Button information(QWidget* parent, const QString& title, const QString& text,
                              Buttons buttons = QMessageBox::Ok);
    static Button warning(QWidget* parent, const QString& title, const QString& text,
                          Buttons buttons = QMessageBox::Ok);
    static Button critical(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = QMessageBox::Ok);
    static Button question(QWidget* parent, const QString& title, const QString& text,
                           Buttons buttons = QMessageBox::Yes | QMessageBox::No);

    // The next message box is not shown and returns `answer`; answers queue up in order.
    static void setNextAnswer(Button answer);
};

class FileDialog {
public:
    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& folder = QString(),
                                   const QString& filter = QString());
    static QString getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& proposedName = QString(),
                                   const QString& filter = QString());

    // The next file dialog is not shown and returns `fileName` (empty: cancelled); names queue up.
    static void setNextFileName(const QString& fileName);
};
