// The firmware group of the service page: reading the firmware record by record (against a fake
// record source, and through the button against the emulated register), saving the image, the
// progress dialogs, flashing, and picking the firmware file.
#include "servicedesk.h"

#include "firmwareimage.h"

#include <QTemporaryDir>

// Registers FirmwareImage::End so it can be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(FirmwareImage::End)

namespace {

// A record source that gives the answers and the data of its script, and counts the reads.
struct ScriptedRecords {
    // The answer for each record read in turn. Once the script runs out, every further answer is
    // 1.
    QList<int> answers;
    QList<QByteArray> data;
    // reads counts the answers asked for, dataReads the data taken; the rows compare reads.
    int reads = 0;
    int dataReads = 0;

    // The first lambda returns answers[reads] and then counts up; the second returns data in
    // order, or an empty QByteArray past its end. Both capture this, so the ScriptedRecords must
    // outlive the reading; the test keeps it on its own stack for that reason.
    RecordSource source() {
        return {[this] { return answers.value(reads++, 1); },
                [this] { return data.value(dataReads++); }};
    }
};

// The prompts asked since the last reset, as "kind: title | text | filter".
QStringList prompts() {
    QStringList asked;
    for (const PromptRecord& prompt : PromptSeam::history()) {
        // The multi-argument arg fills %2, %3 and %4 in a single pass, so a percent sign inside a
        // title or a filter is not replaced a second time.
        asked << QStringLiteral("%1: %2 | %3 | %4")
                     .arg(prompt.kind)
                     .arg(prompt.title, prompt.text, prompt.filter);
    }
    return asked;
}

QString savePrompt() {
    // The save prompt every saving case expects: the suggested name firmware.bin and a .bin
    // filter.
    return QStringLiteral("%1: Сохранить в файл | firmware.bin | Файл (*.bin)")
        .arg(PromptRecord::SaveFile);
}

// The firmware as the register gives it, read through a handle of the test's own.
struct RegisterFirmware {
    // The result of begin_read_records. error is set only when this result is below zero.
    int beginResult = 0;
    QString error;
    QByteArray bytes;
};

// Reads through a separate handle, so the expected bytes come from the same emulated register the
// button then reads from.
RegisterFirmware readRegisterFirmware() {
    RegisterFirmware firmware;
    libtillo_handle reader = nullptr;
    libtillo_create(&reader);
    libtillo_open(reader);
    // The same two settings the button sets before it begins; readingThatCannotBeginAsksNothing
    // sees them as the first two journal lines.
    libtillo_set_param_int(reader, 65668, 3);
    libtillo_set_param_int(reader, 65718, 2048);
    firmware.beginResult = libtillo_begin_read_records(reader);
    if (firmware.beginResult < 0) {
        // A zero-filled buffer of 256 wide characters takes the description; the error then reads
        // "[code] description".
        wchar_t description[256] = {};
        libtillo_error_description(reader, description, 256);
        firmware.error = QStringLiteral("[%1] %2")
                             .arg(libtillo_error_code(reader))
                             .arg(QString::fromWCharArray(description));
    } else {
        // Reading goes on while read_next_record returns 0; any other result ends the loop.
        while (libtillo_read_next_record(reader) == 0) {
            unsigned char buffer[4096] = {};
            const int size = libtillo_get_param_bytearray(reader, 65719, buffer, sizeof buffer);
            firmware.bytes.append(reinterpret_cast<const char*>(buffer), qMin(size, 4096));
        }
        // end_read_records is called only on the branch where begin succeeded.
        libtillo_end_read_records(reader);
    }
    libtillo_destroy(&reader);
    return firmware;
}

} // namespace

// The register's firmware must have been read whole.
#define REQUIRE_FIRMWARE_READING(firmware)                                                         \
    QVERIFY2((firmware).error.isEmpty(), qPrintable((firmware).error))

// Each test gets a fresh desk and a fresh temporary folder for save targets. The folder starts
// empty, so an empty folder after a test shows that nothing was saved.
class FirmwareTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void recordsJoinedUntilNoMoreRecords_data();
    void recordsJoinedUntilNoMoreRecords();

    void imageSavedWhole_data();
    void imageSavedWhole();
    void saveCancelledWritesNothing();
    void unwritableFileIsReported();

    void readingThatCannotBeginAsksNothing();
    void readingThatCannotEndSavesNothing();
    void readSavedIntoTheChosenFile();
    void failedRecordIsShownAndNothingSaved();
    void cancelledReadSavesNothing();

    void flashShowsItsProgressAndItsError();
    void flashOfTheChosenFile();

    void firmwareFilePicked_data();
    void firmwareFilePicked();

