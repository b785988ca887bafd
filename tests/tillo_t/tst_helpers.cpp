// Small shared pieces: hexadecimal text, the driver's exceptions and the modal prompt seam.
#include "testenvironment.h"

#include "driverexceptions.h"
#include "hextext.h"
#include "modalprompts.h"

class TestHelpers : public QObject {
    Q_OBJECT

private slots:
    void init() { PromptSeam::reset(); }

    void bytesToHexText_data();
    void bytesToHexText();
    void exceptionMessages_data();
    void exceptionMessages();

    void preparedAnswersAreUsedInOrder();
    void unansweredPromptsDoNotBlock_data();
    void unansweredPromptsDoNotBlock();
    void preparedFileNames();
};

void TestHelpers::bytesToHexText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("no bytes") << QByteArray() << QString();
    QTest::newRow("one byte keeps its leading zero")
        << QByteArray("\x05", 1) << QStringLiteral("05");
    QTest::newRow("line feed and 0xFF") << QByteArray("\x0a\xff", 2) << QStringLiteral("0A FF");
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

void TestHelpers::exceptionMessages() {
    QFETCH(int, code);
    QFETCH(QString, description);
    QFETCH(QString, message);

    try {
        throw DriverException(code, description);
    } catch (const std::exception& error) {
        QCOMPARE(QString::fromUtf8(error.what()), message);
    }
    const DriverException copy = DriverException(code, description);
    QCOMPARE(copy.code(), code);
    QCOMPARE(copy.description(), description);

    QCOMPARE(QString::fromUtf8(UnknownException().what()),
             QStringLiteral("Неизвестное исключение"));
}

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

TILLO_T_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
