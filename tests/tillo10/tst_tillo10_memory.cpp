// The register's memories through the driver interface: the user memory (size, bytes and strings
// at an address, its bounds, what a commit and a restart keep) and the picture memory (real PNG
// and BMP files loaded, numbered and printed by number onto the tape, broken, missing and
// oversized files refused, the memory full, cleared); a failure inside each call that changes
// them leaves them as they were.
#include "driver_calls.h"
#include "driver_fixture.h"
#include "register_states.h"

#include <QDir>
#include <QImage>

using namespace fixture;
namespace emu = tillo10::emulator;

namespace {

constexpr int MemorySize = 65536;

// Builds a user memory call with the operation number as the first argument and the extra
// arguments after it; memoryOutcome depends on that order, because it reads the operation from
// args.first().
Call memory(int operation, QList<Arg> more = {}) {
    return {libtillo_user_memory_operation, QList<Arg>{{65703, operation}} + more};
}
// Operation 1 reads `size` bytes from `address`. The bytes come back in parameter 65704, which
// memoryOutcome prints as hexadecimal.
Call readBytes(int address, int size) {
    return memory(1, {{65706, address}, {65614, size}});
}
Call writeBytes(int address, const QByteArray& bytes) {
    return memory(2, {{65706, address}, {65704, bytes}});
}
// Operation 3 reads a string from `address`. The rows show that it stops at a zero byte or at the
// end of the memory, whichever comes first.
Call readString(int address) {
    return memory(3, {{65706, address}});
}
Call writeString(int address, const QString& text) {
    return memory(4, {{65706, address}, {65705, text}});
}
// Operation 5 takes no address or data. The restart rows show that it is what lets written bytes
// survive a reboot or a power-off.
const Call commit = memory(5);
const Call reboot{libtillo_device_reboot, {}};

// `scale` is a percentage of the file's size; the rows accept values from 1 to 1000 and refuse 0.
// On success, the new picture's number is left in parameter 65586.
Call loadPicture(const QString& path, int scale = 100) {
    return {libtillo_upload_picture_from_file, {{65585, path}, {65574, scale}}};
}
Call printPicture(int number) {
    return {libtillo_print_picture_by_number, {{65586, number}}};
}
const Call clearPictures{libtillo_clear_pictures, {}};

// Runs each call in order and fails with the driver's error description as soon as one returns
// nonzero, so every setup call of a row must succeed.
void runAll(Driver& driver, const Calls& calls) {
    for (const Call& call : calls)
        QVERIFY2(run(driver.handle, call) == 0, qPrintable(errorDescription(driver.handle)));
}

// Formats the handle's current error as "[code] description", the form in which the data rows
// write their expected errors.
QString failure(Driver& driver) {
    return QStringLiteral("[%1] %2")
        .arg(libtillo_error_code(driver.handle))
        .arg(errorDescription(driver.handle));
}

// What a user memory operation gives: its result as text (the size, the bytes in hexadecimal, the
// string), "ok" for a write or commit, or "[code] description" when it fails.
QString memoryOutcome(Driver& driver, const Call& call) {
    // A failed call returns here, so a row built with no arguments, such as the missing operation
    // row, never reaches args.first() below.
    if (run(driver.handle, call) != 0)
        return failure(driver);
    // Operations 2, 4 and 5 have no result to show and fall through to "ok", as does any other
    // successful operation not listed here.
    switch (call.args.first().value.toInt()) {
    case 0:
        return QString::number(libtillo_get_param_int(driver.handle, 65614));
    case 1:
        // Uppercase hexadecimal with a space between bytes, so the bytes 01, AB and 00 print as
        // "01 AB 00".
        return QString::fromLatin1(paramBytes(driver.handle, 65704).toHex(' ').toUpper());
    case 3:
        return paramString(driver.handle, 65705);
    }
    return QStringLiteral("ok");
}

QString writePicture(const QString& folder, const QString& name, int width, int height,
                     const char* format) {
    // Draws a white picture of the given size and saves it through QImage as a real PNG, BMP or
    // PPM file. It returns an empty path if the save fails, and callers check for that with
    // isEmpty.
    const QString path = QDir(folder).filePath(name);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The dark dot of column x sits at row x % height, so a picture wider than it is tall wraps
    // its diagonal: a 40×20 picture covers rows 0 to 19 twice.
    for (int x = 0; x < width; ++x)
        image.setPixel(x, x % height, qRgb(0, 0, 0)); // a diagonal, so the file is no blank
    return image.save(path, format) ? path : QString();
}

// Writes raw bytes under any name and extension, for the broken, empty and oversized files the
// register must refuse.
QString writeBytesFile(const QString& folder, const QString& name, const QByteArray& content) {
    const QString path = QDir(folder).filePath(name);
    writeFile(path, content);
    return path;
}

// The size the register keeps for picture `number` (device query 3), or "none".
QString pictureSize(Driver& driver, int number) {
    // Uses query type 3 with the picture number. A failing query, such as one for a number with no
    // picture, reads as "none" instead of failing the test.
    libtillo_set_param_int(driver.handle, 65587, 3);
    libtillo_set_param_int(driver.handle, 65586, number);
    if (libtillo_query_data(driver.handle) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1×%2")
        .arg(libtillo_get_param_int(driver.handle, 65583))
        .arg(libtillo_get_param_int(driver.handle, 65584));
}

// Status query 42 leaves the number of pictures in parameter 65614, the same id that a user memory
// size read fills.
int pictureCount(Driver& driver) {
    driver.queryStatus(42);
    return libtillo_get_param_int(driver.handle, 65614);
}

// The memories as the interface shows them: bytes around a page boundary, a string, and the
// pictures kept with their sizes.
QStringList memories(Driver& driver) {
    // Reads addresses 1020 to 1027, which cover bytes a row writes at 1019 or 1022, and also reads
    // the string at 3000, so a change to either shows in the list.
    QStringList seen{memoryOutcome(driver, readBytes(1020, 8)),
                     memoryOutcome(driver, readString(3000))};
    const int count = pictureCount(driver);
    seen << QString::number(count);
    // Goes one past the count, so the last entry should be "none"; a picture added by a failed
    // call would turn it into a size.
    for (int number = 1; number <= count + 1; ++number)
        seen << pictureSize(driver, number);
    return seen;
}

} // namespace

class TestMemory : public QObject {
    Q_OBJECT

private slots:
    // Each test starts from a reset register, so bytes and pictures left by one row never reach
    // the next.
    void init() { emu::resetRegister(); }

