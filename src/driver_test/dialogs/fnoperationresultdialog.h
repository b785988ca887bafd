// The report of an FN operation, shown read-only, with saving it as a UTF-8 text file under a
// proposed name.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FNOperationResultDialog;
}

class FNOperationResultDialog : public QDialog {
    Q_OBJECT

public:
    FNOperationResultDialog(const QString& text, const QString& fileName,
                            QWidget* parent = nullptr);
    ~FNOperationResultDialog() override;

private slots:
    void on_pbtnSave_clicked();
    void on_pbtnCancel_clicked();

private:
    std::unique_ptr<Ui::FNOperationResultDialog> ui;
    QString text;
    QString fileName;
};
