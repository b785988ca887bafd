// Small shared pieces: hexadecimal text, the driver's exceptions, the modal prompt seam and the
// position sum's decimal arithmetic.
#include "testenvironment.h"

#include "driverexceptions.h"
#include "hextext.h"
#include "modalprompts.h"
#include "positionsum.h"

#include <limits>

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    // Clears the prepared answers and the prompt history before each test, so one test's unused
    // answers never reach the next.
    void init() { PromptSeam::reset(); }

    void bytesToHexText_data();
    void bytesToHexText();
    void exceptionMessages_data();
    void exceptionMessages();

    void preparedAnswersAreUsedInOrder();
    void unansweredPromptsDoNotBlock_data();
    void unansweredPromptsDoNotBlock();
    void preparedFileNames();

    void positionSumIsTheDecimalProductRoundedHalfUp_data();
    void positionSumIsTheDecimalProductRoundedHalfUp();
};

void TestHelpers::bytesToHexText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // Upper-case hexadecimal, two digits per byte, separated by single spaces with none at the
    // end; no bytes give an empty string.
    QTest::newRow("no bytes") << QByteArray() << QString();
    QTest::newRow("one byte keeps its leading zero")
        << QByteArray("\x05", 1) << QStringLiteral("05");
    QTest::newRow("line feed and 0xFF") << QByteArray("\x0a\xff", 2) << QStringLiteral("0A FF");
    // The length 3 is needed: without it the QByteArray would end at the leading \x00.
    QTest::newRow("zero, 0x7F, 0x80")
        << QByteArray("\x00\x7f\x80", 3) << QStringLiteral("00 7F 80");
}

void TestHelpers::bytesToHexText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(::bytesToHexText(bytes), text);
}

void TestHelpers::exceptionMessages_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");

    QTest::newRow("negative code")
        << -16 << QStringLiteral("Нет связи") << QStringLiteral("[-16] Нет связи");
    QTest::newRow("empty description") << 7 << QString() << QStringLiteral("[7] ");
    QTest::newRow("placeholders kept")
        << 1 << QStringLiteral("%1 и %2") << QStringLiteral("[1] %1 и %2");
}

// The message is "[code] description" with the description kept verbatim: an empty one leaves "[7]
// ", and %1 and %2 are not filled in.
void TestHelpers::exceptionMessages() {
    QFETCH(int, code);
    QFETCH(QString, description);
    QFETCH(QString, message);

    try {
        throw DriverException(code, description);
    } catch (const std::exception& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    // code() and description() give back exactly what the constructor was given.
    const DriverException copy = DriverException(code, description);
    QCOMPARE(copy.code(), code);
    QCOMPARE(copy.description(), description);

    QCOMPARE(QString::fromUtf8(UnknownException().what()),
             QStringLiteral("Неизвестное исключение"));
}

// Prepared answers are used first in, first out, by whichever prompt comes next, whatever its
// kind; the history records each prompt in the order it was asked.
void TestHelpers::preparedAnswersAreUsedInOrder() {
    MessageDialog::setNextAnswer(QMessageBox::Yes);
    MessageDialog::setNextAnswer(QMessageBox::Retry);
    QCOMPARE(MessageDialog::question(nullptr, QStringLiteral("Вопрос"), QStringLiteral("Точно?")),
             QMessageBox::Yes);
    QCOMPARE(MessageDialog::critical(nullptr, QStringLiteral("Ошибка загрузки файла"),
                                     QStringLiteral("нет файла")),
             QMessageBox::Retry);

    const QList<PromptRecord> asked = PromptSeam::history();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, PromptRecord::Question);
    QCOMPARE(asked[1].kind, PromptRecord::Critical);
    QCOMPARE(asked[1].title, QStringLiteral("Ошибка загрузки файла"));
    QCOMPARE(asked[1].text, QStringLiteral("нет файла"));
}

void TestHelpers::unansweredPromptsDoNotBlock_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("answer");

    // With no prepared answer, a non-interactive prompt returns Ok when that is its only button,
    // and otherwise the refusing button (No or Cancel).
    QTest::newRow("ok only") << int(QMessageBox::Ok) << int(QMessageBox::Ok);
    QTest::newRow("yes or no") << int(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("ok or cancel") << int(QMessageBox::Ok | QMessageBox::Cancel)
                                  << int(QMessageBox::Cancel);
}

void TestHelpers::unansweredPromptsDoNotBlock() {
    QFETCH(int, buttons);
    QFETCH(int, answer);

    QVERIFY(PromptSeam::nonInteractive());
    const auto given = MessageDialog::warning(nullptr, QStringLiteral("Внимание"), QString(),
                                              QMessageBox::StandardButtons(buttons));
    QCOMPARE(int(given), answer);
    QVERIFY(FileDialog::getOpenFileName(nullptr, QStringLiteral("Файл ПО ККТ")).isEmpty());
}

