// The register's database on its own: a newer schema or another application's database is
// refused and left as it was, a transaction not committed leaves nothing behind, and documents
// added to the archive move the counters and the shift with them.
#include "driver_fixture.h"

#include "core/errors.h"
#include "register/counters.h"
#include "register/fiscal_storage.h"
#include "register/device_state.h"
#include "register/printout.h"
#include "register/sale/receipt_operations.h"
#include "register/service/user_memory.h"
#include "register/bounded_file.h"
#include "register/factory_state.h"
#include "register/printing/tape.h"
#include "register/shift.h"
#include "store/no_space.h"
#include "store/register_file.h"
#include "store/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sqlite3.h>

#include <atomic>
#include <thread>

using namespace tillo10;
using fixture::readFile;
using fixture::writeFile;

namespace {

FnDocument receipt(int number, int shift, int receiptType, double total) {
    FnDocument d;
    d.number = number;
    d.type = fnDocument::Receipt;
    d.dateTime = {2030, 1, 1, 10, 0, number};
    d.shiftNumber = shift;
    d.receiptType = receiptType;
    d.tags = {{1020, Value::ofDouble(total)}};
    return d;
}

FnDocument shiftDocument(int number, int type, int shift) {
    FnDocument d;
    d.number = number;
    d.type = type;
    d.dateTime = {2030, 1, 1, 9, 0, number};
    d.shiftNumber = shift;
    return d;
}

// The system's error code for a full disk, as sqlite3_system_errno() gives it.
int noSpaceError() {
#ifdef _WIN32
    return 112; // ERROR_DISK_FULL
#else
    return ENOSPC;
#endif
}

// The unsent documents of the installed FN, counted in the archive.
int countedUnsent(store::Database& db) {
    store::Query query(db, "SELECT COUNT(*) FROM fn_documents WHERE ofd_receipt = 0 AND "
                           "fn_id = (SELECT MAX(id) FROM fiscal_storages)");
    return query.next() ? query.intAt(0) : -1;
}

// A connection that gives up at once on SQLite's own locks, as if its busy handler did not wait.
std::unique_ptr<store::Database> impatientConnection(const QString& path) {
    auto db = store::openRegister(path);
    sqlite3_busy_timeout(db->handle(), 0);
    return db;
}

} // namespace

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void refusedDatabasesAreLeftAsTheyWere_data();
    void refusedDatabasesAreLeftAsTheyWere();
    void uncommittedTransactionLeavesNothing();
    void documentsMoveCountersAndShift();
    void tapeAppendIsTakenBackWhenUndone_data();
    void tapeAppendIsTakenBackWhenUndone();
    void previousSchemaIsBroughtUpToDateAndSells();
    void moneyOfSchema5BecomesKopecks();
    void fullDiskIsToldAsNoSpace_data();
    void fullDiskIsToldAsNoSpace();
    void unsentCountFollowsTheArchive();
    void busyIsNeverDamage();
    void writersOfOneProcessTakeTurns();
    void writersOfTwoProcessesTakeTurns();
    void tapeIsCutBackToItsCommittedLength_data();
    void tapeIsCutBackToItsCommittedLength();
    void fullTapeBecomesThePreviousTape();
};

void TestStore::refusedDatabasesAreLeftAsTheyWere_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("detail");
    QTest::newRow("newer schema") << "PRAGMA user_version = 1000" << int(NewerState)
                                  << QStringLiteral("версия схемы 1000, эта версия знает до %1")
                                         .arg(store::latestSchemaVersion());
    QTest::newRow("another application")
        << "PRAGMA application_id = 42" << int(StateUnreadable) << "это не база данных ККТ";
}

