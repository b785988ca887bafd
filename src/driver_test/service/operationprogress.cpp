/*
 * Wraps a QProgressDialog that is shown without a nested modal loop: update processes pending
 * events, and runInBackground spins a local event loop. A process-wide SeamState records the title
 * of every dialog and holds a pending cancel for tests. Each constructor takes that pending cancel
 * for itself, so it applies to one dialog only.
 */
#include "operationprogress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

namespace {

struct SeamState {
    int cancelNextAtUpdate = 0;
    QStringList history;
};

SeamState& seam() {
    static SeamState state;
    return state;
}

// A progress dialog that, when it may not be cancelled, ignores Escape and the close button too.
class ProgressDialog : public QProgressDialog {
public:
    ProgressDialog(QWidget* parent, bool cancellable)
        : QProgressDialog(parent), cancellable(cancellable) {}

    // Escape reaches a dialog as reject(), so ignoring it keeps a dialog that may not be cancelled
    // open.
    void reject() override {
        if (cancellable)
            QProgressDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (cancellable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    const bool cancellable;
};

} // namespace

OperationProgress::OperationProgress(QWidget* parent, const QString& title, const QString& text,
                                     bool cancellable)
    : dialog(std::make_unique<ProgressDialog>(parent, cancellable)) {
    SeamState& state = seam();
    state.history.append(title);
    // Taking the pending cancel and resetting it means only the next dialog constructed is
    // cancelled.
    cancelAtUpdate = state.cancelNextAtUpdate;
    state.cancelNextAtUpdate = 0;

    dialog->setWindowTitle(title);
    dialog->setLabelText(text);
    dialog->setWindowModality(Qt::WindowModal);
    // The dialog neither hides nor resets on its own; it stays until the destructor hides it.
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setRange(0, 0); // how much is left is not known: a busy indicator
    dialog->setMinimumDuration(0);
    if (cancellable)
        dialog->setCancelButtonText(QCoreApplication::translate("OperationProgress", "Отмена"));
    else
        dialog->setCancelButton(nullptr);
    dialog->show();
    // Lets the dialog paint before the operation's first step runs.
    QCoreApplication::processEvents();
}

OperationProgress::~OperationProgress() {
    dialog->hide();
}

bool OperationProgress::update(const QString& text) {
    dialog->setLabelText(text);
    // Updates are counted from 1, so the default cancelAtUpdate of 0 never matches. With
    // cancelNextAtUpdate(3), the third update cancels.
    if (++updates == cancelAtUpdate)
        dialog->cancel();
    QCoreApplication::processEvents();
    return cancelled();
}

bool OperationProgress::cancelled() const {
    return dialog->wasCanceled();
}

int OperationProgress::runInBackground(const std::function<int()>& work) {
    int result = 0;
    QEventLoop loop;
    // `result` and `work` are captured by reference; they outlive the thread because wait() below
    // returns only after it has finished.
    std::unique_ptr<QThread> worker(QThread::create([&result, &work] { result = work(); }));
    // Queued to this thread, so the quit arrives inside exec() even if the work ends first.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    // Keeps this thread handling events, so the dialog keeps painting while the work runs.
    loop.exec();
    worker->wait();
    return result;
}

void OperationProgress::cancelNextAtUpdate(int update) {
    seam().cancelNextAtUpdate = update;
}

QStringList OperationProgress::history() {
    return seam().history;
}

void OperationProgress::clearHistory() {
    seam().history.clear();
}
