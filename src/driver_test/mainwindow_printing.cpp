// Non-fiscal printing: free text and the cliché, the non-fiscal document, barcodes, pictures from
// a file or from the register's memory, and the line feed and paper cut of the "Прочее" page.
// Every value goes to the driver as the operator left it; the driver judges it.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "labels.h"
#include "modalprompts.h"
#include "printparams.h"

#include <QDir>

using namespace PrintParam;

namespace {

// The settings page of a barcode type: a page per two-dimensional type, the height for the rest.
QWidget* barcodeSettingsPage(const Ui::TilloMainWindow& ui, int type) {
    switch (type) {
    case QrCode:
        return ui.pageBarcodeQR;
    case Pdf417:
        return ui.pageBarcodePDF417;
    case Aztec:
        return ui.pageBarcodeAztec;
    default:
        return ui.pageBarcodeSimple;
    }
}

} // namespace

void TilloMainWindow::on_pbtnBeginNonFiscalDocument_clicked() {
    runOperation([this] { callMethod(libtillo_begin_nonfiscal_document); });
}

void TilloMainWindow::on_pbtnEndNonFiscalDocument_clicked() {
    runOperation([this] {
        handle.setParamBool(PrintFooter, ui->cbPrintNonFiscalDocumentFooter->isChecked());
        callMethod(libtillo_end_nonfiscal_document);
    });
}

void TilloMainWindow::on_pbtnPrintText_clicked() {
    runOperation([this] {
        setParamString(Text, ui->leText->text());
        handle.setParamInt(Alignment, comboValue(ui->cmbTextAlignment));
        handle.setParamInt(TextWrap, comboValue(ui->cmbTextWrap));
        handle.setParamInt(Font, ui->spinTextFont->value());
        handle.setParamBool(DoubleHeight, ui->cbFontDoubleHeight->isChecked());
        handle.setParamBool(DoubleWidth, ui->cbFontDoubleWidth->isChecked());
        handle.setParamInt(LineSpacing, ui->spinTextLinespacing->value());
        handle.setParamInt(Brightness, ui->spinTextBrightness->value());
        handle.setParamBool(StoreInJournal, ui->cbStoreInJournal->isChecked());
        callMethod(libtillo_print_text);
    });
}

void TilloMainWindow::on_pbtnPrintCliche_clicked() {
    runOperation([this] { callMethod(libtillo_print_cliche); });
}

// Shows the settings of the chosen type; talks to no driver and leaves the status as it is.
void TilloMainWindow::on_cmbBarcodeType_currentIndexChanged(int index) {
    const int type = ui->cmbBarcodeType->itemData(index).toInt();
    ui->stackedWidgetBarcode->setCurrentWidget(barcodeSettingsPage(*ui, type));
}

// The type decides which settings go with the code, whatever page is on show.
void TilloMainWindow::on_pbtnPrintBarcode_clicked() {
    runOperation([this] {
        const int type = comboValue(ui->cmbBarcodeType);
        handle.setParamInt(BarcodeType, type);
        setParamString(BarcodeData, ui->leBarcode->text());
        handle.setParamInt(Alignment, comboValue(ui->cmbBarcodeAlignment));
        handle.setParamInt(Scale, ui->spinBarcodeScale->value());
        handle.setParamInt(LeftMargin, ui->spinBarcodeLeftMargin->value());
        // These two flags are numbers to the driver, not booleans.
        handle.setParamInt(BarcodePrintData, ui->cbBarcodePrintData->isChecked() ? 1 : 0);
        handle.setParamInt(BarcodeInvert, ui->cbBarcodeInvert->isChecked() ? 1 : 0);
        switch (type) {
        case QrCode:
            handle.setParamInt(BarcodeCorrection, comboValue(ui->cmbQRCorrection));
            handle.setParamInt(BarcodeVersion, ui->spinQRVersion->value());
            break;
        case Pdf417:
            handle.setParamInt(BarcodeCorrection, comboValue(ui->cmbPDF417Correction));
            handle.setParamInt(BarcodeColumns, ui->spinPDF417Columns->value());
            break;
        case Aztec:
            handle.setParamInt(BarcodeCorrection, comboValue(ui->cmbAztecCorrection));
            handle.setParamInt(BarcodeVersion, ui->spinAztecVersion->value());
            break;
        default:
            handle.setParamInt(BarcodeHeight, ui->spinBarcodeHeight->value());
            break;
        }
        callMethod(libtillo_print_barcode);
    });
}

QString TilloMainWindow::askPictureFileName() {
    return FileDialog::getOpenFileName(this, tr("Открыть файл"), QDir::currentPath(),
                                       tr("Images (*.png *.bmp);;All files (*.*)"));
}

// A cancelled dialog empties the field.
void TilloMainWindow::on_pbtnOpenPictureFile_clicked() {
    ui->lePictureFileName->setText(askPictureFileName());
}

void TilloMainWindow::on_pbtnPrintPicureFromFile_clicked() {
    runOperation([this] {
        setParamString(PictureFileName, ui->lePictureFileName->text());
        handle.setParamInt(Alignment, comboValue(ui->cmbPictureAlignment));
        handle.setParamInt(Scale, ui->spinPictureScale->value());
        handle.setParamInt(LeftMargin, ui->spinPictureLeftMargin->value());
        callMethod(libtillo_print_picture);
    });
}

// A picture in the register's memory is printed at its stored size: no scale.
void TilloMainWindow::on_pbtnPrintPictureFromMemory_clicked() {
    runOperation([this] {
        handle.setParamInt(PictureNumber, ui->spinPictureNumber->value());
        handle.setParamInt(Alignment, comboValue(ui->cmbPictureAlignment));
        handle.setParamInt(LeftMargin, ui->spinPictureLeftMargin->value());
        callMethod(libtillo_print_picture_by_number);
    });
}

void TilloMainWindow::on_pbtnLineFeed_clicked() {
    runOperation([this] { callMethod(libtillo_line_feed); });
}

void TilloMainWindow::on_pbtnCut_clicked() {
    runOperation([this] {
        handle.setParamInt(CutType, comboValue(ui->cmbCutType));
        callMethod(libtillo_cut);
    });
}
