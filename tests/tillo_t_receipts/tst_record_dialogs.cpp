// The dialogs of the one-shot records on their own: what they show of the record they are given,
// what "ОК", "Очистить" and "Отмена" hand back, the agent type boxes, the receipt mode of the
// supplier dialog, the marking pages and the check of a raw marking code with its message box;
// and the phone lists they read.
#include "receiptdesk.h"

#include "agentdialog.h"
#include "correctioninfodialog.h"
#include "nomenclaturedialog.h"
#include "phonelists.h"
#include "supplierdialog.h"

#include <QStackedWidget>

namespace {

// Supplier and ReceiptSupplier both build a SupplierDialog and differ only in the flag passed to
// its constructor; each other kind has a dialog class of its own.
enum class Kind { Correction, Agent, Supplier, ReceiptSupplier, Nomenclature };

// Each dialog on a record that holds data.
std::unique_ptr<QDialog> makeDialog(Kind kind) {
    // Each case fills its record with data and sets empty to false, so every value a test sees
    // right after construction comes from here. The returned pointer owns the dialog.
    switch (kind) {
    case Kind::Correction: {
        CorrectionInfo info;
        info.type = 1;
        info.base = QStringLiteral("Акт 7");
        info.baseDate = QDate(2026, 1, 15);
        info.baseNumber = QStringLiteral("7");
        info.empty = false;
        return std::make_unique<CorrectionInfoDialog>(info);
    }
    case Kind::Agent: {
        AgentInfo info;
        // The types are given as 16 then 2; agentDialogShowsRecord expects the ticked boxes in box
        // order, agent-2 before agent-16.
        info.agentTypes = {16, 2};
        info.payingAgentOperation = QStringLiteral("Оплата");
        // The empty middle phone keeps its place; the dialog shows it as nothing between two
        // commas.
        info.payingAgentPhones =
            QStringList{QStringLiteral("+79001112233"), QString(), QStringLiteral("+79004445566")};
        info.empty = false;
        return std::make_unique<AgentDialog>(info);
    }
    case Kind::Supplier:
    case Kind::ReceiptSupplier: {
        SupplierInfo info;
        info.name = QStringLiteral("ООО Поставщик");
        info.vatin = QStringLiteral("7704358518");
        info.phones = QStringList{QStringLiteral("+79001234567"), QStringLiteral("+79007654321")};
        info.empty = false;
        // The flag is true only for ReceiptSupplier, the mode in which supplierDialogModes expects
        // name and taxpayer number hidden.
        return std::make_unique<SupplierDialog>(kind == Kind::ReceiptSupplier, info);
    }
    case Kind::Nomenclature: {
        NomenclatureInfo info;
        info.type = 1;
        // Type 1 with two code parts, which the nomenclature rows show to be the medicine page's
        // GTIN and serial.
        info.codeParts = QStringList{QStringLiteral("04601234567893"), QStringLiteral("KZ123")};
        info.empty = false;
        return std::make_unique<NomenclatureDialog>(info);
    }
    }
    return nullptr;
}

// The first three casts pick the matching dialog. Anything else is taken to be a
// NomenclatureDialog without a check, so callers pass only dialogs made by makeDialog.
bool recordEmpty(QDialog* dialog) {
    if (auto* correction = qobject_cast<CorrectionInfoDialog*>(dialog))
        return correction->record().empty;
    if (auto* agent = qobject_cast<AgentDialog*>(dialog))
        return agent->record().empty;
    if (auto* supplier = qobject_cast<SupplierDialog*>(dialog))
        return supplier->record().empty;
    return qobject_cast<NomenclatureDialog*>(dialog)->record().empty;
}

void click(QWidget* parent, const char* button) {
    // The button is found under parent by object name and clicked with the left mouse button, so
    // its click handling runs as for a user click.
    QTest::mouseClick(child<QAbstractButton>(parent, button), Qt::LeftButton);
}

} // namespace

// Registering Kind as a metatype lets it serve as a QTest data column and be read back with
// QFETCH.
Q_DECLARE_METATYPE(Kind)

class RecordDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // The prompt history is reset before each test, so checks on it see only the boxes that test
    // raised.
    void init() { PromptSeam::reset(); }

    void splitPhones_data();
    void splitPhones();

    void buttonsEndTheDialog_data();
    void buttonsEndTheDialog();

    void correctionDialogShowsDefaultsAndRecord();
    void correctionDialogReadsFields();
    void correctionDialogClearKeepsFields();

    void agentDialogShowsRecord();
    void agentTypesFollowTheBoxes_data();
    void agentTypesFollowTheBoxes();
    void agentDialogReadsFields();

    void supplierDialogModes_data();
    void supplierDialogModes();

    void nomenclatureDialogShowsRecord_data();
    void nomenclatureDialogShowsRecord();
    void nomenclatureStoresOnlyTheChosenKind();
    void rawMarkingCodeChecked_data();
    void rawMarkingCodeChecked();
};

// The text is split at commas and each entry trimmed, but empty entries keep their place. So an
// empty text still gives one empty entry, and ", ," gives three.
void RecordDialogsTest::splitPhones_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("phones");

    QTest::newRow("comma and blank between two numbers")
        << "+79001112233, +79004445566" << QStringList{"+79001112233", "+79004445566"};
    QTest::newRow("two commas leave an empty entry")
        << "+79001112233,,+79004445566" << QStringList{"+79001112233", "", "+79004445566"};
    QTest::newRow("empty text is one empty entry") << "" << QStringList{""};
    QTest::newRow("two commas with a blank between") << ", ," << QStringList{"", "", ""};
    QTest::newRow("blanks around a number") << "  +79001112233  " << QStringList{"+79001112233"};
}

void RecordDialogsTest::splitPhones() {
    QFETCH(QString, text);
    QFETCH(QStringList, phones);
    // The global function is qualified with :: because the slot of the same name would otherwise
    // hide it.
    QCOMPARE(::splitPhones(text), phones);
}

void RecordDialogsTest::buttonsEndTheDialog_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("empty");

    // Five kinds times three buttons give fifteen rows, each named after the kind and the button's
    // text.
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"correction", Kind::Correction},
                 {"agent", Kind::Agent},
                 {"supplier", Kind::Supplier},
                 {"receipt supplier", Kind::ReceiptSupplier},
                 {"marking", Kind::Nomenclature}};
    for (const auto& entry : kinds) {
        // ОК and Очистить both end with Accepted and differ only in the record's empty flag; the
        // empty column is not read for Отмена.
        QTest::addRow("%s: ОК", entry.name)
            << entry.kind << "pbtnOK" << int(QDialog::Accepted) << false;
        QTest::addRow("%s: Очистить", entry.name)
            << entry.kind << "pbtnClear" << int(QDialog::Accepted) << true;
        QTest::addRow("%s: Отмена", entry.name)
            << entry.kind << "pbtnCancel" << int(QDialog::Rejected) << false;
    }
}

// "ОК" hands back a record with data, "Очистить" an empty one (the window then drops its record),
// "Отмена" rejects.
void RecordDialogsTest::buttonsEndTheDialog() {
    QFETCH(Kind, kind);
    QFETCH(QString, button);
    QFETCH(int, result);
    QFETCH(bool, empty);

    const std::unique_ptr<QDialog> dialog = makeDialog(kind);
    // The dialog is shown so that the visibility check after the click can see it close.
    dialog->show();
    click(dialog.get(), qPrintable(button));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), result);
    if (result == QDialog::Accepted) // after "Отмена" the window does not read the record
        QCOMPARE(recordEmpty(dialog.get()), empty);
    // None of the three buttons raises a message box.
    QVERIFY(PromptSeam::history().isEmpty());
}

