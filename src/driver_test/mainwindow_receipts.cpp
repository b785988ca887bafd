// Receipts and fiscal documents: the receipt header, total, tax, closing and cancelling, the
// cashier panel and the dialogs of the one-shot records.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "agentdialog.h"
#include "correctioninfodialog.h"
#include "labels.h"
#include "modalprompts.h"
#include "nomenclaturedialog.h"
#include "receiptparams.h"
#include "supplierdialog.h"

using namespace ReceiptParam;

namespace {

// Runs a record's dialog on a copy of the member (a default record when it is null). After "ОК"
// the member holds the dialog's record, after "Очистить" nothing; "Отмена" leaves it as it was.
template <class Dialog, class Record, class... Leading>
void editRecord(QWidget* parent, std::unique_ptr<Record>& member, Leading... leading) {
    // The dialog gets the leading arguments first, then a copy of the member's record (or a
    // default `Record` when the member is null), then the parent. Because it works on a copy, the
    // member is untouched until the dialog is accepted.
    Dialog dialog(leading..., member ? *member : Record(), parent);
    // Any result other than `Accepted` returns here, so the member keeps its previous record or
    // stays null.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Record record = dialog.record();
    // A record flagged `empty` resets the member to null, so the next receipt opening sends none
    // of its attributes. Otherwise the member owns a new copy of the dialog's record.
    member = record.empty ? nullptr : std::make_unique<Record>(record);
}

} // namespace

void TilloMainWindow::on_pbtnCorrectionInfo_clicked() {
    editRecord<CorrectionInfoDialog>(this, correctionInfo);
}

void TilloMainWindow::on_pbtnReceiptAgent_clicked() {
    editRecord<AgentDialog>(this, receiptAgent);
}

void TilloMainWindow::on_pbtnReceiptSupplier_clicked() {
    // `SupplierDialog` takes a leading flag before the record: `true` for the receipt's supplier
    // here, `false` for the commodity's supplier below.
    editRecord<SupplierDialog>(this, receiptSupplier, true);
}

void TilloMainWindow::on_pbtnCommodityAgent_clicked() {
    editRecord<AgentDialog>(this, commodityAgent);
}

void TilloMainWindow::on_pbtnCommoditySupplier_clicked() {
    editRecord<SupplierDialog>(this, commoditySupplier, false);
}

void TilloMainWindow::on_pbtnNomenclature_clicked() {
    editRecord<NomenclatureDialog>(this, nomenclature);
}

// The three basis fields must be set before the compound attribute is formed, because
// `formCompoundAttribute` builds `CorrectionBasis` from them through the utility method. The basis
// date is sent at midnight of `baseDate`.
void TilloMainWindow::setCorrectionBasis(const CorrectionInfo& correction) {
    setParamString(CorrectionDescription, correction.base);
    setParamDateTime(CorrectionBaseDate, QDateTime(correction.baseDate, QTime(0, 0)));
    setParamString(CorrectionBaseNumber, correction.baseNumber);
    setParamByteArray(CorrectionBasis, formCompoundAttribute(libtillo_util_form_tlv));
    // The correction type is set on its own after the compound basis is built, not inside it.
    handle.setParamInt(CorrectionType, correction.type);
}

// Phone lists are always set, while each single string is set only when non-empty, so an empty
// field leaves that parameter unset.
void TilloMainWindow::setAgentAttributes(const AgentInfo& agent) {
    setParamStringList(ReceivePaymentOperatorPhone, agent.receivePaymentOperatorPhones);
    setParamStringIfNotEmpty(PayingAgentOperation, agent.payingAgentOperation);
    setParamStringList(PayingAgentPhone, agent.payingAgentPhones);
    setParamStringIfNotEmpty(MoneyTransferOperatorAddress, agent.moneyTransferOperatorAddress);
    setParamStringIfNotEmpty(MoneyTransferOperatorVatin, agent.moneyTransferOperatorVATIN);
    setParamStringIfNotEmpty(MoneyTransferOperatorName, agent.moneyTransferOperatorName);
    setParamStringList(MoneyTransferOperatorPhone, agent.moneyTransferOperatorPhones);
}

