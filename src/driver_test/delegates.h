// Item delegates of the fiscal attributes table: a combo box over a label list (the attribute's
// value type) and a spin box over a fixed range (the attribute's number).
#pragma once

#include "labels.h"

#include <QItemDelegate>
#include <QPointer>

class QComboBox;

class ComboBoxDelegate : public QItemDelegate {
    Q_OBJECT

public:
    explicit ComboBoxDelegate(const LabelList& list, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

public slots:
    // Commits the open editor's choice at once, before the editor closes.
    void setData(int index);

private:
    LabelList items;
    // The editor created last; the view owns it, so it may be gone.
    mutable QPointer<QComboBox> editor;
};

class SpinBoxDelegate : public QItemDelegate {
    Q_OBJECT

public:
    SpinBoxDelegate(int minimum, int maximum, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

private:
    int minimum;
    int maximum;
};
