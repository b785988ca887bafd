// The parameters each service operation sends, in order, read from the emulated register's
// journal: one table per page. The operation's own method is made to fail so that each sequence
// ends with it, whatever the register would answer.
#include "servicedesk.h"

#include <QPushButton>

// Each data-driven slot pairs a *_data table with checkSequence, so a row sets widgets, arms one
// method to fail, clicks one button and compares the journal; the last pair instead checks that
// every button inside a named area has a matching slot on TilloMainWindow.
class ServiceSequencesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before every row, so each row gets its own desk, built only after the reset.
    void init();
    // Drops the desk after every row, including a row that failed partway.
    void cleanup() { desk.reset(); }

    void userMemory_data();
    void userMemory() { checkSequence(); }
    void pictures_data();
    void pictures() { checkSequence(); }
    void lowLevelCommand_data();
    void lowLevelCommand() { checkSequence(); }
    void drawerAndSound_data();
    void drawerAndSound() { checkSequence(); }
    void jsonTasks_data();
    void jsonTasks() { checkSequence(); }
    void externalDevices_data();
    void externalDevices() { checkSequence(); }
    void firmware_data();
    void firmware() { checkSequence(); }

    void everyButtonOfTheAreaHasItsSlot_data();
    void everyButtonOfTheAreaHasItsSlot();

private:
    // Gives every sequence table the four columns checkSequence fetches: widget values to set, the
    // button's object name, the method armed to fail, and the journal lines expected before that
    // failure.
    static void addColumns();
    void checkSequence();

    // One desk per row: created in init, released in cleanup and again at the start of init.
    std::unique_ptr<ReceiptDesk> desk;
};

void ServiceSequencesTest::init() {
    // The old desk is released before resetServiceDesk() runs, so the reset never happens while a
    // previous desk is still alive.
    desk.reset();
    resetServiceDesk();
    desk = std::make_unique<ReceiptDesk>();
    // A desk that is not ready fails the row here, before the test function fetches any data.
    QVERIFY(desk->ready());
}

void ServiceSequencesTest::addColumns() {
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("expected");
}

void ServiceSequencesTest::checkSequence() {
    QFETCH(WidgetValues, widgets);
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QStringList, expected);

    // Widgets are set before the failure is armed and before the click, so only the click's own
    // calls reach the journal being compared.
    setServiceWidgets(desk->window(), widgets);
    failNext(qPrintable(method));
    desk->click(qPrintable(button));

    // Checks that the armed failure was actually hit before the journal is compared.
    REQUIRE_INJECTED_FAILURE(*desk);
    // The expected journal is the row's list plus one last line for the failed call; e.g. the
    // size-query row expects setInt(65703, 0) followed by called("user_memory_operation", false).
    QCOMPARE(journalLines(), expected + QStringList{called(qPrintable(method), false)});
}

