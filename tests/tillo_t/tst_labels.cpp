// The label lists, the combo box helpers over them and the item delegates of the attributes table.
#include "testenvironment.h"

#include "clickablelabel.h"
#include "delegates.h"
#include "labels.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>

// Lets the data columns carry pointers to the label lists themselves, so each row checks the very
// list object the code under test fills from.
Q_DECLARE_METATYPE(const LabelList*)

class TestLabels : public QObject {
    Q_OBJECT

private slots:
    void listContents_data();
    void listContents();
    void fillComboDisplayForms_data();
    void fillComboDisplayForms();
    void labelForValue_data();
    void labelForValue();
    void selectComboValue_data();
    void selectComboValue();
    void comboValueOfEmptyCombo();

    // The delegate tests work through a real table view, so Qt creates, fills and reads the
    // editors the way the attributes table does.
    void comboDelegateCommitsWhileEditorOpen();
    void comboDelegateEditorData_data();
    void comboDelegateEditorData();
    void spinDelegateRoundTrip_data();
    void spinDelegateRoundTrip();
    void delegatesMakeNoEditorForInvalidIndex();

    void clickableLabelReportsPress();

private:
    // A two-column table whose columns use the delegates of the fiscal attributes table.
    struct AttributesTable {
        // One row with two columns: column 0 takes attribute numbers through the spin box delegate
        // and column 1 takes value types through the combo box delegate.
        QTableWidget table{1, 2};
        // The bounds 1 and 65535 are what spinDelegateRoundTrip expects as the editor's minimum
        // and maximum, and what typed values are clamped to.
        SpinBoxDelegate numberDelegate{1, 65535};
        // The editor this delegate opens lists paramValueTypeLabels in order, so a label's editor
        // index is its position in that list.
        ComboBoxDelegate typeDelegate{paramValueTypeLabels};
        AttributesTable() {
            table.setItemDelegateForColumn(0, &numberDelegate);
            table.setItemDelegateForColumn(1, &typeDelegate);
            // Both cells get items so the tests can call item() on them and set text or data
            // before an editor opens; item() gives null for a cell that has no item.
            table.setItem(0, 0, new QTableWidgetItem);
            table.setItem(0, 1, new QTableWidgetItem);
        }
        // Opens the column's editor the way a user would: it makes the cell current, starts
        // editing, then looks for the editor among the viewport's children, where the view parents
        // its editors. The result is null if no editor of that type opened, which the callers
        // check first.
        template <class Editor> Editor* openEditor(int column) {
            table.show();
            const QModelIndex index = table.model()->index(0, column);
            table.setCurrentIndex(index);
            table.edit(index);
            return table.viewport()->findChild<Editor*>();
        }
    };
};