void TilloMainWindow::on_pbtnOpenReceipt_clicked() {
    runOperation([this] {
        // Correction data go out only when a correction record is held.
        if (correctionInfo)
            setCorrectionBasis(*correctionInfo);
        handle.setParamBool(ElectronicReceipt, ui->cbElectronicalReceipt->isChecked());
        handle.setParamInt(ReceiptType, comboValue(ui->cmbReceiptType));
        handle.setParamBool(UseVat18, ui->cbUseVAT18->isChecked());
        handle.setParamInt(TaxationType, comboValue(ui->cmbTaxationType));
        setParamStringIfNotEmpty(ReceiverAddress, ui->leReceiverEmail->text());
        setParamStringIfNotEmpty(ReceiverName, ui->leReceiverName->text());
        setParamStringIfNotEmpty(ReceiverVatin, ui->leReceiverVATIN->text());
        if (receiptAgent) {
            setAgentAttributes(*receiptAgent);
            // The agent type flags follow the agent's attributes.
            handle.setParamInt(ReceiptAgentType, receiptAgent->typeFlags());
        }
        if (receiptSupplier) // a receipt takes the supplier's phones only
            setParamStringList(SupplierPhone, receiptSupplier->phones);
        // `callMethod` throws on a driver error (the service page catches `DriverException` around
        // it). The resets below are then skipped, and the agent, supplier and correction records
        // stay for the next attempt.
        callMethod(libtillo_open_receipt);

        // The register now holds these data with the open receipt: they are this receipt's alone,
        // whatever the refresh below answers.
        receiptAgent.reset();
        receiptSupplier.reset();
        correctionInfo.reset();
        // The labels are refreshed after the resets, so a failing refresh cannot leave the records
        // set.
        refreshStatusLabels();
    });
}

void TilloMainWindow::on_pbtnReceiptTotal_clicked() {
    runOperation([this] {
        // The total is sent as the spin box's double value.
        handle.setParamDouble(Sum, ui->spinReceiptTotal->value());
        callMethod(libtillo_receipt_total);
    });
}

void TilloMainWindow::on_pbtnTax_clicked() {
    runOperation([this] {
        handle.setParamInt(TaxType, comboValue(ui->cmbReceiptTaxType));
        handle.setParamDouble(TaxSum, ui->spinReceiptTaxSum->value());
        callMethod(libtillo_receipt_tax);
    });
}

void TilloMainWindow::on_pbtnCloseReceipt_clicked() {
    runOperation([this] {
        handle.setParamInt(PaymentType, comboValue(ui->cmbPaymentType));
        // The payment type must be set before the close call reads it. The status labels are
        // refreshed only after a successful close.
        callMethod(libtillo_close_receipt);
        refreshStatusLabels();
    });
}

void TilloMainWindow::on_pbtnCancelReceipt_clicked() {
    runOperation([this] {
        // No parameters are set; cancelling acts on the receipt already open in the register.
        callMethod(libtillo_cancel_receipt);
        refreshStatusLabels();
    });
}

void TilloMainWindow::on_pbtnContinuePrint_clicked() {
    runOperation([this] {
        // The labels change only when the driver call does not throw.
        callMethod(libtillo_continue_print);
        refreshStatusLabels();
    });
}

void TilloMainWindow::on_pbtnOperatorLogin_clicked() {
    runOperation([this] {
        // Name and VATIN are sent even when empty, unlike the receiver fields of the receipt
        // header.
        setParamString(OperatorName, ui->leOperatorName->text());
        setParamString(OperatorVatin, ui->leOperatorVATIN->text());
        callMethod(libtillo_operator_login);
    });
}

// One check of the last document; the answer is shown in a message box, never in the status
// label.
void TilloMainWindow::on_pbtnCheckReceiptClosed_clicked() {
    runOperation([this] {
        callMethod(libtillo_check_document_closed);
        const QString title = tr("Состояние документа");
        // The printed flag is checked only once the document is known to be closed. An unclosed
        // document shows one critical box and stops there.
        if (!handle.getParamBool(DocumentClosed)) {
            MessageDialog::critical(this, title, tr("Документ не закрылся!"));
            return;
        }
        if (handle.getParamBool(DocumentPrinted))
            MessageDialog::information(this, title,
                                       tr("Документ закрылся!") + tr("\nДокумент допечатался!"));
        else
            MessageDialog::warning(this, title,
                                   tr("Документ закрылся!") + tr("\nДокумент не допечатался!"));
    });
}
