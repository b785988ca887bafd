// The registration page: registration, re-registration and FN replacement through the
// registration task, reading the registration data back into the form, the archive closing, and
// the report of the fiscal document each of these operations made.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "changeinforeasonsdialog.h"
#include "fnoperationresultdialog.h"
#include "labels.h"
#include "operationreports.h"
#include "query_layouts.h"
#include "registrationparams.h"
#include "registrationtask.h"

#include <QMap>

#include <utility>
#include <vector>

using namespace RegistrationParam;

namespace {

// Property name read by `typeIdOf`. A box without this property converts to 0 and so adds no bit
// to the taxation mask.
const char* const typeIdProperty = "typeId";

// The taxation boxes; each carries its bit as "typeId".
QList<QCheckBox*> taxationBoxes(const Ui::TilloMainWindow& ui) {
    // The same list serves both reading and filling the form, so the two directions always cover
    // the same boxes.
    return {ui.cbSnoOsn,  ui.cbSnoUsnIncome, ui.cbSnoUsnIncomeOutcome,
            ui.cbSnoEnvd, ui.cbSnoEsn,       ui.cbSnoPatent};
}

// The agent boxes with their bits 1 to 64.
std::vector<std::pair<QCheckBox*, int>> agentBoxes(const Ui::TilloMainWindow& ui) {
    // The bits are distinct powers of two, so ticked boxes combine by OR. For example, paying
    // agent plus attorney gives 4 | 16 = 20.
    return {{ui.cbBankPayingAgent, 1}, {ui.cbBankPayingSubagent, 2}, {ui.cbPayingAgent, 4},
            {ui.cbPayingSubagent, 8},  {ui.cbAttorney, 16},          {ui.cbCommissionAgent, 32},
            {ui.cbAnotherAgent, 64}};
}

// The mode boxes of "Настройки ККТ" with the member of the data each stands for.
std::vector<std::pair<QCheckBox*, bool RegistrationData::*>>
modeBoxes(const Ui::TilloMainWindow& ui) {
    // Pointers to members let a single loop read every flag into the data and write every flag
    // back into the boxes.
    return {{ui.cbFlagAutomaticMode, &RegistrationData::autoMode},
            {ui.cbFlagBSO, &RegistrationData::bso},
            {ui.cbFlagEncryption, &RegistrationData::encryption},
            {ui.cbFlagExcise, &RegistrationData::excise},
            {ui.cbFlagGambling, &RegistrationData::gambling},
            {ui.cbFlagInternet, &RegistrationData::internet},
            {ui.cbFlagLottery, &RegistrationData::lottery},
            {ui.cbFlagMachineInstallation, &RegistrationData::machineInstallation},
            {ui.cbFlagOffline, &RegistrationData::offlineMode},
            {ui.cbFlagService, &RegistrationData::service}};
}

// Returns 0 when the property is missing or is not a number.
int typeIdOf(const QObject* box) {
    return box->property(typeIdProperty).toInt();
}

// Modal: returns only after the operator closes the report.
void showReport(const OperationReport& report) {
    FNOperationResultDialog dialog(report.text, report.fileName);
    dialog.setWindowTitle(report.title);
    dialog.exec();
}

} // namespace

// Reads the whole registration page into one `RegistrationData`, which `runFnOperation` turns into
// the JSON task and uses for the report's reason.
RegistrationData TilloMainWindow::registrationForm() const {
    RegistrationData data;
    data.registrationNumber = ui->leRNM->text();
    data.reason = comboValue(ui->cmbRegistrationReason);
    // The spin box holds the change-info reasons as one number, which `changeInfoReasonBits`
    // converts for the data.
    data.changeInfoReasons = changeInfoReasonBits(ui->spinChangeInfoReasons->value());

    data.organizationName = ui->leOrganizationName->text();
    data.organizationVatin = ui->leOrganizationVATIN->text();
    data.organizationEmail = ui->leOrganizationEmail->text();
    data.organizationAddress = ui->leOrganizationAddress->text();
    // Each ticked taxation box ORs its `typeId` into the mask. Boxes with ids 1 and 4 ticked add
    // 5.
    for (const QCheckBox* box : taxationBoxes(*ui)) {
        if (box->isChecked())
            data.taxationTypes |= typeIdOf(box);
    }
    for (const auto& [box, bit] : agentBoxes(*ui)) {
        if (box->isChecked())
            data.agents |= bit;
    }

    data.paymentsAddress = ui->leOrganizationPlace->text();
    data.defaultTaxationType = comboValue(ui->cmbSnoDefault);
    // Each mode flag is written, ticked or not, so all ten members get a value.
    for (const auto& [box, flag] : modeBoxes(*ui))
        data.*flag = box->isChecked();
    data.machineNumber = ui->leMachineNumber->text();
    data.fnsUrl = ui->leFNSUrl->text();
    data.ffdVersion = comboValue(ui->cmbFfdVersion);
    data.ofdChannel = comboValue(ui->cmbOfdChannel);

    data.ofdName = ui->leOFDName->text();
    data.ofdVatin = ui->leOFDVATIN->text();
    data.ofdDns = ui->leOFDDNS->text();
    data.ofdHost = ui->leOFDHost->text();
    data.ofdPort = ui->spinOFDPort->value();
    return data;
}