// Each row pins a list's size and the value and label of its first and last entries by position,
// not the lowest and highest values: cutTypeLabels starts at 1 and ends at 0, and
// markingProductTypeLabels ends at -1.
void TestLabels::listContents_data() {
    QTest::addColumn<const LabelList*>("list");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstValue");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<int>("lastValue");
    QTest::addColumn<QString>("lastLabel");

    QTest::newRow("agentTypeLabels")
        << &agentTypeLabels << 8 << 0 << QStringLiteral("Нет") << 64 << QStringLiteral("Агент");
    QTest::newRow("alignmentLabels")
        << &alignmentLabels << 3 << 0 << QStringLiteral("По левому краю") << 2
        << QStringLiteral("По правому краю");
    QTest::newRow("aztecCorrectionLabels")
        << &aztecCorrectionLabels << 5 << 0 << QStringLiteral("По умолчанию") << 4
        << QStringLiteral("Уровень 4 (50%)");
    QTest::newRow("barcodeTypeLabels") << &barcodeTypeLabels << 14 << 0 << QStringLiteral("EAN-8")
                                       << 13 << QStringLiteral("AZTEC");
    QTest::newRow("changeInfoReasonLabels")
        << &changeInfoReasonLabels << 23 << 0 << QStringLiteral("Замена фискального накопителя")
        << 31 << QStringLiteral("Иные причины");
    QTest::newRow("commandSubsystemLabels")
        << &commandSubsystemLabels << 3 << 194 << QStringLiteral("Транспорт") << 197
        << QStringLiteral("Системное ядро");
    QTest::newRow("paymentMethodLabels") << &paymentMethodLabels << 8 << 0 << QStringLiteral("Нет")
                                         << 7 << QStringLiteral("Оплата кредита");
    QTest::newRow("commodityTypeLabels")
        << &commodityTypeLabels << 19 << 0 << QStringLiteral("Без типа") << 18
        << QStringLiteral("Курортный сбор");
    QTest::newRow("counterTypeLabels")
        << &counterTypeLabels << 2 << 0 << QStringLiteral("Постоянный") << 1
        << QStringLiteral("Сбрасываем при техобнулении");
    QTest::newRow("cutTypeLabels")
        << &cutTypeLabels << 2 << 1 << QStringLiteral("Частичный") << 0 << QStringLiteral("Полный");
    QTest::newRow("deviceQueryTypeLabels")
        << &deviceQueryTypeLabels << 43 << 0 << QStringLiteral("Общая информация и статус ККТ")
        << 43 << QStringLiteral("Текущая конфигурация Ethernet");
    QTest::newRow("externalDeviceTypeLabels")
        << &externalDeviceTypeLabels << 4 << 0 << QStringLiteral("Дисплей покупателя") << 3
        << QStringLiteral("Сканер ШК");
    QTest::newRow("fnQueryTypeLabels")
        << &fnQueryTypeLabels << 14 << 0 << QStringLiteral("Значение реквизита регистрации") << 13
        << QStringLiteral("Информация о документе по номеру");
    QTest::newRow("fnDocumentTypeLabels")
        << &fnDocumentTypeLabels << 11 << 1 << QStringLiteral("Отчет о регистрации") << 41
        << QStringLiteral("Бланк строгой отчетности коррекции");
    QTest::newRow("registrationOperationLabels")
        << &registrationOperationLabels << 4 << 0 << QStringLiteral("Регистрация ККТ") << 3
        << QStringLiteral("Закрытие архива ФН");
    QTest::newRow("ffdVersionLabels")
        << &ffdVersionLabels << 3 << 100 << QStringLiteral("1.0") << 110 << QStringLiteral("1.1");
    QTest::newRow("logLevelLabels")
        << &logLevelLabels << 4 << 0 << QStringLiteral("Ошибка") << 3 << QStringLiteral("Отладка");
    QTest::newRow("markingProductTypeLabels")
        << &markingProductTypeLabels << 4 << 0 << QStringLiteral("Изделие из меха") << -1
        << QStringLiteral("Другой");
    QTest::newRow("ofdChannelLabels") << &ofdChannelLabels << 5 << 1 << QStringLiteral("USB (EoU)")
                                      << 5 << QStringLiteral("EthernetOverTransport");
    QTest::newRow("pdf417CorrectionLabels")
        << &pdf417CorrectionLabels << 10 << 0 << QStringLiteral("По умолчанию") << 9
        << QStringLiteral("Уровень 8");
    QTest::newRow("paramValueTypeLabels")
        << &paramValueTypeLabels << 6 << 0 << QStringLiteral("Логическое") << 5
        << QStringLiteral("Массив байтов");
    QTest::newRow("paymentTypeLabels")
        << &paymentTypeLabels << 10 << 0 << QStringLiteral("Наличными") << 9
        << QStringLiteral("Тип оплаты 10");
    QTest::newRow("powerSourceTypeLabels")
        << &powerSourceTypeLabels << 3 << 0 << QStringLiteral("Внешний блок питания") << 2
        << QStringLiteral("Встроенные аккумуляторы");
    QTest::newRow("qrCorrectionLabels")
        << &qrCorrectionLabels << 5 << 0 << QStringLiteral("По умолчанию") << 4
        << QStringLiteral("Уровень H (30%)");
    QTest::newRow("receiptTypeLabels")
        << &receiptTypeLabels << 8 << 1 << QStringLiteral("Чек прихода") << 10
        << QStringLiteral("Чек коррекции возврата расхода");
    QTest::newRow("receiptStateLabels")
        << &receiptStateLabels << 9 << 0 << QStringLiteral("Чек закрыт") << 10
        << QStringLiteral("Чек коррекции возврата расхода");
    QTest::newRow("recordsTypeLabels")
        << &recordsTypeLabels << 3 << 0
        << QStringLiteral("Строки последнего напечатанного документа") << 2
        << QStringLiteral("Выполнение скрипта пользователя и получение результата");
    QTest::newRow("registrationReasonLabels")
        << &registrationReasonLabels << 3 << 2 << QStringLiteral("Изменение ОФД") << 4
        << QStringLiteral("Изменение настроек ККТ");
    QTest::newRow("reportTypeLabels")
        << &reportTypeLabels << 20 << 0 << QStringLiteral("Отчет о закрытии смены") << 19
        << QStringLiteral("Начать служебный отчет");
    QTest::newRow("shiftStateLabels") << &shiftStateLabels << 3 << 0 << QStringLiteral("закрыта")
                                      << 2 << QStringLiteral("истекла");
    QTest::newRow("stepCounterTypeLabels")
        << &stepCounterTypeLabels << 2 << 0 << QStringLiteral("Всего") << 1
        << QStringLiteral("Только вперед");
    QTest::newRow("taxModeLabels") << &taxModeLabels << 2 << 0 << QStringLiteral("На позицию") << 1
                                   << QStringLiteral("На единицу");
    QTest::newRow("receiptTaxTypeLabels")
        << &receiptTaxTypeLabels << 6 << 1 << QStringLiteral("18% (20%)") << 6
        << QStringLiteral("Не облагается");
    QTest::newRow("taxTypeLabels") << &taxTypeLabels << 7 << 0 << QStringLiteral("По отделу") << 6
                                   << QStringLiteral("Не облагается");
    QTest::newRow("taxationTypeLabels")
        << &taxationTypeLabels << 7 << 0 << QStringLiteral("По умолчанию") << 32
        << QStringLiteral("Патентная");
    QTest::newRow("textWrapLabels") << &textWrapLabels << 3 << 0 << QStringLiteral("Не переносить")
                                    << 2 << QStringLiteral("По символам");
    QTest::newRow("moduleTypeLabels") << &moduleTypeLabels << 5 << 0 << QStringLiteral("Прошивка")
                                      << 4 << QStringLiteral("Загрузчик");
    QTest::newRow("correctionTypeLabels")
        << &correctionTypeLabels << 2 << 0 << QStringLiteral("Самостоятельно") << 1
        << QStringLiteral("По предписанию");
}

