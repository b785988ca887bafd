// The registration form beyond the task: the registration data read back into it (what each
// member sets, what is left alone, and an answer that is no registration data leaving every widget
// as it was), the default taxation list, the automatic mode and the change-info reasons dialog.
#include "registrationdesk.h"

#include "registrationtask.h"

#include <QScrollArea>

namespace {

// A widget's value as a test states it: the text of a line edit, whether a box is ticked, the
// value of a combo box's current item (-1 for none), a spin box's number.
QVariant widgetValue(QWidget* widget) {
    // Each cast is tried in turn; a widget of none of these types gives an invalid QVariant, which
    // expectForm turns into an empty text through toString.
    if (const auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (const auto* box = qobject_cast<QCheckBox*>(widget))
        return box->isChecked();
    if (const auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentIndex() < 0 ? -1 : comboValue(combo);
    if (const auto* spin = qobject_cast<QDoubleSpinBox*>(widget))
        return spin->value();
    if (const auto* spin = qobject_cast<QSpinBox*>(widget))
        return spin->value();
    return QVariant();
}

// Registration data with every member; the taxpayer numbers carry valid check digits, so that a
// register that checks them takes the same data in a task.
const char* const fullAnswer = R"({
  "organization": {"name": "ООО «Ромашка»", "vatin": "7707083893", "email": "shop@example.ru",
                   "address": "Москва", "taxationTypes": ["patent", "usnIncome"],
                   "agents": ["bankPayingAgent", "commissionAgent"]},
  "device": {"paymentsAddress": "Магазин №5", "defaultTaxationType": "patent", "autoMode": true,
             "bso": true, "encryption": false, "excise": true, "gambling": true,
             "internet": true, "lottery": false, "machineInstallation": true,
             "offlineMode": false, "service": true, "machineNumber": "А-17",
             "fnsUrl": "www.nalog.gov.ru", "registrationNumber": "0000000001012345",
             "ffdVersion": "1.05", "ofdChannel": "gsm"},
  "ofd": {"name": "ООО «Ярус»", "vatin": "7704358518", "dns": "8.8.8.8",
          "host": "k-server.1-ofd.ru", "port": 7777}
})";

// These are the widgets fullAnswer fills. The taxation list ["patent", "usnIncome"] ticks only
// cbSnoUsnIncome and cbSnoPatent and unticks the other four. Its default "patent" picks 32, "1.05"
// picks 105 and the channel "gsm" picks 4.
WidgetValues fullAnswerForm() {
    return {{"leOrganizationName", "ООО «Ромашка»"},
            {"leOrganizationVATIN", "7707083893"},
            {"leOrganizationEmail", "shop@example.ru"},
            {"leOrganizationAddress", "Москва"},
            {"cbSnoOsn", false},
            {"cbSnoUsnIncome", true},
            {"cbSnoUsnIncomeOutcome", false},
            {"cbSnoEnvd", false},
            {"cbSnoEsn", false},
            {"cbSnoPatent", true},
            {"cmbSnoDefault", 32},
            {"cbBankPayingAgent", true},
            {"cbBankPayingSubagent", false},
            {"cbPayingAgent", false},
            {"cbPayingSubagent", false},
            {"cbAttorney", false},
            {"cbCommissionAgent", true},
            {"cbAnotherAgent", false},
            {"leOrganizationPlace", "Магазин №5"},
            {"cbFlagAutomaticMode", true},
            {"cbFlagBSO", true},
            {"cbFlagEncryption", false},
            {"cbFlagExcise", true},
            {"cbFlagGambling", true},
            {"cbFlagInternet", true},
            {"cbFlagLottery", false},
            {"cbFlagMachineInstallation", true},
            {"cbFlagOffline", false},
            {"cbFlagService", true},
            {"leMachineNumber", "А-17"},
            {"leFNSUrl", "www.nalog.gov.ru"},
            {"leRNM", "0000000001012345"},
            {"cmbFfdVersion", 105},
            {"cmbOfdChannel", 4},
            {"leOFDName", "ООО «Ярус»"},
            {"leOFDVATIN", "7704358518"},
            {"leOFDDNS", "8.8.8.8"},
            {"leOFDHost", "k-server.1-ofd.ru"},
            {"spinOFDPort", 7777}};
}

// A form filled by hand, to be left alone by an answer that is not taken.
WidgetValues handFilledForm() {
    // The form mixes widgets an answer sets with cmbRegistrationReason and spinChangeInfoReasons,
    // which no answer sets, so a test can tell a reset widget from one left alone.
    return {{"leRNM", "0000000001012345"},
            {"cmbRegistrationReason", 4},
            {"spinChangeInfoReasons", 7},
            {"leOrganizationName", "ИП Петров"},
            {"cbSnoEsn", true},
            {"cbSnoOsn", true},
            {"cbAttorney", true},
            {"cbFlagAutomaticMode", true},
            {"leMachineNumber", "5"},
            {"cmbFfdVersion", 110},
            {"cmbOfdChannel", 2},
            {"leOFDHost", "ofd.example.ru"},
            {"spinOFDPort", 21101}};
}

// The reasons ticked in the dialog, by id.
QList<int> tickedReasons(QDialog* dialog) {
    // Each box's reason is its "id" property rather than its place among the dialog's children.
    QList<int> ticked;
    for (const QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
        if (box->isChecked())
            ticked << box->property("id").toInt();
    }
    // The ids are sorted so the comparison does not depend on the order in which findChildren
    // returns the boxes.
    std::sort(ticked.begin(), ticked.end());
    return ticked;
}

// This is the exact text the read button hands to the register, with the three-space indent and
// the final newline, because the journal compares it as a whole string.
const QString readInfoTask = QStringLiteral("{\n   \"type\" : \"getRegistrationInfo\"\n}\n");

} // namespace

