// The register in its database: a failed call leaves it as it was, a JSON state file of an earlier
// version is imported once, device and FN queries tell the same story, the shift follows its
// documents, and values out of range are refused.
#include "driver_fixture.h"
#include "register_states.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QThread>

using namespace fixture;
namespace emu = tillo10::emulator;

namespace {

bool isDatabase(const QString& path) {
    // The 16-byte length keeps the trailing NUL of the SQLite header in the comparison. readFile
    // gives an empty array for a missing file, so that case is false.
    return readFile(path).startsWith(QByteArray("SQLite format 3\0", 16));
}

// Shift 7 opened an hour ago, a sale of 150.50 and a sale return of 20.25 in it.
QByteArray shiftWithTwoReceipts() {
    const QDateTime opened = localNow().addSecs(-3600);
    // Shift 6 holds documents 1 and 2, the second a minute before shift 7 opens. Shift 7 holds
    // document 3, opened an hour ago, then receipts 4 (type 1, 150.50) and 5 (type 2, 20.25) one
    // and two minutes later.
    return stateFile({document(1, 2, opened.addDays(-1), 6), document(2, 5, opened.addSecs(-60), 6),
                      document(3, 2, opened, 7), document(4, 3, opened.addSecs(60), 7, 1, 150.5),
                      document(5, 3, opened.addSecs(120), 7, 2, 20.25)},
                     // Counters a file had of its own: the documents' ones are counted again.
                     {{"registrationSum/1", 999.0}, {"revenue", 5.0}, {"cash", 300.0}});
}

int fnQueryInt(Driver& driver, int type, int id) {
    // This mirrors queryInt for FN queries: the type goes in 65622, and -1 stands for a failed
    // query.
    libtillo_set_param_int(driver.handle, 65622, type);
    if (libtillo_fn_query_data(driver.handle) != 0)
        return -1;
    return libtillo_get_param_int(driver.handle, id);
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestArchive : public QObject {
    Q_OBJECT

private slots:
    void failureInsideTheCallLeavesTheRegisterAsItWas_data();
    void failureInsideTheCallLeavesTheRegisterAsItWas();

    void jsonStateFileIsImportedOnce();
    void legacyDefaultStateFileIsImported();
    void newerStateFileIsRefusedAndKept();

    void deviceAndFnQueriesAgreeOnTheDocuments();
    void shiftFollowsItsOpeningDocument_data();
    void shiftFollowsItsOpeningDocument();

    void clockRefusesDatesOutOfRange_data();
    void clockRefusesDatesOutOfRange();
    void uptimeCountsFromOpen();

    void journalIsOffUnlessATestTurnsItOn();
};

// --- Transactions ---------------------------------------------------------------------------

void TestArchive::failureInsideTheCallLeavesTheRegisterAsItWas_data() {
    QTest::addColumn<QString>("method");
    QTest::newRow("printed line") << "print_text";
    QTest::newRow("clock write") << "write_date_time";
}

void TestArchive::failureInsideTheCallLeavesTheRegisterAsItWas() {
    QFETCH(QString, method);
    Driver driver;
    driver.open();
    const QStringList linesBefore = driver.printedLines();
    const QDateTime clockBefore = registerClock(driver);

    // The emulator makes the next commit of this method fail with code 4. The checks below expect
    // -1, that code, and no trace of the change.
    emu::failNextCommit(method.toStdString(), 4, L"Сбой записи");
    int result = 0;
    if (method == QLatin1String("print_text")) {
        result = driver.print(QStringLiteral("не сохранится"));
    } else {
        libtillo_set_param_datetime(driver.handle, 65590, 2040, 1, 1, 0, 0, 0);
        result = libtillo_write_date_time(driver.handle);
    }
    QCOMPARE(result, -1);
    QCOMPARE(libtillo_error_code(driver.handle), 4);
    QCOMPARE(driver.printedLines(), linesBefore);
    // Two seconds of slack, because the clock keeps running between the two reads.
    QVERIFY(qAbs(registerClock(driver).secsTo(clockBefore)) <= 2);

    // The next call saves its own change only, also after a reconnection.
    QCOMPARE(driver.print(QStringLiteral("сохранится")), 0);
    // Closing and reopening shows what was actually stored, not what the handle held in memory.
    QCOMPARE(libtillo_close(driver.handle), 0);
    driver.open();
    const QStringList lines = driver.printedLines();
    QVERIFY(!lines.contains(QStringLiteral("не сохранится")));
    QCOMPARE(lines.last(), QStringLiteral("сохранится"));
    // This allows wider slack than before, as more calls ran between the reads.
    QVERIFY(qAbs(registerClock(driver).secsTo(clockBefore)) <= 5);
}

// --- Import of JSON state files ---------------------------------------------------------------

void TestArchive::jsonStateFileIsImportedOnce() {
    Driver driver;
    const QByteArray json = shiftWithTwoReceipts();
    // The JSON goes where the database belongs, so open has to convert the file in place.
    writeFile(driver.stateFile, json);
    driver.open();
    QVERIFY(isDatabase(driver.stateFile));
    // The original JSON is kept byte for byte beside the database, under the ".imported" suffix.
    QCOMPARE(readFile(driver.stateFile + QStringLiteral(".imported")), json);
    // The expected 5 is the number of documents in the imported file.
    QCOMPARE(queryInt(driver, 0, 65598), 5);

    // From now on the database is the register: a change survives, nothing is imported again.
    QCOMPARE(driver.print(QStringLiteral("после импорта")), 0);
    QCOMPARE(libtillo_close(driver.handle), 0);
    driver.open();
    QCOMPARE(driver.printedLines().last(), QStringLiteral("после импорта"));
    // Still 5 after the reopen, so the JSON was not imported a second time.
    QCOMPARE(queryInt(driver, 0, 65598), 5);
}

void TestArchive::legacyDefaultStateFileIsImported() {
    QTemporaryDir home;
    // Empty settings make the handle use its default files under this folder. The variable is
    // removed again after the handle is destroyed.
    qputenv("TILLO10_HOME", home.path().toUtf8());
    const QString legacy = home.filePath(QStringLiteral("register-state.json"));
    writeFile(legacy, shiftWithTwoReceipts());
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    QCOMPARE(libtillo_set_settings(handle, L"{}"), 0);
    QCOMPARE(libtillo_open(handle), 0);
    libtillo_set_param_int(handle, 65587, 0);
    QCOMPARE(libtillo_query_data(handle), 0);
    QCOMPARE(libtillo_get_param_int(handle, 65598), 5);
    libtillo_destroy(&handle);
    qunsetenv("TILLO10_HOME");
    QVERIFY(isDatabase(home.filePath(QStringLiteral("register.sqlite"))));
    // The legacy file is renamed to ".imported" rather than left in place.
    QVERIFY(!QFile::exists(legacy));
    QVERIFY(QFile::exists(legacy + QStringLiteral(".imported")));
}

void TestArchive::newerStateFileIsRefusedAndKept() {
    Driver driver;
    const QByteArray json = stateFile({}, {}, 2);
    writeFile(driver.stateFile, json);
    // A version 2 file is refused at open with code 9.
    QCOMPARE(libtillo_open(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 9);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(
        description.startsWith(QStringLiteral("Файл ККТ создан более новой версией драйвера: ")) &&
            description.contains(QStringLiteral("удалите файл, чтобы начать с новой ККТ")),
        qPrintable(description));
    // The refused file must be left untouched: not converted and not renamed.
    QCOMPARE(readFile(driver.stateFile), json);
}

// --- One source of truth ----------------------------------------------------------------------

void TestArchive::deviceAndFnQueriesAgreeOnTheDocuments() {
    Driver driver;
    writeFile(driver.stateFile, shiftWithTwoReceipts());
    driver.open();
    // Shift 7 with its opening report and two receipts: every query counts them alike.
    QCOMPARE(queryInt(driver, 0, 65592), 1);
    QCOMPARE(queryInt(driver, 0, 65599), 7);
    QCOMPARE(queryInt(driver, 0, 65597), 2);
    QCOMPARE(queryInt(driver, 15, 65597), 2);
    QCOMPARE(fnQueryInt(driver, 6, 65597), 2);
    QCOMPARE(fnQueryInt(driver, 6, 65599), 7);
    // 3 counts documents 3, 4 and 5, which belong to shift 7.
    QCOMPARE(fnQueryInt(driver, 10, 65625), 3);
    QCOMPARE(queryInt(driver, 0, 65598), fnQueryInt(driver, 5, 65598));
    // Receipt type 1 in 65545 selects document 4's total of 150.50; the file's own counters do not
    // enter it.
    QCOMPARE(querySum(driver, 5, {{65545, 1}}), 150.5);
    QCOMPARE(queryInt(driver, 6, 65614, {{65545, 1}}), 1);
    QCOMPARE(queryInt(driver, 26, 65625, {{65545, 1}}), 1);
    QCOMPARE(queryInt(driver, 26, 65625, {{65545, 2}}), 1);
    QCOMPARE(querySum(driver, 5, {{65545, 2}}), 20.25);
    // The expected 130.25 is the sale less the return, computed from the documents.
    QCOMPARE(querySum(driver, 12), 150.5 - 20.25);
    QCOMPARE(querySum(driver, 1), 300.0); // a counter no document gives is kept from the file
}

void TestArchive::shiftFollowsItsOpeningDocument_data() {
    QTest::addColumn<int>("hoursAgo");
    QTest::addColumn<int>("state");
    // An hour-old shift reads state 1; a 25-hour-old one reads state 2.
    QTest::newRow("opened an hour ago") << 1 << 1;
    QTest::newRow("opened 25 hours ago: expired") << 25 << 2;
}

void TestArchive::shiftFollowsItsOpeningDocument() {
    QFETCH(int, hoursAgo);
    QFETCH(int, state);
    Driver driver;
    const QDateTime opened = localNow().addSecs(-3600 * hoursAgo);
    writeFile(driver.stateFile, stateFile({document(1, 2, opened, 4)}));
    driver.open();
    libtillo_set_param_int(driver.handle, 65587, 14);
    QCOMPARE(libtillo_query_data(driver.handle), 0);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65592), state);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65599), 4);
    // The answer is the opening time plus one day. Opened 25 hours ago, that is an hour in the
    // past, which gives the expired row.
    QCOMPARE(paramString(driver.handle, 65590), text(opened.addDays(1)));
}

