// The register's printer through the driver interface: the tape a session leaves, the last printed
// document across cuts and documents, a printer out of paper or with its cover open, arguments it
// refuses, and a call that fails leaving the tape and the last document as they were.
#include "driver_calls.h"
#include "driver_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

using namespace fixture;
namespace emu = tillo10::emulator;

namespace {

Call text(const QString& line, int alignment = 0, int wrap = 0) {
    return {libtillo_print_text, {{65536, line}, {65538, alignment}, {65537, wrap}}};
}
Call doubleWidthText(const QString& line, int alignment) {
    return {libtillo_print_text, {{65536, line}, {65538, alignment}, {65540, true}}};
}
Call barcode(int type, const QString& data, QList<Arg> more = {}) {
    return {libtillo_print_barcode, QList<Arg>{{65577, type}, {65576, data}} + more};
}
Call pictureFile(const QString& path, int alignment = 0, int scale = 100) {
    return {libtillo_print_picture, {{65585, path}, {65538, alignment}, {65574, scale}}};
}
Call pictureNumber(int number, int alignment = 0) {
    return {libtillo_print_picture_by_number, {{65586, number}, {65538, alignment}}};
}
Call cut(int type) {
    return {libtillo_cut, {{65552, type}}};
}
Call endDocument(bool footer) {
    return {libtillo_end_nonfiscal_document, {{65721, footer}}};
}
Call writeSetting(int number, const QString& value) {
    return {libtillo_write_device_setting, {{65650, number}, {65651, value}}};
}
// A sale of one position paid in cash, in a shift opened first.
const Calls sale{
    {libtillo_open_shift, {}},
    {libtillo_open_receipt, {{65545, 1}}},
    {libtillo_registration, {{65631, "Чипсы"}, {65632, 5.5}, {65633, 2.0}, {65569, 1}}},
    {libtillo_payment, {{65564, 0}, {65565, 20.0}}},
    {libtillo_close_receipt, {{65564, 0}}}};
const Call cliche{libtillo_print_cliche, {}};
const Call lineFeed{libtillo_line_feed, {}};
const Call beginDocument{libtillo_begin_nonfiscal_document, {}};
const Call commitSettings{libtillo_commit_settings, {}};

// Runs every call; the first that fails fails the test.
// The tape's lines after the `n`-th rule from its end.
QStringList tapeAfterRule(const QString& tape, int n) {
    QStringList lines = tape.split(QLatin1Char('\n'));
    lines.removeLast(); // after the last line break
    int rule = lines.size();
    for (int seen = 0; seen < n && rule > 0;)
        if (lines[--rule].contains(QStringLiteral(" отрезка ")))
            ++seen;
    return lines.mid(rule + 1);
}

// The lines of a document the register laid out itself, as the tape shows them.
QStringList asOnTape(const QStringList& lines) {
    QStringList shown;
    for (QString line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        shown << line;
    }
    return shown;
}

// The print test every new register carries as its last document.
const QStringList factoryDocument{"ТЕСТ ПЕЧАТИ", "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
                                  "abcdefghijklmnopqrstuvwxyz 0123456789", "ТЕСТ ЗАВЕРШЕН"};

const QStringList clicheLines{"ООО «Ромашка»", "г. Москва, ул. Примерная, д. 1",
                              "Магазин «Ромашка»"};

QString makePicture(const QString& folder, const QString& name, int width, int height) {
    const QString path = QDir(folder).filePath(name);
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return image.save(path) ? path : QString();
}

bool statusFlag(Driver& driver, int id) {
    driver.queryStatus(0);
    return libtillo_get_param_bool(driver.handle, id) != 0;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT

private slots:
    void init() { emu::resetRegister(); }

    void tapeOfASession();
    void cutRuleSpansTheModelsLine_data();
    void cutRuleSpansTheModelsLine();

    void lastDocumentEnds_data();
    void lastDocumentEnds();

    void printerFaultStopsPrinting_data();
    void printerFaultStopsPrinting();

    void refusedCallChangesNothing_data();
    void refusedCallChangesNothing();
    void failedCommitLeavesTheTape_data();
    void failedCommitLeavesTheTape();
    void unwritableTapeFailsTheCall();
    void resetRegisterRemovesTheTape();
    void openingTakesOffWhatNeverCommitted();
    void longLineIsKeptToThePrintersWidth();
    void fullTapeStartsAnew();
    void fullLogStartsAnew();

    void receiptGoesOnTheTape();
    void receiptWaitsForThePrinter_data();
    void receiptWaitsForThePrinter();
    void noNonFiscalDocumentInAReceipt();
};

// A small session, and the tape as the operator reads it: the cliché, text in each alignment and
// in double width, a barcode with its data, pictures from memory and from a file, a line feed, a
// cut, and a non-fiscal document with the cliché, wrapped text, its footer and the automatic cut.
void TestPrinting::tapeOfASession() {
    Driver driver;
    driver.open();
    const QString logo = makePicture(driver.temp.path(), QStringLiteral("logo.png"), 100, 50);
    QVERIFY(!logo.isEmpty());
    runAll(driver,
           {cliche, text("Слева"), text("По центру", 1), text("Справа", 2),
            doubleWidthText("ИТОГ", 1), barcode(0, "12345670", {{65538, 1}, {65578, 1}}),
            pictureNumber(1, 1), pictureFile(logo, 2), lineFeed, cut(1), beginDocument,
            text("Длинная строка переносится по словам на следующую", 0, 1), endDocument(true)});

    const QString expected = QStringLiteral("         ООО «Ромашка»\n"
                                            " г. Москва, ул. Примерная, д. 1\n"
                                            "       Магазин «Ромашка»\n"
                                            "Слева\n"
                                            "           По центру\n"
                                            "                          Справа\n"
                                            "            И Т О Г\n"
                                            "   [штрихкод EAN-8: 12345670]\n"
                                            "            12345670\n"
                                            "     [картинка №1: 256×64]\n"
                                            "     [картинка logo.png: 100×50]\n"
                                            "\n"
                                            "----------- отрезка ------------\n"
                                            "         ООО «Ромашка»\n"
                                            " г. Москва, ул. Примерная, д. 1\n"
                                            "       Магазин «Ромашка»\n"
                                            "Длинная строка переносится по\n"
                                            "словам на следующую\n"
                                            "      СПАСИБО ЗА ПОКУПКУ!\n"
                                            "----------- отрезка ------------\n");
    QCOMPARE(driver.tape(), expected);
    const QStringList document =
        clicheLines +
        QStringList{"Длинная строка переносится по словам на следующую", "СПАСИБО ЗА ПОКУПКУ!"};
    QCOMPARE(driver.printedLines(), document);
}

void TestPrinting::cutRuleSpansTheModelsLine_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("rule");
    QTest::newRow("Тилло 10Ф, 32 characters")
        << 57 << QStringLiteral("=").repeated(11) + " отрезка " + QStringLiteral("=").repeated(12);
    QTest::newRow("Тилло 30Ф, 48 characters")
        << 61 << QStringLiteral("=").repeated(19) + " отрезка " + QStringLiteral("=").repeated(20);
    QTest::newRow("Тилло 55Ф, 64 characters")
        << 69 << QStringLiteral("=").repeated(27) + " отрезка " + QStringLiteral("=").repeated(28);
}