// first() and last() are taken by position, so a reordered, shortened or lengthened list fails
// here even when all its labels are right.
void TestLabels::listContents() {
    QFETCH(const LabelList*, list);
    QFETCH(int, count);
    QFETCH(int, firstValue);
    QFETCH(QString, firstLabel);
    QFETCH(int, lastValue);
    QFETCH(QString, lastLabel);

    QCOMPARE(list->size(), count);
    QCOMPARE(list->first().value, firstValue);
    QCOMPARE(list->first().label, firstLabel);
    QCOMPARE(list->last().value, lastValue);
    QCOMPARE(list->last().label, lastLabel);
}

// With showValues the item text is "value - label", without it the bare label. currentValue is the
// first item's value, because the fill leaves index 0 current.
void TestLabels::fillComboDisplayForms_data() {
    QTest::addColumn<const LabelList*>("list");
    QTest::addColumn<bool>("showValues");
    QTest::addColumn<QString>("firstText");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<int>("currentValue");

    QTest::newRow("barcodes with values")
        << &barcodeTypeLabels << true << QStringLiteral("0 - EAN-8") << QStringLiteral("13 - AZTEC")
        << 0;
    QTest::newRow("ffd versions, label only")
        << &ffdVersionLabels << false << QStringLiteral("1.0") << QStringLiteral("1.1") << 100;
    QTest::newRow("partial cut listed first")
        << &cutTypeLabels << true << QStringLiteral("1 - Частичный") << QStringLiteral("0 - Полный")
        << 1;
    QTest::newRow("receipt types start at 1")
        << &receiptTypeLabels << true << QStringLiteral("1 - Чек прихода")
        << QStringLiteral("10 - Чек коррекции возврата расхода") << 1;
    // A negative value keeps its minus sign in the text, giving "-1 - Другой".
    QTest::newRow("negative value shown as is")
        << &markingProductTypeLabels << true << QStringLiteral("0 - Изделие из меха")
        << QStringLiteral("-1 - Другой") << 0;
    // A % inside a label has to come through into the item text unchanged.
    QTest::newRow("percent sign in a label")
        << &qrCorrectionLabels << true << QStringLiteral("0 - По умолчанию")
        << QStringLiteral("4 - Уровень H (30%)") << 0;
}