    void userMemory_data();
    void userMemory();
    void writtenMemoryAcrossRestart_data();
    void writtenMemoryAcrossRestart();
    void failedReadLeavesNoResult();

    void pictureLoadedAndPrinted_data();
    void pictureLoadedAndPrinted();
    void pictureRefused_data();
    void pictureRefused();
    void pictureMemoryFull_data();
    void pictureMemoryFull();
    void picturesCleared();

    void failedCommitLeavesTheMemories_data();
    void failedCommitLeavesTheMemories();
};

// --- User memory ------------------------------------------------------------------------------

void TestMemory::userMemory_data() {
    QTest::addColumn<Calls>("before");
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("outcome");

    // The range text that ends the out-of-range refusals; each message that names the range
    // appends it in parentheses.
    const QString range = QStringLiteral("память пользователя: адреса от 0 до 65535");
    QTest::newRow("size") << Calls() << memory(0) << "65536";
    QTest::newRow("a new register's memory holds zeros")
        << Calls() << readBytes(0, 4) << "00 00 00 00";
    // The zero in the middle of the written bytes is stored and read back like any other byte,
    // unlike a zero inside a string.
    QTest::newRow("bytes written are read back")
        << Calls{writeBytes(100, QByteArray("\x01\xAB\x00", 3))} << readBytes(100, 3) << "01 AB 00";
    // Writes addresses 1022 to 1025 and reads 1021 to 1026, so the untouched bytes on both sides
    // show as zeros.
    QTest::newRow("bytes across a page boundary")
        << Calls{writeBytes(1022, QByteArray("\x11\x22\x33\x44"))} << readBytes(1021, 6)
        << "00 11 22 33 44 00";
    // The second write replaces only address 11; addresses 10 and 12 keep their first values.
    QTest::newRow("a later write over an earlier one")
        << Calls{writeBytes(10, "\x01\x02\x03"), writeBytes(11, "\xFF")} << readBytes(10, 3)
        << "01 FF 03";
    QTest::newRow("the last byte")
        << Calls{writeBytes(65535, "\x7E")} << readBytes(65535, 1) << "7E";
    // toHex of zero bytes is the same in upper or lower case, so the expected text needs no
    // toUpper; it is 65536 "00" pairs.
    QTest::newRow("the whole memory read")
        << Calls() << readBytes(0, MemorySize)
        << QString::fromLatin1(QByteArray(MemorySize, '\0').toHex(' '));
    // The text takes 20 bytes in UTF-8: 12 for "Привет", 2 for ", " and 6 for "ККТ". Bytes 58 and
    // 59 hold the last letter, and byte 60 holds the terminating zero.
    QTest::newRow("a string with its zero byte")
        << Calls{writeString(40, QStringLiteral("Привет, ККТ"))} << readBytes(40 + 18, 3)
        << "D0 A2 00";
    QTest::newRow("a string read back")
        << Calls{writeString(40, QStringLiteral("Привет, ККТ"))} << readString(40) << "Привет, ККТ";
    // The zero written after "ab" ends the string, so the rest of "longer" stays in memory but is
    // not read.
    QTest::newRow("a shorter string over a longer one")
        << Calls{writeString(40, "longer"), writeString(40, "ab")} << readString(40) << "ab";
    QTest::newRow("a string read from the middle")
        << Calls{writeString(40, "abcdef")} << readString(43) << "def";
    QTest::newRow("an empty string")
        << Calls{writeString(40, "abc"), writeString(40, "")} << readString(40) << "";
    // The bytes fill addresses 65533 to 65535 with no zero after them; the read stops at the end
    // of the memory and still returns them.
    QTest::newRow("a string up to the end of the memory")
        << Calls{writeBytes(65533, "xyz")} << readString(65533) << "xyz";
    // "xyz" and its zero take addresses 65532 to 65535, the last four in the memory.
    QTest::newRow("a string that just fits with its zero byte")
        << Calls{writeString(65532, "xyz")} << readBytes(65532, 4) << "78 79 7A 00";

    QTest::newRow("refused: address past the end")
        << Calls() << readBytes(MemorySize, 1)
        << "[7] Некорректное значение параметра: адрес 65536 вне памяти (" + range + ")";
    QTest::newRow("refused: negative address")
        << Calls() << readString(-1)
        << "[7] Некорректное значение параметра: адрес -1 вне памяти (" + range + ")";
    // Only one byte is left from 65535, so the message gives 1 to 1 as the allowed sizes.
    QTest::newRow("refused: bytes past the end")
        << Calls() << readBytes(65535, 2)
        << "[7] Некорректное значение параметра: размер 2: с адреса 65535 можно прочитать от 1 "
           "до 1 байт";
    QTest::newRow("refused: no bytes to read")
        << Calls() << readBytes(0, 0)
        << "[7] Некорректное значение параметра: размер 0: с адреса 0 можно прочитать от 1 до "
           "65536 байт";
    QTest::newRow("refused: a write past the end")
        << Calls() << writeBytes(65535, "\x01\x02")
        << "[7] Некорректное значение параметра: 2 байт с адреса 65535 не помещаются в память (" +
               range + ")";
    QTest::newRow("refused: no bytes to write")
        << Calls() << writeBytes(0, QByteArray())
        << "[7] Некорректное значение параметра: нет байтов для записи";
    // At 65533 the zero byte would need address 65536, so the string is refused even though three
    // plain bytes fit there.
    QTest::newRow("refused: a string without room for its zero byte")
        << Calls() << writeString(65533, "xyz")
        << "[7] Некорректное значение параметра: строка (4 байт UTF-8 с нулевым байтом в конце) "
           "не помещается в память с адреса 65533 (" +
               range + ")";
    QTest::newRow("refused: unknown operation")
        << Calls() << memory(6) << "[7] Некорректное значение параметра: 65703 = 6";
    // With no arguments at all, the operation itself is missing: error 6 for a missing parameter,
    // not error 7 for a bad value.
    QTest::newRow("refused: no operation") << Calls() << Call{libtillo_user_memory_operation, {}}
                                           << "[6] Не задан обязательный параметр: 65703";
    QTest::newRow("refused: a read without its size")
        << Calls() << memory(1, {{65706, 0}}) << "[6] Не задан обязательный параметр: 65614";
    QTest::newRow("refused: a write without its bytes")
        << Calls() << memory(2, {{65706, 0}}) << "[6] Не задан обязательный параметр: 65704";
    QTest::newRow("refused: a string read without its address")
        << Calls() << memory(3) << "[6] Не задан обязательный параметр: 65706";
}

// Runs the row's setup calls on a fresh, opened driver, then compares the outcome text of the
// single call.
void TestMemory::userMemory() {
    QFETCH(Calls, before);
    QFETCH(Call, call);
    QFETCH(QString, outcome);
    Driver driver;
    driver.open();
    runAll(driver, before);
    QCOMPARE(memoryOutcome(driver, call), outcome);
}

// Bytes written, committed or not, then the register restarted in some way.
void TestMemory::writtenMemoryAcrossRestart_data() {
    QTest::addColumn<bool>("commit");
    QTest::addColumn<QString>("restart");
    QTest::addColumn<QString>("bytes");

    // Each row writes 5A A5 at address 2000, commits or not, restarts as named, and reads the two
    // bytes back; "00 00" means the write was lost.
    QTest::newRow("written: read at once") << false << "none"
                                           << "5A A5";
    QTest::newRow("written: lost by a reboot") << false << "reboot"
                                               << "00 00";
    QTest::newRow("written: lost by a power-off") << false << "power-off"
                                                  << "00 00";
    // Closing and reopening the connection keeps uncommitted bytes, while a reboot or a power-off
    // does not.
    QTest::newRow("written: kept while only the connection closes") << false << "reconnect"
                                                                    << "5A A5";
    QTest::newRow("committed: kept by a reboot") << true << "reboot"
                                                 << "5A A5";
    QTest::newRow("committed: kept by a power-off") << true << "power-off"
                                                    << "5A A5";
    // A second Driver on the same temporary folder opens its own handle and still sees the
    // committed bytes.
    QTest::newRow("committed: seen by a later program") << true << "new handle"
                                                        << "5A A5";
}

void TestMemory::writtenMemoryAcrossRestart() {
    QFETCH(bool, commit);
    QFETCH(QString, restart);
    QFETCH(QString, bytes);
    Driver driver;
    driver.open();
    runAll(driver, {writeBytes(2000, "\x5A\xA5")});
    if (commit)
        runAll(driver, {::commit});
    // Only "none" and "new handle" skip all three branches; a "none" row reads through the first
    // handle.
    if (restart == QLatin1String("reboot"))
        runAll(driver, {reboot});
    else if (restart == QLatin1String("power-off"))
        runAll(driver, {{libtillo_device_poweroff, {}}});
    else if (restart == QLatin1String("reconnect"))
        QCOMPARE(libtillo_close(driver.handle), 0);

    if (restart == QLatin1String("new handle")) {
        Driver later(driver.temp.path());
        later.open();
        QCOMPARE(memoryOutcome(later, readBytes(2000, 2)), bytes);
    } else {
        // Opens the first handle again before the read, which the reconnect row needs after its
        // close.
        driver.open();
        QCOMPARE(memoryOutcome(driver, readBytes(2000, 2)), bytes);
    }
}

// A read that fails leaves nothing to read: not the bytes of an earlier read.
void TestMemory::failedReadLeavesNoResult() {
    Driver driver;
    driver.open();
    // The successful read leaves 01 in parameter 65704 first, so the check after the failure can
    // tell a cleared result from an old one.
    runAll(driver, {writeBytes(0, "\x01"), readBytes(0, 1)});
    QCOMPARE(paramBytes(driver.handle, 65704), QByteArray("\x01"));
    // Address 65536 is one past the end, so this read returns -1.
    QCOMPARE(run(driver.handle, readBytes(MemorySize, 1)), -1);
    QCOMPARE(paramBytes(driver.handle, 65704), QByteArray());
}

// --- Picture memory ---------------------------------------------------------------------------

// Rows: the picture file (format, size), the scale; the size the register keeps it at.
void TestMemory::pictureLoadedAndPrinted_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("kept");

