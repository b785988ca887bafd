/*
 * Builds one row per reason from changeInfoReasonLabels and turns ticks into a bit set in which
 * reason id n stands for bit n. At construction the boxes are ticked from the given set. The set
 * is rebuilt from the boxes only on "ОК", so "Отмена" leaves selectedReasons() as it was given.
 */
#include "changeinforeasonsdialog.h"
#include "ui_changeinforeasonsdialog.h"

#include "clickablelabel.h"
#include "labels.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const char* const idProperty = "id";

// Id 3, for example, gives 0x8; ids must stay below 32 for the shift to fit a quint32.
quint32 reasonBit(int id) {
    return quint32(1) << id;
}

} // namespace

ChangeInfoReasonsDialog::ChangeInfoReasonsDialog(quint32 reasons, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ChangeInfoReasonsDialog>()), reasons(reasons) {
    ui->setupUi(this);
    addReasonRows();
}

ChangeInfoReasonsDialog::~ChangeInfoReasonsDialog() = default;

// One row per reason, in list order: the box (named "reason-<id>") and its text beside it.
void ChangeInfoReasonsDialog::addReasonRows() {
    auto* rows = new QVBoxLayout;
    for (const LabelPair& pair : changeInfoReasonLabels) {
        auto* box = new QCheckBox(ui->scrollAreaContents);
        box->setObjectName(QStringLiteral("reason-%1").arg(pair.value));
        // The id is stored as a dynamic property, so "ОК" can rebuild the set from the boxes
        // alone.
        box->setProperty(idProperty, pair.value);
        box->setChecked(reasons & reasonBit(pair.value));
        box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);

        auto* label = new ClickableLabel(pair.label, ui->scrollAreaContents);
        label->setObjectName(QStringLiteral("reasonText-%1").arg(pair.value));
        label->setWordWrap(true);
        // Clicking the text toggles the box, the same as clicking the box itself.
        connect(label, &ClickableLabel::clicked, box, &QCheckBox::click);

        auto* row = new QHBoxLayout;
        row->addWidget(box);
        row->addWidget(label);
        rows->addLayout(row);
        reasonBoxes.append(box);
    }
    ui->scrollAreaContents->setLayout(rows);
}

void ChangeInfoReasonsDialog::on_pbtnOK_clicked() {
    // Starting from zero drops unticked reasons and any given bit that no box stands for.
    reasons = 0;
    for (const QCheckBox* box : reasonBoxes) {
        if (box->isChecked())
            reasons |= reasonBit(box->property(idProperty).toInt());
    }
    accept();
}

void ChangeInfoReasonsDialog::on_pbtnCancel_clicked() {
    reject();
}