// In the order the register's data are read: the default taxation system follows the ticked
// systems, and ticking the automatic mode enables the machine number. The reason and the
// change-info reasons are left as they are; agent boxes are ticked, never unticked.
void TilloMainWindow::fillRegistrationForm(const RegistrationData& data) {
    // Every taxation box is unticked first, so only the systems present in the answer end up
    // ticked.
    const QList<QCheckBox*> taxation = taxationBoxes(*ui);
    for (QCheckBox* box : taxation)
        box->setChecked(false);
    ui->leOrganizationAddress->setText(data.organizationAddress);
    ui->leOrganizationEmail->setText(data.organizationEmail);
    ui->leOrganizationName->setText(data.organizationName);
    ui->leOrganizationVATIN->setText(data.organizationVatin);
    // A box is ticked when any of its bits is in the mask. A mask of 5 ticks the boxes whose ids
    // are 1 and 4.
    for (QCheckBox* box : taxation) {
        if (data.taxationTypes & typeIdOf(box))
            box->setChecked(true);
    }
    for (const auto& [box, bit] : agentBoxes(*ui)) {
        if (data.agents & bit)
            box->setChecked(true);
    }

    ui->leOrganizationPlace->setText(data.paymentsAddress);
    // Mode boxes, unlike agent boxes, are set both ways from the data.
    for (const auto& [box, flag] : modeBoxes(*ui))
        box->setChecked(data.*flag);
    ui->leMachineNumber->setText(data.machineNumber);
    ui->leFNSUrl->setText(data.fnsUrl);
    ui->leRNM->setText(data.registrationNumber);
    selectComboValue(ui->cmbFfdVersion, data.ffdVersion);
    if (data.ofdChannel != 0) // a channel without a name keeps the box's choice
        selectComboValue(ui->cmbOfdChannel, data.ofdChannel);
    selectComboValue(ui->cmbSnoDefault, data.defaultTaxationType);

    ui->leOFDName->setText(data.ofdName);
    ui->leOFDVATIN->setText(data.ofdVatin);
    ui->leOFDDNS->setText(data.ofdDns);
    ui->leOFDHost->setText(data.ofdHost);
    ui->spinOFDPort->setValue(data.ofdPort);
}

// The whole answer is read and checked before the first widget changes.
void TilloMainWindow::applyRegistrationAnswer(const std::string& answer) {
    fillRegistrationForm(registrationDataFromAnswer(answer));
}

void TilloMainWindow::sendJsonTask(const std::string& task) {
    // The answer comes back in the same `JsonTask` parameter that carried the task, which is where
    // `on_pbtnFNReadInfo_clicked` reads it.
    setParamString(JsonTask, QString::fromStdString(task));
    callMethod(libtillo_process_json);
}

void TilloMainWindow::queryDevice(int type) {
    // Only starts the query; the caller reads the answer from the handle's parameters right after,
    // before another call overwrites them.
    handle.setParamInt(QueryParam::DeviceQueryType, type);
    callMethod(libtillo_query_data);
}

void TilloMainWindow::queryFn(int type) {
    handle.setParamInt(QueryParam::FnQueryType, type);
    callMethod(libtillo_fn_query_data);
}

// The form is read once, so the report names the same reason that went into the task.
void TilloMainWindow::runFnOperation(const QString& operation) {
    const RegistrationData form = registrationForm();
    // If the task throws, no report is built or shown.
    sendJsonTask(registrationTaskText(form, operation));
    showOperationReport(operation, registrationReasonName(form.reason));
}

DocumentTagMap TilloMainWindow::readDocumentTags(int number, const QSet<int>& textTags) {
    // Reading starts at the document whose number is given. Each record then yields one tag.
    handle.setParamInt(RecordsKind, DocumentTagRecords);
    handle.setParamInt(QueryParam::DocumentNumber, number);
    callMethod(libtillo_begin_read_records);

    DocumentTagMap tags;
    // Only the driver's "no more records" (a result above 0) ends the document: a record that
    // could not be read fails the reading, so that no report is made of a part of the document.
    int result = 0;
    // A result of 0 means a record was read. Any other value leaves the loop, and `result` keeps
    // that value for the check below.
    while ((result = handle.run(libtillo_read_next_record)) == 0) {
        const int tag = handle.getParamInt(TagNumber);
        // `documentTagKind` chooses how each value is fetched; the report passes the set of tags
        // it wants as text.
        switch (documentTagKind(tag, textTags)) {
        case TagKind::Text:
            tags.insert(tag, getParamString(TagValue));
            break;
        case TagKind::DateTime:
            tags.insert(tag, getParamDateTime(TagValue));
            break;
        case TagKind::Bytes:
            tags.insert(tag, getParamByteArray(TagValue));
            break;
        case TagKind::Integer:
            tags.insert(tag, handle.getParamInt(TagValue));
            break;
        }
    }
    // `endReadingRecords` is told whether the loop stopped on a failure (a negative result) rather
    // than at the end of the records.
    endReadingRecords(result < 0);
    return tags;
}