void TestPrinting::cutRuleSpansTheModelsLine() {
    QFETCH(int, model);
    QFETCH(QString, rule);
    Driver driver;
    QCOMPARE(
        libtillo_set_single_setting(driver.handle, L"Model", wide(QString::number(model)).c_str()),
        0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    driver.open();
    runAll(driver, {cut(0)});
    QCOMPARE(driver.tape(), rule + "\n");
}

// A1 to A3 are printed, then `between`, then B1 and B2: which of them the last document holds.
void TestPrinting::lastDocumentEnds_data() {
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Calls>("between");
    QTest::addColumn<QStringList>("lines");

    const QStringList all{"A1", "A2", "A3", "B1", "B2"};
    const QStringList second{"B1", "B2"};
    QTest::newRow("a partial cut ends it") << Calls() << Calls{cut(1)} << second;
    QTest::newRow("a full cut ends it") << Calls() << Calls{cut(0)} << second;
    QTest::newRow("the end of a non-fiscal document ends it, even without a cut")
        << Calls{writeSetting(1, "0"), commitSettings, beginDocument} << Calls{endDocument(false)}
        << second;
    QTest::newRow("a new non-fiscal document starts one, with its cliché")
        << Calls() << Calls{beginDocument} << clicheLines + second;
    QTest::newRow("nothing between: one document") << Calls() << Calls() << all;
    QTest::newRow("a line feed does not end it") << Calls() << Calls{lineFeed} << all;
    QTest::newRow("a barcode and a picture are no lines of it")
        << Calls() << Calls{barcode(0, "12345670"), pictureNumber(1)} << all;
    QTest::newRow("a refused cut does not end it") << Calls() << Calls{cut(2)} << all;
}

void TestPrinting::lastDocumentEnds() {
    QFETCH(Calls, before);
    QFETCH(Calls, between);
    QFETCH(QStringList, lines);
    Driver driver;
    driver.open();
    runAll(driver, before);
    runAll(driver, {text("A1"), text("A2"), text("A3")});
    for (const Call& call : between)
        run(driver.handle, call);
    runAll(driver, {text("B1"), text("B2")});
    QCOMPARE(driver.printedLines(), lines);
}

void TestPrinting::printerFaultStopsPrinting_data() {
    QTest::addColumn<bool>("paperOut");
    QTest::addColumn<bool>("coverOpen");
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");

    const QString noPaper = QStringLiteral("Нет бумаги");
    const QString cover = QStringLiteral("Открыта крышка принтера");
    QTest::newRow("no paper: text") << true << false << text("строка") << 27 << noPaper;
    QTest::newRow("no paper: barcode") << true << false << barcode(0, "12345670") << 27 << noPaper;
    QTest::newRow("no paper: picture") << true << false << pictureNumber(1) << 27 << noPaper;
    QTest::newRow("no paper: cliché") << true << false << cliche << 27 << noPaper;
    QTest::newRow("no paper: line feed") << true << false << lineFeed << 27 << noPaper;
    QTest::newRow("no paper: cut") << true << false << cut(1) << 27 << noPaper;
    QTest::newRow("no paper: opening a document")
        << true << false << beginDocument << 27 << noPaper;
    QTest::newRow("cover open: text") << false << true << text("строка") << 28 << cover;
    QTest::newRow("cover open: cut") << false << true << cut(0) << 28 << cover;
    QTest::newRow("both: the cover is told") << true << true << text("строка") << 28 << cover;
}

void TestPrinting::printerFaultStopsPrinting() {
    QFETCH(bool, paperOut);
    QFETCH(bool, coverOpen);
    QFETCH(Call, call);
    QFETCH(int, code);
    QFETCH(QString, description);
    Driver driver;
    driver.open();
    runAll(driver, {text("до сбоя")});
    const QString tape = driver.tape();

    emu::setPaperPresent(!paperOut);
    emu::setCoverOpened(coverOpen);
    QCOMPARE(statusFlag(driver, 65594), !paperOut);
    QCOMPARE(statusFlag(driver, 65595), coverOpen);
    QCOMPARE(run(driver.handle, call), -1);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    QCOMPARE(errorDescription(driver.handle), description);
    QCOMPARE(driver.tape(), tape);
    QCOMPARE(driver.printedLines(), QStringList{"до сбоя"});

    // Put right, the printer prints again.
    emu::setPaperPresent(true);
    emu::setCoverOpened(false);
    QVERIFY(!statusFlag(driver, 65595) && statusFlag(driver, 65594));
    QCOMPARE(run(driver.handle, call), 0);
    QVERIFY(driver.tape().size() > tape.size());
}

// Each row's calls run in order; the last is refused with `code` and a description that holds
// `detail`, and leaves the tape and the last document as the earlier calls made them.
void TestPrinting::refusedCallChangesNothing_data() {
    QTest::addColumn<Calls>("calls");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");

    QTest::newRow("alignment 3") << Calls{{libtillo_print_text, {{65536, "x"}, {65538, 3}}}} << 7
                                 << "65538 = 3 (допустимо от 0 до 2)";
    QTest::newRow("wrapping 3") << Calls{{libtillo_print_text, {{65536, "x"}, {65537, 3}}}} << 7
                                << "65537 = 3";
    QTest::newRow("font 5") << Calls{{libtillo_print_text, {{65536, "x"}, {65539, 5}}}} << 7
                            << "65539 = 5 (допустимо от 0 до 4)";
    QTest::newRow("line spacing 256")
        << Calls{{libtillo_print_text, {{65536, "x"}, {65542, 256}}}} << 7 << "65542 = 256";
    QTest::newRow("text not given") << Calls{{libtillo_print_text, {{65538, 1}}}} << 6 << "65536";
    QTest::newRow("barcode type 14")
        << Calls{barcode(14, "1")} << 7 << "тип штрихкода 14 (бывают от 0 до 13)";
    QTest::newRow("EAN-8 with a wrong check digit")
        << Calls{barcode(0, "12345671")} << 7
        << "штрихкод EAN-8 «12345671»: контрольная цифра должна быть 0";
    QTest::newRow("EAN-13 with a letter")
        << Calls{barcode(1, "46000000000A3")} << 7 << "нужны 12 или 13 цифр";
    QTest::newRow("ITF-14 with a wrong check digit")
        << Calls{barcode(9, "12345678901234")} << 7 << "контрольная цифра должна быть 1";
    QTest::newRow("Code 39 in lower case")
        << Calls{barcode(4, "abc")} << 7 << "нужны цифры, заглавные латинские буквы";
    QTest::newRow("Interleaved 2of5 of an odd length")
        << Calls{barcode(8, "123")} << 7 << "четное число цифр";
    QTest::newRow("empty barcode") << Calls{barcode(6, "")} << 7 << "нет данных";
    QTest::newRow("QR code too long")
        << Calls{barcode(11, QString(2954, 'x'))} << 7 << "не больше 2953 байт";
    QTest::newRow("QR code of version 41")
        << Calls{barcode(11, "x", {{65579, 41}})} << 7 << "65579 = 41";
    QTest::newRow("linear barcode of height 0")
        << Calls{barcode(6, "x", {{65583, 0}})} << 7 << "65583 = 0";
    QTest::newRow("picture file missing") << Calls{pictureFile("/nonexistent/logo.png")} << 7
                                          << "файл картинки «/nonexistent/logo.png» не найден";
    QTest::newRow("picture path empty")
        << Calls{pictureFile("")} << 7 << "файл картинки «» не найден";
    QTest::newRow("picture number missing")
        << Calls{pictureNumber(7)} << 7 << "картинки 7 нет в памяти ККТ";
    QTest::newRow("picture wider than the line")
        << Calls{{libtillo_print_picture_by_number, {{65586, 1}, {65575, 200}}}} << 7
        << "картинка шириной 256 точек с отступом 200 не помещается на ленту шириной 384 точек";
    QTest::newRow("cut type 2") << Calls{cut(2)} << 7 << "65552 = 2";
    QTest::newRow("closing a document none opened")
        << Calls{endDocument(true)} << 29 << "нефискальный документ не открыт";
    QTest::newRow("opening a document twice")
        << Calls{beginDocument, text("в документе"), beginDocument} << 29
        << "нефискальный документ уже открыт";
}

void TestPrinting::refusedCallChangesNothing() {
    QFETCH(Calls, calls);
    QFETCH(int, code);
    QFETCH(QString, detail);
    Driver driver;
    driver.open();
    runAll(driver, calls.mid(0, calls.size() - 1));
    const QString tape = driver.tape();
    const QStringList lines = driver.printedLines();

    QCOMPARE(run(driver.handle, calls.last()), -1);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(description.contains(detail), qPrintable(description));
    QCOMPARE(driver.tape(), tape);
    QCOMPARE(driver.printedLines(), lines);
}

// The call runs, then fails just before its commit: nothing it printed reaches the tape.
void TestPrinting::failedCommitLeavesTheTape_data() {
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");

    QTest::newRow("text") << Calls() << text("вторая") << "print_text";
    QTest::newRow("barcode") << Calls() << barcode(0, "12345670") << "print_barcode";
    QTest::newRow("cut") << Calls() << cut(0) << "cut";
    QTest::newRow("a document's end: footer and cut")
        << Calls{beginDocument} << endDocument(true) << "end_nonfiscal_document";
}

void TestPrinting::failedCommitLeavesTheTape() {
    QFETCH(Calls, before);
    QFETCH(Call, call);
    QFETCH(QString, method);
    Driver driver;
    driver.open();
    runAll(driver, Calls{text("первая")} + before);
    const QString tape = driver.tape();
    const QStringList lines = driver.printedLines();

    emu::failNextCommit(method.toStdString(), 99, L"сбой записи");
    QCOMPARE(run(driver.handle, call), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 99);
    QCOMPARE(driver.tape(), tape);
    QCOMPARE(driver.printedLines(), lines);
}

void TestPrinting::unwritableTapeFailsTheCall() {
    Driver driver;
    driver.open();
    runAll(driver, {text("на ленте")});
    QVERIFY(QDir(driver.temp.path()).mkdir(QStringLiteral("folder")));
    const QString folder = driver.temp.filePath(QStringLiteral("folder"));
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"TapeFile", wide(folder).c_str()), 0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    driver.open();

    QCOMPARE(run(driver.handle, text("не на ленте")), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 30);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(description.startsWith(QStringLiteral("Ошибка принтера: лента ") +
                                    QDir::toNativeSeparators(folder) + " не записана"),
             qPrintable(description));
    QCOMPARE(driver.printedLines(), QStringList{"на ленте"});

    // Another tape named: printing goes on there.
    const QString other = driver.temp.filePath(QStringLiteral("folder/tape.txt"));
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"TapeFile", wide(other).c_str()), 0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    driver.open();
    runAll(driver, {text("дальше")});
    driver.tapeFile = other;
    QCOMPARE(driver.tape(), QStringLiteral("дальше\n"));
    QCOMPARE(driver.printedLines(), (QStringList{"на ленте", "дальше"}));
}

