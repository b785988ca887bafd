/*
 * Shows a CorrectionInfo in its fields and gives it back through record(). "ОК" copies every field
 * and marks the record non-empty. "Очистить" marks it empty and keeps the old values. "Отмена"
 * leaves it as given.
 */
#include "correctioninfodialog.h"
#include "ui_correctioninfodialog.h"

#include "labels.h"

CorrectionInfoDialog::CorrectionInfoDialog(const CorrectionInfo& given, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CorrectionInfoDialog>()), info(given) {
    ui->setupUi(this);
    fillCombo(ui->cmbType, correctionTypeLabels, true);
    selectComboValue(ui->cmbType, info.type);
    ui->leBase->setText(info.base);
    ui->leBaseNumber->setText(info.baseNumber);
    ui->deBaseDate->setDate(info.baseDate);
    adjustSize();
}

CorrectionInfoDialog::~CorrectionInfoDialog() = default;

void CorrectionInfoDialog::on_pbtnOK_clicked() {
    info.type = comboValue(ui->cmbType);
    info.base = ui->leBase->text();
    info.baseDate = ui->deBaseDate->date();
    info.baseNumber = ui->leBaseNumber->text();
    // The record counts as filled even if the base fields are blank.
    info.empty = false;
    accept();
}

void CorrectionInfoDialog::on_pbtnCancel_clicked() {
    reject();
}

void CorrectionInfoDialog::on_pbtnClear_clicked() {
    info.empty = true;
    accept();
}
