/*
 * The agent dialog copies a given AgentInfo into its fields, builds one check box per agent type,
 * and hands back a record through record(). Box clicks change the record's type list right away,
 * through a signal mapper. The text and phone fields are read only when "ОК" is pressed.
 * "Очистить" returns the record flagged empty without reading the fields, and "Отмена" leaves the
 * record for the caller to ignore.
 */
#include "agentdialog.h"
#include "ui_agentdialog.h"

#include "labels.h"
#include "phonelists.h"

#include <QCheckBox>
#include <QSignalMapper>
#include <QVBoxLayout>

namespace {

// The object name links a box to its value, so onAgentClicked can find the box again from the
// mapped integer; value 4, for example, gives "agent-4".
QString agentBoxName(int value) {
    return QStringLiteral("agent-%1").arg(value);
}

} // namespace

AgentDialog::AgentDialog(const AgentInfo& given, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AgentDialog>()), info(given) {
    ui->setupUi(this);
    addAgentTypeBoxes();
    ui->leMoneyTransferOperatorAddress->setText(info.moneyTransferOperatorAddress);
    ui->leMoneyTransferOperatorName->setText(info.moneyTransferOperatorName);
    ui->leMoneyTransferOperatorVATIN->setText(info.moneyTransferOperatorVATIN);
    ui->lePayingAgentOperation->setText(info.payingAgentOperation);
    ui->leMoneyTransferOperatorPhones->setText(joinPhones(info.moneyTransferOperatorPhones));
    ui->lePayingAgentPhones->setText(joinPhones(info.payingAgentPhones));
    ui->leReceivePaymentOperatorPhones->setText(joinPhones(info.receivePaymentOperatorPhones));
    adjustSize();
}

AgentDialog::~AgentDialog() = default;

// One box per agent type, in list order, ticked when the record holds its value; a click reaches
// onAgentClicked with the box's value.
void AgentDialog::addAgentTypeBoxes() {
    // Parented to the dialog, so it is deleted with it; each box is mapped to its label's value
    // below.
    auto* mapper = new QSignalMapper(this);
    QVBoxLayout* layout = ui->agentTypeLayout;
    for (const LabelPair& pair : agentTypeLabels) {
        auto* box = new QCheckBox(pair.label, ui->groupAgentType);
        box->setObjectName(agentBoxName(pair.value));
        box->setChecked(info.agentTypes.contains(pair.value));
        layout->addWidget(box);
        connect(box, &QCheckBox::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(box, pair.value);
    }
    // The stretch keeps the boxes packed at the top of the group.
    layout->addStretch();
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
    // Qt 5.15 added mappedInt; older versions only have the overloaded mapped(int) signal.
    connect(mapper, &QSignalMapper::mappedInt, this, &AgentDialog::onAgentClicked);
#else
    connect(mapper, qOverload<int>(&QSignalMapper::mapped), this, &AgentDialog::onAgentClicked);
#endif
}

void AgentDialog::onAgentClicked(int value) {
    const auto* box = ui->groupAgentType->findChild<QCheckBox*>(agentBoxName(value));
    if (!box)
        return;
    // Ticking appends, so the list follows tick order; unticking removes every copy of the value.
    if (box->isChecked())
        info.agentTypes.append(value);
    else
        info.agentTypes.removeAll(value);
}

void AgentDialog::on_pbtnOK_clicked() {
    info.moneyTransferOperatorAddress = ui->leMoneyTransferOperatorAddress->text();
    info.moneyTransferOperatorName = ui->leMoneyTransferOperatorName->text();
    info.moneyTransferOperatorVATIN = ui->leMoneyTransferOperatorVATIN->text();
    info.moneyTransferOperatorPhones = splitPhones(ui->leMoneyTransferOperatorPhones->text());
    info.payingAgentOperation = ui->lePayingAgentOperation->text();
    info.payingAgentPhones = splitPhones(ui->lePayingAgentPhones->text());
    info.receivePaymentOperatorPhones = splitPhones(ui->leReceivePaymentOperatorPhones->text());
    // "ОК" marks the record non-empty even when every field is blank.
    info.empty = false;
    accept();
}

void AgentDialog::on_pbtnCancel_clicked() {
    reject();
}

void AgentDialog::on_pbtnClear_clicked() {
    // The fields keep their old values; only the flag says the record is cleared, and accept()
    // lets the caller read it.
    info.empty = true;
    accept();
}