// A test starts from a clean register and tape: the factory reset puts paper back, takes the tape
// away, and the printer begins a new one.
void TestPrinting::resetRegisterRemovesTheTape() {
    Driver driver;
    driver.open();
    emu::setPaperPresent(false);
    QCOMPARE(run(driver.handle, text("без бумаги")), -1);
    emu::resetRegister();
    runAll(driver, {text("до сброса")});
    QVERIFY(QFile::exists(driver.tapeFile));

    emu::resetRegister();
    QVERIFY(!QFile::exists(driver.tapeFile));
    QCOMPARE(driver.printedLines(), factoryDocument);
    runAll(driver, {text("после сброса")});
    QCOMPARE(driver.tape(), QStringLiteral("после сброса\n"));
}

// A line on the tape whose call never committed (its process ended in between) comes off when
// the register opens again.
void TestPrinting::openingTakesOffWhatNeverCommitted() {
    Driver driver;
    driver.open();
    runAll(driver, {text("сохранена")});
    const QString tape = driver.tape();
    QCOMPARE(libtillo_close(driver.handle), 0);
    QFile file(driver.tapeFile);
    QVERIFY(file.open(QIODevice::Append | QIODevice::Text));
    file.write("не сохранена\n");
    file.close();

    driver.open();
    QCOMPARE(driver.tape(), tape);
    runAll(driver, {text("дальше")});
    QCOMPARE(driver.tape(), tape + QStringLiteral("дальше\n"));
}