void ServiceSequencesTest::userMemory_data() {
    addColumns();
    const QString memory = QStringLiteral("user_memory_operation");

    // Both address spins are set but appear nowhere in the expected list, so the size query must
    // ignore them.
    QTest::newRow("size query sends only its code")
        << WidgetValues{{"spinUserDataAddress", 7}, {"spinUserAddress", 12}}
        << "pbtnUserMemoryGetSize" << memory << QStringList{setInt(65703, 0)};
    QTest::newRow("bytes read: code, address, size")
        << WidgetValues{{"spinUserDataAddress", 16}, {"spinUserDataSize", 3}}
        << "pbtnUserMemoryReadData" << memory
        << QStringList{setInt(65703, 1), setInt(65706, 16), setInt(65614, 3)};
    // 999999999 reaches the journal unchanged, and a size of 0 is still sent.
    QTest::newRow("bytes read at the largest address")
        << WidgetValues{{"spinUserDataAddress", 999999999}, {"spinUserDataSize", 0}}
        << "pbtnUserMemoryReadData" << memory
        << QStringList{setInt(65703, 1), setInt(65706, 999999999), setInt(65614, 0)};
    // The size spin is set to 9 but never sent; the bytes are expected uppercased with two digits
    // each, so "1 2 ff" becomes "01 02 FF".
    QTest::newRow("bytes written with their own length, no size")
        << WidgetValues{{"spinUserDataAddress", 5},
                        {"spinUserDataSize", 9},
                        {"leUserData", "1 2 ff"}}
        << "pbtnUserMemoryWriteData" << memory
        << QStringList{setInt(65703, 2), setInt(65706, 5), setBytes(65704, "01 02 FF")};
    // Leading, trailing and repeated blanks are skipped; the address spin is left unset and is
    // expected as 0.
    QTest::newRow("runs of blanks between the bytes")
        << WidgetValues{{"leUserData", "  0a   FF "}} << "pbtnUserMemoryWriteData" << memory
        << QStringList{setInt(65703, 2), setInt(65706, 0), setBytes(65704, "0A FF")};
    // "1FF" reads as 511, which does not fit a byte, so the bytes line is still sent but empty.
    QTest::newRow("a piece above 255 sends no bytes")
        << WidgetValues{{"leUserData", "1FF"}} << "pbtnUserMemoryWriteData" << memory
        << QStringList{setInt(65703, 2), setInt(65706, 0), setBytes(65704, "")};
    // One piece that is not a number empties the whole list, even though "01" alone would be
    // valid.
    QTest::newRow("a piece that is no number sends no bytes")
        << WidgetValues{{"leUserData", "zz 01"}} << "pbtnUserMemoryWriteData" << memory
        << QStringList{setInt(65703, 2), setInt(65706, 0), setBytes(65704, "")};
    // spinUserDataAddress is set to 16, but the expected address is 40, taken from the string
    // address spin.
    QTest::newRow("string read at its own address")
        << WidgetValues{{"spinUserStringAddress", 40}, {"spinUserDataAddress", 16}}
        << "pbtnUserMemoryReadString" << memory << QStringList{setInt(65703, 3), setInt(65706, 40)};
    // Cyrillic text and punctuation are expected unchanged in the string line.
    QTest::newRow("string written")
        << WidgetValues{{"spinUserStringAddress", 40}, {"leUserString", "Привет, ККТ"}}
        << "pbtnUserMemoryWriteString" << memory
        << QStringList{setInt(65703, 4), setInt(65706, 40),
                       setString(65705, QStringLiteral("Привет, ККТ"))};
    QTest::newRow("empty string written")
        << WidgetValues{{"leUserString", ""}} << "pbtnUserMemoryWriteString" << memory
        << QStringList{setInt(65703, 4), setInt(65706, 0), setString(65705, QString())};
    // Address and data are set, yet commit is expected to send only its one line.
    QTest::newRow("commit sends only its code")
        << WidgetValues{{"spinUserDataAddress", 16}, {"leUserData", "01"}} << "pbtnUserMemoryCommit"
        << memory << QStringList{setInt(65703, 5)};
}

void ServiceSequencesTest::pictures_data() {
    addColumns();
    // The path contains non-ASCII folder names, so it is sent exactly as it was typed.
    const QString path = QStringLiteral("/tmp/картинки/logo.png");

    // The picture number 4 is set but not sent; the file comes first, then the scale.
    QTest::newRow("picture loaded: file, then scale")
        << WidgetValues{{"leProgrammingFileName", path},
                        {"spinProgrammingPictureScale", 50},
                        {"spinProgrammingPictureNumber", 4}}
        << "pbtnLoadPicture"
        << "upload_picture_from_file" << QStringList{setString(65585, path), setInt(65574, 50)};
    // An empty WidgetValues leaves the window as built, so 100 is the scale spin's start value and
    // the file line is empty.
    QTest::newRow("picture of a fresh window: no file, scale 100")
        << WidgetValues() << "pbtnLoadPicture"
        << "upload_picture_from_file"
        << QStringList{setString(65585, QString()), setInt(65574, 100)};
    // A file name is set, yet clearing is expected to send nothing before clear_pictures.
    QTest::newRow("pictures cleared without parameters")
        << WidgetValues{{"leProgrammingFileName", path}} << "pbtnClearPictures"
        << "clear_pictures" << QStringList();
}