void RecordDialogsTest::correctionDialogShowsDefaultsAndRecord() {
    // A dialog given a default record shows the first of two types, today's date and empty texts.
    CorrectionInfoDialog fresh{CorrectionInfo()};
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Основание коррекции"));
    QCOMPARE(child<QComboBox>(&fresh, "cmbType")->currentText(),
             QStringLiteral("0 - Самостоятельно"));
    QCOMPARE(child<QComboBox>(&fresh, "cmbType")->count(), 2);
    QCOMPARE(child<QDateEdit>(&fresh, "deBaseDate")->date(), QDate::currentDate());
    QVERIFY(child<QLineEdit>(&fresh, "leBase")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&fresh, "leBaseNumber")->text().isEmpty());

    // The record from makeDialog shows type 1 by its label, and the date appears in year.month.day
    // form.
    const std::unique_ptr<QDialog> given = makeDialog(Kind::Correction);
    QCOMPARE(child<QComboBox>(given.get(), "cmbType")->currentText(),
             QStringLiteral("1 - По предписанию"));
    QCOMPARE(child<QLineEdit>(given.get(), "leBase")->text(), QStringLiteral("Акт 7"));
    QCOMPARE(child<QDateEdit>(given.get(), "deBaseDate")->date(), QDate(2026, 1, 15));
    QCOMPARE(child<QDateEdit>(given.get(), "deBaseDate")->displayFormat(),
             QStringLiteral("yyyy.MM.dd"));
    QCOMPARE(child<QLineEdit>(given.get(), "leBaseNumber")->text(), QStringLiteral("7"));
}

void RecordDialogsTest::correctionDialogReadsFields() {
    CorrectionInfoDialog dialog{CorrectionInfo()};
    setWidgetValues(&dialog, {{"cmbType", 1},
                              {"leBase", " Акт сверки "},
                              {"deBaseDate", QDate(2025, 2, 28)},
                              {"leBaseNumber", "A-1"}});
    click(&dialog, "pbtnOK");
    const CorrectionInfo info = dialog.record();
    QCOMPARE(info.type, 1);
    // The base text keeps its surrounding blanks; the dialog does not trim it.
    QCOMPARE(info.base, QStringLiteral(" Акт сверки "));
    QCOMPARE(info.baseDate, QDate(2025, 2, 28));
    QCOMPARE(info.baseNumber, QStringLiteral("A-1"));
    QVERIFY(!info.empty);
}

void RecordDialogsTest::correctionDialogClearKeepsFields() {
    const std::unique_ptr<QDialog> dialog = makeDialog(Kind::Correction);
    // Очистить marks the record empty but leaves the given fields in it, so code reading the
    // record has to go by the empty flag rather than the fields.
    click(dialog.get(), "pbtnClear");
    const CorrectionInfo info = static_cast<CorrectionInfoDialog*>(dialog.get())->record();
    QVERIFY(info.empty);
    QCOMPARE(info.base, QStringLiteral("Акт 7"));
    QCOMPARE(info.baseDate, QDate(2026, 1, 15));
}

void RecordDialogsTest::agentDialogShowsRecord() {
    AgentDialog fresh{AgentInfo()};
    QCOMPARE(fresh.windowTitle(), QStringLiteral("Данные агента"));
    // There is one box per entry of agentTypeLabels, in the same order. Each is named
    // agent-<value>, labelled from the table and unticked.
    const QList<QCheckBox*> boxes = child(&fresh, "groupAgentType")->findChildren<QCheckBox*>();
    QCOMPARE(boxes.size(), agentTypeLabels.size());
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(boxes[i]->objectName(), QStringLiteral("agent-%1").arg(agentTypeLabels[i].value));
        QCOMPARE(boxes[i]->text(), agentTypeLabels[i].label);
        QVERIFY(!boxes[i]->isChecked());
    }
    for (const char* phones : {"lePayingAgentPhones", "leReceivePaymentOperatorPhones",
                               "leMoneyTransferOperatorPhones"}) {
        auto* field = child<QLineEdit>(&fresh, phones);
        QVERIFY(field->text().isEmpty());
        // Each phone field starts empty, and its placeholder shows two plus-prefixed eleven-digit
        // numbers joined by a comma.
        QVERIFY(QRegularExpression(QStringLiteral("^\\+\\d{11},\\+\\d{11}$"))
                    .match(field->placeholderText())
                    .hasMatch());
    }

    const std::unique_ptr<QDialog> given = makeDialog(Kind::Agent);
    QStringList ticked;
    for (QCheckBox* box : child(given.get(), "groupAgentType")->findChildren<QCheckBox*>()) {
        if (box->isChecked())
            ticked << box->objectName();
    }
    // The ticked boxes come out in box order, agent-2 before agent-16, although the record lists
    // 16 first.
    QCOMPARE(ticked, QStringList({"agent-2", "agent-16"}));
    // Phones are joined with commas and no blanks, an empty entry leaving two adjacent commas.
    QCOMPARE(child<QLineEdit>(given.get(), "lePayingAgentPhones")->text(),
             QStringLiteral("+79001112233,,+79004445566"));
    QCOMPARE(child<QLineEdit>(given.get(), "lePayingAgentOperation")->text(),
             QStringLiteral("Оплата"));
}