void TestLabels::fillComboDisplayForms() {
    QFETCH(const LabelList*, list);
    QFETCH(bool, showValues);
    QFETCH(QString, firstText);
    QFETCH(QString, lastText);
    QFETCH(int, currentValue);

    QComboBox combo;
    // A stale item with data 99 is added first. If fillCombo did not clear the box, count() would
    // be one more than the list's size and index 0 would still be this item.
    combo.addItem(QStringLiteral("left over from before"), 99);
    fillCombo(&combo, *list, showValues);

    QCOMPARE(combo.count(), list->size());
    QCOMPARE(combo.itemText(0), firstText);
    QCOMPARE(combo.itemText(combo.count() - 1), lastText);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(comboValue(&combo), currentValue);
    // The item data has to be an int, not a string, so that comboValue and toInt read the value
    // exactly.
    QCOMPARE(combo.itemData(combo.count() - 1).type(), QVariant::Int);
    QCOMPARE(combo.itemData(combo.count() - 1).toInt(), list->last().value);
}

// labelForValue gives an empty string for a value no entry carries, not a neighbour's label.
// receiptTypeLabels skips 3 (1, 2, 4, …), and shiftStateLabels has 3 entries, 0 to 2, so 3 is
// absent from both.
void TestLabels::labelForValue_data() {
    QTest::addColumn<const LabelList*>("list");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");

    QTest::newRow("value the list lacks") << &shiftStateLabels << 3 << QString();
    QTest::newRow("zero means closed receipt")
        << &receiptStateLabels << 0 << QStringLiteral("Чек закрыт");
    QTest::newRow("bit value") << &taxationTypeLabels << 32 << QStringLiteral("Патентная");
    QTest::newRow("negative value") << &markingProductTypeLabels << -1 << QStringLiteral("Другой");
    QTest::newRow("gap in values") << &receiptTypeLabels << 3 << QString();
}

void TestLabels::labelForValue() {
    QFETCH(const LabelList*, list);
    QFETCH(int, value);
    QFETCH(QString, label);

    // The :: picks the free function, which the slot's own name would otherwise hide.
    // selectComboValue below is written the same way.
    QCOMPARE(::labelForValue(*list, value), label);
}

void TestLabels::selectComboValue_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("currentIndex");
    QTest::addColumn<int>("readBack");

    // receiptTypeLabels: 1, 2, 4, 5, 7, 8, 9, 10.
    QTest::newRow("value in the list") << 7 << 4 << 7;
    QTest::newRow("last value") << 10 << 7 << 10;
    // Value 3 lies between 2 and 4, and no item carries it. The selection is cleared to -1, and
    // comboValue of a box with no current item reads 0.
    QTest::newRow("value no item carries") << 3 << -1 << 0;
    // Value 0 must not be taken as an index: index 0 exists but carries 1, so the selection is
    // still cleared.
    QTest::newRow("index-like value no item carries") << 0 << -1 << 0;
}

void TestLabels::selectComboValue() {
    QFETCH(int, value);
    QFETCH(int, currentIndex);
    QFETCH(int, readBack);

    QComboBox combo;
    fillCombo(&combo, receiptTypeLabels, true);
    // Starting from index 2 (value 4) tells "selection cleared" apart from "left as it was" when
    // the value is missing.
    combo.setCurrentIndex(2);
    ::selectComboValue(&combo, value);

    QCOMPARE(combo.currentIndex(), currentIndex);
    QCOMPARE(comboValue(&combo), readBack);
}

// comboValue gives 0 when there is no current item, both for a fresh box and after filling it from
// an empty list, which adds no items.
void TestLabels::comboValueOfEmptyCombo() {
    QComboBox combo;
    QCOMPARE(comboValue(&combo), 0);
    fillCombo(&combo, LabelList(), true);
    QCOMPARE(combo.count(), 0);
    QCOMPARE(comboValue(&combo), 0);
}