void ServiceSequencesTest::lowLevelCommand_data() {
    addColumns();
    const QString run = QStringLiteral("run_command");
    // Timeout, no-answer flag and subsystem as a fresh window sends them.
    const auto command = [](const QString& text, int timeout = 5000, bool noAnswer = false,
                            int subsystem = 194) {
        // Always four lines in this order, so every run_command row fails if any parameter is sent
        // out of order or left out.
        return QStringList{setString(65557, text), setInt(65556, timeout), setBool(65561, noAnswer),
                           setInt(65646, subsystem)};
    };

    QTest::newRow("hexadecimal command with the start values")
        << WidgetValues{{"cmbRunCommandHistory", "A5 00"}} << "pbtnRunCommand" << run
        << command("A5 00");
    // Text mode prefixes # and changes nothing else, so "A5 00" goes out as "#A5 00".
    QTest::newRow("text mode puts # before the text")
        << WidgetValues{{"cmbRunCommandHistory", "A5 00"}, {"cbRunCommandTextMode", true}}
        << "pbtnRunCommand" << run << command("#A5 00");
    // Blanks, non-hex pieces and values above a byte are kept as typed, unlike the byte parsing on
    // the user-memory page.
    QTest::newRow("text is passed unchecked") << WidgetValues{{"cmbRunCommandHistory", "  zz 1FF "}}
                                              << "pbtnRunCommand" << run << command("  zz 1FF ");
    // An empty history entry still produces all four lines.
    QTest::newRow("empty command is still sent")
        << WidgetValues{{"cmbRunCommandHistory", ""}} << "pbtnRunCommand" << run << command("");
    QTest::newRow("timeout and no answer") << WidgetValues{{"cmbRunCommandHistory", "01"},
                                                           {"spinCommandTimeout", 250},
                                                           {"cbNoNeedAnswer", true}}
                                           << "pbtnRunCommand" << run << command("01", 250, true);
    // The integer 195 selects a list entry, and that entry is expected to send 195.
    QTest::newRow("subsystem chosen from the list")
        << WidgetValues{{"cmbRunCommandHistory", "01"}, {"cmbCommandSubsystem", 195}}
        << "pbtnRunCommand" << run << command("01", 5000, false, 195);
    // Text typed into the combo is read as its number, so "200" is sent as 200.
    QTest::newRow("subsystem typed as a number")
        << WidgetValues{{"cmbRunCommandHistory", "01"}, {"cmbCommandSubsystem", "200"}}
        << "pbtnRunCommand" << run << command("01", 5000, false, 200);
    // A word that is not a number is expected to send 0, not the start value 194.
    QTest::newRow("subsystem typed as a word")
        << WidgetValues{{"cmbRunCommandHistory", "01"}, {"cmbCommandSubsystem", "ядро"}}
        << "pbtnRunCommand" << run << command("01", 5000, false, 0);
}

void ServiceSequencesTest::drawerAndSound_data() {
    addColumns();

    // pbtnOpedDrawer sends no parameters, even with the count spin set to 3.
    QTest::newRow("drawer opened without parameters")
        << WidgetValues{{"spinDrawerCount", 3}} << "pbtnOpedDrawer"
        << "open_drawer" << QStringList();
    // Order is count, on-time, off-time: 3, 50, 70.
    QTest::newRow("drawer pulses: count, on-time, off-time")
        << WidgetValues{{"spinDrawerCount", 3},
                        {"spinDrawerOnTimeout", 50},
                        {"spinDrawerOffTimeout", 70}}
        << "pbtnAdvancedOpenDrawer"
        << "open_drawer" << QStringList{setInt(65555, 3), setInt(65553, 50), setInt(65554, 70)};
    // A fresh window gives start values of 10, 100 and 100.
    QTest::newRow("drawer pulses with the start values")
        << WidgetValues() << "pbtnAdvancedOpenDrawer"
        << "open_drawer" << QStringList{setInt(65555, 10), setInt(65553, 100), setInt(65554, 100)};
    QTest::newRow("beep without parameters")
        << WidgetValues{{"spinSoundFrequency", 2000}} << "pbtnBeep"
        << "beep" << QStringList();
    // Frequency is sent before duration: 2000, then 300.
    QTest::newRow("sound: frequency, then duration")
        << WidgetValues{{"spinSoundFrequency", 2000}, {"spinSoundDuration", 300}} << "pbtnSound"
        << "beep" << QStringList{setInt(65550, 2000), setInt(65551, 300)};
    QTest::newRow("sound with the start values")
        << WidgetValues() << "pbtnSound"
        << "beep" << QStringList{setInt(65550, 1000), setInt(65551, 100)};
}

void ServiceSequencesTest::jsonTasks_data() {
    addColumns();
    // The task carries a trailing // comment and blank lines, so the row shows the text is sent
    // without being parsed or trimmed.
    const QString task = QStringLiteral("{ \"type\" : \"getDeviceStatus\" } // статус\n\n");

    QTest::newRow("task sent as typed") << WidgetValues{{"teJsonIn", task}} << "pbtnProcessJson"
                                        << "process_json" << QStringList{setString(65645, task)};
    QTest::newRow("empty task sent") << WidgetValues{{"teJsonIn", ""}} << "pbtnProcessJson"
                                     << "process_json" << QStringList{setString(65645, QString())};
}

