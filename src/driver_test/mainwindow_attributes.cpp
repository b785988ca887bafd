// The fiscal attributes tab of the FN page: attributes by number with a value of one of six
// types, set for the next call, written to the FN, or packed into a compound attribute; and the
// compound attributes, any of which can be taken back into the attributes table.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "delegates.h"
#include "hextext.h"
#include "labels.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>

#include <limits>

namespace {

// Value types of an attribute, the values of paramValueTypeLabels.
enum TagType { BoolTag, IntTag, DoubleTag, StringTag, DateTimeTag, ByteArrayTag };

enum TagColumn { NumberColumn, TypeColumn, ValueColumn };

// A fresh value widget of `type`; null for a type outside the list.
QWidget* newValueWidget(int type) {
    switch (type) {
    case BoolTag:
        return new QCheckBox;
    case IntTag: {
        auto* spin = new QSpinBox;
        spin->setRange(0, std::numeric_limits<int>::max());
        return spin;
    }
    case DoubleTag: {
        auto* spin = new QDoubleSpinBox;
        spin->setRange(0, std::numeric_limits<double>::max());
        spin->setDecimals(2);
        return spin;
    }
    case StringTag:
    case ByteArrayTag:
        return new QLineEdit;
    case DateTimeTag: {
        auto* edit = new QDateTimeEdit(QDateTime::currentDateTime());
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        return edit;
    }
    default:
        return nullptr;
    }
}

void putValue(QWidget* widget, int type, const QVariant& value) {
    switch (type) {
    case BoolTag:
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            box->setChecked(value.toBool());
        break;
    case IntTag:
        if (auto* spin = qobject_cast<QSpinBox*>(widget))
            spin->setValue(value.toInt());
        break;
    case DoubleTag:
        if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
            spin->setValue(value.toDouble());
        break;
    case StringTag:
    case ByteArrayTag:
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->setText(value.toString());
        break;
    case DateTimeTag:
        if (auto* edit = qobject_cast<QDateTimeEdit*>(widget))
            edit->setDateTime(value.toDateTime());
        break;
    default:
        break;
    }
}

// The bytes of a byte-array value: blank-separated hexadecimal numbers, each giving the low 8 bits
// of its value. Nothing is validated: a piece that is no number gives 0, so the operator can send
// any bytes, malformed ones included, to see how the register takes them.
QByteArray looseHexBytes(const QString& text) {
    QByteArray bytes;
    for (const QString& piece : text.split(QLatin1Char(' '))) {
        if (!piece.isEmpty()) // runs of blanks
            bytes.append(static_cast<char>(piece.toLongLong(nullptr, 16) & 0xFF));
    }
    return bytes;
}

QVariant cellData(const QTableWidget* table, int row, int column, int role) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->data(role) : QVariant();
}

void removeAllRows(QTableWidget* table) {
    for (int row = table->rowCount() - 1; row >= 0; --row)
        table->removeRow(row);
}

} // namespace

void TilloMainWindow::setupTagsTable() {
    QTableWidget* table = ui->twTags;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({tr("Номер тега"), tr("Тип тега"), tr("Значение тега")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->verticalHeader()->hide();
    table->setItemDelegateForColumn(NumberColumn, new SpinBoxDelegate(1, 65535, this));
    table->setItemDelegateForColumn(TypeColumn, new ComboBoxDelegate(paramValueTypeLabels, this));
    table->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    connect(table->model(), &QAbstractItemModel::dataChanged, this,
            &TilloMainWindow::onTagsTableDataChanged);
}

// A changed type gets a fresh value widget, also when the same type is chosen again.
void TilloMainWindow::onTagsTableDataChanged(const QModelIndex& topLeft, const QModelIndex&) {
    if (topLeft.column() != TypeColumn)
        return;
    if (QWidget* widget = newValueWidget(topLeft.data(Qt::UserRole).toInt()))
        ui->twTags->setCellWidget(topLeft.row(), ValueColumn, widget);
}

void TilloMainWindow::addTagRow(int number, int type, const QVariant& value) {
    QTableWidget* table = ui->twTags;
    const int current = table->currentRow();
    const int row = current >= 0 ? current + 1 : table->rowCount();
    table->insertRow(row);
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (!table->item(r, column))
                table->setItem(r, column, new QTableWidgetItem);
        }
    }

    QAbstractItemModel* model = table->model();
    model->setData(model->index(row, NumberColumn), number, Qt::EditRole);
    model->setData(model->index(row, TypeColumn), labelForValue(paramValueTypeLabels, type),
                   Qt::EditRole);
    model->setData(model->index(row, TypeColumn), type, Qt::UserRole);
    putValue(table->cellWidget(row, ValueColumn), type, value);
}

