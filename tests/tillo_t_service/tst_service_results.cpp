// What the service operations show: results read back into the page's widgets (and nothing after
// a failure, except the low-level command's answer), a JSON answer re-indented, the message
// written into the driver's log, and the picture file picked.
#include "servicedesk.h"

#include "hextext.h"
#include "jsontext.h"

#include <QDir>
#include <QImage>
#include <QSpinBox>
#include <QTemporaryDir>

#include <vector>

namespace {

// Makes the result `id` read as `value`: an int, a text, or bytes.
void overrideWith(int id, const QVariant& value) {
    using namespace tillo10::emulator;
    // An int becomes an int result and a byte array becomes a byte vector. Anything else, a
    // QString included, is passed as a wide string.
    if (value.type() == QVariant::Int) {
        overrideResult(id, value.toInt());
    } else if (value.type() == QVariant::ByteArray) {
        const QByteArray bytes = value.toByteArray();
        overrideResult(id, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    } else {
        overrideResult(id, value.toString().toStdWString());
    }
}

// The text a result widget shows.
QString shownText(QWidget* widget) {
    // Checks spin box first, then plain text edit, then line edit, the three kinds of widget the
    // rows name.
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        return spin->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        return edit->toPlainText();
    return qobject_cast<QLineEdit*>(widget)->text();
}

void setShownText(QWidget* widget, const QString& text) {
    // A spin box takes the text through toInt, so "12" sets 12.
    if (auto* spin = qobject_cast<QSpinBox*>(widget))
        spin->setValue(text.toInt());
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(widget))
        edit->setPlainText(text);
    else
        qobject_cast<QLineEdit*>(widget)->setText(text);
}

// The picture file a row names "<picture>": a small PNG in the test's folder.
const QString pictureMark = QStringLiteral("<picture>");

// The styled form of the answer in the rows: members sorted by name, three blanks per level, a
// short array kept on one line, and a final line feed.
const QString styledAnswer = QStringLiteral("{\n"
                                            "   \"a\" : {\n"
                                            "      \"x\" : \"да\"\n"
                                            "   },\n"
                                            "   \"b\" : [ 1, 2 ]\n"
                                            "}\n");

} // namespace

class ServiceResultsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void resultShown_data();
    void resultShown();
    void resultAfterFailure_data();
    void resultAfterFailure();

    void jsonAnswerReindented_data();
    void jsonAnswerReindented();

    void logMessageWrittenWithoutTheHandle();
    void pictureFilePicked_data();
    void pictureFilePicked();

    void longMemoryReadWritesBackByteExactly_data();
    void longMemoryReadWritesBackByteExactly();

private:
    // Sets the row's inputs, "<picture>" as a picture file, and clicks the buttons that prepare the
    // register until one fails: the status shows how the last one ended.
    void prepare();

    std::unique_ptr<ReceiptDesk> desk;
    // One folder lasts as long as the test object; prepare() saves logo.png into it again for each
    // row.
    QTemporaryDir folder;
};

void ServiceResultsTest::init() {
    desk.reset();
    resetServiceDesk();
    // The desk comes after the reset, so it starts on the fresh register and journal.
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
    // A task the register runs, whose answer the JSON page then shows.
    desk->get<QPlainTextEdit>("teJsonIn")
        ->setPlainText(QStringLiteral("{\"type\": \"getRegistrationInfo\"}"));
}

void ServiceResultsTest::prepare() {
    // Fetches from the current row, so prepare() may be called only from tests whose data has the
    // inputs and preparation columns.
    QFETCH(WidgetValues, inputs);
    QFETCH(QStringList, preparation);

    const QString picture = folder.filePath(QStringLiteral("logo.png"));
    // A 40 × 20 one-bit picture filled with 1. The .png extension makes save() write a PNG, and
    // the QVERIFY returns early if it cannot.
    QImage image(40, 20, QImage::Format_Mono);
    image.fill(1);
    QVERIFY(image.save(picture));
    // Every value equal to "<picture>" is replaced by the saved file's path before the widgets are
    // set.
    for (WidgetValue& input : inputs)
        if (input.value == pictureMark)
            input.value = picture;
    setServiceWidgets(desk->window(), inputs);
    // Buttons are clicked in order. The first non-empty status ends the loop, so the caller's
    // status check reports which step failed.
    for (const QString& button : preparation) {
        desk->click(qPrintable(button));
        if (!desk->status().isEmpty())
            return;
    }
}

