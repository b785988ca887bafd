// Shift opening, cash in and out, and reports. The register keeps the shift and the cash; none of
// these refreshes the device panel.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "labels.h"
#include "receiptparams.h"

using namespace ReceiptParam;

void TilloMainWindow::on_pbtnOpenShift_clicked() {
    runOperation([this] { callMethod(libtillo_open_shift); });
}

// Cash-in and cash-out take the same amount field.
void TilloMainWindow::moveCash(DriverMethod method) {
    runOperation([this, method] {
        handle.setParamDouble(Sum, ui->spinCashSum->value());
        callMethod(method);
    });
}

void TilloMainWindow::on_pbtnIncome_clicked() {
    moveCash(libtillo_cash_income);
}

void TilloMainWindow::on_pbtnOutcome_clicked() {
    moveCash(libtillo_cash_outcome);
}

void TilloMainWindow::on_pbtnPrintReport_clicked() {
    runOperation([this] {
        const int reportType = comboValue(ui->cmbReportType);
        handle.setParamInt(ReportType, reportType);
        if (reportType == PrintDocumentByNumberReport)
            handle.setParamInt(ReportDocumentNumber, ui->spinDocumentNumber->value());
        callMethod(libtillo_report);
    });
}
