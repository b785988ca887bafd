// The correction basis of the next receipt: type, description, date and number of the document
// the correction rests on.
#pragma once

#include "documentrecords.h"

#include <QDialog>

#include <memory>

namespace Ui {
class CorrectionInfoDialog;
}

class CorrectionInfoDialog : public QDialog {
    Q_OBJECT

public:
    CorrectionInfoDialog(const CorrectionInfo& given, QWidget* parent = nullptr);
    ~CorrectionInfoDialog() override;

    // The dialog's record: after "ОК" what the fields show, after "Очистить" an empty record.
    CorrectionInfo record() const { return info; }

private slots:
    void on_pbtnOK_clicked();
    void on_pbtnCancel_clicked();
    void on_pbtnClear_clicked();

private:
    std::unique_ptr<Ui::CorrectionInfoDialog> ui;
    CorrectionInfo info;
};
