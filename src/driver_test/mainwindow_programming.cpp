// Device programming: the settings by number and by table field with their commit, the clock,
// the device initialisation, and the resets, reboot and power-off of the "Сервисные" page. None
// asks for confirmation, and a value read back reaches its field only after the call succeeded.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "deviceparams.h"

using namespace DeviceParam;

void TilloMainWindow::on_pbtnReadParameter_clicked() {
    runOperation([this] {
        handle.setParamInt(SettingNumber, ui->spinParamNumber->value());
        callMethod(libtillo_read_device_setting);
        ui->leParamValue->setText(getParamString(SettingValue));
    });
}

void TilloMainWindow::on_pbtnWriteParameter_clicked() {
    runOperation([this] {
        handle.setParamInt(SettingNumber, ui->spinParamNumber->value());
        setParamString(SettingValue, ui->leParamValue->text());
        callMethod(libtillo_write_device_setting);
    });
}

void TilloMainWindow::setSettingFieldAddress() {
    handle.setParamInt(TableNumber, ui->spinTableNumber->value());
    handle.setParamInt(RowNumber, ui->spinRowNumber->value());
    handle.setParamInt(FieldNumber, ui->spinFieldNumber->value());
}

void TilloMainWindow::on_pbtnReadField_clicked() {
    runOperation([this] {
        setSettingFieldAddress();
        callMethod(libtillo_read_device_setting_raw);
        ui->leFieldValue->setText(getParamString(FieldValue));
    });
}

void TilloMainWindow::on_pbtnWriteField_clicked() {
    runOperation([this] {
        setSettingFieldAddress();
        setParamString(FieldValue, ui->leFieldValue->text());
        callMethod(libtillo_write_device_setting_raw);
    });
}

void TilloMainWindow::on_pbtnCommitSettings_clicked() {
    runOperation([this] { callMethod(libtillo_commit_settings); });
}

void TilloMainWindow::on_pbtnInitSettings_clicked() {
    runOperation([this] { callMethod(libtillo_init_settings); });
}

// The register's clock fields are shown as they come: the edit takes them as its own local time
// instead of converting them from the UTC they are marked with.
void TilloMainWindow::on_pbtnDateTimeFromDevice_clicked() {
    runOperation([this] {
        queryDevice(ClockQuery);
        const QDateTime device = getParamDateTime(DateTime);
        ui->dateTimeEdit->setDateTime(QDateTime(device.date(), device.time()));
    });
}

void TilloMainWindow::on_pbtnSetDateTime_clicked() {
    runOperation([this] {
        setParamDateTime(DateTime, ui->dateTimeEdit->dateTime());
        callMethod(libtillo_write_date_time);
    });
}

// Fills the initialisation's date as well, ready for the next initialisation.
void TilloMainWindow::on_pbtnDateTimeFromHost_clicked() {
    runOperation([this] { setDateTimeEditsFromHost(); });
}

void TilloMainWindow::setDateTimeEditsFromHost() {
    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeEdit->setDateTime(now);
    ui->dateTimeEditInit->setDateTime(now);
}

// The MAC address goes as the masked field gives it, colons included, partly typed or not; a
// field with no digit typed sends none.
void TilloMainWindow::on_pbtnSetSerialNumber_clicked() {
    runOperation([this] {
        setParamString(SerialNumber, ui->leSerialNumber->text());
        const QString macAddress = ui->leMACAddress->text();
        if (!QString(macAddress).remove(QLatin1Char(':')).isEmpty())
            setParamString(MacAddress, macAddress);
        setParamDateTime(DateTime, ui->dateTimeEditInit->dateTime());
        handle.setParamBool(FullReset, ui->cbFullReset->isChecked());
        callMethod(libtillo_init_device);
    });
}

void TilloMainWindow::on_pbtnResetSettings_clicked() {
    runOperation([this] { callMethod(libtillo_reset_settings); });
}

void TilloMainWindow::on_pbtnResetSummary_clicked() {
    runOperation([this] { callMethod(libtillo_reset_summary); });
}

void TilloMainWindow::on_pbtnInitMGM_clicked() {
    runOperation([this] { callMethod(libtillo_init_mgm); });
}

void TilloMainWindow::on_pbtnReboot_clicked() {
    runOperation([this] { callMethod(libtillo_device_reboot); });
}

void TilloMainWindow::on_pbtnPowerOff_clicked() {
    runOperation([this] { callMethod(libtillo_device_poweroff); });
}