// Rows: the inputs the register takes and the buttons clicked before (both to make the step
// succeed on the emulated register), the button and its method, the result the register is made to
// give, the widget that shows it, what the widget shows before, after success, and after the
// method failed.
void ServiceResultsTest::resultShown_data() {
    QTest::addColumn<WidgetValues>("inputs");
    QTest::addColumn<QStringList>("preparation");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("afterFailure");

    const QString memory = QStringLiteral("user_memory_operation");
    // 65536 appears in the spin box that was set to 12 before.
    QTest::newRow("memory size into the first size field")
        << WidgetValues() << QStringList() << "pbtnUserMemoryGetSize" << memory << 65614
        << QVariant(65536) << "spinUserAddress"
        << "12"
        << "65536"
        << "12";
    // The byte array is built with length 3, so the zero byte in the middle is kept and shown as
    // "01 AB 00".
    QTest::newRow("bytes read shown as hexadecimal text")
        << WidgetValues{{"spinUserDataSize", 3}} << QStringList() << "pbtnUserMemoryReadData"
        << memory << 65704 << QVariant(QByteArray("\x01\xAB\x00", 3)) << "leUserData"
        << "FF"
        << "01 AB 00"
        << "FF";
    QTest::newRow("no bytes read shown as an empty text")
        << WidgetValues{{"spinUserDataSize", 1}} << QStringList() << "pbtnUserMemoryReadData"
        << memory << 65704 << QVariant(QByteArray()) << "leUserData"
        << "FF"
        << ""
        << "FF";
    QTest::newRow("string read") << WidgetValues() << QStringList() << "pbtnUserMemoryReadString"
                                 << memory << 65705 << QVariant(QStringLiteral("Строка памяти"))
                                 << "leUserString"
                                 << "прежняя"
                                 << "Строка памяти"
                                 << "прежняя";
    QTest::newRow("number the register gave the picture")
        << WidgetValues{{"leProgrammingFileName", pictureMark}} << QStringList()
        << "pbtnLoadPicture"
        << "upload_picture_from_file" << 65586 << QVariant(7) << "spinProgrammingPictureNumber"
        << "1"
        << "7"
        << "1";
    // The register gives 150, but the spin box shows 99; after a failure it keeps the 1 set
    // before.
    QTest::newRow("picture number shown up to 99")
        << WidgetValues{{"leProgrammingFileName", pictureMark}} << QStringList()
        << "pbtnLoadPicture"
        << "upload_picture_from_file" << 65586 << QVariant(150) << "spinProgrammingPictureNumber"
        << "1"
        << "99"
        << "1";
    // Unlike the other rows, the answer field shows the answer even when run_command fails.
    QTest::newRow("answer of a low-level command, also after an error")
        << WidgetValues{{"cmbRunCommandHistory", "A5 00"}} << QStringList() << "pbtnRunCommand"
        << "run_command" << 65558 << QVariant(QStringLiteral("E1 05")) << "leAnswer"
        << "прежний"
        << "E1 05"
        << "E1 05";
    QTest::newRow("JSON answer re-indented, emptied by a failure")
        << WidgetValues{{"teJsonIn", "{\"type\": \"getDeviceStatus\"}"}} << QStringList()
        << "pbtnProcessJson"
        << "process_json" << 65645 << QVariant(QStringLiteral("{\"b\":[1,2],\"a\":{\"x\":\"да\"}}"))
        << "teJsonOut"
        << "прежний" << styledAnswer << "";
    // The device is powered on first. The field shows the data member of the JSON answer and is
    // emptied when the call fails.
    QTest::newRow("data read from an external device, emptied by a failure")
        << WidgetValues{{"cmbExternalDeviceType", 3}} << QStringList{"pbtnExternalDevicePowerOn"}
        << "pbtnExternalDeviceReadData"
        << "process_json" << 65645 << QVariant(QStringLiteral("{ \"data\" : \"31 32 33\" }"))
        << "leExternalDeviceAnswer"
        << "прежние"
        << "31 32 33"
        << "";
    // An answer with no data member leaves the field empty.
    QTest::newRow("external device answering no data")
        << WidgetValues{{"cmbExternalDeviceType", 3}} << QStringList{"pbtnExternalDevicePowerOn"}
        << "pbtnExternalDeviceReadData"
        << "process_json" << 65645 << QVariant(QStringLiteral("{}")) << "leExternalDeviceAnswer"
        << "прежние"
        << ""
        << "";
}

