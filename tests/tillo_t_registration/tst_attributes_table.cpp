// The fiscal attributes tab: rows and their value widgets per type, the parameters "Установить"
// sets (the byte-array conversion without validation included), "Записать" and forming a compound
// attribute with their journals and failures, and taking a compound attribute back by its button,
// a double click and the context menu.
#include "registrationdesk.h"

#include "receiptinputs.h"

#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QMenu>
#include <QTableWidget>

#include <cfloat>

namespace {

// One attribute row as a test enters it.
struct TagRow {
    // The attribute's number; setNumber writes it into column 0 of the new row.
    int number;
    // The type value, 0 to 5 in the order of typeLabels; setType stores it under Qt::UserRole in
    // column 1, and that choice decides which value widget the row gets.
    int type;
    QVariant value; // for the row's value widget
};
using TagRows = QList<TagRow>;

// Indexed by type value, so the order must match 0 to 5: typeGivesItsValueWidget compares column
// 1's text with typeLabels[type].
const char* const typeLabels[] = {"Логическое", "Целое",        "Дробное",
                                  "Строка",     "Дата и время", "Массив байтов"};

// While it lives, answers every context menu that pops up: picks its first action or closes it.
class MenuWatcher {
public:
    // With choose true the watcher triggers a menu's first action; with false it closes the menu
    // with Escape. The 5 ms timer only fires while an event loop runs, so it can answer only a
    // menu that is shown while events are processed.
    explicit MenuWatcher(bool choose) : choose(choose) {
        QObject::connect(&poll, &QTimer::timeout, [this] { answer(); });
        poll.start(5);
    }

    // One entry per menu seen, in the order they opened; a menu that was closed without a choice
    // is counted too.
    QList<QStringList> menus; // the actions' texts of each menu that opened

private:
    // Most ticks find no popup and return at once, so the watcher can stay alive for a whole test.
    void answer() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // The texts are recorded before the menu is answered, so contextMenuClosedTakesNothing
        // still sees one menu after Escape.
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << action->text();
        menus << texts;
        // A menu without actions goes to the Escape branch even when choose is set.
        if (choose && !menu->actions().isEmpty()) {
            // Return triggers the menu's active action, so the first action is made active before
            // the key is sent.
            menu->setActiveAction(menu->actions().first());
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    }

    bool choose;
    // Owned by the watcher, so the polling stops when the watcher goes out of scope at the end of
    // a test.
    QTimer poll;
};

} // namespace

// Lets QTest::addColumn<TagRows> and QFETCH carry whole lists of rows through the data-driven
// tests.
Q_DECLARE_METATYPE(TagRows)

class AttributesTableTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    // Destroying the desk between tests keeps only one window and one register alive at a time.
    void cleanup() { desk.reset(); }

    void addingWithoutACurrentRowAppends();
    void addingInsertsBelowTheCurrentRow();
    void deletingAndClearing();

    void typeGivesItsValueWidget_data();
    void typeGivesItsValueWidget();
    void changingTheTypeResetsTheValue();
    void typeOutsideTheListKeepsTheWidget();
    void choiceInTheEditorSwitchesAtOnce();

    void setAttributes_data();
    void setAttributes();
    void dateTimeSendsAllSixParts();

    void writeTagsJournal_data();
    void writeTagsJournal();
    void writtenTagsLeaveTheTable();
    void failedFormingAddsNoCompoundAttribute();
    void formedCompoundAttributeGoesOnTop();

    void takeBackByButton();
    void takeBackByDoubleClick();
    void takeBackByContextMenu();
    void contextMenuClosedTakesNothing();
    void noContextMenuOnAnEmptyArea();
    void compoundAttributeTakenBackIsSentAsItsBytes();

private:
    QTableWidget* tags() const { return desk->get<QTableWidget>("twTags"); }
    QTableWidget* compounds() const { return desk->get<QTableWidget>("twComplexTags"); }
    // Column 2 holds a widget placed by the window for the row's type, not an edited item; tests
    // read values from this widget.
    QWidget* valueWidget(int row) const { return tags()->cellWidget(row, 2); }
    void setNumber(int row, int number) const;
    void setType(int row, int type) const;
    void enter(const TagRows& rows) const;
    void addCompound(const QString& text) const;
    QString rowText(int row) const;

    // Owned by the test and rebuilt in init, so each test starts from an empty attributes table
    // and an empty compound table.
    std::unique_ptr<ReceiptDesk> desk;
};