// For each test, init gives a fresh desk already on the registration section with the emulated
// register reset, and cleanup destroys the desk again.
class RegistrationFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void readBack_data();
    void readBack();
    void answerNotTaken_data();
    void answerNotTaken();

    void readInfoSendsItsTask();
    void readInfoFillsTheForm();
    void readInfoWithAMalformedAnswerLeavesTheForm();
    void registeredDataReadBack();

    void defaultTaxationList_data();
    void defaultTaxationList();
    void automaticModeEnablesTheMachineNumber();

    void reasonsDialogShowsTheBitSet();
    void reasonsDialogTextTogglesItsBox();
    void reasonsDialogCancelKeepsTheValue();

private:
    void expectForm(const WidgetValues& expected);
    void answerReasonsDialog(std::function<void(QDialog*)> answer);

    // The desk is owned here; it is reset in init and cleanup, and registeredDataReadBack swaps it
    // for a new one.
    std::unique_ptr<ReceiptDesk> desk;
};

// The old desk is destroyed before the emulated register is reset, so no window from an earlier
// test outlives the reset.
void RegistrationFormTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = deskOn("pbtnSectionRegistration");
    QVERIFY(desk->ready());
}

// Both sides are compared as text, so true matches "true" and a combo value of 32 matches 32. Only
// the named widgets are checked. The failure message names the widget along with both values.
void RegistrationFormTest::expectForm(const WidgetValues& expected) {
    for (const WidgetValue& entry : expected) {
        const QVariant actual = widgetValue(desk->get(qPrintable(entry.name)));
        QVERIFY2(actual.toString() == entry.value.toString(),
                 qPrintable(QStringLiteral("%1: %2, expected %3")
                                .arg(entry.name, actual.toString(), entry.value.toString())));
    }
}