void TilloMainWindow::showOperationReport(const QString& operation, const QString& reason) {
    // The model is queried before the FN's last document, whose number is the document the
    // operation just produced.
    queryDevice(ModelQuery);
    const int model = handle.getParamInt(ModelCode);
    queryFn(LastDocumentFnQuery);
    const int number = handle.getParamInt(QueryParam::DocumentNumber);
    const DocumentTagMap tags = readDocumentTags(number, registrationReportTextTags());

    // The reasons are read from the spin box again; nothing between the task and the report
    // changes it, so they match the ones sent.
    const RegistrationReportInput input{operation, reason,
                                        changeInfoReasonBits(ui->spinChangeInfoReasons->value())};
    showReport(registrationReport(input, model, tags));
}

void TilloMainWindow::on_pbtnFNRegistration_clicked() {
    runOperation([this] { runFnOperation(QStringLiteral("registration")); });
}

void TilloMainWindow::on_pbtnFNReregistration_clicked() {
    runOperation([this] { runFnOperation(QStringLiteral("changeRegistrationParameters")); });
}

void TilloMainWindow::on_pbtnFNChange_clicked() {
    runOperation([this] { runFnOperation(QStringLiteral("fnChange")); });
}

void TilloMainWindow::on_pbtnFNReadInfo_clicked() {
    runOperation([this] {
        sendJsonTask(typeOnlyTask("getRegistrationInfo"));
        // The answer is read from `JsonTask`, where `sendJsonTask` leaves it.
        applyRegistrationAnswer(getParamString(JsonTask).toStdString());
    });
}

void TilloMainWindow::on_pbtnFNCloseArchive_clicked() {
    runOperation([this] {
        // Each query overwrites the handle's answer parameters, so each value is read right after
        // its own query: model, serial number, shift, then the last document's number.
        sendJsonTask(typeOnlyTask("closeArchive"));
        queryDevice(ModelQuery);
        const int model = handle.getParamInt(ModelCode);
        queryDevice(SerialNumberQuery);
        const QString serialNumber = getParamString(SerialNumber);
        queryFn(ShiftFnQuery);
        const int shift = handle.getParamInt(ShiftNumber);
        queryFn(LastDocumentFnQuery);
        const int number = handle.getParamInt(QueryParam::DocumentNumber);
        const DocumentTagMap tags = readDocumentTags(number, archiveClosingReportTextTags());

        showReport(archiveClosingReport(model, serialNumber, shift, tags));
    });
}

// The default taxation system lists exactly the ticked systems, by value, and keeps its choice
// while that system stays ticked.
void TilloMainWindow::onSnoStateChanged(int state) {
    // `sender()` is null when the slot is called directly instead of from a box's signal; the list
    // is then left alone.
    const QObject* box = sender();
    if (!box)
        return;
    QComboBox* combo = ui->cmbSnoDefault;
    // The `QMap` is keyed by value, so the rebuilt list is sorted by value and holds each system
    // once.
    QMap<int, QString> systems;
    for (int i = 0; i < combo->count(); ++i)
        systems.insert(combo->itemData(i).toInt(), combo->itemText(i));
    const int typeId = typeIdOf(box);
    // A partially checked state changes nothing in the list.
    if (state == Qt::Unchecked)
        systems.remove(typeId);
    else if (state == Qt::Checked)
        systems.insert(typeId, labelForValue(taxationTypeLabels, typeId));

    // The choice is saved before `clear()` discards it. If it was removed, `findData` returns -1
    // and index 0, the lowest value, is chosen. For example, items 1 and 4 with 4 chosen, after
    // unticking 4, leave 1 selected.
    const int chosen = comboValue(combo);
    combo->clear();
    for (auto it = systems.cbegin(); it != systems.cend(); ++it)
        combo->addItem(it.value(), it.key());
    const int index = combo->findData(chosen);
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

void TilloMainWindow::on_pbtnShowChangeInfoReasonsDialog_clicked() {
    // The dialog starts from the spin box's current bits. Only on acceptance are the selected
    // reasons written back to the spin box.
    ChangeInfoReasonsDialog dialog(changeInfoReasonBits(ui->spinChangeInfoReasons->value()), this);
    if (dialog.exec() == QDialog::Accepted)
        ui->spinChangeInfoReasons->setValue(dialog.selectedReasons());
}

void TilloMainWindow::on_cbFlagAutomaticMode_toggled(bool checked) {
    ui->leMachineNumber->setEnabled(checked);
}
