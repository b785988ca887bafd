// Service operations: the low-level command with its history, JSON tasks, the firmware, the
// drawer and the buzzer, the driver log and the external devices.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appfolders.h"
#include "commandline.h"
#include "driverexceptions.h"
#include "firmwareimage.h"
#include "jsontext.h"
#include "labels.h"
#include "modalprompts.h"
#include "operationprogress.h"
#include "serviceparams.h"

#include <QFile>

#include <json/value.h>

using namespace ServiceParam;

namespace {

const QString historyFileName = QStringLiteral("run_command_history.txt");
// The history file keeps this many of the most recent commands.
const int historyFileLimit = 100;

// The JSON tasks of the external devices page.
const char* const externalDevicePowerOnTask = "externalDevicePowerOn";
const char* const externalDevicePowerOffTask = "externalDevicePowerOff";
const char* const externalDeviceWriteTask = "externalDeviceWriteData";
const char* const externalDeviceReadTask = "externalDeviceReadData";

} // namespace

void TilloMainWindow::loadCommandHistory() {
    if (const auto content = readDataFile(historyFileName))
        ui->cmbRunCommandHistory->addItems(QString::fromUtf8(*content).split(QLatin1Char('\n')));
}

void TilloMainWindow::saveCommandHistory() {
    const QComboBox* history = ui->cmbRunCommandHistory;
    if (history->count() == 0)
        return;

    QStringList commands;
    for (int i = 0; i < history->count() && commands.size() < historyFileLimit; ++i) {
        const QString text = history->itemText(i);
        if (!text.isEmpty())
            commands.append(text);
    }
    // Written as UTF-8, the encoding it is read back in.
    replaceDataFile(historyFileName, commands.join(QLatin1Char('\n')).toUtf8());
}

void TilloMainWindow::rememberCommand(const QString& text) {
    if (text.isEmpty())
        return;
    QComboBox* history = ui->cmbRunCommandHistory;
    if (history->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        history->insertItem(0, text);
    saveCommandHistory();
}

// The subsystem chosen from the list, or the number the operator typed over it (0 when the text
// is no number).
int TilloMainWindow::commandSubsystem() const {
    const QComboBox* subsystem = ui->cmbCommandSubsystem;
    if (subsystem->currentIndex() >= 0 &&
        subsystem->currentText() == subsystem->itemText(subsystem->currentIndex()))
        return comboValue(subsystem);
    return subsystem->currentText().trimmed().toInt();
}

void TilloMainWindow::on_pbtnRunCommand_clicked() {
    runOperation([this] {
        // A command pasted over several lines is sent, shown and remembered as the one line it
        // stands for.
        const QString command = commandOnOneLine(ui->cmbRunCommandHistory->currentText());
        if (command != ui->cmbRunCommandHistory->currentText())
            ui->cmbRunCommandHistory->setEditText(command);
        rememberCommand(command);
        setParamString(CommandText, ui->cbRunCommandTextMode->isChecked()
                                        ? QLatin1Char('#') + command
                                        : command);
        handle.setParamInt(CommandTimeout, ui->spinCommandTimeout->value());
        handle.setParamBool(CommandNoAnswer, ui->cbNoNeedAnswer->isChecked());
        handle.setParamInt(CommandSubsystem, commandSubsystem());
        try {
            callMethod(libtillo_run_command);
        } catch (const DriverException&) {
            // The register's error answer is what the operator wants to see.
            ui->leAnswer->setText(getParamString(CommandAnswer));
            throw;
        }
        ui->leAnswer->setText(getParamString(CommandAnswer));
    });
}

QString TilloMainWindow::runJsonTaskText(const QString& task) {
    setParamString(JsonTask, task);
    callMethod(libtillo_process_json);
    return getParamString(JsonTask);
}

Json::Value TilloMainWindow::runJsonTask(const Json::Value& task) {
    return parseJsonAnswer(runJsonTaskText(styledJsonText(task)));
}

void TilloMainWindow::on_pbtnProcessJson_clicked() {
    runOperation([this] {
        ui->teJsonOut->clear();
        const QString answer = runJsonTaskText(ui->teJsonIn->toPlainText());
        ui->teJsonOut->setPlainText(reindentedJsonAnswer(answer));
    });
}

void TilloMainWindow::on_pbtnLoadFirmwareFile_clicked() {
    const QString title = tr("Ошибка загрузки файла");
    try {
        const QString fileName =
            FileDialog::getOpenFileName(this, tr("Файл ПО ККТ"), QString(), tr("Все файлы (*.*)"));
        if (fileName.isEmpty())
            return;
        // Only checks that the file can be read; the driver reads it when flashing.
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            MessageDialog::critical(this, title, file.errorString());
            return;
        }
        ui->leFirmwareFile->setText(fileName);
    } catch (const std::exception& error) {
        MessageDialog::critical(this, title, QString::fromUtf8(error.what()));
    }
}

