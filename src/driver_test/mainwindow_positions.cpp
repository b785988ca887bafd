// Receipts: the position area (the live position sum and the registration of a position with its
// marking code, agent and supplier data) and the payment.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "hexbytes.h"
#include "labels.h"
#include "positionsum.h"
#include "receiptparams.h"

using namespace ReceiptParam;

// The sum is the decimal product of what the boxes show, rounded half up to kopecks as the
// register counts it, so that "Проверять сумму" passes for a sum the operator left alone; the sum
// box holds it within its range. A sum typed by hand stays until the price or the quantity
// changes.
void TilloMainWindow::showPositionSum(double quantity, double price) {
    ui->spinPositionSum->setValue(positionSum(quantity, ui->spinQuantity->decimals(), price,
                                              ui->spinPrice->decimals(),
                                              ui->spinPositionSum->decimals()));
}

void TilloMainWindow::on_spinPrice_valueChanged(double price) {
    showPositionSum(ui->spinQuantity->value(), price);
}

void TilloMainWindow::on_spinQuantity_valueChanged(double quantity) {
    showPositionSum(quantity, ui->spinPrice->value());
}

QByteArray TilloMainWindow::formMarkingCode(const NomenclatureInfo& marking) {
    switch (marking.type) {
    case NomenclatureInfo::Raw: // the dialog accepted only text that converts
        return parseHexBytes(marking.codeParts.value(0));
    case NomenclatureInfo::Furs:
    case NomenclatureInfo::Medicines:
    case NomenclatureInfo::Tobacco:
        handle.setParamInt(MarkingProductType, marking.type);
        setParamString(MarkingGtin, marking.codeParts.value(0));
        setParamString(MarkingSerial, marking.codeParts.value(1));
        return formCompoundAttribute(libtillo_util_form_nomenclature);
    default:
        return QByteArray();
    }
}

// Each block's attributes are set right before its forming call, so that every compound attribute
// holds its own attributes only; the position's own parameters follow last.
void TilloMainWindow::on_pbtnRegistration_clicked() {
    runOperation([this] {
        const QByteArray markingCode = nomenclature ? formMarkingCode(*nomenclature) : QByteArray();

        int agentType = 0;
        QByteArray agentData;
        if (commodityAgent) {
            setAgentAttributes(*commodityAgent);
            agentData = formCompoundAttribute(libtillo_util_form_tlv);
            agentType = commodityAgent->typeFlags();
        }

        QByteArray supplierData;
        if (commoditySupplier) {
            setParamString(SupplierName, commoditySupplier->name);
            setParamStringList(SupplierPhone, commoditySupplier->phones);
            supplierData = formCompoundAttribute(libtillo_util_form_tlv);
        }

        handle.setParamInt(Department, ui->spinDepartment->value());
        handle.setParamBool(CheckSum, ui->cbCheckSum->isChecked());
        setParamString(CommodityName, ui->leCommodityName->text());
        handle.setParamDouble(Price, ui->spinPrice->value());
        handle.setParamDouble(Quantity, ui->spinQuantity->value());
        handle.setParamDouble(PositionSum, ui->spinPositionSum->value());
        handle.setParamInt(TaxType, comboValue(ui->cmbTaxType));
        handle.setParamBool(CommodityPiece, ui->cbCommodityPiece->isChecked());
        handle.setParamDouble(TaxSum, ui->spinTaxSum->value());
        handle.setParamBool(WithoutTaxSum, ui->cbWithOutTaxSum->isChecked());
        handle.setParamDouble(InfoDiscountSum, ui->spinInfoDiscountSum->value());
        handle.setParamInt(TaxMode, comboValue(ui->cmbTaxMode));
        setParamStringIfNotEmpty(UnitName, ui->leUnitName->text());
        handle.setParamInt(CommodityType, comboValue(ui->cmbCommodityType));
        handle.setParamInt(CommodityPaymentMethod, comboValue(ui->cmbCommodityPaymentMethod));
        setParamStringIfNotEmpty(CountryCode, ui->leCountryCode->text());
        setParamStringIfNotEmpty(CustomsDeclaration, ui->leCustomsDeclaration->text());
        if (ui->spinExcise->value() != 0)
            handle.setParamDouble(Excise, ui->spinExcise->value());
        if (agentType != 0)
            handle.setParamInt(AgentType, agentType);
        if (!agentData.isEmpty())
            setParamByteArray(AgentData, agentData);
        if (!supplierData.isEmpty())
            setParamByteArray(SupplierData, supplierData);
        if (commoditySupplier)
            setParamStringIfNotEmpty(SupplierVatin, commoditySupplier->vatin);
        if (!markingCode.isEmpty())
            setParamByteArray(MarkingCode, markingCode);
        callMethod(libtillo_registration);

        nomenclature.reset();
        commodityAgent.reset();
        commoditySupplier.reset();
    });
}

void TilloMainWindow::on_pbtnPayment_clicked() {
    runOperation([this] {
        handle.setParamInt(PaymentType, comboValue(ui->cmbPaymentType));
        handle.setParamDouble(PaymentSum, ui->spinPaymentSum->value());
        callMethod(libtillo_payment);
        ui->leRemainder->setText(getParamString(Remainder));
        ui->leChange->setText(getParamString(Change));
    });
}