// The old desk is destroyed before deskOn builds a new one. The switch to tab_3 shows the page
// holding twTags and twComplexTags. fixFormedData runs before every test, and
// formedCompoundAttributeGoesOnTop later compares a formed row with formedData.
void AttributesTableTest::init() {
    desk.reset();
    desk = deskOn("pbtnSectionFN");
    QVERIFY(desk->ready());
    desk->get<QTabWidget>("twFN")->setCurrentWidget(desk->get("tab_3"));
    fixFormedData();
}

// Writes through the model with EditRole, as an edit in the table would, so the window reacts as
// it does to user input.
void AttributesTableTest::setNumber(int row, int number) const {
    QAbstractItemModel* model = tags()->model();
    model->setData(model->index(row, 0), number, Qt::EditRole);
}

// As the type's editor sets it: the label and the value.
void AttributesTableTest::setType(int row, int type) const {
    // The label goes in first and the value second. Writing the UserRole value is what makes the
    // window replace the value widget, which changingTheTypeResetsTheValue shows.
    QAbstractItemModel* model = tags()->model();
    model->setData(model->index(row, 1), labelForValue(paramValueTypeLabels, type), Qt::EditRole);
    model->setData(model->index(row, 1), type, Qt::UserRole);
}

// Each row is taken as the table's last row after the click; this holds because
// addingWithoutACurrentRowAppends shows that clicks append when no row is current.
void AttributesTableTest::enter(const TagRows& rows) const {
    for (const TagRow& row : rows) {
        desk->click("pbtnAddRowTags");
        const int index = tags()->rowCount() - 1;
        setNumber(index, row.number);
        setType(index, row.type);
        // The widget is fetched only after setType, because the type change puts a new widget into
        // column 2. A date-time widget is set directly from the QDateTime; every other widget goes
        // through setWidgetValue.
        QWidget* widget = valueWidget(index);
        if (auto* edit = qobject_cast<QDateTimeEdit*>(widget))
            edit->setDateTime(row.value.toDateTime());
        else
            setWidgetValue(widget, row.value);
    }
}

// Puts a row straight into twComplexTags, with no forming call and no journal entry. The item is
// made read-only, like the rows the window forms (see formedCompoundAttributeGoesOnTop).
void AttributesTableTest::addCompound(const QString& text) const {
    QTableWidget* table = compounds();
    table->insertRow(table->rowCount());
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    table->setItem(table->rowCount() - 1, 0, item);
}

// "<number> <type label>/<type value> <widget class> <text of a line edit>"
QString AttributesTableTest::rowText(int row) const {
    // A fresh row reads "1 Строка/3 QLineEdit " with a trailing space, because the empty text of
    // the line edit is still appended after a blank.
    const QTableWidget* table = tags();
    QString text = QStringLiteral("%1 %2/%3 %4")
                       .arg(table->item(row, 0)->data(Qt::EditRole).toString(),
                            table->item(row, 1)->data(Qt::EditRole).toString(),
                            table->item(row, 1)->data(Qt::UserRole).toString(),
                            QLatin1String(valueWidget(row)->metaObject()->className()));
    if (const auto* edit = qobject_cast<QLineEdit*>(valueWidget(row)))
        text += ' ' + edit->text();
    return text;
}

// Each of the two clicks appends a fresh row: number 1, type Строка (3), an empty line edit, and
// an item under the widget in column 2.
void AttributesTableTest::addingWithoutACurrentRowAppends() {
    desk->click("pbtnAddRowTags");
    desk->click("pbtnAddRowTags");
    QCOMPARE(tags()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(rowText(row), QStringLiteral("1 Строка/3 QLineEdit "));
        QVERIFY(tags()->item(row, 2));
    }
}