void TestStore::refusedDatabasesAreLeftAsTheyWere() {
    QFETCH(QString, change);
    QFETCH(int, code);
    QFETCH(QString, detail);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    store::openRegister(path)->exec(change.toUtf8().constData());
    const QByteArray before = readFile(path);
    try {
        store::openRegister(path);
        QFAIL("the database was opened");
    } catch (const DeviceError& error) {
        QCOMPARE(error.code(), code);
        QVERIFY2(error.description().contains(detail), qPrintable(error.description()));
    }
    QCOMPARE(readFile(path), before);
}

void TestStore::uncommittedTransactionLeavesNothing() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    auto db = store::openRegister(path);
    const int linesBefore = static_cast<int>(lastDocumentLines(*db).size());
    {
        store::Transaction transaction(*db, store::Transaction::Write);
        addPrintedLine(*db, {QStringLiteral("брошено"), 0, false, false, 0, 0});
        FnArchive(*db).add(receipt(1, 0, 1, 10.0));
        QCOMPARE(FnArchive(*db).lastNumber(), 1);
    }
    auto other = store::openRegister(path);
    for (store::Database* connection : {db.get(), other.get()}) {
        QCOMPARE(static_cast<int>(lastDocumentLines(*connection).size()), linesBefore);
        QCOMPARE(FnArchive(*connection).lastNumber(), 0);
    }
}

void TestStore::documentsMoveCountersAndShift() {
    QTemporaryDir folder;
    auto db = store::openRegister(folder.filePath(QStringLiteral("register.sqlite")));
    FnArchive fn(*db);
    Counters counters(*db);
    const DateTime now{2030, 1, 1, 12, 0, 0};

    fn.add(shiftDocument(1, fnDocument::ShiftOpening, 1));
    fn.add(receipt(2, 1, 1, 100.0));
    QCOMPARE(currentShift(fn, now).state, int(ShiftInfo::Open));
    QCOMPARE(counters.value(counter::ShiftReceiptCount), qint64(1));
    fn.add(shiftDocument(3, fnDocument::ShiftClosing, 1));
    QCOMPARE(currentShift(fn, now).state, int(ShiftInfo::Closed));
    QCOMPARE(currentShift(fn, now).number, 1);

    // A new shift starts its counters from zero; the non-nullable sum goes on.
    fn.add(shiftDocument(4, fnDocument::ShiftOpening, 2));
    QCOMPARE(counters.value(counter::RegistrationSum, 1), qint64(0));
    fn.add(receipt(5, 2, 1, 30.0));
    fn.add(receipt(6, 2, 2, 5.0));
    QCOMPARE(counters.value(counter::RegistrationSum, 1), qint64(3000)); // kopecks
    QCOMPARE(counters.value(counter::RegistrationCount, 2), qint64(1));
    QCOMPARE(counters.value(counter::ShiftReceiptCount), qint64(2));
    QCOMPARE(counters.value(counter::ShiftDocumentCount), qint64(3));
    QCOMPARE(counters.value(counter::Revenue), qint64(2500));
    QCOMPARE(counters.value(counter::NonNullableSum, 1), qint64(13000));
    QCOMPARE(currentShift(fn, now).number, 2);
    QCOMPARE(fn.last(DocumentKind::Receipt)->number, 6);

    // A document that does not follow the last is refused.
    QVERIFY_EXCEPTION_THROWN(fn.add(receipt(6, 2, 1, 1.0)), DeviceError);
}

// What a call put on the tape comes off again when its commit fails: a tape that was there is cut
// back to what it had, a tape the call began is removed.
void TestStore::tapeAppendIsTakenBackWhenUndone_data() {
    QTest::addColumn<QByteArray>("before"); // empty: no tape yet
    QTest::newRow("a tape with lines") << QByteArray("прежняя строка\n");
    QTest::newRow("no tape yet") << QByteArray();
}

