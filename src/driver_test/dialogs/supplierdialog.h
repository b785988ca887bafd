// Supplier data of a receipt or a position. A receipt takes only the supplier's phones: in that
// mode the dialog shows the phones alone and keeps the name and taxpayer number it was given.
#pragma once

#include "documentrecords.h"

#include <QDialog>

#include <memory>

namespace Ui {
class SupplierDialog;
}

class SupplierDialog : public QDialog {
    Q_OBJECT

public:
    SupplierDialog(bool forReceipt, const SupplierInfo& info, QWidget* parent = nullptr);
    ~SupplierDialog() override;

    // The dialog's record: after "ОК" what the fields hold, after "Очистить" an empty record.
    SupplierInfo record() const { return info; }

private slots:
    void on_pbtnOK_clicked();
    void on_pbtnCancel_clicked();
    void on_pbtnClear_clicked();

private:
    std::unique_ptr<Ui::SupplierDialog> ui;
    bool forReceipt;
    SupplierInfo info; // filled by "ОК" or "Очистить"
};