private:
    std::unique_ptr<ReceiptDesk> desk;
    std::unique_ptr<QTemporaryDir> folder;
};

void FirmwareTest::init() {
    desk.reset();
    resetServiceDesk();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void FirmwareTest::cleanup() {
    // The desk goes first, so its window is closed before the folder it may have written to is
    // removed.
    desk.reset();
    folder.reset();
}

void FirmwareTest::recordsJoinedUntilNoMoreRecords_data() {
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<QByteArray>>("data");
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<FirmwareImage::End>("end");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("reads");

    // An answer of 0 brings one data record. reads counts every answer asked for: three records
    // plus the closing 1 make 4.
    QTest::newRow("records joined in order")
        << QList<int>{0, 0, 0, 1}
        << QList<QByteArray>{"\x01\x02", "\xAB", QByteArray("\x00\xFF", 2)} << 0
        << FirmwareImage::Complete << QByteArray("\x01\x02\xAB\x00\xFF", 5) << 4;
    // The empty first record adds nothing, but reading goes on to "\x7F"; three answers are asked.
    QTest::newRow("an empty first record does not end the reading")
        << QList<int>{0, 0, 1} << QList<QByteArray>{"", "\x7F"} << 0 << FirmwareImage::Complete
        << QByteArray("\x7F") << 3;
    QTest::newRow("no records at all give an empty image")
        << QList<int>{1} << QList<QByteArray>() << 0 << FirmwareImage::Complete << QByteArray()
        << 1;
    QTest::newRow("any answer above 0 means no more records")
        << QList<int>{0, 7} << QList<QByteArray>{"\x10"} << 0 << FirmwareImage::Complete
        << QByteArray("\x10") << 2;
    // At the -1 the reading stops: the fourth answer is never asked, and the two bytes already
    // read are dropped.
    QTest::newRow("a failure in the middle drops what was read")
        << QList<int>{0, 0, -1, 0} << QList<QByteArray>{"\x01", "\x02", "\x03"} << 0
        << FirmwareImage::Failed << QByteArray() << 3;
    QTest::newRow("a failure on the first record")
        << QList<int>{-1} << QList<QByteArray>() << 0 << FirmwareImage::Failed << QByteArray() << 1;
    // cancelAt is the progress update at which cancelling happens; rows with 0 run to their end.
    // Cancelling at update 1 stops the reading before any answer is asked, and cancelling at 3
    // after two answers. So update n comes before answer n.
    QTest::newRow("cancelled before the first record")
        << QList<int>{0, 1} << QList<QByteArray>{"\x01"} << 1 << FirmwareImage::Cancelled
        << QByteArray() << 0;
    QTest::newRow("cancelled after two records drops them")
        << QList<int>{0, 0, 0, 1} << QList<QByteArray>{"\x01", "\x02", "\x03"} << 3
        << FirmwareImage::Cancelled << QByteArray() << 2;
}

void FirmwareTest::recordsJoinedUntilNoMoreRecords() {
    QFETCH(QList<int>, answers);
    QFETCH(QList<QByteArray>, data);
    QFETCH(int, cancelAt);
    QFETCH(FirmwareImage::End, end);
    QFETCH(QByteArray, bytes);
    QFETCH(int, reads);

    // Aggregate initialisation copies the row's script; both counters start at 0.
    ScriptedRecords records{answers, data};
    OperationProgress::cancelNextAtUpdate(cancelAt);
    FirmwareImage image;
    {
        // The block ends the progress object before the checks, and the test then requires that no
        // progress dialog is left visible.
        OperationProgress progress(desk->window(), QStringLiteral("Считывание ПО"), QString(),
                                   true);
        image = readFirmwareImage(records.source(), progress);
    }
    QCOMPARE(image.end, end);
    QCOMPARE(image.bytes, bytes);
    QCOMPARE(records.reads, reads);
    QVERIFY(noProgressDialogShown());
}

void FirmwareTest::imageSavedWhole_data() {
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QByteArray>("before");

    // 3 × 2048 + 17 = 6161 bytes, with byte i = i × 7 mod 256, so the contents vary along the
    // whole image.
    QByteArray large(3 * 2048 + 17, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7);
    QTest::newRow("new file") << large << QByteArray();
    // A 100-byte file replaced by a 2-byte image must come out exactly 2 bytes long, so the old
    // file's tail must not stay.
    QTest::newRow("longer file replaced") << QByteArray("\x01\x02") << QByteArray(100, 'x');
    // Data is written beforehand only when before is not empty, so the "new file" row starts with
    // no file at all.
    QTest::newRow("empty image, empty file") << QByteArray() << QByteArray("old");
}

void FirmwareTest::imageSavedWhole() {
    QFETCH(QByteArray, image);
    QFETCH(QByteArray, before);

    // A Cyrillic file name, so a path outside ASCII is written and read back.
    const QString path = folder->filePath(QStringLiteral("прошивка.bin"));
    if (!before.isEmpty())
        writeFileContent(path, before);
    FileDialog::setNextFileName(path);
    saveFirmwareImage(desk->window(), image);

    QCOMPARE(prompts(), QStringList{savePrompt()});
    QCOMPARE(fileContent(path), image);
}

void FirmwareTest::saveCancelledWritesNothing() {
    // An empty name is the dialog's answer when it is cancelled.
    FileDialog::setNextFileName(QString());
    saveFirmwareImage(desk->window(), QByteArray("\x01"));

    QCOMPARE(prompts(), QStringList{savePrompt()});
    QVERIFY(QDir(folder->path()).isEmpty());
}

void FirmwareTest::unwritableFileIsReported() {
    // The file sits in a folder that does not exist. After the save prompt comes a critical prompt
    // with a non-empty text, and no file is created.
    const QString path = folder->filePath(QStringLiteral("нет такой папки/firmware.bin"));
    FileDialog::setNextFileName(path);
    saveFirmwareImage(desk->window(), QByteArray("\x01"));

    const QList<PromptRecord> asked = PromptSeam::history();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).kind, PromptRecord::Critical);
    QCOMPARE(asked.at(1).title, QStringLiteral("Ошибка: невозможно создать файл"));
    QVERIFY(!asked.at(1).text.isEmpty());
    QVERIFY(!QFile::exists(path));
}