void TestStore::tapeAppendIsTakenBackWhenUndone() {
    QFETCH(QByteArray, before);
    QTemporaryDir folder;
    const QString tape = folder.filePath(QStringLiteral("tape/register-tape.txt"));
    auto db = store::openRegister(folder.filePath(QStringLiteral("register.sqlite")));
    if (!before.isEmpty()) {
        QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("tape"))));
        writeFile(tape, before);
    }
    store::Transaction transaction(*db, store::Transaction::Write);
    TapeItem item;
    item.text = QStringLiteral("новая строка");
    queueOnTape(*db, item);
    const TapeAppend append = writeQueuedItems(*db, tape, 32);
    QCOMPARE(append.lines(), 1);
    // The tape is a text file: its lines end in "\r\n" on Windows.
    QCOMPARE(readFile(tape, QIODevice::ReadOnly | QIODevice::Text),
             before + QByteArray("новая строка\n"));
    QCOMPARE(writeQueuedItems(*db, tape, 32).lines(), 0); // the queue is empty now

    append.undo();
    QCOMPARE(QFile::exists(tape), !before.isEmpty());
    QCOMPARE(readFile(tape), before);
}

// A register kept by an earlier version (schema 1: no receipt tables, no cashier, no printer or
// device settings, no registration settings) is brought up to date when it opens, and sells.
void TestStore::previousSchemaIsBroughtUpToDateAndSells() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    store::openRegister(path, QString(), NewRegister{true, QStringLiteral("1"), QString()})
        ->exec("DROP TABLE user_memory; DROP TABLE user_memory_pending; DROP TABLE firmware; "
               "DROP TABLE external_devices; DROP TABLE registration_settings; "
               "DROP TABLE receipt_item_tags; DROP TABLE receipt_items; DROP TABLE receipt_tags; "
               "DROP TABLE receipt_payments; DROP TABLE receipt_taxes; DROP TABLE receipt; "
               "ALTER TABLE device DROP COLUMN cashier_name; "
               "ALTER TABLE device DROP COLUMN cashier_vatin; "
               "ALTER TABLE device DROP COLUMN last_document_printed; "
               "DROP TABLE printer_state; DROP TABLE tape_queue; DROP TABLE device_settings; "
               "DROP TABLE pending_settings; "
               "DROP TRIGGER fn_unsent_install; DROP TRIGGER fn_unsent_remove; "
               "DROP TRIGGER fn_unsent_add; DROP TRIGGER fn_unsent_delete; "
               "DROP TRIGGER fn_unsent_change; DROP TABLE fn_unsent_counts; "
               "DROP TABLE tape_files; "
               "PRAGMA user_version = 1");

    auto db = store::openRegister(path);
    QCOMPARE(db->userVersion(), store::latestSchemaVersion());
    store::Transaction transaction(*db, store::Transaction::Write);
    const Operation op{*db, {2030, 1, 1, 12, 0, 0}};
    ReceiptOpening income;
    income.type = 1;
    openReceipt(op, income);
    PositionInput bread;
    bread.name = QStringLiteral("Хлеб");
    bread.price = 40;
    bread.quantity = 1;
    registerPosition(op, bread);
    QCOMPARE(pay(op, 0, 50).change, 1000);
    closeReceipt(op, 0);
    transaction.commit();
    QCOMPARE(FnArchive(*db).lastNumber(), 3); // registration, shift opening, receipt
    QCOMPARE(FnArchive(*db).unsent().count, countedUnsent(*db)); // counted once, then kept
    QCOMPARE(loadDevice(*db).cashierName, QString());
    QVERIFY(loadDevice(*db).lastDocumentPrinted);

    // The tables of the latest migration are there.
    store::Transaction memory(*db, store::Transaction::Write);
    UserMemory(*db).write(10, "ab");
    QCOMPARE(UserMemory(*db).read(9, 3), QByteArray("\0ab", 3));
}

