/*
 * Shows a SupplierInfo and gives back a new record. "ОК" reads all three fields, the hidden ones
 * included. "Очистить" returns an empty-flagged record. "Отмена" leaves record() at its default.
 */
#include "supplierdialog.h"
#include "ui_supplierdialog.h"

#include "phonelists.h"

SupplierDialog::SupplierDialog(bool forReceipt, const SupplierInfo& given, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::SupplierDialog>()), forReceipt(forReceipt) {
    ui->setupUi(this);
    ui->leName->setText(given.name);
    ui->leVATIN->setText(given.vatin);
    ui->lePhones->setText(joinPhones(given.phones));
    if (forReceipt) {
        // Hidden, the fields still hold the given values, and "ОК" hands them back unchanged.
        for (QWidget* widget :
             std::initializer_list<QWidget*>{ui->leName, ui->lbName, ui->leVATIN, ui->lbVATIN})
            widget->hide();
    }
    adjustSize();
}

SupplierDialog::~SupplierDialog() = default;

// The given record is not stored; info starts default-constructed, so this is the only place its
// fields get values.
void SupplierDialog::on_pbtnOK_clicked() {
    info.name = ui->leName->text();
    info.phones = splitPhones(ui->lePhones->text());
    info.vatin = ui->leVATIN->text();
    info.empty = false;
    accept();
}

void SupplierDialog::on_pbtnCancel_clicked() {
    reject();
}

// Because info was never filled from the given record, the cleared record also has blank fields,
// unlike the other dialogs.
void SupplierDialog::on_pbtnClear_clicked() {
    info.empty = true;
    accept();
}