// --- Values out of range -----------------------------------------------------------------------

void TestArchive::clockRefusesDatesOutOfRange_data() {
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<bool>("accepted");
    // Year 2147483647 and year -1 probe overflow and negative input.
    QTest::newRow("year 2147483647") << QList<int>{2147483647, 1, 1, 0, 0, 0} << false;
    QTest::newRow("year -1") << QList<int>{-1, 1, 1, 0, 0, 0} << false;
    // These two rows and the two accepted rows bracket the range on both sides: 2000-01-01
    // 00:00:00 is accepted and 2099-12-31 23:59:59 is the last accepted second.
    QTest::newRow("1999-12-31") << QList<int>{1999, 12, 31, 23, 59, 59} << false;
    QTest::newRow("2100-01-01") << QList<int>{2100, 1, 1, 0, 0, 0} << false;
    // Hour 24 is refused even though the date itself is in range.
    QTest::newRow("hour 24") << QList<int>{2030, 1, 1, 24, 0, 0} << false;
    QTest::newRow("first second of 2000") << QList<int>{2000, 1, 1, 0, 0, 0} << true;
    QTest::newRow("last second of 2099") << QList<int>{2099, 12, 31, 23, 59, 59} << true;
}

void TestArchive::clockRefusesDatesOutOfRange() {
    QFETCH(QList<int>, fields);
    QFETCH(bool, accepted);
    Driver driver;
    driver.open();
    const QDateTime before = registerClock(driver);
    libtillo_set_param_datetime(driver.handle, 65590, fields[0], fields[1], fields[2], fields[3],
                                fields[4], fields[5]);
    const int result = libtillo_write_date_time(driver.handle);
    if (accepted) {
        QCOMPARE(result, 0);
        // Built from UTC fields, the same way clockAnswered builds the register's clock, so the
        // two compare field by field.
        const QDateTime wanted(QDate(fields[0], fields[1], fields[2]),
                               QTime(fields[3], fields[4], fields[5]), Qt::UTC);
        QVERIFY(qAbs(registerClock(driver).secsTo(wanted)) <= 2);
    } else {
        QCOMPARE(result, -1);
        // A refused date fails with code 7 and leaves the clock where it was.
        QCOMPARE(libtillo_error_code(driver.handle), 7);
        QVERIFY(qAbs(registerClock(driver).secsTo(before)) <= 2);
    }
}

void TestArchive::uptimeCountsFromOpen() {
    QTemporaryDir folder;
    Driver first(folder.path());
    first.open();
    // Both handles share one folder, yet each counts from its own open. At 1.1 s the first is
    // expected to answer "1", so whole seconds are reported.
    QThread::msleep(1100);
    Driver second(folder.path());
    second.open();
    for (auto [driver, seconds] : {std::pair<Driver*, int>{&first, 1}, {&second, 0}}) {
        driver->queryStatus(36);
        QCOMPARE(paramString(driver->handle, 65694), QString::number(seconds));
    }
}

// --- Test extensions ---------------------------------------------------------------------------

void TestArchive::journalIsOffUnlessATestTurnsItOn() {
    // The journal is expected to stay empty after both a status query and a print.
    Driver driver; // this program never turns the journal on
    driver.open();
    driver.queryStatus(0);
    QCOMPARE(driver.print(QStringLiteral("строка")), 0);
    QVERIFY(emu::journal().empty());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI. The moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestArchive)
#include "tst_tillo10_archive.moc"