    // The kept size is the file's size times scale/100; for example, 100×10 at 300 becomes 300×30.
    QTest::newRow("PNG") << "png" << QSize(40, 20) << 100 << "40×20";
    QTest::newRow("BMP") << "bmp" << QSize(100, 50) << 100 << "100×50";
    // At 50%, 21 rows would be 10.5; the row expects 10.
    QTest::newRow("PNG at half its size") << "png" << QSize(40, 21) << 50 << "20×10";
    QTest::newRow("BMP at three times its size") << "bmp" << QSize(100, 10) << 300 << "300×30";
    // 384 dots is the widest picture the tape takes; pictureRefused shows that 385 is refused.
    QTest::newRow("as wide as the line") << "png" << QSize(384, 8) << 100 << "384×8";
    // At 1%, a 5×5 picture would be 0.05 dots a side; the row expects it kept as 1×1.
    QTest::newRow("a dot at the smallest scale") << "png" << QSize(5, 5) << 1 << "1×1";
}

void TestMemory::pictureLoadedAndPrinted() {
    QFETCH(QString, format);
    QFETCH(QSize, size);
    QFETCH(int, scale);
    QFETCH(QString, kept);
    Driver driver;
    driver.open();
    // The format name serves both as the file extension and as the format QImage writes.
    const QString path = writePicture(driver.temp.path(), QStringLiteral("logo.") + format,
                                      size.width(), size.height(), qPrintable(format));
    QVERIFY(!path.isEmpty());

    // The factory logo is picture 1: the file becomes picture 2.
    QCOMPARE(run(driver.handle, loadPicture(path, scale)), 0);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65586), 2);
    QCOMPARE(pictureSize(driver, 2), kept);
    // Loading the same file again is not merged with picture 2; it becomes picture 3.
    QCOMPARE(run(driver.handle, loadPicture(path, scale)), 0);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65586), 3);

    // The tape's last line names the printed picture's number and the size it was kept at.
    runAll(driver, {printPicture(2)});
    QVERIFY2(driver.tape().endsWith(QStringLiteral("[картинка №2: %1]\n").arg(kept)),
             qPrintable(driver.tape()));
}