// With row 0 current, the new fresh row lands at index 1 and rows b and c move down to 2 and 3.
void AttributesTableTest::addingInsertsBelowTheCurrentRow() {
    enter({{1008, 3, "a"}, {1009, 3, "b"}, {1010, 3, "c"}});
    tags()->setCurrentCell(0, 0);
    desk->click("pbtnAddRowTags");
    QCOMPARE(tags()->rowCount(), 4);
    QCOMPARE(rowText(0), QStringLiteral("1008 Строка/3 QLineEdit a"));
    QCOMPARE(rowText(1), QStringLiteral("1 Строка/3 QLineEdit "));
    QCOMPARE(rowText(2), QStringLiteral("1009 Строка/3 QLineEdit b"));
    QCOMPARE(rowText(3), QStringLiteral("1010 Строка/3 QLineEdit c"));
}

// Deleting with no rows does nothing. Deleting with row 1 current removes b. Neither table's clear
// button calls the register, so the journal stays empty.
void AttributesTableTest::deletingAndClearing() {
    desk->click("pbtnDelRowTags"); // nothing to delete
    enter({{1008, 3, "a"}, {1009, 3, "b"}, {1010, 3, "c"}});
    tags()->setCurrentCell(1, 2);
    desk->click("pbtnDelRowTags");
    QCOMPARE(tags()->rowCount(), 2);
    QCOMPARE(rowText(1), QStringLiteral("1010 Строка/3 QLineEdit c"));
    desk->click("pbtnClearTags");
    QCOMPARE(tags()->rowCount(), 0);

    addCompound("01");
    addCompound("02");
    desk->click("pbtnClearComplexTags");
    QCOMPARE(compounds()->rowCount(), 0);
    QVERIFY(journalLines().isEmpty());
}

// "fresh" sums up the new widget's state. For example, Целое gives a QSpinBox at 0 with range
// 0..2147483647, and Дробное gives a QDoubleSpinBox from 0 up to DBL_MAX with 2 decimals.
void AttributesTableTest::typeGivesItsValueWidget_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("fresh"); // the fresh widget's value and range

    QTest::newRow("0 Логическое") << 0 << "QCheckBox"
                                  << "unchecked";
    QTest::newRow("1 Целое") << 1 << "QSpinBox"
                             << "0 of 0..2147483647";
    QTest::newRow("2 Дробное") << 2 << "QDoubleSpinBox"
                               << "0 of 0..max, 2 decimals";
    QTest::newRow("3 Строка") << 3 << "QLineEdit"
                              << "empty";
    QTest::newRow("4 Дата и время") << 4 << "QDateTimeEdit"
                                    << "now, dd.MM.yyyy HH:mm:ss, calendar";
    QTest::newRow("5 Массив байтов") << 5 << "QLineEdit"
                                     << "empty";
}

void AttributesTableTest::typeGivesItsValueWidget() {
    QFETCH(int, type);
    QFETCH(QString, widget);
    QFETCH(QString, fresh);

    desk->click("pbtnAddRowTags");
    // The lower bound is taken one second early, so a date-time widget set to the current time
    // still counts as "now" if its value is rounded down to the second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    setType(0, type);
    QWidget* value = valueWidget(0);
    QCOMPARE(QString::fromLatin1(value->metaObject()->className()), widget);
    QCOMPARE(tags()->item(0, 1)->text(), QString::fromUtf8(typeLabels[type]));

    QString shown;
    if (const auto* box = qobject_cast<QCheckBox*>(value))
        shown = box->isChecked() ? "checked" : "unchecked";
    else if (const auto* spin = qobject_cast<QSpinBox*>(value))
        shown = QStringLiteral("%1 of %2..%3")
                    .arg(spin->value())
                    .arg(spin->minimum())
                    .arg(spin->maximum());
    else if (const auto* spin = qobject_cast<QDoubleSpinBox*>(value))
        shown = QStringLiteral("%1 of %2..%3, %4 decimals")
                    .arg(spin->value())
                    .arg(spin->minimum())
                    .arg(spin->maximum() == DBL_MAX ? QStringLiteral("max") : QString())
                    .arg(spin->decimals());
    else if (const auto* edit = qobject_cast<QLineEdit*>(value))
        shown = edit->text().isEmpty() ? "empty" : edit->text();
    else if (const auto* edit = qobject_cast<QDateTimeEdit*>(value))
        shown =
            QStringLiteral("%1, %2, %3")
                .arg(edit->dateTime() >= before && edit->dateTime() <= QDateTime::currentDateTime()
                         ? "now"
                         : edit->dateTime().toString())
                .arg(edit->displayFormat())
                .arg(edit->calendarPopup() ? "calendar" : "no calendar");
    QCOMPARE(shown, fresh);
}

