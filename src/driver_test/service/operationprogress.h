// The progress of a long operation (flashing or reading the firmware) in a window-modal dialog.
// The dialog is shown without a nested modal loop: the operation itself lets the application
// handle its events between steps, so the dialog paints, its "Отмена" can be pressed, and no test
// ever waits on it. A test can cancel the next dialog at a given step and see which dialogs were
// opened.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class OperationProgress {
public:
    // A cancellable dialog has an "Отмена" button; the other one cannot be closed until the
    // operation ends.
    OperationProgress(QWidget* parent, const QString& title, const QString& text, bool cancellable);
    ~OperationProgress();
    OperationProgress(const OperationProgress&) = delete;
    OperationProgress& operator=(const OperationProgress&) = delete;

    // Shows `text`, then lets the application handle its pending events. True once the operator
    // has cancelled.
    bool update(const QString& text);
    bool cancelled() const;

    // Runs `work` on a worker thread, keeping the dialog alive until it returns, and gives its
    // result. For a single driver call that takes long; the driver handle allows a call from any
    // thread, and the window makes no other call meanwhile since the dialog blocks it.
    int runInBackground(const std::function<int()>& work);

    // Test seam: the next dialog is cancelled, as if by its "Отмена", at its update number
    // `update` (1 for the first).
    static void cancelNextAtUpdate(int update);
    // Titles of the dialogs opened since the last clearHistory(), in order.
    static QStringList history();
    static void clearHistory();

private:
    std::unique_ptr<QProgressDialog> dialog;
    int updates = 0;
    int cancelAtUpdate = 0; // 0: never, by the seam
};