void TestMemory::pictureRefused_data() {
    QTest::addColumn<QString>("file"); // a file the test makes in its folder, by name
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("error");

    const QString refused = QStringLiteral("[7] Некорректное значение параметра: ");
    QTest::newRow("missing file") << "нет.png" << 100 << refused + "файл картинки «%1» не найден";
    QTest::newRow("no file named") << "" << 100 << refused + "файл картинки «» не найден";
    QTest::newRow("a folder") << "folder" << 100 << refused + "файл картинки «%1» не найден";
    QTest::newRow("a PNG cut off inside its header")
        << "header.png" << 100
        << refused + "файл «%1» не читается как картинка PNG или BMP (данные картинки повреждены)";
    QTest::newRow("a PNG cut off in its data")
        << "broken.png" << 100
        << refused + "файл «%1» не читается как картинка PNG или BMP (данные картинки повреждены)";
    QTest::newRow("a text named .png")
        << "text.png" << 100
        << refused + "файл «%1» не читается как картинка PNG или BMP (формат не распознан)";
    QTest::newRow("an empty file")
        << "empty.bmp" << 100
        << refused + "файл «%1» не читается как картинка PNG или BMP (формат не распознан)";
    QTest::newRow("a picture of another format")
        << "logo.ppm" << 100
        << refused + "файл «%1» не читается как картинка PNG или BMP (формат ppm)";
    QTest::newRow("a file larger than the register takes")
        << "large.bmp" << 100
        << refused + "файл картинки «%1» слишком велик: допустимо до 8388608 байт";
    QTest::newRow("a picture larger than the register takes")
        << "tall.png" << 100
        << refused + "картинка «%1» 1×4097 точек больше допустимой: до 4096 точек в ширину и в "
                     "высоту";
    QTest::newRow("wider than the line")
        << "logo.png" << 100
        << refused + "картинка «logo.png» в масштабе 100% шириной 385 точек не помещается на "
                     "ленту шириной 384 точек";
    QTest::newRow("wider than the line at its scale")
        << "small.png" << 1000
        << refused + "картинка «small.png» в масштабе 1000% шириной 400 точек не помещается на "
                     "ленту шириной 384 точек";
    QTest::newRow("scale 0") << "small.png" << 0 << refused + "65574 = 0 (допустимо от 1 до 1000)";
}

