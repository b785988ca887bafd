// Receipts and fiscal documents: the fiscal attributes table and the compound attributes table.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "delegates.h"
#include "labels.h"

void TilloMainWindow::setupTagsTable() {
    QTableWidget* table = ui->twTags;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Номер тега"), tr("Тип тега"), tr("Значение тега")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->verticalHeader()->hide();
    table->setItemDelegateForColumn(0, new SpinBoxDelegate(1, 65535, this));
    table->setItemDelegateForColumn(1, new ComboBoxDelegate(paramValueTypeLabels, this));
    table->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    connect(table->model(), &QAbstractItemModel::dataChanged, this,
            &TilloMainWindow::onTagsTableDataChanged);
}

void TilloMainWindow::onTagsTableDataChanged(const QModelIndex&, const QModelIndex&) {
    // The value widget of a row follows its type once the attribute operations are in place.
}

void TilloMainWindow::showComplexAttributesContextMenu(const QPoint&) {
    // Taking a compound attribute back into the table comes with the attribute operations.
}
