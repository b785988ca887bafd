/*
 * Edits the marking code of the next position. A combo of product kinds switches a stacked widget
 * between one page per kind and a last page for the raw code. The constructor fills only the page
 * of the record's kind from codeParts. "ОК" reads only the chosen page: GTIN and second code, or
 * the raw hexadecimal text once it parses. "Очистить" flags the record empty, and "Отмена" leaves
 * it as given.
 */
#include "nomenclaturedialog.h"
#include "ui_nomenclaturedialog.h"

#include "hexbytes.h"
#include "labels.h"
#include "modalprompts.h"

#include <QLineEdit>

namespace {

// The two edits on one product kind's page.
struct CodeFields {
    QLineEdit* gtin;
    QLineEdit* serial;
};

// The GTIN and second-code fields of a product kind; null fields for the raw code and any other
// value.
CodeFields codeFields(const Ui::NomenclatureDialog& ui, int type) {
    switch (type) {
    case NomenclatureInfo::Furs:
        return {ui.leFursGTIN, ui.leFursSerial};
    case NomenclatureInfo::Medicines:
        return {ui.leMedicinesGTIN, ui.leMedicinesSerial};
    case NomenclatureInfo::Tobacco:
        return {ui.leTobaccoGTIN, ui.leTobaccoSerial};
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

NomenclatureDialog::NomenclatureDialog(const NomenclatureInfo& given, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::NomenclatureDialog>()), info(given) {
    ui->setupUi(this); // connects on_cmbType_currentIndexChanged, so filling shows the page
    fillCombo(ui->cmbType, markingProductTypeLabels, false);
    selectComboValue(ui->cmbType, info.type);

    // Only the page of the record's own kind is filled; the other pages start blank.
    const CodeFields fields = codeFields(*ui, info.type);
    if (fields.gtin) {
        // A record with fewer parts leaves the missing fields blank.
        if (info.codeParts.size() >= 1)
            fields.gtin->setText(info.codeParts.at(0));
        if (info.codeParts.size() >= 2)
            fields.serial->setText(info.codeParts.at(1));
    } else if (info.type == NomenclatureInfo::Raw) {
        // value(0) gives an empty string when the list is empty.
        ui->leRawData->setText(info.codeParts.value(0));
    }
    adjustSize();
}

NomenclatureDialog::~NomenclatureDialog() = default;

void NomenclatureDialog::on_cmbType_currentIndexChanged(int index) {
    if (index < 0)
        return;
    const int type = ui->cmbType->itemData(index).toInt();
    // Pages must be in kind order 0, 1, 2, with the raw page last: Tobacco (2) shows page 2 and
    // Raw (-1) shows the last page.
    ui->stackedWidget->setCurrentIndex(
        type == NomenclatureInfo::Raw ? ui->stackedWidget->count() - 1 : type);
}

void NomenclatureDialog::on_pbtnOK_clicked() {
    const int type = comboValue(ui->cmbType);
    QStringList codeParts;
    if (type == NomenclatureInfo::Raw) {
        bool valid = false;
        // Only validity matters here; the parsed bytes are discarded.
        parseHexBytes(ui->leRawData->text(), &valid);
        if (!valid) {
            MessageDialog::critical(this, tr("Внимание!"),
                                    tr("Неверное значение строки с маркировкой."));
            // Returning without accept keeps the dialog open, so the text can be corrected.
            return;
        }
        codeParts << ui->leRawData->text(); // the text as typed; the bytes are made when sent
    } else if (const CodeFields fields = codeFields(*ui, type); fields.gtin) {
        codeParts << fields.gtin->text() << fields.serial->text();
    }
    info.codeParts = codeParts;
    info.empty = false;
    info.type = type;
    accept();
}

void NomenclatureDialog::on_pbtnCancel_clicked() {
    reject();
}

void NomenclatureDialog::on_pbtnClear_clicked() {
    info.empty = true;
    accept();
}