void TestMemory::pictureRefused() {
    QFETCH(QString, file);
    QFETCH(int, scale);
    QFETCH(QString, error);
    Driver driver;
    driver.open();
    const QString folder = driver.temp.path();
    // Every file any row may name is made in each run, and only the row's own file is loaded.
    QVERIFY(QDir(folder).mkdir(QStringLiteral("folder")));
    QVERIFY(!writePicture(folder, "logo.png", 385, 10, "png").isEmpty());
    QVERIFY(!writePicture(folder, "small.png", 40, 10, "png").isEmpty());
    QVERIFY(!writePicture(folder, "logo.ppm", 10, 10, "ppm").isEmpty());
    QVERIFY(!writePicture(folder, "tall.png", 1, 4097, "png").isEmpty());
    // A whole 40×20 PNG is read back to make two truncated copies: its first 40 bytes, and all of
    // it but the last 20.
    QFile png(writePicture(folder, "whole.png", 40, 20, "png"));
    QVERIFY(png.open(QIODevice::ReadOnly));
    const QByteArray whole = png.readAll();
    writeBytesFile(folder, "header.png", whole.left(40));
    writeBytesFile(folder, "broken.png", whole.left(whole.size() - 20));
    writeBytesFile(folder, "text.png", "это не картинка");
    writeBytesFile(folder, "empty.bmp", QByteArray());
    // One byte over the 8388608-byte limit named in the refusal.
    writeBytesFile(folder, "large.bmp", QByteArray(8 * 1024 * 1024 + 1, 'B'));
    // An empty file name passes a null path, whose refusal shows «» with nothing to substitute.
    const QString path = file.isEmpty() ? QString() : QDir(folder).filePath(file);

    QCOMPARE(run(driver.handle, loadPicture(path, scale)), -1);
    // Rows with %1 get the full path substituted, while the two width rows name only the file.
    QCOMPARE(failure(driver), error.contains(QLatin1String("%1")) ? error.arg(path) : error);
    // Only the factory logo is still there, so no refused file left a picture behind.
    QCOMPARE(pictureCount(driver), 1);
}