// Each row sets "before" on the form, applies the answer, then checks only the widgets listed in
// "after".
void RegistrationFormTest::readBack_data() {
    QTest::addColumn<WidgetValues>("before");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<WidgetValues>("after");

    QTest::newRow("every member") << WidgetValues() << fullAnswer << fullAnswerForm();
    // The taxation boxes are all cleared before the answer's list is applied, so cbSnoOsn and
    // cbSnoPatent go off. Agent boxes are only ever ticked, so cbAttorney stays on beside the new
    // cbPayingAgent. "esn" as the default picks 16.
    QTest::newRow("taxation boxes unticked first, agent boxes never")
        << WidgetValues{{"cbSnoOsn", true}, {"cbSnoPatent", true}, {"cbAttorney", true}}
        << R"({"organization": {"taxationTypes": ["esn"], "agents": ["payingAgent"]},
               "device": {"defaultTaxationType": "esn"}})"
        << WidgetValues{{"cbSnoOsn", false},   {"cbSnoPatent", false}, {"cbSnoEsn", true},
                        {"cmbSnoDefault", 16}, {"cbAttorney", true},   {"cbPayingAgent", true}};
    // Only the exact name "osn" ticks a box; "OSN", the empty name and "agent" are dropped without
    // an error, and "agent" does not tick cbAnotherAgent.
    QTest::newRow("names without a bit are skipped")
        << WidgetValues()
        << R"({"organization": {"taxationTypes": ["osn", "OSN", ""], "agents": ["agent"]}})"
        << WidgetValues{{"cbSnoOsn", true}, {"cbAnotherAgent", false}};
    // A version with no item clears the choice, unlike the channel in the next row, which keeps
    // its previous item.
    QTest::newRow("FFD version 1.2 leaves no version chosen")
        << WidgetValues{{"cmbFfdVersion", 110}} << R"({"device": {"ffdVersion": "1.2"}})"
        << WidgetValues{{"cmbFfdVersion", -1}};
    QTest::newRow("channel without a name keeps the chosen one")
        << WidgetValues{{"cmbOfdChannel", 4}} << R"({"device": {"ofdChannel": "USB"}})"
        << WidgetValues{{"cmbOfdChannel", 4}};
    // The default must be one of the ticked systems; "envd" is not ticked here, so the list has no
    // current item.
    QTest::newRow("default taxation system not ticked: none chosen")
        << WidgetValues{{"cbSnoOsn", true}} << R"({"organization": {"taxationTypes": ["osn"]},
               "device": {"defaultTaxationType": "envd"}})"
        << WidgetValues{{"cmbSnoDefault", -1}};
    // A null "organization" acts as an absent one. Every widget the answer covers is reset, even
    // when the answer does not mention it: texts become empty, flags false and the port its
    // minimum. Agent boxes and an unnamed channel are the exceptions, since they are only ever set
    // and never cleared.
    QTest::newRow("absent and null members read as empty, false, 0")
        << handFilledForm()
        << R"({"organization": null, "device": {"autoMode": null, "machineNumber": null}})"
        << WidgetValues{{"leRNM", ""},
                        {"leOrganizationName", ""},
                        {"cbSnoEsn", false},
                        {"cbSnoOsn", false},
                        {"cmbSnoDefault", -1},
                        {"cbAttorney", true},
                        {"cbFlagAutomaticMode", false},
                        {"leMachineNumber", ""},
                        {"cmbFfdVersion", -1},
                        {"cmbOfdChannel", 2},
                        {"leOFDHost", ""},
                        {"spinOFDPort", 1}, // 0, as low as the box goes
                        // never part of the answer
                        {"cmbRegistrationReason", 4},
                        {"spinChangeInfoReasons", 7}};
    QTest::newRow("comments allowed")
        << WidgetValues() << "// the register's data\n{\"ofd\": {/* port */ \"port\": 443}} // end"
        << WidgetValues{{"spinOFDPort", 443}};
}

// An empty journal shows that applying an answer never calls the register.
void RegistrationFormTest::readBack() {
    QFETCH(WidgetValues, before);
    QFETCH(QString, answer);
    QFETCH(WidgetValues, after);

    desk->set(before);
    desk->window()->applyRegistrationAnswer(answer.toStdString());
    expectForm(after);
    QVERIFY(journalLines().isEmpty());
}