void RecordDialogsTest::agentTypesFollowTheBoxes_data() {
    QTest::addColumn<QList<int>>("given");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("types");

    // Types are stored in the order their boxes are ticked, and a tick taken back drops the type.
    // Unticking a given type leaves the others, and agent-0 adds 0 like any other value.
    QTest::newRow("in the order ticked")
        << QList<int>() << QStringList{"agent-8", "agent-1"} << QList<int>{8, 1};
    QTest::newRow("ticked and unticked again")
        << QList<int>() << QStringList{"agent-4", "agent-4"} << QList<int>();
    QTest::newRow("a given type unticked")
        << QList<int>{16, 2} << QStringList{"agent-16"} << QList<int>{2};
    QTest::newRow("\"Нет\" adds 0") << QList<int>() << QStringList{"agent-0"} << QList<int>{0};
}

void RecordDialogsTest::agentTypesFollowTheBoxes() {
    QFETCH(QList<int>, given);
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, types);

    AgentInfo info;
    info.agentTypes = given;
    AgentDialog dialog(info);
    // Each click toggles its box, so naming the same box twice leaves it unticked.
    for (const QString& name : clicks)
        clickCheckBox(child<QCheckBox>(&dialog, qPrintable(name)));
    click(&dialog, "pbtnOK");
    QCOMPARE(dialog.record().agentTypes, types);
}

void RecordDialogsTest::agentDialogReadsFields() {
    AgentDialog dialog{AgentInfo()};
    setWidgetValues(&dialog, {{"lePayingAgentOperation", " Оплата "},
                              {"lePayingAgentPhones", "+79001112233, +79004445566"},
                              {"leReceivePaymentOperatorPhones", ""},
                              {"leMoneyTransferOperatorName", "ООО Перевод"},
                              {"leMoneyTransferOperatorVATIN", "7702070139"},
                              {"leMoneyTransferOperatorAddress", "Москва"},
                              {"leMoneyTransferOperatorPhones", "+79010000001,,+79010000002"}});
    click(&dialog, "pbtnOK");
    const AgentInfo info = dialog.record();
    QCOMPARE(info.payingAgentOperation, QStringLiteral(" Оплата "));
    // Phone fields are split as splitPhones does: blanks around entries are trimmed, empty entries
    // are kept, and an empty field gives one empty entry. The operation text keeps its blanks.
    QCOMPARE(info.payingAgentPhones, QStringList({"+79001112233", "+79004445566"}));
    QCOMPARE(info.receivePaymentOperatorPhones, QStringList{""});
    QCOMPARE(info.moneyTransferOperatorName, QStringLiteral("ООО Перевод"));
    QCOMPARE(info.moneyTransferOperatorVATIN, QStringLiteral("7702070139"));
    QCOMPARE(info.moneyTransferOperatorAddress, QStringLiteral("Москва"));
    QCOMPARE(info.moneyTransferOperatorPhones, QStringList({"+79010000001", "", "+79010000002"}));
    QVERIFY(!info.empty);
}

void RecordDialogsTest::supplierDialogModes_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("nameShown");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("vatin");

    // In position mode the new name and number are typed and read back. In receipt mode those
    // fields stay hidden, and the record keeps the name and number makeDialog gave.
    QTest::newRow("position: every field") << Kind::Supplier << true << "ООО Новый"
                                           << "500100732259";
    QTest::newRow("receipt: phones only, name and number kept")
        << Kind::ReceiptSupplier << false << "ООО Поставщик"
        << "7704358518";
}