// "Строка" to "Целое" gives a spin box on 0; "Строка" again an empty line edit.
void AttributesTableTest::changingTheTypeResetsTheValue() {
    // The entered text "текст" is lost at the first type change; switching back to Строка gives a
    // new, empty line edit.
    enter({{1008, 3, "текст"}});
    setType(0, 1);
    QCOMPARE(qobject_cast<QSpinBox*>(valueWidget(0))->value(), 0);
    setType(0, 3);
    QCOMPARE(rowText(0), QStringLiteral("1008 Строка/3 QLineEdit "));
}

void AttributesTableTest::typeOutsideTheListKeepsTheWidget() {
    enter({{1008, 3, "текст"}});
    QWidget* before = valueWidget(0);
    QAbstractItemModel* model = tags()->model();
    // A type value of 6 lies outside the six types, so the value widget must stay the same object.
    // A change of the number column must not replace it either.
    model->setData(model->index(0, 1), 6, Qt::UserRole);
    QCOMPARE(valueWidget(0), before);
    // Changes of the other columns place nothing.
    setNumber(0, 1009);
    QCOMPARE(valueWidget(0), before);
}

void AttributesTableTest::choiceInTheEditorSwitchesAtOnce() {
    desk->click("pbtnAddRowTags");
    QTableWidget* table = tags();
    // Opening the type cell's editor puts a combo box into the viewport. Picking type 4 there must
    // update the item's label and value and place a QDateTimeEdit while the editor is still open.
    table->edit(table->model()->index(0, 1));
    auto* editor = table->viewport()->findChild<QComboBox*>();
    QVERIFY(editor);
    editor->setCurrentIndex(editor->findData(4));
    QVERIFY(editor->isVisible()); // still open
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Дата и время"));
    QCOMPARE(table->item(0, 1)->data(Qt::UserRole).toInt(), 4);
    QVERIFY(qobject_cast<QDateTimeEdit*>(valueWidget(0)));
}

void AttributesTableTest::setAttributes_data() {
    QTest::addColumn<TagRows>("rows");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("flag ticked and not") << TagRows{{1001, 0, true}, {1002, 0, false}}
                                         << QStringList{setBool(1001, true), setBool(1002, false)};
    QTest::newRow("integer") << TagRows{{1057, 1, 2147483647}}
                             << QStringList{setInt(1057, 2147483647)};
    QTest::newRow("fraction") << TagRows{{1229, 2, 12.5}} << QStringList{setDouble(1229, "12.5")};
    QTest::newRow("text, also empty")
        << TagRows{{1008, 3, " a@b.ru "}, {1227, 3, ""}}
        << QStringList{setString(1008, " a@b.ru "), setString(1227, "")};
    QTest::newRow("bytes 01 02 AA FF")
        << TagRows{{1162, 5, "01 02 AA FF"}} << QStringList{setBytes(1162, "01 02 AA FF")};
    // The byte text is split on blanks, and each piece is read as hexadecimal. "  1   2 ff " gives
    // 01 02 FF, and a piece that cannot be read, such as zz or G1, sends 00.
    QTest::newRow("bytes: repeated blanks ignored, lower case read")
        << TagRows{{1162, 5, "  1   2 ff "}} << QStringList{setBytes(1162, "01 02 FF")};
    QTest::newRow("bytes: a piece that is no number sends 0")
        << TagRows{{1162, 5, "01 zz 0x7 G1"}} << QStringList{setBytes(1162, "01 00 07 00")};
    // Only the low 8 bits of each number are sent: 1FF becomes FF, 100 becomes 00, and 12345
    // becomes 45.
    QTest::newRow("bytes: a number above 255 sends its low 8 bits")
        << TagRows{{1162, 5, "1FF 100 12345"}} << QStringList{setBytes(1162, "FF 00 45")};
    QTest::newRow("bytes: none") << TagRows{{1162, 5, "   "}} << QStringList{setBytes(1162, "")};
    // Rows with the same number are all sent, in table order; neither row replaces the other.
    QTest::newRow("same number twice, in table order")
        << TagRows{{1073, 3, "+79001112233"}, {1073, 3, "+79004445566"}}
        << QStringList{setString(1073, "+79001112233"), setString(1073, "+79004445566")};
}