void TilloMainWindow::setTagAttributes() {
    const QTableWidget* table = ui->twTags;
    for (int row = 0; row < table->rowCount(); ++row) {
        const int number = cellData(table, row, NumberColumn, Qt::EditRole).toInt();
        const int type = cellData(table, row, TypeColumn, Qt::UserRole).toInt();
        QWidget* widget = table->cellWidget(row, ValueColumn);
        switch (type) {
        case BoolTag:
            if (auto* box = qobject_cast<QCheckBox*>(widget))
                handle.setParamBool(number, box->isChecked());
            break;
        case IntTag:
            if (auto* spin = qobject_cast<QSpinBox*>(widget))
                handle.setParamInt(number, spin->value());
            break;
        case DoubleTag:
            if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
                handle.setParamDouble(number, spin->value());
            break;
        case StringTag:
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                setParamString(number, edit->text());
            break;
        case DateTimeTag:
            if (auto* edit = qobject_cast<QDateTimeEdit*>(widget))
                setParamDateTime(number, edit->dateTime());
            break;
        case ByteArrayTag:
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                setParamByteArray(number, looseHexBytes(edit->text()));
            break;
        default:
            break;
        }
    }
}

void TilloMainWindow::on_pbtnAddRowTags_clicked() {
    addTagRow(1, StringTag, QVariant());
}

void TilloMainWindow::on_pbtnDelRowTags_clicked() {
    const int row = ui->twTags->currentRow();
    if (row >= 0)
        ui->twTags->removeRow(row);
}

void TilloMainWindow::on_pbtnClearTags_clicked() {
    removeAllRows(ui->twTags);
}

// The parameters stay on the handle as input of the next call, whichever it is.
void TilloMainWindow::on_pbtnSetAttributes_clicked() {
    setTagAttributes();
}

void TilloMainWindow::on_pbtnWriteTags_clicked() {
    runOperation([this] {
        setTagAttributes();
        callMethod(libtillo_fn_write_attributes);
        removeAllRows(ui->twTags);
    });
}

// The newest compound attribute goes to the top, as the bytes' hexadecimal text that a byte-array
// row takes back.
void TilloMainWindow::on_pbtnFormComplexTag_clicked() {
    runOperation([this] {
        setTagAttributes();
        auto* item =
            new QTableWidgetItem(bytesToHexText(formCompoundAttribute(libtillo_util_form_tlv)));
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        ui->twComplexTags->insertRow(0);
        ui->twComplexTags->setItem(0, 0, item);
        removeAllRows(ui->twTags);
    });
}

void TilloMainWindow::takeBackCompoundAttribute(const QString& text) {
    addTagRow(1, ByteArrayTag, text);
}

void TilloMainWindow::on_pbtnPrepareComplexTag_clicked() {
    if (const QTableWidgetItem* item = ui->twComplexTags->currentItem())
        takeBackCompoundAttribute(item->text());
}

void TilloMainWindow::on_twComplexTags_itemDoubleClicked(QTableWidgetItem* item) {
    if (item)
        takeBackCompoundAttribute(item->text());
}

void TilloMainWindow::showComplexAttributesContextMenu(const QPoint& pos) {
    const QTableWidgetItem* item = ui->twComplexTags->itemAt(pos);
    if (!item)
        return;
    const QString text = item->text(); // the menu's event loop may change the table
    QMenu menu(this);
    const QAction* prepare = menu.addAction(tr("Подготовить для записи"));
    if (menu.exec(ui->twComplexTags->viewport()->mapToGlobal(pos)) == prepare)
        takeBackCompoundAttribute(text);
}

void TilloMainWindow::on_pbtnClearComplexTags_clicked() {
    removeAllRows(ui->twComplexTags);
}
