// The low-level command history as the "Выполнить команду" button keeps it: what it adds to the
// list, what it writes into the history file, and a file with empty lines read back. Its own test
// program, since the history is read at the first show of the process only.
#include "servicedesk.h"

#include "appfolders.h"

// Each test gets a new desk from init, built after the history file is written or removed, and
// cleanup drops it. run() types a command into the editable history box and clicks the run button,
// as a user would.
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
    void commandPastedOverLinesIsOneCommand_data();
    void commandPastedOverLinesIsOneCommand();

private:
    QComboBox* history() const { return desk->get<QComboBox>("cmbRunCommandHistory"); }
    void run(const QString& command) const {
        history()->setEditText(command);
        desk->click("pbtnRunCommand");
    }

    std::unique_ptr<ReceiptDesk> desk;
};

void CommandHistoryTest::init() {
    // Drops any window still alive before the register, journal and progress state are reset, so
    // nothing from the previous test acts on the fresh state.
    desk.reset();
    resetServiceDesk();
    // Only the first test gets a prepared file with an empty middle line. Every other test starts
    // with no history file, so what the file holds afterwards comes from its own runs alone.
    if (QTest::currentTestFunction() == QLatin1String("fileWithEmptyLinesReadBackWhole"))
        writeFileContent(commandHistoryPath(), "A5 00\n\nC1 02\n");
    else
        QFile::remove(commandHistoryPath());
    // The desk is built only after the file is in place, because its first show is where the
    // history is read.
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

void CommandHistoryTest::fileWithEmptyLinesReadBackWhole() {
    // "A5 00\n\nC1 02\n" is read line by line as it stands, so the list has four entries: the
    // empty middle line and an empty entry after the last line feed.
    QCOMPARE(comboTexts(history()), QStringList({"A5 00", "", "C1 02", ""}));

    run(QStringLiteral("C1 02"));
    // Repeating "C1 02" leaves the list as read, yet the rewritten file keeps only the non-empty
    // entries, joined by line feeds with none at the end.
    QCOMPARE(comboTexts(history()), QStringList({"A5 00", "", "C1 02", ""}));
    QCOMPARE(fileContent(commandHistoryPath()), QByteArray("A5 00\nC1 02"));
}

void CommandHistoryTest::newCommandGoesToTheTop() {
    run(QStringLiteral("A5 00"));
    run(QStringLiteral("B0 01"));
    run(QStringLiteral("Команда"));

    // Each new command goes to index 0, so both the list and the file read newest first; the
    // Cyrillic command is written as UTF-8.
    QCOMPARE(comboTexts(history()), QStringList({"Команда", "B0 01", "A5 00"}));
    QCOMPARE(fileContent(commandHistoryPath()), QStringLiteral("Команда\nB0 01\nA5 00").toUtf8());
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
    // With the file gone, the comparison below proves that a repeat writes the file again. Without
    // that write, fileContent would return "<no file>".
    QVERIFY(QFile::remove(commandHistoryPath()));

    run(repeated);
    QCOMPARE(comboTexts(history()), expected);
    QCOMPARE(fileContent(commandHistoryPath()), expected.join(QLatin1Char('\n')).toUtf8());
}

void CommandHistoryTest::emptyCommandIsNotRemembered() {
    // An empty command adds no entry and creates no file, yet it still reaches the journal as the
    // first line, an empty string set.
    run(QString());
    QCOMPARE(history()->count(), 0);
    QVERIFY(!QFile::exists(commandHistoryPath()));
    QCOMPARE(journalLines().value(0), setString(65557, QString()));
}

void CommandHistoryTest::fileKeepsTheHundredMostRecent() {
    QStringList commands;
    // i runs from 0 to 149 as two upper-case hex digits plus " 00". Prepending leaves the newest
    // at the front: "95 00" (i = 149) at index 0 and "00 00" last.
    for (int i = 0; i < 150; ++i)
        commands.prepend(QStringLiteral("%1 00").arg(i, 2, 16, QLatin1Char('0')).toUpper());
    // The commands run oldest first, so the box's newest-first order ends up equal to commands.
    for (auto command = commands.crbegin(); command != commands.crend(); ++command)
        run(*command);

    // The box keeps all 150 entries; the file keeps only the first 100 of them, newest first.
    QCOMPARE(comboTexts(history()), commands);
    QCOMPARE(fileContent(commandHistoryPath()),
             commands.mid(0, 100).join(QLatin1Char('\n')).toUtf8());
}

// Remembered before the register is asked: a command the register refuses can be corrected.
void CommandHistoryTest::commandIsRememberedAlsoWhenItFails() {
    // The next run_command fails. The status shows the injected error, while the box and the file
    // already hold the command.
    failNext("run_command");
    run(QStringLiteral("FF FF"));

    QCOMPARE(desk->status(), injectedError());
    QCOMPARE(comboTexts(history()), QStringList({"FF FF"}));
    QCOMPARE(fileContent(commandHistoryPath()), QByteArray("FF FF"));
}

void CommandHistoryTest::commandPastedOverLinesIsOneCommand_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("command");

    // Breaks of any kind (LF, CRLF, CR, U+2028), together with the blanks and tabs beside them,
    // become one blank. Breaks at either end vanish. A text with no break keeps its blanks
    // untouched.
    QTest::newRow("two lines") << "A5 00\nB1 02"
                               << "A5 00 B1 02";
    QTest::newRow("Windows line ends, one after the last line") << "A5 00\r\nB1 02\r\n"
                                                                << "A5 00 B1 02";
    QTest::newRow("old Mac line ends") << "A5\rB1"
                                       << "A5 B1";
    QTest::newRow("blanks and tabs beside the break") << "A5 00 \t\n  B1"
                                                      << "A5 00 B1";
    QTest::newRow("empty lines between") << "A5\n\n\nB1"
                                         << "A5 B1";
    QTest::newRow("a line break before the command") << "\n  A5 00"
                                                     << "A5 00";
    QTest::newRow("Unicode line separator") << QStringLiteral("A5\u2028B1") << "A5 B1";
    QTest::newRow("one line keeps its blanks") << "  A5  00 "
                                               << "  A5  00 ";
}

// Sent, shown and remembered as one line, so that the history file reads back as one command.
void CommandHistoryTest::commandPastedOverLinesIsOneCommand() {
    QFETCH(QString, pasted);
    QFETCH(QString, command);

    // A first command gives the expected list a second entry, so the test can show that the pasted
    // command goes above it.
    run(QStringLiteral("C1 02"));
    // Emptying the journal makes the pasted command's string set the first journal line.
    tillo10::emulator::clearJournal();
    run(pasted);

    QCOMPARE(journalLines().value(0), setString(65557, command));
    QCOMPARE(history()->currentText(), command);
    QCOMPARE(comboTexts(history()), QStringList({command, "C1 02"}));
    QCOMPARE(fileContent(commandHistoryPath()), (command + QStringLiteral("\nC1 02")).toUtf8());
}

TILLO_T_TEST_MAIN(CommandHistoryTest)
#include "tst_command_history.moc"