// Of a huge line the last document and the tape keep what the printer prints: unwrapped, a row as
// wide as the printer's line (32 columns on the default model); wrapped, as many lines of it as a
// document keeps. It leaves no huge files.
void TestPrinting::longLineIsKeptToThePrintersWidth() {
    Driver driver;
    driver.open();
    const int tapeBefore = driver.tape().split(QLatin1Char('\n'), Qt::SkipEmptyParts).size();
    const QString huge(1000000, QLatin1Char('x'));
    runAll(driver, {text(huge, 0, 0), text(huge, 0, 2)});
    // Rows of an unwrapped line are cut one by one.
    runAll(driver, {text(huge + "\n" + huge, 0, 0)});
    QCOMPARE(driver.printedLines().at(2), QString(32, 'x') + "\n" + QString(32, 'x'));
    QCOMPARE(driver.printedLines().mid(0, 2),
             (QStringList{QString(32, QLatin1Char('x')), QString(32 * 500, QLatin1Char('x'))}));
    const QStringList tape = driver.tape().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(tape.size(), tapeBefore + 1 + 500 + 2);
    QCOMPARE(libtillo_close(driver.handle), 0); // the write-ahead log goes into the database
    QVERIFY2(QFileInfo(driver.stateFile).size() < 1024 * 1024,
             qPrintable(QString::number(QFileInfo(driver.stateFile).size())));
}