// Rows: the pictures loaded before (their size), the one that no longer fits.
void TestMemory::pictureMemoryFull_data() {
    QTest::addColumn<QList<QSize>>("loaded");
    QTest::addColumn<QSize>("refused");
    QTest::addColumn<QString>("error");

    // Each row expects error 37 once the picture memory has no room for the next picture.
    const QString full = QStringLiteral("[37] Недостаточно памяти ККТ: ");
    // Nineteen loaded pictures plus the factory logo make twenty, so the next one, which would be
    // the twenty-first, is refused.
    QTest::newRow("twenty pictures, the logo with them")
        << QVector<QSize>(19, QSize(8, 1)).toList() << QSize(8, 1)
        << full + "в памяти уже 20 картинок, больше она не вмещает; очистите ее";
    // The logo takes 256 / 8 * 64 = 2048 bytes of the 65536, a row of 384 dots 48 bytes.
    QTest::newRow("a picture one row too tall for what is left")
        << QList<QSize>{QSize(384, 1000)} << QSize(384, 323)
        << full + "картинке 384×323 нужно 15504 байт памяти картинок, свободно 15488 из 65536";
    // The logo's 2048 bytes plus 384×1000 at 48 bytes a row (48000) leave 15488 free, which is 16
    // short of the 15504 that 323 rows need. Here, 322 rows take 15456 and a 256×1 picture takes
    // the last 32 bytes, so even an 8×1 picture needing 1 byte does not fit.
    QTest::newRow("a picture that fills the memory exactly")
        << QList<QSize>{QSize(384, 1000), QSize(384, 322), QSize(256, 1)} << QSize(8, 1)
        << full + "картинке 8×1 нужно 1 байт памяти картинок, свободно 0 из 65536";
}

void TestMemory::pictureMemoryFull() {
    QFETCH(QList<QSize>, loaded);
    QFETCH(QSize, refused);
    QFETCH(QString, error);
    Driver driver;
    driver.open();
    // Numbering starts after the logo's 1, and each load must return the next number: 2, 3 and so
    // on.
    int number = 1;
    for (const QSize& size : loaded) {
        const QString path = writePicture(driver.temp.path(), QStringLiteral("p%1.png").arg(number),
                                          size.width(), size.height(), "png");
        QVERIFY2(run(driver.handle, loadPicture(path)) == 0, qPrintable(failure(driver)));
        QCOMPARE(libtillo_get_param_int(driver.handle, 65586), ++number);
    }
    const QString path = writePicture(driver.temp.path(), QStringLiteral("refused.png"),
                                      refused.width(), refused.height(), "png");
    // The refused load changes nothing, so the count is still the loaded pictures plus the logo.
    QCOMPARE(run(driver.handle, loadPicture(path)), -1);
    QCOMPARE(failure(driver), error);
    QCOMPARE(pictureCount(driver), loaded.size() + 1);

    // Cleared, the memory takes it under number 1.
    runAll(driver, {clearPictures, loadPicture(path)});
    // Clearing removes the factory logo as well, so the picture refused just before now becomes
    // number 1.
    QCOMPARE(libtillo_get_param_int(driver.handle, 65586), 1);
}