// "Установить" sets the rows and nothing else: no method, the status label as it was.
void AttributesTableTest::setAttributes() {
    QFETCH(TagRows, rows);
    QFETCH(QStringList, expected);

    enter(rows);
    // The earlier error is put on the status label first; a successful "Установить" must leave it
    // there, and it must keep every row.
    desk->window()->showError(QStringLiteral("прежняя ошибка"));
    desk->click("pbtnSetAttributes");
    QCOMPARE(journalLines(), expected);
    QCOMPARE(desk->status(), QStringLiteral("прежняя ошибка"));
    QCOMPARE(tags()->rowCount(), rows.size());
}

void AttributesTableTest::dateTimeSendsAllSixParts() {
    // Year, month, day, hour, minute and second all reach the journal, each with its leading
    // zeros.
    enter({{1178, 4, QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))}});
    desk->click("pbtnSetAttributes");
    QCOMPARE(journalLines(), QStringList{setDateTime(1178, "2026-03-05 14:07:09")});
}

void AttributesTableTest::writeTagsJournal_data() {
    QTest::addColumn<TagRows>("rows");
    QTest::addColumn<QStringList>("expected");

    // With an empty table, writeTagsJournal expects only the failed fn_write_attributes call and
    // no set calls.
    QTest::newRow("empty table: the method alone") << TagRows() << QStringList();
    QTest::newRow("one row of each type")
        << TagRows{{1001, 0, true},
                   {1057, 1, 4},
                   {1229, 2, 0.01},
                   {1008, 3, "a@b.ru"},
                   {1178, 4, QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58))},
                   {1162, 5, "A1 b2"}}
        << QStringList{setBool(1001, true),
                       setInt(1057, 4),
                       setDouble(1229, "0.01"),
                       setString(1008, "a@b.ru"),
                       setDateTime(1178, "2025-12-31 23:59:58"),
                       setBytes(1162, "A1 B2")};
}

// A failed write shows its error and keeps the rows.
void AttributesTableTest::writeTagsJournal() {
    QFETCH(TagRows, rows);
    QFETCH(QStringList, expected);

    enter(rows);
    // The next fn_write_attributes call fails. The set calls before it still go to the journal,
    // the status label shows injectedError, and the rows stay for another try.
    failNext("fn_write_attributes");
    desk->click("pbtnWriteTags");
    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines(), expected + QStringList{called("fn_write_attributes", false)});
    QCOMPARE(tags()->rowCount(), rows.size());
}

// After a successful write the rows are gone from the table, and the journal shows each set call
// before the write.
void AttributesTableTest::writtenTagsLeaveTheTable() {
    enter({{1008, 3, "a@b.ru"}, {1227, 3, "Иванов"}});
    desk->click("pbtnWriteTags");
    REQUIRE_STEP_SUCCEEDED(*desk);
    QCOMPARE(journalLines(), QStringList({setString(1008, "a@b.ru"), setString(1227, "Иванов"),
                                          called("fn_write_attributes")}));
    QCOMPARE(tags()->rowCount(), 0);
}

void AttributesTableTest::failedFormingAddsNoCompoundAttribute() {
    addCompound("01 02");
    enter({{1177, 3, "Акт"}, {1179, 3, "7"}});
    // When util_form_tlv fails, both the entered rows and the existing compound row stay as they
    // were.
    failNext("util_form_tlv");
    desk->click("pbtnFormComplexTag");
    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines(), QStringList({setString(1177, "Акт"), setString(1179, "7"),
                                          called("util_form_tlv", false)}));
    QCOMPARE(tags()->rowCount(), 2);
    QCOMPARE(compounds()->rowCount(), 1);
}