// Schema 5 kept money as doubles in rubles: the migration turns them into kopecks (quantities into
// millionths), rounded half up from their decimals; counts stay counts.
void TestStore::moneyOfSchema5BecomesKopecks() {
    store::Database db;
    store::migrate(db, 5);
    db.exec("INSERT INTO counters VALUES ('revenue', -1, -1, 1.0999999999999999), "
            "('paymentSum', 1, 0, 0.145), ('cash', -1, -1, -2.675), "
            "('shiftReceiptCount', -1, -1, 10.0), ('cutterResource', 1, -1, 7.0); "
            "INSERT INTO receipt VALUES (1, 0, 0, 1, 4.315); "
            "INSERT INTO receipt_items VALUES (1, 'x', 0.145, 1.4499995, 0.21, 1, 0.035, 1, -0.5); "
            "INSERT INTO receipt_payments VALUES (0, 0.1); "
            "INSERT INTO receipt_taxes VALUES (1, 0.005);");
    store::migrate(db);
    Counters counters(db);
    QCOMPARE(counters.value(counter::Revenue), qint64(110));
    QCOMPARE(counters.value(counter::PaymentSum, 1, 0), qint64(15));
    QCOMPARE(counters.value(counter::Cash), qint64(-268));
    QCOMPARE(counters.value(counter::ShiftReceiptCount), qint64(10));
    QCOMPARE(counters.value(counter::CutterResource, 1), qint64(7));
    // Each row's columns as text, typed values as "integer 15".
    const auto rows = [&](const char* sql, int columns) {
        store::Query query(db, sql);
        QStringList values;
        while (query.next())
            for (int column = 0; column < columns; ++column)
                values << QStringLiteral("%1 %2").arg(
                    query.columnType(column) == 1 ? "integer" : "other", query.textAt(column));
        return values.join(QStringLiteral(", "));
    };
    QCOMPARE(rows("SELECT total FROM receipt", 1), QStringLiteral("integer 432"));
    QCOMPARE(rows("SELECT price, quantity, sum, tax_sum, info_discount FROM receipt_items", 5),
             QStringLiteral("integer 15, integer 1450000, integer 21, integer 4, integer -50"));
    QCOMPARE(rows("SELECT sum FROM receipt_payments", 1), QStringLiteral("integer 10"));
    QCOMPARE(rows("SELECT sum FROM receipt_taxes", 1), QStringLiteral("integer 1"));
    QCOMPARE(rows("SELECT DISTINCT typeof(value) FROM counters", 1),
             QStringLiteral("other integer"));
}

// SQLite tells a full disk as SQLITE_FULL, or as an I/O error with the system's "no space".
void TestStore::fullDiskIsToldAsNoSpace_data() {
    QTest::addColumn<int>("resultCode");
    QTest::addColumn<int>("systemError");
    QTest::addColumn<bool>("noSpace");
    QTest::newRow("full") << 13 << 0 << true; // SQLITE_FULL
    QTest::newRow("shared memory cannot grow") << (10 | (19 << 8)) << noSpaceError() << true;
    QTest::newRow("write fails for want of space") << (10 | (3 << 8)) << noSpaceError() << true;
    QTest::newRow("write fails otherwise") << (10 | (3 << 8)) << 5 << false;
    QTest::newRow("damaged") << 26 << noSpaceError() << false; // SQLITE_NOTADB
    QTest::newRow("busy") << 5 << 0 << false;
}

void TestStore::fullDiskIsToldAsNoSpace() {
    QFETCH(int, resultCode);
    QFETCH(int, systemError);
    QFETCH(bool, noSpace);
    QCOMPARE(store::isNoSpace(resultCode, systemError), noSpace);
}