void TestMemory::picturesCleared() {
    Driver driver;
    driver.open();
    const QString path = writePicture(driver.temp.path(), "logo.png", 40, 20, "png");
    // Clearing leaves no pictures at all, not even the logo, so picture 1 cannot be printed.
    runAll(driver, {loadPicture(path), clearPictures});
    QCOMPARE(pictureCount(driver), 0);
    QCOMPARE(run(driver.handle, printPicture(1)), -1);
    QCOMPARE(failure(driver),
             QStringLiteral("[7] Некорректное значение параметра: картинки 1 нет в памяти ККТ"));
    runAll(driver, {clearPictures}); // an empty memory cleared again
    // After clearing twice, numbering starts again at 1 for the next load.
    runAll(driver, {loadPicture(path), printPicture(1)});
    QVERIFY(driver.tape().endsWith(QStringLiteral("[картинка №1: 40×20]\n")));
}

// --- A call that fails inside --------------------------------------------------------------

void TestMemory::failedCommitLeavesTheMemories_data() {
    QTest::addColumn<Call>("call");
    QTest::addColumn<QString>("method");

    // The method name selects which driver call the emulator fails; each row names the method its
    // call goes through.
    const QString memory = QStringLiteral("user_memory_operation");
    QTest::newRow("bytes written") << writeBytes(1022, "\x01\x02\x03") << memory;
    QTest::newRow("a string written") << writeString(3000, QStringLiteral("строка")) << memory;
    QTest::newRow("the memory committed") << commit << memory;
    // The bare file name here is replaced in the test with the logo in the driver's folder, which
    // the row cannot know.
    QTest::newRow("a picture loaded")
        << loadPicture(QStringLiteral("logo.png")) << "upload_picture_from_file";
    QTest::newRow("the pictures cleared") << clearPictures << "clear_pictures";
}

// Before the failed call, bytes and a string are written (not committed) and a picture loaded;
// afterwards the memories are as they were, and a reboot still loses what was not committed.
void TestMemory::failedCommitLeavesTheMemories() {
    QFETCH(Call, call);
    QFETCH(QString, method);
    Driver driver;
    driver.open();
    const QString logo = writePicture(driver.temp.path(), "logo.png", 40, 20, "png");
    // Arguments with id 65585 are the file that loadPicture sets, so only the picture row has one
    // to replace.
    for (Arg& arg : call.args)
        if (arg.id == 65585) // the file of the test's folder
            arg.value = logo;
    // Writes bytes at 1019 and a string at 3000 without committing them, and loads one picture, so
    // each memory holds something the failed call could change.
    runAll(driver, {writeBytes(1019, "\x0A\x0B"), writeString(3000, "before"), loadPicture(logo)});
    const QStringList before = memories(driver);

    // The named method's next call is set to fail with code 99 and this text, which the two checks
    // below expect.
    emu::failNextCommit(method.toStdString(), 99, L"сбой записи");
    QCOMPARE(run(driver.handle, call), -1);
    QCOMPARE(failure(driver), QStringLiteral("[99] сбой записи"));
    // The bytes, the string, the picture count and each picture's size must all match the snapshot
    // taken before the call.
    QCOMPARE(memories(driver), before);

    // Even in the commit row, the failed commit kept nothing: after the reboot, the uncommitted
    // bytes at 1019 read as zeros.
    runAll(driver, {reboot});
    driver.open();
    QCOMPARE(memoryOutcome(driver, readBytes(1019, 2)), QStringLiteral("00 00"));
}

// Builds the test executable's main around TestMemory without a GUI application.
QTEST_GUILESS_MAIN(TestMemory)
#include "tst_tillo10_memory.moc"