// A formed attribute is inserted at row 0, above the existing "01 02", as a read-only item whose
// text equals formedData, and the attributes table is emptied.
void AttributesTableTest::formedCompoundAttributeGoesOnTop() {
    addCompound("01 02");
    enter({{1177, 3, "Акт"}});
    desk->click("pbtnFormComplexTag");
    REQUIRE_STEP_SUCCEEDED(*desk);
    QCOMPARE(journalLines(), QStringList({setString(1177, "Акт"), called("util_form_tlv")}));
    QCOMPARE(tags()->rowCount(), 0);
    QCOMPARE(compounds()->rowCount(), 2);
    QCOMPARE(compounds()->item(0, 0)->text(), QString::fromLatin1(formedData));
    QVERIFY(!(compounds()->item(0, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(compounds()->item(1, 0)->text(), QStringLiteral("01 02"));
}

void AttributesTableTest::takeBackByButton() {
    // With no compound row current the button adds nothing. With row 1 current it adds a Массив
    // байтов row that carries C3, numbered 1 like any fresh row.
    desk->click("pbtnPrepareComplexTag"); // no compound attribute chosen
    QCOMPARE(tags()->rowCount(), 0);
    addCompound("A1 B2");
    addCompound("C3");
    compounds()->setCurrentCell(1, 0);
    desk->click("pbtnPrepareComplexTag");
    QCOMPARE(tags()->rowCount(), 1);
    QCOMPARE(rowText(0), QStringLiteral("1 Массив байтов/5 QLineEdit C3"));
}

void AttributesTableTest::takeBackByDoubleClick() {
    addCompound("A1 B2");
    QTableWidget* table = compounds();
    const QPoint centre = table->visualItemRect(table->item(0, 0)).center();
    // As a mouse makes it: a click, then the double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QCOMPARE(tags()->rowCount(), 1);
    QCOMPARE(rowText(0), QStringLiteral("1 Массив байтов/5 QLineEdit A1 B2"));
}

namespace {

// The event carries the position in viewport coordinates together with its global mapping. The
// tests read watcher.menus right after sendEvent returns, so any menu must be shown and answered
// while this event is handled.
void requestContextMenu(QTableWidget* table, const QPoint& pos) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, table->viewport()->mapToGlobal(pos));
    QApplication::sendEvent(table->viewport(), &event);
}

} // namespace

void AttributesTableTest::takeBackByContextMenu() {
    addCompound("A1 B2");
    addCompound("C3 D4");
    QTableWidget* table = compounds();
    MenuWatcher watcher(true);
    // The menu is asked for over row 1, and its single action must take back that row's text, C3
    // D4, not row 0's.
    requestContextMenu(table, table->visualItemRect(table->item(1, 0)).center());
    QCOMPARE(watcher.menus, QList<QStringList>{{"Подготовить для записи"}});
    QCOMPARE(tags()->rowCount(), 1);
    QCOMPARE(rowText(0), QStringLiteral("1 Массив байтов/5 QLineEdit C3 D4"));
}

void AttributesTableTest::contextMenuClosedTakesNothing() {
    addCompound("A1 B2");
    QTableWidget* table = compounds();
    // With choose false the menu is closed by Escape; it is recorded once, and no row is taken
    // back.
    MenuWatcher watcher(false);
    requestContextMenu(table, table->visualItemRect(table->item(0, 0)).center());
    QCOMPARE(watcher.menus.size(), 1);
    QCOMPARE(tags()->rowCount(), 0);
}

void AttributesTableTest::noContextMenuOnAnEmptyArea() {
    addCompound("A1 B2");
    QTableWidget* table = compounds();
    MenuWatcher watcher(true);
    const QRect item = table->visualItemRect(table->item(0, 0));
    // The point lies 20 pixels below the only item, where no row is. The 50 ms wait gives the 5 ms
    // timer several ticks to catch a menu if one had opened.
    requestContextMenu(table, QPoint(item.center().x(), item.bottom() + 20));
    QTest::qWait(50);
    QVERIFY(watcher.menus.isEmpty());
    QCOMPARE(tags()->rowCount(), 0);
}

// The round trip: the compound attribute's text, taken back and numbered, sends its bytes.
void AttributesTableTest::compoundAttributeTakenBackIsSentAsItsBytes() {
    // The bytes A1 B2 0C come back unchanged through setBytes once the taken-back row has been
    // given the number 1174.
    addCompound("A1 B2 0C");
    compounds()->setCurrentCell(0, 0);
    desk->click("pbtnPrepareComplexTag");
    setNumber(0, 1174);
    desk->click("pbtnSetAttributes");
    QCOMPARE(journalLines(), QStringList{setBytes(1174, "A1 B2 0C")});
}

TILLO_T_TEST_MAIN(AttributesTableTest)
#include "tst_attributes_table.moc"