// Nothing is taken from an answer that is not registration data, also when the fault comes after
// members that would have filled widgets.
void RegistrationFormTest::answerNotTaken_data() {
    // "error" is a prefix: the JSON messages end in "(" followed by the parser's own detail, which
    // the test does not pin down.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("error");

    const QString notTaken = QStringLiteral("Данные регистрации не приняты: ");
    const QString notJson = notTaken + QStringLiteral("ответ ККТ не является JSON (");
    const QString member = notTaken + QStringLiteral("член «%1» должен быть %2");

    QTest::newRow("empty answer") << "" << notJson;
    QTest::newRow("cut off") << R"({"organization": {"name": "ООО")" << notJson;
    // A second object after the first is rejected rather than ignored.
    QTest::newRow("text after the object") << R"({"ofd": {"port": 1}} {"ofd": {}})" << notJson;
    QTest::newRow("array instead of an object")
        << R"([{"organization": {}}])"
        << notTaken + QStringLiteral("ответ ККТ не является JSON-объектом");
    QTest::newRow("text instead of an object")
        << R"({"organization": {"name": "ООО"}, "device": "auto"})"
        << member.arg("device", "объектом");
    QTest::newRow("object where a text is expected")
        << R"({"organization": {"name": {"short": "ООО"}}})"
        << member.arg("organization.name", "строкой");
    QTest::newRow("number where a text is expected")
        << R"({"device": {"registrationNumber": 1012345}})"
        << member.arg("device.registrationNumber", "строкой");
    QTest::newRow("text where a flag is expected")
        << R"({"device": {"autoMode": "true"}})"
        << member.arg("device.autoMode", "логическим значением");
    QTest::newRow("number where a flag is expected")
        << R"({"device": {"bso": 1}})" << member.arg("device.bso", "логическим значением");
    // The port is the last member of fullAnswer, so every other member would have filled its
    // widget before the fault is found, and still the form stays as it was.
    QTest::newRow("text where a number is expected, after every other member")
        << QString::fromUtf8(fullAnswer).replace("7777", "\"7777\"")
        << member.arg("ofd.port", "целым числом");
    QTest::newRow("fraction where a number is expected")
        << R"({"ofd": {"port": 80.5}})" << member.arg("ofd.port", "целым числом");
    QTest::newRow("text where a list is expected")
        << R"({"organization": {"taxationTypes": "osn"}})"
        << member.arg("organization.taxationTypes", "массивом строк");
    // One number is enough to reject the whole list, even though "attorney" before it is a valid
    // name.
    QTest::newRow("number in a list of names")
        << R"({"organization": {"agents": ["attorney", 16]}})"
        << member.arg("organization.agents", "массивом строк");
}

// If nothing is thrown, "thrown" stays empty and fails the prefix check, because every expected
// error is non-empty. The snapshot comparison covers the whole form, not only the widgets in
// handFilledForm.
void RegistrationFormTest::answerNotTaken() {
    QFETCH(QString, answer);
    QFETCH(QString, error);

    desk->set(handFilledForm());
    const QStringList before = registrationFormSnapshot(desk->window());
    QString thrown;
    try {
        desk->window()->applyRegistrationAnswer(answer.toStdString());
    } catch (const RegistrationAnswerError& e) {
        thrown = QString::fromUtf8(e.what());
    }
    QVERIFY2(thrown.startsWith(error), qPrintable(thrown));
    QCOMPARE(registrationFormSnapshot(desk->window()), before);
}

// The failed run shows that the button sets the task text first and then makes exactly one
// process_json call. The form must survive the failure unchanged.
void RegistrationFormTest::readInfoSendsItsTask() {
    desk->set(handFilledForm());
    const QStringList before = registrationFormSnapshot(desk->window());
    failNext("process_json");
    desk->click("pbtnFNReadInfo");
    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines(),
             QStringList({setString(jsonTaskId, readInfoTask), called("process_json", false)}));
    QCOMPARE(registrationFormSnapshot(desk->window()), before);
}

// The emulator returns fullAnswer as the task's result, as a wide string, so the button's success
// is checked against the same widgets as readBack's "every member" row.
void RegistrationFormTest::readInfoFillsTheForm() {
    tillo10::emulator::overrideResult(jsonTaskId, QString::fromUtf8(fullAnswer).toStdWString());
    desk->click("pbtnFNReadInfo");
    REQUIRE_STEP_SUCCEEDED(*desk);
    expectForm(fullAnswerForm());
}