void ServiceResultsTest::resultShown() {
    QFETCH(QString, button);
    QFETCH(int, id);
    QFETCH(QVariant, result);
    QFETCH(QString, widget);
    QFETCH(QString, before);
    QFETCH(QString, shown);

    prepare();
    // Preparation must have succeeded; otherwise the click below would test a register that was
    // never prepared.
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    QWidget* resultWidget = desk->get(qPrintable(widget));
    setShownText(resultWidget, before);
    // The result is overridden after preparation, just before the button is clicked.
    overrideWith(id, result);
    desk->click(qPrintable(button));

    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    QCOMPARE(shownText(resultWidget), shown);
}

void ServiceResultsTest::resultAfterFailure_data() {
    // The same rows serve both tests: one checks the shown column, the other the afterFailure
    // column.
    resultShown_data();
}

void ServiceResultsTest::resultAfterFailure() {
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(int, id);
    QFETCH(QVariant, result);
    QFETCH(QString, widget);
    QFETCH(QString, before);
    QFETCH(QString, afterFailure);

    prepare();
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    QWidget* resultWidget = desk->get(qPrintable(widget));
    setShownText(resultWidget, before);
    overrideWith(id, result);
    // The method fails even though its result is overridden, so the widget shows what the row
    // expects after a failure.
    failNext(qPrintable(method));
    desk->click(qPrintable(button));

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(shownText(resultWidget), afterFailure);
}

void ServiceResultsTest::jsonAnswerReindented_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");

    QTest::newRow("members in name order, three blanks per level")
        << "{\"b\":[1,2],\"a\":{\"x\":\"да\"}}" << styledAnswer;
    QTest::newRow("comments kept") << "{\"a\" : 1 // единица\n}"
                                   << "{\n   \"a\" : 1 // единица\n}\n";
    QTest::newRow("Russian texts and escaped quotes")
        << "{\"name\":\"ООО \\\"Ромашка\\\"\"}"
        << "{\n   \"name\" : \"ООО \\\"Ромашка\\\"\"\n}\n";
    QTest::newRow("an escaped backslash before u stays escaped")
        << "{\"p\":\"C:\\\\u0434\"}"
        << "{\n   \"p\" : \"C:\\\\u0434\"\n}\n";
    // The escaped surrogate pair is shown as the one character U+1F600, not as two escapes.
    QTest::newRow("a character beyond the basic plane")
        << "[\"\\ud83d\\ude00\"]" << QStringLiteral("[ \"\U0001F600\" ]\n");
    QTest::newRow("control characters stay escaped") << "[\"\\u0001\\n\"]"
                                                     << "[ \"\\u0001\\n\" ]\n";
    QTest::newRow("a number alone") << "  42 "
                                    << "42\n";
    // An empty or blank answer parses as nothing and is shown as "null" with a line feed.
    QTest::newRow("empty answer shown as null") << ""
                                                << "null\n";
    QTest::newRow("blank answer shown as null") << " \n"
                                                << "null\n";
    // An answer that is not JSON is returned unchanged, without a final line feed.
    QTest::newRow("an answer that is no JSON shown as it came") << "Ошибка: {нет"
                                                                << "Ошибка: {нет";
}

void ServiceResultsTest::jsonAnswerReindented() {
    QFETCH(QString, answer);
    QFETCH(QString, shown);

    // The function is called directly, with no desk or register call involved.
    QCOMPARE(reindentedJsonAnswer(answer), shown);
}

