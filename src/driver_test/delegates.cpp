/*
 * Item delegates that edit a table cell with a combo box of label/value pairs or with a bounded
 * spin box. The view calls createEditor, then setEditorData to load the cell's edit text, and
 * setModelData to write it back; the combo box also commits on every change of selection instead
 * of waiting for its editor to close.
 */
#include "delegates.h"

#include <QComboBox>
#include <QSpinBox>

#include <algorithm>

ComboBoxDelegate::ComboBoxDelegate(const LabelList& list, QObject* parent)
    : QItemDelegate(parent), items(list) {}

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;

    auto* combo = new QComboBox(parent);
    // The last combo box made is the one setData commits.
    editor = combo;
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ComboBoxDelegate::setData);
    int longestLabel = 0;
    for (const LabelPair& pair : items) {
        combo->addItem(pair.label, pair.value);
        longestLabel = std::max(longestLabel, static_cast<int>(pair.label.size()));
    }
    // Widens the box to fit the longest label, counted in characters.
    combo->setMinimumContentsLength(longestLabel);
    return combo;
}

void ComboBoxDelegate::setEditorData(QWidget* editorWidget, const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editorWidget);
    if (!combo)
        return;
    const QString text = index.data(Qt::EditRole).toString();
    // A cell text that matches no label exactly gives index -1, which leaves the box with nothing
    // selected.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ComboBoxDelegate::setModelData(QWidget* editorWidget, QAbstractItemModel* model,
                                    const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(editorWidget);
    if (!combo)
        return;
    // The label goes to the edit role and its paired value to the user role, so the cell shows the
    // label while code can read the value.
    model->setData(index, combo->currentText(), Qt::EditRole);
    model->setData(index, combo->currentData(Qt::UserRole), Qt::UserRole);
}

void ComboBoxDelegate::setData(int) {
    if (editor)
        emit commitData(editor);
}

SpinBoxDelegate::SpinBoxDelegate(int minimum, int maximum, QObject* parent)
    : QItemDelegate(parent), minimum(minimum), maximum(maximum) {}

QWidget* SpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    auto* spin = new QSpinBox(parent);
    spin->setRange(minimum, maximum);
    return spin;
}

void SpinBoxDelegate::setEditorData(QWidget* editorWidget, const QModelIndex& index) const {
    if (auto* spin = qobject_cast<QSpinBox*>(editorWidget))
        spin->setValue(index.data(Qt::EditRole).toInt());
}

void SpinBoxDelegate::setModelData(QWidget* editorWidget, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    if (auto* spin = qobject_cast<QSpinBox*>(editorWidget)) {
        // Takes text still being typed into value() before it is written.
        spin->interpretText();
        model->setData(index, spin->value(), Qt::EditRole);
    }
}