void TestLabels::comboDelegateCommitsWhileEditorOpen() {
    AttributesTable fixture;
    QAbstractItemModel* model = fixture.table.model();
    auto* editor = fixture.openEditor<QComboBox>(1);
    QVERIFY(editor);
    QCOMPARE(editor->count(), paramValueTypeLabels.size());
    QCOMPARE(editor->itemText(5), QStringLiteral("Массив байтов"));
    // The editor's minimum contents length is the character count of the label "Массив байтов".
    QCOMPARE(editor->minimumContentsLength(), QStringLiteral("Массив байтов").size());

    // A QPointer turns null if the editor is destroyed, so checking it later shows the commit did
    // not close the editor.
    QPointer<QComboBox> openEditor(editor);
    // The spy starts after the editor has opened, so it counts only the changes caused by choosing
    // an item.
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    editor->setCurrentIndex(4);

    // The choice is in the model while the editor is still open.
    QVERIFY(openEditor);
    QVERIFY(changes.count() >= 1);
    // The cell gets the label of index 4 as its edit text and the value 4 under UserRole, so it
    // holds both the shown text and the number.
    QCOMPARE(model->index(0, 1).data(Qt::EditRole).toString(), QStringLiteral("Дата и время"));
    QCOMPARE(model->index(0, 1).data(Qt::UserRole).toInt(), 4);
}

// setEditorData matches the cell text against the labels exactly. A lowercase label, the "value -
// label" form or an empty cell matches no label and leaves the editor at -1.
void TestLabels::comboDelegateEditorData_data() {
    QTest::addColumn<QString>("cellText");
    QTest::addColumn<int>("editorIndex");

    QTest::newRow("label in the list") << QStringLiteral("Строка") << 3;
    QTest::newRow("first label") << QStringLiteral("Логическое") << 0;
    QTest::newRow("case differs") << QStringLiteral("строка") << -1;
    QTest::newRow("value and label form") << QStringLiteral("3 - Строка") << -1;
    QTest::newRow("empty cell") << QString() << -1;
}

void TestLabels::comboDelegateEditorData() {
    QFETCH(QString, cellText);
    QFETCH(int, editorIndex);

    AttributesTable fixture;
    fixture.table.item(0, 1)->setText(cellText);
    auto* editor = fixture.openEditor<QComboBox>(1);
    QVERIFY(editor);
    QCOMPARE(editor->currentIndex(), editorIndex);
}

// "typed" goes through QSpinBox::setValue, which clamps to the editor's range: 70000 becomes 65535
// and 0 becomes 1. "stored" is what setModelData then writes into the cell.
void TestLabels::spinDelegateRoundTrip_data() {
    QTest::addColumn<int>("cellValue");
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("stored");

    QTest::newRow("attribute number") << 1008 << 1227 << 1227;
    QTest::newRow("highest number") << 1 << 65535 << 65535;
    QTest::newRow("above the range is clamped") << 1 << 70000 << 65535;
    QTest::newRow("zero is raised to the minimum") << 5 << 0 << 1;
}

void TestLabels::spinDelegateRoundTrip() {
    QFETCH(int, cellValue);
    QFETCH(int, typed);
    QFETCH(int, stored);

    AttributesTable fixture;
    fixture.table.item(0, 0)->setData(Qt::EditRole, cellValue);
    auto* editor = fixture.openEditor<QSpinBox>(0);
    QVERIFY(editor);
    QCOMPARE(editor->minimum(), 1);
    QCOMPARE(editor->maximum(), 65535);
    // The editor opens on the number the cell already holds, which shows setEditorData read the
    // EditRole value.
    QCOMPARE(editor->value(), cellValue);

    editor->setValue(typed);
    // Calling setModelData directly commits the editor's value without relying on focus changes to
    // close the editor.
    fixture.numberDelegate.setModelData(editor, fixture.table.model(),
                                        fixture.table.model()->index(0, 0));
    QCOMPARE(fixture.table.item(0, 0)->data(Qt::EditRole).toInt(), stored);
}

// For an invalid index both delegates return null and leave no widget parented to the parent they
// were given.
void TestLabels::delegatesMakeNoEditorForInvalidIndex() {
    QWidget parent;
    SpinBoxDelegate spin(1, 65535);
    ComboBoxDelegate combo(paramValueTypeLabels);
    QVERIFY(!spin.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
    QVERIFY(!combo.createEditor(&parent, QStyleOptionViewItem(), QModelIndex()));
    QVERIFY(parent.children().isEmpty());
}

// One left click emits clicked exactly once, and the label keeps its text.
void TestLabels::clickableLabelReportsPress() {
    ClickableLabel label(QStringLiteral("Иные причины"));
    label.show();
    QSignalSpy clicks(&label, &ClickableLabel::clicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(label.text(), QStringLiteral("Иные причины"));
}

TILLO_T_TEST_MAIN(TestLabels)
#include "tst_labels.moc"
