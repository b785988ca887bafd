/*
 * Builds the translated label lists and moves values between them and combo boxes. Each combo
 * item's user-role data carries the value, so fillCombo writes it and comboValue and
 * selectComboValue read or match it again.
 */
#include "labels.h"

#include <QComboBox>

LabelList buildLabelList(std::initializer_list<LabelSource> table) {
    LabelList list;
    list.reserve(static_cast<int>(table.size()));
    for (const LabelSource& source : table)
        list.append({source.value, QCoreApplication::translate("Labels", source.label)});
    return list;
}

void fillCombo(QComboBox* combo, const LabelList& list, bool showValues) {
    combo->clear();
    for (const LabelPair& pair : list) {
        // For example, value 11 with label "QR-код" shows as "11 - QR-код".
        const QString text =
            showValues ? QStringLiteral("%1 - %2").arg(QString::number(pair.value), pair.label)
                       : pair.label;
        combo->addItem(text, pair.value);
    }
}

int comboValue(const QComboBox* combo) {
    // With no current item the data is an invalid QVariant, whose toInt gives 0, the same as a
    // pair with value 0.
    return combo->currentData(Qt::UserRole).toInt();
}

QString labelForValue(const LabelList& list, int value) {
    for (const LabelPair& pair : list) {
        if (pair.value == value)
            return pair.label;
    }
    return QString();
}

void selectComboValue(QComboBox* combo, int value) {
    // findData gives -1 when no item matches, and index -1 leaves the combo with no current item.
    combo->setCurrentIndex(combo->findData(value, Qt::UserRole, Qt::MatchExactly));
}