void TestHelpers::preparedFileNames() {
    FileDialog::setNextFileName(QStringLiteral("/tmp/a.bin"));
    // A prepared empty name is used like a cancelled dialog; the history keeps the save dialog's
    // default name in `text` and its filter in `filter`.
    FileDialog::setNextFileName(QString());
    QCOMPARE(FileDialog::getSaveFileName(nullptr, QStringLiteral("Сохранить в файл"),
                                         QStringLiteral("firmware.bin"),
                                         QStringLiteral("Файл (*.bin)")),
             QStringLiteral("/tmp/a.bin"));
    QVERIFY(FileDialog::getOpenFileName(nullptr, QStringLiteral("Файл ПО ККТ")).isEmpty());

    const QList<PromptRecord> asked = PromptSeam::history();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].kind, PromptRecord::SaveFile);
    QCOMPARE(asked[0].text, QStringLiteral("firmware.bin"));
    QCOMPARE(asked[0].filter, QStringLiteral("Файл (*.bin)"));
    QCOMPARE(asked[1].kind, PromptRecord::OpenFile);
}

// The sum is worked out from the decimal digits, not from the double product. 1.45 at 6 decimals
// is 1450000 and 0.1 at 2 decimals is 10; their product 14500000 in units of 10^-8 is 0.145, which
// rounds half up to 0.15.
void TestHelpers::positionSumIsTheDecimalProductRoundedHalfUp_data() {
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("sum");

    const double largest = std::numeric_limits<double>::max();
    // Quantity with 6 decimals, price with 2, sum with 2, as the position's boxes have them.
    QTest::newRow("1.45 x 0.1 = 0.145") << 1.45 << 0.1 << 0.15;
    QTest::newRow("0.41 x 2.5 = 1.025") << 0.41 << 2.5 << 1.03;
    QTest::newRow("0.09 x 2.5 = 0.225") << 0.09 << 2.5 << 0.23;
    QTest::newRow("2.675 x 1") << 2.675 << 1.0 << 2.68;
    QTest::newRow("0.3 x 0.05 = 0.015") << 0.3 << 0.05 << 0.02;
    QTest::newRow("2.345 x 5.5 = 12.8975") << 2.345 << 5.5 << 12.9;
    // 0.125 x 0.10 = 0.0125, below the half of a kopeck, so it rounds down to 0.01.
    QTest::newRow("0.0125: below the half") << 0.125 << 0.1 << 0.01;
    QTest::newRow("0.004999: below the half, to 0") << 0.004999 << 1.0 << 0.0;
    QTest::newRow("0.005: the half, to a kopeck") << 0.005 << 1.0 << 0.01;
    // The quantity is first taken at 6 decimals: 1.4499999999 becomes 1.450000, and the sum is the
    // same 0.15 as for 1.45.
    QTest::newRow("a double just below the quantity's digit counts as that digit")
        << 1.4499999999 << 0.1 << 0.15;
    QTest::newRow("1234.567891 x 0.35 = 432.09876185") << 1234.567891 << 0.35 << 432.1;
    QTest::newRow("99999999.999999 x 1: every digit kept")
        << 99999999.999999 << 1.0 << 100000000.0;
    QTest::newRow("100000 x 999.99: large and exact") << 100000.0 << 999.99 << 99999000.0;
    // 10^12 millionths times 9999999 hundredths is about 9.999999e18, beyond the signed 64-bit
    // range, and such a sum is reported as the largest double.
    QTest::newRow("1000000 x 99999.99: more than 64 bits of digits, the largest double")
        << 1000000.0 << 99999.99 << largest;
    QTest::newRow("zero price") << 5.0 << 0.0 << 0.0;
    // Half away from zero: -0.145 becomes -0.15, not -0.14.
    QTest::newRow("negative quantity: the half away from zero") << -1.45 << 0.1 << -0.15;
    QTest::newRow("largest quantity and price: too large to count, the largest double")
        << 100000000.0 << 100000000.0 << largest;
}

void TestHelpers::positionSumIsTheDecimalProductRoundedHalfUp() {
    QFETCH(double, quantity);
    QFETCH(double, price);
    QFETCH(double, sum);

    // The arguments are the quantity and its 6 decimals, the price and its 2 decimals, and the
    // sum's 2 decimals.
    QCOMPARE(positionSum(quantity, 6, price, 2, 2), sum);
}

TILLO_T_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