// Replacing every "true" with "\"yes\"" makes autoMode the first member with the wrong type,
// because it is the first true in fullAnswer. That is why the expected message names
// device.autoMode.
void RegistrationFormTest::readInfoWithAMalformedAnswerLeavesTheForm() {
    desk->set(handFilledForm());
    const QStringList before = registrationFormSnapshot(desk->window());
    tillo10::emulator::overrideResult(
        jsonTaskId, QString::fromUtf8(fullAnswer).replace("true", "\"yes\"").toStdWString());
    desk->click("pbtnFNReadInfo");
    const QString status = desk->status();
    if (status.startsWith(QLatin1String("[5] ")))
        QSKIP(qPrintable(QStringLiteral("the emulated register does not run it yet: ") + status));
    QCOMPARE(status, QStringLiteral("Данные регистрации не приняты: член «device.autoMode» "
                                    "должен быть логическим значением"));
    // The error is shown in the error label's red style, as for a failed task.
    QCOMPARE(desk->get<QLabel>("errorLabel")->styleSheet(),
             QStringLiteral("color: rgb(255, 0, 51);"));
    QCOMPARE(registrationFormSnapshot(desk->window()), before);
}

// Registered with a filled form, the register gives the same data back to a fresh window (its
// form empty), through the register's own file.
void RegistrationFormTest::registeredDataReadBack() {
    // The registration must start from a register that has never been registered.
    QVERIFY(loadFactoryNewRegister(*desk));
    const WidgetValues form = fullAnswerForm();
    desk->set(form);
    desk->set({{"cmbSnoDefault", 32}}); // once its systems are ticked
    const QStringList filled = registrationFormSnapshot(desk->window());
    {
        // The watcher lives only in this block, so it stops watching before the desk is replaced.
        ReportWatcher watcher;
        desk->click("pbtnFNRegistration");
        REQUIRE_STEP_SUCCEEDED(*desk);
        // A successful registration opens exactly one report.
        QCOMPARE(watcher.reports.size(), 1);
    }
    desk.reset();
    // The new desk is made directly and not through deskOn, and the register is not reset, so only
    // the register's stored data can refill the form.
    desk = std::make_unique<ReceiptDesk>();
    desk->click("pbtnSectionRegistration");
    // This check proves the fresh form differs from the filled one, so any match after the read
    // comes from the register.
    QVERIFY(registrationFormSnapshot(desk->window()) != filled);
    desk->click("pbtnFNReadInfo");
    REQUIRE_STEP_SUCCEEDED(*desk);
    expectForm(form);
    // The whole-form snapshot also covers widgets that fullAnswerForm leaves out.
    QCOMPARE(registrationFormSnapshot(desk->window()), filled);
}

// Items are compared as "text/value" strings, and "current" is the combo value, with -1 for none.
void RegistrationFormTest::defaultTaxationList_data() {
    QTest::addColumn<WidgetValues>("steps"); // in order; a combo value picks the default
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("current");

    // The list is ordered by value, so "Общая/1" comes before "ЕНВД/8". Ticking a second system
    // keeps the default on the first one ticked, 8.
    QTest::newRow("ЕНВД then Общая: ordered by value, first choice kept")
        << WidgetValues{{"cbSnoEnvd", true}, {"cbSnoOsn", true}} << QStringList{"Общая/1", "ЕНВД/8"}
        << 8;
    // Unticking the chosen system (8) moves the default to the first remaining item, 1.
    QTest::newRow("the chosen one unticked: the first remaining")
        << WidgetValues{{"cbSnoOsn", true},
                        {"cbSnoEnvd", true},
                        {"cbSnoPatent", true},
                        {"cmbSnoDefault", 8},
                        {"cbSnoEnvd", false}}
        << QStringList{"Общая/1", "Патентная/32"} << 1;
    QTest::newRow("another one unticked: the choice stays")
        << WidgetValues{{"cbSnoOsn", true},
                        {"cbSnoUsnIncomeOutcome", true},
                        {"cbSnoPatent", true},
                        {"cmbSnoDefault", 32},
                        {"cbSnoOsn", false}}
        << QStringList{"Упрощенная Доход минус Расход/4", "Патентная/32"} << 32;
    // Ticking and unticking the only system leaves the list empty with no current item.
    QTest::newRow("all unticked: empty")
        << WidgetValues{{"cbSnoUsnIncome", true}, {"cbSnoUsnIncome", false}} << QStringList() << -1;
}

