// The low-level command history as the "Выполнить команду" button keeps it: what it adds to the
// list, what it writes into the history file, and a file with empty lines read back. Its own test
// program, since the history is read at the first show of the process only.
#include "servicedesk.h"

#include "appfolders.h"

namespace {

QString historyPath() {
    return dataFilePath(QStringLiteral("run_command_history.txt"));
}

QStringList items(const QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

class CommandHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    // First: the history file is read at the first show of the process.
    void fileWithEmptyLinesReadBackWhole();

    void newCommandGoesToTheTop();
    void repeatedCommandIsNotAddedButTheFileIsWritten_data();
    void repeatedCommandIsNotAddedButTheFileIsWritten();
    void emptyCommandIsNotRemembered();
    void fileKeepsTheHundredMostRecent();
    void commandIsRememberedAlsoWhenItFails();

private:
    QComboBox* history() const { return desk->get<QComboBox>("cmbRunCommandHistory"); }
    void run(const QString& command) const {
        history()->setEditText(command);
        desk->click("pbtnRunCommand");
    }

    std::unique_ptr<ReceiptDesk> desk;
};

void CommandHistoryTest::init() {
    desk.reset();
    resetServiceDesk();
    if (QTest::currentTestFunction() == QLatin1String("fileWithEmptyLinesReadBackWhole"))
        writeFileContent(historyPath(), "A5 00\n\nC1 02\n");
    else
        QFile::remove(historyPath());
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void CommandHistoryTest::fileWithEmptyLinesReadBackWhole() {
    QCOMPARE(items(history()), QStringList({"A5 00", "", "C1 02", ""}));

    run(QStringLiteral("C1 02"));
    QCOMPARE(items(history()), QStringList({"A5 00", "", "C1 02", ""}));
    QCOMPARE(fileContent(historyPath()), QByteArray("A5 00\nC1 02"));
}

void CommandHistoryTest::newCommandGoesToTheTop() {
    run(QStringLiteral("A5 00"));
    run(QStringLiteral("B0 01"));
    run(QStringLiteral("Команда"));

    QCOMPARE(items(history()), QStringList({"Команда", "B0 01", "A5 00"}));
    QCOMPARE(fileContent(historyPath()), QStringLiteral("Команда\nB0 01\nA5 00").toUtf8());
    QCOMPARE(history()->currentText(), QStringLiteral("Команда"));
}

void CommandHistoryTest::repeatedCommandIsNotAddedButTheFileIsWritten_data() {
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the most recent command") << "B0 01" << QStringList({"B0 01", "A5 00"});
    QTest::newRow("an older command stays where it is")
        << "A5 00" << QStringList({"B0 01", "A5 00"});
    QTest::newRow("another letter case is another command")
        << "a5 00" << QStringList({"a5 00", "B0 01", "A5 00"});
}

void CommandHistoryTest::repeatedCommandIsNotAddedButTheFileIsWritten() {
    QFETCH(QString, repeated);
    QFETCH(QStringList, expected);

    run(QStringLiteral("A5 00"));
    run(QStringLiteral("B0 01"));
    QVERIFY(QFile::remove(historyPath()));

    run(repeated);
    QCOMPARE(items(history()), expected);
    QCOMPARE(fileContent(historyPath()), expected.join(QLatin1Char('\n')).toUtf8());
}

void CommandHistoryTest::emptyCommandIsNotRemembered() {
    run(QString());
    QCOMPARE(history()->count(), 0);
    QVERIFY(!QFile::exists(historyPath()));
    QCOMPARE(journalLines().value(0), setString(65557, QString()));
}

void CommandHistoryTest::fileKeepsTheHundredMostRecent() {
    QStringList commands;
    for (int i = 0; i < 150; ++i)
        commands.prepend(QStringLiteral("%1 00").arg(i, 2, 16, QLatin1Char('0')).toUpper());
    for (auto command = commands.crbegin(); command != commands.crend(); ++command)
        run(*command);

    QCOMPARE(items(history()), commands);
    QCOMPARE(fileContent(historyPath()), commands.mid(0, 100).join(QLatin1Char('\n')).toUtf8());
}

// Remembered before the register is asked: a command the register refuses can be corrected.
void CommandHistoryTest::commandIsRememberedAlsoWhenItFails() {
    failNext("run_command");
    run(QStringLiteral("FF FF"));

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(items(history()), QStringList({"FF FF"}));
    QCOMPARE(fileContent(historyPath()), QByteArray("FF FF"));
}

TILLO_T_TEST_MAIN(CommandHistoryTest)
#include "tst_command_history.moc"