// The tape is kept the way logs are: once it has reached 8 MiB it becomes the previous tape,
// replacing the one before, and printing goes on on a new one.
void TestPrinting::fullTapeStartsAnew() {
    Driver driver;
    driver.open();
    const QString previous = driver.temp.filePath(QStringLiteral("register-tape.1.txt"));
    writeFile(previous, "старше предыдущей\n");
    const QString block(32 * 500, QLatin1Char('x'));
    int calls = 0;
    while (calls < 1000) {
        runAll(driver, {text(block, 0, 2)});
        ++calls;
        if (!QFileInfo::exists(driver.tapeFile))
            break;
    }
    QVERIFY(calls >= (8 * 1024 * 1024) / (block.size() + 1000));
    QVERIFY(QFileInfo(previous).size() >= 8 * 1024 * 1024);
    QVERIFY(QFileInfo(previous).size() < 8 * 1024 * 1024 + 20000);
    QVERIFY(!readFile(previous).startsWith("старше"));

    runAll(driver, {text("на новой ленте")});
    QCOMPARE(driver.tape(), QStringLiteral("на новой ленте\n"));
    QCOMPARE(libtillo_close(driver.handle), 0);
    driver.open(); // the new tape is what the register committed
    QCOMPARE(driver.tape(), QStringLiteral("на новой ленте\n"));
}