// The count of unsent documents is kept as documents come, are acknowledged or go, and as FNs
// are installed, never counted; it always says what the archive holds.
void TestStore::unsentCountFollowsTheArchive() {
    QTemporaryDir folder;
    auto db = store::openRegister(folder.filePath(QStringLiteral("register.sqlite")));
    store::Transaction transaction(*db, store::Transaction::Write);
    const auto agrees = [&] { return FnArchive(*db).unsent().count == countedUnsent(*db); };
    QVERIFY(agrees());

    FnArchive fn(*db);
    const int first = fn.lastNumber() + 1;
    for (int number = first; number < first + 6; ++number) {
        FnDocument d = receipt(number, 0, 1, 10.0);
        d.ofdReceipt = number % 3 == 0;
        fn.add(d);
    }
    QVERIFY(agrees());
    QVERIFY(fn.unsent().count >= 4);

    db->exec("UPDATE fn_documents SET ofd_receipt = 1 WHERE number = (SELECT MIN(number) FROM "
             "fn_documents WHERE ofd_receipt = 0)");
    QVERIFY(agrees());
    db->exec("UPDATE fn_documents SET ofd_receipt = 0 WHERE ofd_receipt = 1");
    QVERIFY(agrees());
    QCOMPARE(fn.unsent().first->number, 1);
    db->exec("DELETE FROM fn_document_tags WHERE number = 2; "
             "DELETE FROM fn_documents WHERE number = 2");
    QVERIFY(agrees());

    FnArchive::install(*db, FiscalStorage());
    QCOMPARE(FnArchive(*db).unsent().count, 0);
    QVERIFY(agrees());
    FnArchive(*db).add(receipt(1, 0, 1, 5.0));
    QCOMPARE(FnArchive(*db).unsent().count, 1);

    store::clearAllTables(*db);
    writeNewRegister(*db, NewRegister());
    QVERIFY(agrees());
}

// SQLite's "busy" is a matter of waiting: it reads as a busy register, never as a damaged file
// or one that could not be saved.
void TestStore::busyIsNeverDamage() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    auto db = impatientConnection(path);
    store::Database stranger(path, store::OpenMode::ReadWrite); // outside the register's turns
    stranger.exec("BEGIN IMMEDIATE");
    try {
        store::Transaction transaction(*db, store::Transaction::Write);
        QFAIL("the write began beside another connection's write");
    } catch (const DeviceError& error) {
        QCOMPARE(error.code(), int(RegisterBusy));
        QVERIFY2(error.description().contains(QDir::toNativeSeparators(path)),
                 qPrintable(error.description()));
    }
    stranger.exec("ROLLBACK");
}

// Two connections of one process: the second writer waits for its turn and never meets SQLite's
// lock, however impatient it is.
void TestStore::writersOfOneProcessTakeTurns() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    auto first = impatientConnection(path);
    auto second = impatientConnection(path);
    std::atomic<bool> holding{false};
    std::thread writer([&] {
        store::Transaction transaction(*first, store::Transaction::Write);
        addPrintedLine(*first, {QStringLiteral("первый"), 0, false, false, 0, 0});
        holding = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        transaction.commit();
    });
    while (!holding)
        std::this_thread::yield();
    try {
        store::Transaction transaction(*second, store::Transaction::Write);
        addPrintedLine(*second, {QStringLiteral("второй"), 0, false, false, 0, 0});
        transaction.commit();
    } catch (const DeviceError& error) {
        writer.join();
        QFAIL(qPrintable(error.description()));
    }
    writer.join();
    const std::vector<PrintedLine> lines = lastDocumentLines(*first);
    QCOMPARE(lines.at(lines.size() - 2).text, QStringLiteral("первый"));
    QCOMPARE(lines.back().text, QStringLiteral("второй"));
}

// A writer of another process holds the register's turn: this one waits on the lock file for it.
void TestStore::writersOfTwoProcessesTakeTurns() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("register.sqlite"));
    auto db = impatientConnection(path);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(TILLO10_PEER), {path, "hold", "700"});
    QVERIFY(peer.waitForReadyRead(30000));
    QCOMPARE(peer.readLine().trimmed(), QByteArray("holding"));
    QElapsedTimer waited;
    waited.start();
    try {
        store::Transaction transaction(*db, store::Transaction::Write);
        addPrintedLine(*db, {QStringLiteral("после соседа"), 0, false, false, 0, 0});
        transaction.commit();
    } catch (const DeviceError& error) {
        QFAIL(qPrintable(error.description()));
    }
    QVERIFY(peer.waitForFinished(30000));
    QCOMPARE(peer.exitCode(), 0);
    QVERIFY2(waited.elapsed() >= 300, "the write did not wait for the other process's turn");
}