// The steps go through setWidgetValue one at a time, in the given order, because each row depends
// on that order.
void RegistrationFormTest::defaultTaxationList() {
    QFETCH(WidgetValues, steps);
    QFETCH(QStringList, items);
    QFETCH(int, current);

    for (const WidgetValue& step : steps)
        setWidgetValue(desk->get(qPrintable(step.name)), step.value);
    auto* combo = desk->get<QComboBox>("cmbSnoDefault");
    QCOMPARE(comboItems(combo), items);
    QCOMPARE(widgetValue(combo).toInt(), current);
}

// The machine number is enabled only while automatic mode is ticked, whether the box is clicked or
// an answer sets the flag.
void RegistrationFormTest::automaticModeEnablesTheMachineNumber() {
    auto* machineNumber = desk->get<QLineEdit>("leMachineNumber");
    QVERIFY(!machineNumber->isEnabled());
    clickCheckBox(desk->get<QCheckBox>("cbFlagAutomaticMode"));
    QVERIFY(machineNumber->isEnabled());
    clickCheckBox(desk->get<QCheckBox>("cbFlagAutomaticMode"));
    QVERIFY(!machineNumber->isEnabled());
    desk->window()->applyRegistrationAnswer(R"({"device": {"autoMode": true}})");
    QVERIFY(machineNumber->isEnabled());
}

// The answer is registered before the click that opens the dialog.
void RegistrationFormTest::answerReasonsDialog(std::function<void(QDialog*)> answer) {
    answerNextDialog(std::move(answer));
    desk->click("pbtnShowChangeInfoReasonsDialog");
}

// Bits 0 and 31: the first and the last of the 23 reasons; "ОК" unchanged writes them back.
void RegistrationFormTest::reasonsDialogShowsTheBitSet() {
    // 2147483649 is 2^31 + 1, so bits 31 and 0 are set.
    desk->set({{"spinChangeInfoReasons", 2147483649.0}});
    QString title;
    int boxes = 0;
    QList<int> ticked;
    answerReasonsDialog([&](QDialog* dialog) {
        title = dialog->windowTitle();
        boxes = dialog->findChildren<QCheckBox*>().size();
        ticked = tickedReasons(dialog);
        QTest::mouseClick(child<QAbstractButton>(dialog, "pbtnOK"), Qt::LeftButton);
    });
    QCOMPARE(title, QStringLiteral("Причины перерегистрации"));
    QCOMPARE(boxes, 23);
    QCOMPARE(ticked, (QList<int>{0, 31}));
    // Pressing OK without changes writes back exactly 2147483649; a double holds this number
    // exactly.
    QCOMPARE(desk->get<QDoubleSpinBox>("spinChangeInfoReasons")->value(), 2147483649.0);
}

// Clicking a reason's text toggles its box. Starting from 1 (bit 0), the clicks tick 21 and 3 and
// untick 0, which gives 2097152 + 8 = 2097160.
void RegistrationFormTest::reasonsDialogTextTogglesItsBox() {
    desk->set({{"spinChangeInfoReasons", 1}});
    answerReasonsDialog([](QDialog* dialog) {
        for (const char* text : {"reasonText-21", "reasonText-3", "reasonText-0"})
            QTest::mouseClick(child(dialog, text), Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>(dialog, "pbtnOK"), Qt::LeftButton);
    });
    QCOMPARE(desk->get<QDoubleSpinBox>("spinChangeInfoReasons")->value(),
             double((1 << 21) | (1 << 3)));
}

// 6 is bits 1 and 2. Reason 5 is toggled in the dialog, but Cancel drops that change.
void RegistrationFormTest::reasonsDialogCancelKeepsTheValue() {
    desk->set({{"spinChangeInfoReasons", 6}});
    answerReasonsDialog([](QDialog* dialog) {
        QTest::mouseClick(child(dialog, "reasonText-5"), Qt::LeftButton);
        QTest::mouseClick(child<QAbstractButton>(dialog, "pbtnCancel"), Qt::LeftButton);
    });
    QCOMPARE(desk->get<QDoubleSpinBox>("spinChangeInfoReasons")->value(), 6.0);
}

TILLO_T_TEST_MAIN(RegistrationFormTest)
#include "tst_registration_form.moc"
