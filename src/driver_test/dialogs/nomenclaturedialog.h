// The marking code of the next position: a product kind with its GTIN and second code, or raw
// code bytes typed as hexadecimal numbers.
#pragma once

#include "documentrecords.h"

#include <QDialog>

#include <memory>

namespace Ui {
class NomenclatureDialog;
}

class NomenclatureDialog : public QDialog {
    Q_OBJECT

public:
    NomenclatureDialog(const NomenclatureInfo& given, QWidget* parent = nullptr);
    ~NomenclatureDialog() override;

    // The dialog's record: after "ОК" the chosen kind and its fields, after "Очистить" an empty
    // record.
    NomenclatureInfo record() const { return info; }

private slots:
    // Shows the page of the chosen kind; the other pages keep what was typed into them.
    void on_cmbType_currentIndexChanged(int index);
    void on_pbtnOK_clicked();
    void on_pbtnCancel_clicked();
    void on_pbtnClear_clicked();

private:
    std::unique_ptr<Ui::NomenclatureDialog> ui;
    NomenclatureInfo info;
};
