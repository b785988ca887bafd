#include "fnoperationresultdialog.h"
#include "ui_fnoperationresultdialog.h"

#include "modalprompts.h"

#include <QSaveFile>

FNOperationResultDialog::FNOperationResultDialog(const QString& text, const QString& fileName,
                                                 QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FNOperationResultDialog>()), text(text),
      fileName(fileName) {
    ui->setupUi(this);
    ui->textEdit->setPlainText(text);
    adjustSize();
}

FNOperationResultDialog::~FNOperationResultDialog() = default;

// The file is written whole or not at all: a failed write leaves an existing file as it was.
void FNOperationResultDialog::on_pbtnSave_clicked() {
    const QString chosen = FileDialog::getSaveFileName(this, tr("Сохранить в файл"), fileName,
                                                       tr("Текстовый файл (*.txt)"));
    if (chosen.isEmpty())
        return;

    QSaveFile file(chosen);
    const QByteArray content = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        MessageDialog::critical(this, tr("Ошибка: невозможно создать файл"), file.errorString(),
                                QMessageBox::Ok);
        return;
    }
    accept();
}

void FNOperationResultDialog::on_pbtnCancel_clicked() {
    reject();
}
