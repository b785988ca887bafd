// The low-level command history file: loaded at the first show of the process only, saved when
// the window goes. Its own test program, since the first show is a process-wide event.
#include "testenvironment.h"

#include "appfolders.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QFile>

namespace {

void writeHistory(const QByteArray& text) {
    QFile file(commandHistoryPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray readHistory() {
    QFile file(commandHistoryPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

private slots:
    // In this order: the first show of the process comes first.
    void loadedAtFirstShowOnly();
    void notLoadedByLaterWindows();
    void savesFirstHundredNonEmpty();
    void emptyListWritesNothing();
};

void TestHistory::loadedAtFirstShowOnly() {
    writeHistory("A5 00\n\nC1 02 03\nтекст");
    TilloMainWindow window;
    auto* history = child<QComboBox>(&window, "cmbRunCommandHistory");
    QCOMPARE(history->count(), 0); // not before the show

    window.show();
    const QStringList loaded{"A5 00", "", "C1 02 03", "текст"};
    QCOMPARE(comboTexts(history), loaded);

    window.hide();
    window.show();
    QCOMPARE(comboTexts(history), loaded);
}

void TestHistory::notLoadedByLaterWindows() {
    writeHistory("B0");
    TilloMainWindow window;
    window.show();
    QCOMPARE(child<QComboBox>(&window, "cmbRunCommandHistory")->count(), 0);
}

void TestHistory::savesFirstHundredNonEmpty() {
    {
        TilloMainWindow window;
        auto* history = child<QComboBox>(&window, "cmbRunCommandHistory");
        for (int i = 0; i < 150; ++i)
            history->addItem(i % 3 == 1 ? QString()
                                        : QStringLiteral("%1 00").arg(i, 2, 16, QLatin1Char('0')));
    }
    const QList<QByteArray> lines = readHistory().split('\n');
    QCOMPARE(lines.size(), 100);
    QCOMPARE(lines.first(), QByteArray("00 00"));
    QCOMPARE(lines.at(1), QByteArray("02 00"));
    QVERIFY(!lines.contains(QByteArray()));
    QVERIFY(!readHistory().endsWith('\n'));
}

void TestHistory::emptyListWritesNothing() {
    writeHistory("kept");
    { TilloMainWindow window; }
    QCOMPARE(readHistory(), QByteArray("kept"));
}

TILLO_T_TEST_MAIN(TestHistory)
#include "tst_history.moc"