void ServiceSequencesTest::externalDevices_data() {
    addColumns();
    // Every external-device button is expected to end in process_json, with the task built by the
    // program rather than typed.
    const QString json = QStringLiteral("process_json");

    // In every row the keys appear in alphabetical order with three-space indentation; the command
    // text "AT" is left out of the power-on task.
    QTest::newRow("device powered on")
        << WidgetValues{{"cmbExternalDeviceType", 2}, {"leExternalDeviceCommand", "AT"}}
        << "pbtnExternalDevicePowerOn" << json
        << QStringList{setJsonTask(
               {"{", "   \"deviceType\" : 2,", "   \"type\" : \"externalDevicePowerOn\"", "}"})};
    QTest::newRow("device powered off")
        << WidgetValues{{"cmbExternalDeviceType", 3}} << "pbtnExternalDevicePowerOff" << json
        << QStringList{setJsonTask(
               {"{", "   \"deviceType\" : 3,", "   \"type\" : \"externalDevicePowerOff\"", "}"})};
    // The device type is left unset and is expected as 0; the Cyrillic data text is embedded
    // unescaped.
    QTest::newRow("data sent to the first device type")
        << WidgetValues{{"leExternalDeviceCommand", "Итого: 12.90"}} << "pbtnExternalDeviceSendData"
        << json
        << QStringList{
               setJsonTask({"{", "   \"data\" : \"Итого: 12.90\",", "   \"deviceType\" : 0,",
                            "   \"type\" : \"externalDeviceWriteData\"", "}"})};
    // Reading ignores the command text "AT" and sends only the type and the device type.
    QTest::newRow("data read from the scanner")
        << WidgetValues{{"cmbExternalDeviceType", 3}, {"leExternalDeviceCommand", "AT"}}
        << "pbtnExternalDeviceReadData" << json
        << QStringList{setJsonTask(
               {"{", "   \"deviceType\" : 3,", "   \"type\" : \"externalDeviceReadData\"", "}"})};
}

void ServiceSequencesTest::firmware_data() {
    addColumns();
    const QString file = QStringLiteral("/opt/прошивка/tillo-10.4.bin");

    // Flashing sends only the file path, under the same number, 65585, that picture loading uses.
    QTest::newRow("firmware flashed from its file")
        << WidgetValues{{"leFirmwareFile", file}} << "pbtnFlashFirmware"
        << "flash_firmware" << QStringList{setString(65585, file)};
    // Reading does not send the file path; it sends 3 and 2048 and ends with begin_read_records,
    // not flash_firmware.
    QTest::newRow("firmware read as records of kind 3, 2048 bytes each")
        << WidgetValues{{"leFirmwareFile", file}} << "pbtnReadFirmware"
        << "begin_read_records" << QStringList{setInt(65668, 3), setInt(65718, 2048)};
}

void ServiceSequencesTest::everyButtonOfTheAreaHasItsSlot_data() {
    QTest::addColumn<QString>("area");
    QTest::addColumn<int>("buttons");

    // The counts must match exactly, so adding or removing a button in an area changes its row.
    QTest::newRow("memory page") << "pageUserMemory" << 6;
    QTest::newRow("picture group") << "groupProgrammingPictures" << 3;
    QTest::newRow("low-level page") << "pageLowLevel" << 1;
    QTest::newRow("JSON page") << "pageJson" << 1;
    QTest::newRow("log page: the message, the scenario") << "pageLog" << 2;
    QTest::newRow("external devices page") << "pageExternalDevices" << 4;
    QTest::newRow("firmware group") << "groupServiceFirmware" << 3;
    QTest::newRow("sound group") << "groupMiscSound" << 2;
    QTest::newRow("drawer group") << "groupMiscDrawer" << 2;
}

void ServiceSequencesTest::everyButtonOfTheAreaHasItsSlot() {
    QFETCH(QString, area);
    QFETCH(int, buttons);

    // findChildren searches recursively, so buttons in nested containers count as well; a wrong
    // count fails before any slot is checked.
    const QList<QPushButton*> found = desk->get(qPrintable(area))->findChildren<QPushButton*>();
    QCOMPARE(found.size(), buttons);
    for (QPushButton* button : found) {
        // E.g. a button named pbtnBeep needs a slot on_pbtnBeep_clicked(); the missing signature
        // becomes the failure message.
        const QByteArray slot = "on_" + button->objectName().toLatin1() + "_clicked()";
        QVERIFY2(TilloMainWindow::staticMetaObject.indexOfSlot(slot) >= 0, slot.constData());
    }
}

TILLO_T_TEST_MAIN(ServiceSequencesTest)
#include "tst_service_sequences.moc"
