#include "fnoperationresultdialog.h"
#include "ui_fnoperationresultdialog.h"

#include "savetofile.h"

FNOperationResultDialog::FNOperationResultDialog(const QString& text, const QString& fileName,
                                                 QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FNOperationResultDialog>()), text(text),
      fileName(fileName) {
    ui->setupUi(this);
    ui->textEdit->setPlainText(text);
    adjustSize();
}

FNOperationResultDialog::~FNOperationResultDialog() = default;

// The report closes once its file is written; a cancelled or failed save keeps it open.
void FNOperationResultDialog::on_pbtnSave_clicked() {
    if (saveToChosenFile(this, fileName, tr("Текстовый файл (*.txt)"), text.toUtf8()))
        accept();
}

void FNOperationResultDialog::on_pbtnCancel_clicked() {
    reject();
}