// The dialog is given a supplier with name and taxpayer number; the test types new ones (hidden
// fields included) and new phones.
void RecordDialogsTest::supplierDialogModes() {
    QFETCH(Kind, kind);
    QFETCH(bool, nameShown);
    QFETCH(QString, name);
    QFETCH(QString, vatin);

    const std::unique_ptr<QDialog> dialog = makeDialog(kind);
    // The dialog is shown first, since a child widget counts as visible only inside a visible
    // window.
    dialog->show();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Данные поставщика"));
    for (const char* widget : {"leName", "lbName", "leVATIN", "lbVATIN"})
        QVERIFY2(child(dialog.get(), widget)->isVisible() == nameShown, widget);
    QVERIFY(child(dialog.get(), "lePhones")->isVisible());
    QCOMPARE(child<QLineEdit>(dialog.get(), "lePhones")->text(),
             QStringLiteral("+79001234567,+79007654321"));

    // Name and taxpayer number are typed only when their fields are shown.
    if (nameShown)
        setWidgetValues(dialog.get(), {{"leName", name}, {"leVATIN", vatin}});
    // The typed phones carry blanks around the comma, which the record drops.
    setWidgetValues(dialog.get(), {{"lePhones", "+79110000000 , +79220000000"}});
    click(dialog.get(), "pbtnOK");
    const SupplierInfo info = static_cast<SupplierDialog*>(dialog.get())->record();
    QCOMPARE(info.name, name);
    QCOMPARE(info.vatin, vatin);
    QCOMPARE(info.phones, QStringList({"+79110000000", "+79220000000"}));
    QVERIFY(!info.empty);
}

void RecordDialogsTest::nomenclatureDialogShowsRecord_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("codeParts");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QString>("page");
    QTest::addColumn<WidgetValues>("filled"); // every field that is not empty

    // Type -1 is the raw kind: with no record the combo shows Другой on the raw page, and every
    // field is empty.
    QTest::newRow("no record: raw data") << -1 << QStringList() << "Другой"
                                         << "pageRaw" << WidgetValues();
    QTest::newRow("raw data") << -1 << QStringList{"01 02 AA FF"} << "Другой"
                              << "pageRaw" << WidgetValues{{"leRawData", "01 02 AA FF"}};
    // Types 0, 1 and 2 select the fur, medicine and tobacco pages, and the code parts fill that
    // page's fields in order.
    QTest::newRow("fur product") << 0 << QStringList{"0460", "RU-123"} << "Изделие из меха"
                                 << "pageFurs"
                                 << WidgetValues{{"leFursGTIN", "0460"},
                                                 {"leFursSerial", "RU-123"}};
    QTest::newRow("medicine") << 1 << QStringList{"0460", "KZ"} << "Лекарственный препарат"
                              << "pageMedicines"
                              << WidgetValues{{"leMedicinesGTIN", "0460"},
                                              {"leMedicinesSerial", "KZ"}};
    // A single code part fills only the tobacco GTIN field.
    QTest::newRow("tobacco with the GTIN only")
        << 2 << QStringList{"0460"} << "Табачная продукция"
        << "pageTobacco" << WidgetValues{{"leTobaccoGTIN", "0460"}};
}

void RecordDialogsTest::nomenclatureDialogShowsRecord() {
    QFETCH(int, type);
    QFETCH(QStringList, codeParts);
    QFETCH(QString, typeText);
    QFETCH(QString, page);
    QFETCH(WidgetValues, filled);

    NomenclatureInfo info;
    info.type = type;
    info.codeParts = codeParts;
    NomenclatureDialog dialog(info);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Маркировка"));
    auto* types = child<QComboBox>(&dialog, "cmbType");
    QCOMPARE(types->count(), 4);
    QCOMPARE(types->currentText(), typeText);
    QCOMPARE(child<QStackedWidget>(&dialog, "stackedWidget")->currentWidget()->objectName(), page);
    // Every line edit in the dialog, on any page, must hold its listed value or else be empty, so
    // stray text on a hidden page fails too.
    for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
        if (field->parent() == types)
            continue; // the combo box's own editor, if any
        QString expected;
        for (const WidgetValue& entry : filled) {
            if (entry.name == field->objectName())
                expected = entry.value.toString();
        }
        QCOMPARE(field->text(), expected);
    }
}

