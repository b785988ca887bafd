/*
 * Routes every message box and file dialog through one process-wide state, so a test can answer
 * prompts in advance and inspect them afterwards. Each prompt is first added to the history. Then
 * a queued answer or file name is taken, oldest first. Failing that, non-interactive mode returns
 * a default without any window, and only otherwise does the real Qt dialog open. Message boxes and
 * file dialogs keep separate queues, so a prepared file name never answers a message box.
 */
#include "modalprompts.h"

#include <QFileDialog>
#include <QQueue>

namespace {

// Answers and file names are used front first, one per prompt; the history grows until
// clearHistory() or reset().
struct SeamState {
    bool nonInteractive = false;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> fileNames;
    QList<PromptRecord> history;
};

SeamState& seam() {
    // Created on first use and shared by every prompt in the process.
    static SeamState state;
    return state;
}

// What closing the box without a choice gives.
QMessageBox::StandardButton escapeAnswer(QMessageBox::StandardButtons buttons) {
    // The first of Cancel, No, Abort, Close and Ok that the box offers wins: Yes|No gives No, Ok
    // alone gives Ok, and Yes|Save gives NoButton.
    for (QMessageBox::StandardButton button :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Abort, QMessageBox::Close,
          QMessageBox::Ok}) {
        if (buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton ask(PromptRecord::Kind kind, QWidget* parent, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons) {
    SeamState& state = seam();
    // Recorded before anything else, so pre-answered and non-interactive prompts appear in the
    // history too; the filter stays empty for message boxes.
    state.history.append({kind, title, text, QString()});
    // A queued answer wins even in non-interactive mode, and it is returned whether or not it is
    // among the offered buttons.
    if (!state.answers.isEmpty())
        return state.answers.dequeue();
    if (state.nonInteractive)
        return escapeAnswer(buttons);

    switch (kind) {
    case PromptRecord::Information:
        return QMessageBox::information(parent, title, text, buttons);
    case PromptRecord::Warning:
        return QMessageBox::warning(parent, title, text, buttons);
    case PromptRecord::Critical:
        return QMessageBox::critical(parent, title, text, buttons);
    // Question, and any kind not listed above, opens a question box.
    default:
        return QMessageBox::question(parent, title, text, buttons);
    }
}

// A prepared file name, or nothing when the real dialog has to be shown.
bool takePreparedFileName(PromptRecord::Kind kind, const QString& caption, const QString& text,
                          const QString& filter, QString* fileName) {
    SeamState& state = seam();
    state.history.append({kind, caption, text, filter});
    if (!state.fileNames.isEmpty()) {
        *fileName = state.fileNames.dequeue();
        return true;
    }
    // Non-interactive with nothing queued gives an empty name, as a cancelled dialog would, and
    // true, so the caller shows nothing.
    if (state.nonInteractive) {
        fileName->clear();
        return true;
    }
    return false;
}

} // namespace

void PromptSeam::setNonInteractive(bool on) {
    seam().nonInteractive = on;
}

bool PromptSeam::nonInteractive() {
    return seam().nonInteractive;
}

QList<PromptRecord> PromptSeam::history() {
    return seam().history;
}

void PromptSeam::clearHistory() {
    seam().history.clear();
}

// The non-interactive flag is left as it is.
void PromptSeam::reset() {
    SeamState& state = seam();
    state.answers.clear();
    state.fileNames.clear();
    state.history.clear();
}

MessageDialog::Button MessageDialog::information(QWidget* parent, const QString& title,
                                                 const QString& text, Buttons buttons) {
    return ask(PromptRecord::Information, parent, title, text, buttons);
}

MessageDialog::Button MessageDialog::warning(QWidget* parent, const QString& title,
                                             const QString& text, Buttons buttons) {
    return ask(PromptRecord::Warning, parent, title, text, buttons);
}

MessageDialog::Button MessageDialog::critical(QWidget* parent, const QString& title,
                                              const QString& text, Buttons buttons) {
    return ask(PromptRecord::Critical, parent, title, text, buttons);
}

MessageDialog::Button MessageDialog::question(QWidget* parent, const QString& title,
                                              const QString& text, Buttons buttons) {
    return ask(PromptRecord::Question, parent, title, text, buttons);
}

void MessageDialog::setNextAnswer(Button answer) {
    seam().answers.enqueue(answer);
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
    QString fileName;
    // For an open dialog, the start folder is what is recorded as the prompt text.
    if (takePreparedFileName(PromptRecord::OpenFile, caption, folder, filter, &fileName))
        return fileName;
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption,
                                    const QString& proposedName, const QString& filter) {
    QString fileName;
    if (takePreparedFileName(PromptRecord::SaveFile, caption, proposedName, filter, &fileName))
        return fileName;
    return QFileDialog::getSaveFileName(parent, caption, proposedName, filter);
}

void FileDialog::setNextFileName(const QString& fileName) {
    seam().fileNames.enqueue(fileName);
}