// The driver's log the same way, at 4 MiB.
void TestPrinting::fullLogStartsAnew() {
    Driver driver;
    const QString previous = driver.temp.filePath(QStringLiteral("tillo10.1.log"));
    const std::wstring message(64 * 1024, L'z');
    for (int i = 0; i < 70; ++i)
        QCOMPARE(libtillo_log_write(L"test", LIBTILLO_LOG_INFO, message.c_str()), 0);
    QVERIFY(QFileInfo(previous).size() >= 4 * 1024 * 1024);
    QVERIFY(QFileInfo(driver.logFile).size() < 4 * 1024 * 1024);
    QVERIFY(QFileInfo(driver.logFile).size() > 0);
}

// The register's own documents go on the tape too: a receipt, whole, then the automatic cut.
void TestPrinting::receiptGoesOnTheTape() {
    Driver driver;
    driver.open();
    runAll(driver, sale);
    const QStringList receipt = driver.printedLines();
    QVERIFY(receipt.size() > 5);
    for (const QString& line : receipt)
        QVERIFY2(line.size() <= 32, qPrintable(line)); // so that the tape shows it on one line
    const QString tape = driver.tape();
    QCOMPARE(tapeAfterRule(tape, 2),
             asOnTape(receipt) + QStringList{"----------- отрезка ------------"});
    QVERIFY(receipt.join('\n').contains(QStringLiteral("Чипсы")));
}

// Closed without paper or with the cover open, a receipt is in the FN but not on the tape;
// "continue print" puts it there once the printer is put right.
void TestPrinting::receiptWaitsForThePrinter_data() {
    QTest::addColumn<bool>("coverOpen"); // else the paper is out
    QTest::addColumn<int>("code");
    QTest::newRow("paper out") << false << 27;
    QTest::newRow("cover open") << true << 28;
}

void TestPrinting::receiptWaitsForThePrinter() {
    QFETCH(bool, coverOpen);
    QFETCH(int, code);
    Driver driver;
    driver.open();
    runAll(driver, sale.mid(0, 4));
    const QString tape = driver.tape();
    coverOpen ? emu::setCoverOpened(true) : emu::setPaperPresent(false);
    runAll(driver, {sale.last()});
    QCOMPARE(driver.tape(), tape);
    QCOMPARE(run(driver.handle, {libtillo_continue_print, {}}), -1);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    QCOMPARE(driver.tape(), tape);

    emu::setPaperPresent(true);
    emu::setCoverOpened(false);
    runAll(driver, {{libtillo_continue_print, {}}});
    QVERIFY(driver.tape().startsWith(tape));
    QCOMPARE(tapeAfterRule(driver.tape(), 2),
             asOnTape(driver.printedLines()) + QStringList{"----------- отрезка ------------"});
    const QString printed = driver.tape();
    runAll(driver, {{libtillo_continue_print, {}}}); // nothing waits now
    QCOMPARE(driver.tape(), printed);
}

void TestPrinting::noNonFiscalDocumentInAReceipt() {
    Driver driver;
    driver.open();
    runAll(driver, sale.mid(0, 2));
    QCOMPARE(run(driver.handle, beginDocument), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 18);
    QCOMPARE(errorDescription(driver.handle), QStringLiteral("Открыт чек - операция невозможна"));
}

QTEST_MAIN(TestPrinting)
#include "tst_tillo10_printing.moc"
