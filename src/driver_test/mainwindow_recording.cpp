// The log section's scenario recording: every call the window makes through its driver handle,
// kept from the moment the operator ticks the box, and saved as a scenario that tillo_run replays.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "savetofile.h"

void TilloMainWindow::on_cbRecordScenario_toggled(bool checked) {
    if (checked)
        handle.startRecording();
    else
        handle.stopRecording();
    showRecordingState();
}

void TilloMainWindow::on_pbtnSaveScenario_clicked() {
    const std::string text = handle.recording().text();
    saveToChosenFile(this, QStringLiteral("scenario.jsonl"), tr("Сценарий (*.jsonl)"),
                     QByteArray::fromStdString(text));
    showRecordingState();
}

void TilloMainWindow::showRecordingState() {
    const scenario::Recorder& recording = handle.recording();
    QString state = tr("Записано вызовов: %1").arg(recording.callCount());
    if (recording.full()) {
        state += tr(" (запись остановлена: сценарий достиг предела)");
        // The recorder has stopped by itself; the box follows it.
        const QSignalBlocker blocker(ui->cbRecordScenario);
        ui->cbRecordScenario->setChecked(false);
    }
    ui->lbScenarioCalls->setText(state);
    ui->pbtnSaveScenario->setEnabled(!recording.text().empty());
}