void TilloMainWindow::on_pbtnFlashFirmware_clicked() {
    runOperation([this] {
        setParamString(FilePath, ui->leFirmwareFile->text());
        // A flash is one driver call that cannot be stopped halfway: the dialog has no "Отмена".
        OperationProgress progress(this, tr("Загрузка ПО"), tr("Загрузка ПО в ККТ..."), false);
        const int result =
            progress.runInBackground([this] { return handle.run(libtillo_flash_firmware); });
        if (result < 0)
            throwDriverError();
    });
}

void TilloMainWindow::on_pbtnReadFirmware_clicked() {
    runOperation([this] {
        handle.setParamInt(RecordsKind, FirmwareRecords);
        handle.setParamInt(RecordSize, FirmwareRecordSize);
        callMethod(libtillo_begin_read_records);

        FirmwareImage image;
        {
            OperationProgress progress(this, tr("Считывание ПО"), tr("Считывание ПО из ККТ..."),
                                       true);
            const RecordSource records{[this] { return handle.run(libtillo_read_next_record); },
                                       [this] { return getParamByteArray(RecordData); }};
            image = readFirmwareImage(records, progress);
        }
        endReadingRecords(image.end == FirmwareImage::Failed);
        if (image.end == FirmwareImage::Complete)
            saveFirmwareImage(this, image.bytes);
    });
}

void TilloMainWindow::on_pbtnOpedDrawer_clicked() {
    runOperation([this] { callMethod(libtillo_open_drawer); });
}

void TilloMainWindow::on_pbtnAdvancedOpenDrawer_clicked() {
    runOperation([this] {
        handle.setParamInt(DrawerPulses, ui->spinDrawerCount->value());
        handle.setParamInt(DrawerOnTime, ui->spinDrawerOnTimeout->value());
        handle.setParamInt(DrawerOffTime, ui->spinDrawerOffTimeout->value());
        callMethod(libtillo_open_drawer);
    });
}

void TilloMainWindow::on_pbtnBeep_clicked() {
    runOperation([this] { callMethod(libtillo_beep); });
}

void TilloMainWindow::on_pbtnSound_clicked() {
    runOperation([this] {
        handle.setParamInt(SoundFrequency, ui->spinSoundFrequency->value());
        handle.setParamInt(SoundDuration, ui->spinSoundDuration->value());
        callMethod(libtillo_beep);
    });
}

// Written straight into the driver's log, without the handle; nothing is shown.
void TilloMainWindow::on_pbtnWriteLogMessage_clicked() {
    handle.logWrite(ui->leLogMessageCategory->text().toStdWString().c_str(),
                    comboValue(ui->cmbLogMessageLevel),
                    ui->leLogMessage->text().toStdWString().c_str());
    showRecordingState();
}

// The external devices are reached through JSON tasks naming the task and the device type.
Json::Value TilloMainWindow::externalDeviceTask(const char* type) const {
    Json::Value task(Json::objectValue);
    task["type"] = type;
    task["deviceType"] = comboValue(ui->cmbExternalDeviceType);
    return task;
}

void TilloMainWindow::on_pbtnExternalDevicePowerOn_clicked() {
    runOperation([this] { runJsonTask(externalDeviceTask(externalDevicePowerOnTask)); });
}

void TilloMainWindow::on_pbtnExternalDevicePowerOff_clicked() {
    runOperation([this] { runJsonTask(externalDeviceTask(externalDevicePowerOffTask)); });
}

void TilloMainWindow::on_pbtnExternalDeviceSendData_clicked() {
    runOperation([this] {
        Json::Value task = externalDeviceTask(externalDeviceWriteTask);
        task["data"] = ui->leExternalDeviceCommand->text().toStdString();
        runJsonTask(task);
    });
}

void TilloMainWindow::on_pbtnExternalDeviceReadData_clicked() {
    runOperation([this] {
        ui->leExternalDeviceAnswer->clear();
        const Json::Value answer = runJsonTask(externalDeviceTask(externalDeviceReadTask));
        ui->leExternalDeviceAnswer->setText(
            QString::fromStdString(answer.get("data", "").asString()));
    });
}