void FirmwareTest::readingThatCannotBeginAsksNothing() {
    // When begin fails, the journal ends at the failed begin. No save prompt is asked and no
    // progress is ever opened.
    failNext("begin_read_records");
    desk->click("pbtnReadFirmware");

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines(), QStringList({setInt(65668, 3), setInt(65718, 2048),
                                          called("begin_read_records", false)}));
    QCOMPARE(prompts(), QStringList());
    QCOMPARE(OperationProgress::history(), QStringList());
}

void FirmwareTest::readingThatCannotEndSavesNothing() {
    // Checks first that the register's firmware can be read whole, so a later failure points at
    // the step the test injects.
    const RegisterFirmware firmware = readRegisterFirmware();
    REQUIRE_FIRMWARE_READING(firmware);

    // Even after every record was read, a failing end_read_records means no save prompt.
    failNext("end_read_records");
    desk->click("pbtnReadFirmware");

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines().last(), called("end_read_records", false));
    QCOMPARE(prompts(), QStringList());
}

void FirmwareTest::readSavedIntoTheChosenFile() {
    const RegisterFirmware firmware = readRegisterFirmware();
    REQUIRE_FIRMWARE_READING(firmware);
    // Emptying the journal keeps the separate reading's calls out of the checks below.
    tillo10::emulator::clearJournal();

    const QString path = folder->filePath(QStringLiteral("firmware.bin"));
    FileDialog::setNextFileName(path);
    desk->click("pbtnReadFirmware");

    QCOMPARE(desk->status(), QString());
    // The saved file equals, byte for byte, what the separate handle read.
    QCOMPARE(fileContent(path), firmware.bytes);
    QCOMPARE(prompts(), QStringList{savePrompt()});
    QCOMPARE(OperationProgress::history(), QStringList{"Считывание ПО"});
    QVERIFY(noProgressDialogShown());
    // Only call lines are kept. The reading must begin first and end last, whatever record reads
    // lie between.
    const QStringList calls = journalLines().filter(QStringLiteral("call "));
    QCOMPARE(calls.first(), called("begin_read_records"));
    QCOMPARE(calls.last(), called("end_read_records"));
}

// The driver's error of the record is shown, and the reading is still ended.
void FirmwareTest::failedRecordIsShownAndNothingSaved() {
    const RegisterFirmware firmware = readRegisterFirmware();
    REQUIRE_FIRMWARE_READING(firmware);
    tillo10::emulator::clearJournal();

    // The first record read fails, yet end_read_records is still called. No prompt is asked and
    // the folder stays empty.
    failNext("read_next_record");
    FileDialog::setNextFileName(folder->filePath(QStringLiteral("firmware.bin")));
    desk->click("pbtnReadFirmware");

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(journalLines().filter(QStringLiteral("call ")),
             QStringList({called("begin_read_records"), called("read_next_record", false),
                          called("end_read_records")}));
    QCOMPARE(prompts(), QStringList());
    QVERIFY(QDir(folder->path()).isEmpty());
}