void ServiceResultsTest::logMessageWrittenWithoutTheHandle() {
    desk->get<QLineEdit>("leLogMessageCategory")->setText(QStringLiteral("Проверка"));
    // Level index 1 is expected in the log below as "WARN" padded with a blank.
    selectComboValue(desk->get<QComboBox>("cmbLogMessageLevel"), 1);
    desk->get<QLineEdit>("leLogMessage")->setText(QStringLiteral("Сообщение для лога"));
    // Setting the label beforehand shows that writing to the log changes no status.
    desk->get<QLabel>("errorLabel")->setText(QStringLiteral("earlier"));
    desk->click("pbtnWriteLogMessage");

    // The journal stays empty, since the message goes to the driver's log file under TILLO10_HOME
    // and not through the register's handle.
    QCOMPARE(desk->status(), QStringLiteral("earlier"));
    QCOMPARE(journalLines(), QStringList());
    const QString log = QString::fromUtf8(fileContent(
        QDir(qEnvironmentVariable("TILLO10_HOME")).filePath(QStringLiteral("tillo10.log"))));
    QVERIFY2(log.contains(QStringLiteral("WARN  [Проверка] Сообщение для лога\n")),
             qPrintable(log));
}

void ServiceResultsTest::pictureFilePicked_data() {
    QTest::addColumn<QString>("chosen");

    QTest::newRow("file chosen") << "/tmp/картинки/logo.bmp";
    // Unlike the firmware file field, a cancel here empties the field.
    QTest::newRow("cancelled: the field is emptied") << "";
}

void ServiceResultsTest::pictureFilePicked() {
    QFETCH(QString, chosen);

    auto* field = desk->get<QLineEdit>("leProgrammingFileName");
    field->setText(QStringLiteral("/before.png"));
    FileDialog::setNextFileName(chosen);
    desk->click("pbtnProgrammingOpenFile");

    QCOMPARE(field->text(), chosen);
    const QList<PromptRecord> asked = PromptSeam::history();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).kind, PromptRecord::OpenFile);
    QCOMPARE(asked.at(0).title, QStringLiteral("Открыть файл"));
    // The dialog opens in the process's current folder, which is passed as the prompt's text.
    QCOMPARE(asked.at(0).text, QDir::currentPath());
    QCOMPARE(asked.at(0).filter, QStringLiteral("Images (*.png *.bmp);;All files (*.*)"));
    QCOMPARE(journalLines(), QStringList());
}

void ServiceResultsTest::longMemoryReadWritesBackByteExactly_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("size");

    QTest::newRow("12000 bytes") << 100 << 12000;
    // The second row reads the whole memory, 65536 bytes from address 0.
    QTest::newRow("the whole memory") << 0 << 65536;
}

// Bytes read into "Данные:" are shown whole, and writing them back writes the same bytes: the
// field holds more than a line edit's usual 32767 characters (10922 bytes and a half).
void ServiceResultsTest::longMemoryReadWritesBackByteExactly() {
    QFETCH(int, address);
    QFETCH(int, size);

    QByteArray bytes(size, '\0');
    // Adding i / 256 shifts each 256-byte block, so blocks do not repeat the way i × 7 alone would
    // every 256 bytes.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 256);
    const QString text = bytesToHexText(bytes);
    auto* data = desk->get<QLineEdit>("leUserData");
    // The memory section is opened before its address and size are set.
    desk->click("pbtnSectionMemory");
    desk->set({{"spinUserDataAddress", address}, {"spinUserDataSize", size}});

    data->setText(text);
    // Sizes are compared first, so a text cut at the line edit's limit fails with both lengths
    // shown.
    QCOMPARE(data->text().size(), text.size());
    // Writing first puts the pattern into the emulated memory; the field is then cleared so the
    // read below must fill it again.
    desk->click("pbtnUserMemoryWriteData");
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    data->clear();

    desk->click("pbtnUserMemoryReadData");
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    QCOMPARE(data->text().size(), text.size());
    QVERIFY(data->text() == text);

    // After the journal is emptied, writing again must set exactly the same hex text as bytes,
    // which shows the read-back text lost nothing.
    tillo10::emulator::clearJournal();
    desk->click("pbtnUserMemoryWriteData");
    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    QVERIFY(journalLines().contains(QStringLiteral("set 65704 bytes ") + text));
}

TILLO_T_TEST_MAIN(ServiceResultsTest)
#include "tst_service_results.moc"