// At the register's opening the tape loses what a call printed after the last commit (the process
// ended before its call committed); a tape found shorter is taken as it is.
void TestStore::tapeIsCutBackToItsCommittedLength_data() {
    QTest::addColumn<QByteArray>("appended"); // after the commit
    QTest::addColumn<bool>("emptied");        // by hand, after the commit
    QTest::newRow("a line that never committed") << QByteArray("never committed\n") << false;
    QTest::newRow("emptied by hand") << QByteArray() << true;
    QTest::newRow("nothing") << QByteArray() << false;
}

void TestStore::tapeIsCutBackToItsCommittedLength() {
    QFETCH(QByteArray, appended);
    QFETCH(bool, emptied);
    QTemporaryDir folder;
    const QString tape = folder.filePath(QStringLiteral("register-tape.txt"));
    auto db = store::openRegister(folder.filePath(QStringLiteral("register.sqlite")));
    {
        store::Transaction transaction(*db, store::Transaction::Write);
        TapeItem item;
        item.text = QStringLiteral("committed");
        queueOnTape(*db, item);
        writeQueuedItems(*db, tape, 32);
        transaction.commit();
    }
    const QByteArray expected = emptied ? QByteArray() : readFile(tape);
    writeFile(tape, expected + appended);
    for (int opening = 0; opening < 2; ++opening) {
        store::Transaction transaction(*db, store::Transaction::Write);
        cutTapeToCommitted(*db, tape);
        transaction.commit();
        QCOMPARE(readFile(tape), expected);
    }
}

// A tape that has reached its limit becomes the previous tape once the call commits; the new tape
// starts empty and is what the next opening cuts back to.
void TestStore::fullTapeBecomesThePreviousTape() {
    QTemporaryDir folder;
    const QString tape = folder.filePath(QStringLiteral("register-tape.txt"));
    const QString previous = folder.filePath(QStringLiteral("register-tape.1.txt"));
    QCOMPARE(previousFilePath(tape), previous);
    auto db = store::openRegister(folder.filePath(QStringLiteral("register.sqlite")));
    const auto print = [&](const QString& text) {
        store::Transaction transaction(*db, store::Transaction::Write);
        TapeItem item;
        item.text = text;
        queueOnTape(*db, item);
        const qint64 length = writeQueuedItems(*db, tape, 32).sizeAfter();
        transaction.commit();
        return length;
    };
    const auto startNewWhenFull = [&](qint64 limit) {
        store::Transaction transaction(*db, store::Transaction::Write);
        const bool moved = startNewTapeWhenFull(*db, tape, limit);
        transaction.commit();
        return moved;
    };
    writeFile(previous, "oldest\n");
    const qint64 length = print(QStringLiteral("first"));
    QVERIFY(!startNewWhenFull(length + 1));
    QVERIFY(startNewWhenFull(length));
    QVERIFY(!QFile::exists(tape));
    QCOMPARE(readFile(previous, QIODevice::ReadOnly | QIODevice::Text), QByteArray("first\n"));

    print(QStringLiteral("second"));
    {
        store::Transaction transaction(*db, store::Transaction::Write);
        cutTapeToCommitted(*db, tape);
        transaction.commit();
    }
    QCOMPARE(readFile(tape, QIODevice::ReadOnly | QIODevice::Text), QByteArray("second\n"));
    QCOMPARE(readFile(previous, QIODevice::ReadOnly | QIODevice::Text), QByteArray("first\n"));
}

QTEST_GUILESS_MAIN(TestStore)
#include "tst_tillo10_store.moc"