void FirmwareTest::cancelledReadSavesNothing() {
    const RegisterFirmware firmware = readRegisterFirmware();
    REQUIRE_FIRMWARE_READING(firmware);
    tillo10::emulator::clearJournal();

    // Cancelling at update 2 lets exactly one read_next_record run before the reading is ended. A
    // cancel leaves the status empty and asks for no file.
    OperationProgress::cancelNextAtUpdate(2);
    FileDialog::setNextFileName(folder->filePath(QStringLiteral("firmware.bin")));
    desk->click("pbtnReadFirmware");

    QCOMPARE(desk->status(), QString());
    QCOMPARE(journalLines().filter(QStringLiteral("call ")),
             QStringList({called("begin_read_records"), called("read_next_record"),
                          called("end_read_records")}));
    QCOMPARE(prompts(), QStringList());
    QVERIFY(noProgressDialogShown());
}

void FirmwareTest::flashShowsItsProgressAndItsError() {
    // The path is typed straight into the field; it needs no file behind it, because
    // flash_firmware is made to fail.
    desk->get<QLineEdit>("leFirmwareFile")->setText(QStringLiteral("/opt/fw.bin"));
    failNext("flash_firmware");
    desk->click("pbtnFlashFirmware");

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(OperationProgress::history(), QStringList{"Загрузка ПО"});
    QVERIFY(noProgressDialogShown());
    // The path is set as a string before the call; the call's progress, titled "Загрузка ПО", is
    // shown and then closed.
    QCOMPARE(journalLines(), QStringList({setString(65585, QStringLiteral("/opt/fw.bin")),
                                          called("flash_firmware", false)}));
}

void FirmwareTest::flashOfTheChosenFile() {
    const QString path = folder->filePath(QStringLiteral("tillo-10.4.bin"));
    // A real 4096-byte file of 0x5A bytes, so the emulated flash has a file to read.
    writeFileContent(path, QByteArray(4096, '\x5A'));
    desk->get<QLineEdit>("leFirmwareFile")->setText(path);
    desk->click("pbtnFlashFirmware");

    QVERIFY2(desk->status().isEmpty(), qPrintable(desk->status()));
    QCOMPARE(journalLines(), QStringList({setString(65585, path), called("flash_firmware")}));
    QVERIFY(noProgressDialogShown());
}

void FirmwareTest::firmwareFilePicked_data() {
    QTest::addColumn<QString>("chosen"); // a name in the test folder, or none when cancelled
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("taken");

    QTest::newRow("readable file taken") << "firmware.bin" << true << true;
    QTest::newRow("cancelled: the field is kept") << "" << false << false;
    QTest::newRow("missing file reported, the field is kept") << "нет.bin" << false << false;
}

// Picking a file is no driver call: the status label keeps what it showed.
void FirmwareTest::firmwareFilePicked() {
    QFETCH(QString, chosen);
    QFETCH(bool, exists);
    QFETCH(bool, taken);

    // When no name is chosen, the dialog answers with an empty path, which stands for a cancel.
    const QString path = chosen.isEmpty() ? QString() : folder->filePath(chosen);
    if (exists)
        writeFileContent(path, "\x01");
    auto* field = desk->get<QLineEdit>("leFirmwareFile");
    // The field and the status label get known texts beforehand, so the test can see whether they
    // are kept.
    field->setText(QStringLiteral("/before.bin"));
    desk->get<QLabel>("errorLabel")->setText(QStringLiteral("earlier"));
    FileDialog::setNextFileName(path);
    desk->click("pbtnLoadFirmwareFile");

    QCOMPARE(field->text(), taken ? path : QStringLiteral("/before.bin"));
    QCOMPARE(desk->status(), QStringLiteral("earlier"));
    // A prompt is reported only when a name was chosen but no file exists under it.
    const bool reported = !chosen.isEmpty() && !exists;
    const QList<PromptRecord> asked = PromptSeam::history();
    QCOMPARE(asked.size(), reported ? 2 : 1);
    // The open dialog is always the first prompt, with an empty text and the all-files filter.
    QCOMPARE(prompts().first(),
             QStringLiteral("%1: Файл ПО ККТ |  | Все файлы (*.*)").arg(PromptRecord::OpenFile));
    if (reported) {
        QCOMPARE(asked.at(1).kind, PromptRecord::Critical);
        QCOMPARE(asked.at(1).title, QStringLiteral("Ошибка загрузки файла"));
        QVERIFY(!asked.at(1).text.isEmpty());
    }
    // Picking a file reaches no driver call, so the journal stays empty.
    QCOMPARE(journalLines(), QStringList());
}

TILLO_T_TEST_MAIN(FirmwareTest)
#include "tst_firmware.moc"