// Switching the kind shows its page and keeps what the other pages hold; "ОК" stores the fields
// of the chosen kind only.
void RecordDialogsTest::nomenclatureStoresOnlyTheChosenKind() {
    NomenclatureDialog dialog{NomenclatureInfo()};
    auto* stack = child<QStackedWidget>(&dialog, "stackedWidget");
    // Choosing type 0 after typing raw data switches to the fur page, while the raw text stays on
    // its own page.
    setWidgetValues(&dialog, {{"leRawData", "zz"}, {"cmbType", 0}});
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageFurs"));
    setWidgetValues(&dialog, {{"leFursGTIN", "0460"}, {"leFursSerial", "RU-1"}, {"cmbType", 2}});
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageTobacco"));
    // Switching back to furs keeps 0460 on the fur page and "zz" on the raw page, although neither
    // page was shown in between.
    setWidgetValues(&dialog, {{"leTobaccoGTIN", "0470"}, {"cmbType", 0}});
    QCOMPARE(child<QLineEdit>(&dialog, "leFursGTIN")->text(), QStringLiteral("0460"));
    QCOMPARE(child<QLineEdit>(&dialog, "leRawData")->text(), QStringLiteral("zz"));

    // The raw text "zz" raises no box because the chosen kind is furs. Only the fur fields are
    // stored, and the tobacco GTIN 0470 is dropped.
    click(&dialog, "pbtnOK");
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.record().type, 0);
    QCOMPARE(dialog.record().codeParts, QStringList({"0460", "RU-1"}));
    QVERIFY(!dialog.record().empty);
    QVERIFY(PromptSeam::history().isEmpty());
}

// Bytes are hexadecimal numbers separated by blanks. One digit or two, either case and any run of
// blanks pass, and an empty text passes as no bytes.
void RecordDialogsTest::rawMarkingCodeChecked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("01 2 aa, two blanks, ff") << "01 2 aa  ff" << true;
    QTest::newRow("upper case") << "01 02 AA FF" << true;
    QTest::newRow("no bytes") << "" << true;
    // 1FF is 511, more than a byte holds, and is refused wherever it stands. Non-hexadecimal and
    // negative entries are refused at either end.
    QTest::newRow("above 255 first") << "1FF 01 02" << false;
    QTest::newRow("above 255 inside") << "01 1FF 02" << false;
    QTest::newRow("above 255 last") << "01 02 1FF" << false;
    QTest::newRow("not hexadecimal first") << "zz 01" << false;
    QTest::newRow("not hexadecimal last") << "01 0g" << false;
    QTest::newRow("negative first") << "-1 01" << false;
    QTest::newRow("negative last") << "01 -1" << false;
}

// A raw code that does not convert keeps the dialog open after a critical message; a valid one is
// stored as typed.
void RecordDialogsTest::rawMarkingCodeChecked() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);

    NomenclatureDialog dialog{NomenclatureInfo()};
    dialog.show();
    setWidgetValues(&dialog, {{"leRawData", text}});
    click(&dialog, "pbtnOK");

    // A refused code keeps the dialog visible; an accepted one closes it.
    QCOMPARE(dialog.isVisible(), !accepted);
    if (accepted) {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The raw kind is stored as type -1, with the text as typed, two blanks included, as its
        // only code part.
        QCOMPARE(dialog.record().type, -1);
        QCOMPARE(dialog.record().codeParts, QStringList{text});
        QVERIFY(!dialog.record().empty);
        QVERIFY(PromptSeam::history().isEmpty());
    } else {
        // The dialog never ended, so its result is still 0.
        QCOMPARE(dialog.result(), 0);
        const QList<PromptRecord> prompts = PromptSeam::history();
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(prompts[0].kind, PromptRecord::Critical);
        QCOMPARE(prompts[0].title, QStringLiteral("Внимание!"));
        QCOMPARE(prompts[0].text, QStringLiteral("Неверное значение строки с маркировкой."));
        QVERIFY(dialog.record().empty); // nothing stored
    }
}

TILLO_T_TEST_MAIN(RecordDialogsTest)
#include "tst_record_dialogs.moc"
