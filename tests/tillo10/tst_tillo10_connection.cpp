// Settings, connection, persistence of the register state, the general status, the clock and
// the library log.
#include "driver_fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>

using namespace fixture;
namespace emu = tillo10::emulator;

using Method = int (*)(libtillo_handle);
// Registering the function-pointer type with Qt's meta-type system lets QTest::addColumn<Method>
// and QFETCH carry a library entry point as a data column, so one test body can call many
// different methods.
Q_DECLARE_METATYPE(Method)

class TestConnection : public QObject {
    Q_OBJECT

private slots:
    void settingsRoundTrip();
    void settingsLeftOutKeepDefaults();
    // Each slot ending in _data fills QTest rows, and the slot of the same name without the suffix
    // then runs once per row.
    void malformedSettingsAreRefused_data();
    void malformedSettingsAreRefused();
    void singleSettingsTakeEffectOnApply();
    void badSingleSettingChangesNothing();
    void settingsChangeWhileOpenCloses();
    void successfulSettingsCallClearsTheError_data();
    void successfulSettingsCallClearsTheError();

    void unreachableRegisterCannotBeOpened();
    void deviceMethodsFailWhileClosed_data();
    void deviceMethodsFailWhileClosed();
    void openTwiceAndCloseTwiceSucceed();

    void generalStatus_data();
    void generalStatus();
    void modelChoiceShowsInIdentity();

    void clockCanBeSetAndSurvivesRestart();
    void registerIsCreatedOnFirstOpen_data();
    void registerIsCreatedOnFirstOpen();
    void defaultFilesLiveInTheEmulatorFolder();
    void badStateFileFailsOpenAndIsKept_data();
    void badStateFileFailsOpenAndIsKept();
    void unwritableStateFileFailsOpen();

    void logWriteAppendsOneLinePerCall();
};

// --- Settings ---------------------------------------------------------------------------------

void TestConnection::settingsRoundTrip() {
    // Every setting is moved off its default, including Cyrillic text and backslashes in paths, so
    // a lossy encoding or escaping step would show up as a mismatch.
    Driver first;
    QJsonObject settings = settingsObject(first.handle);
    settings.insert(QStringLiteral("Model"), 61);
    settings.insert(QStringLiteral("SerialNumber"), QStringLiteral("00106500000042"));
    settings.insert(QStringLiteral("Reachable"), false);
    settings.insert(QStringLiteral("LibraryPath"), QStringLiteral("C:\\Программы\\tillo_t\\"));
    settings.insert(QStringLiteral("FactoryNew"), true);
    settings.insert(QStringLiteral("TapeFile"), QStringLiteral("C:\\Лента\\чеки.txt"));
    QCOMPARE(setSettings(first.handle, settings), 0);

    // The raw text from libtillo_get_settings is what gets handed to the second handle, not the
    // parsed object, so the check covers the library's own serialization as well as its parsing.
    const QString text =
        growingText([&](wchar_t* b, int s) { return libtillo_get_settings(first.handle, b, s); });
    // A separate handle starts from defaults, so equality at the end proves that the text alone
    // restores every value.
    Driver second; // a later run
    QCOMPARE(libtillo_set_settings(second.handle, wide(text).c_str()), 0);
    QCOMPARE(settingsObject(second.handle), settings);
}

void TestConnection::settingsLeftOutKeepDefaults() {
    Driver driver;
    // Only SerialNumber is given; the checks below pin the defaults the other keys must keep:
    // Model 57, Reachable true, an empty StateFile and FactoryNew false.
    QCOMPARE(libtillo_set_settings(driver.handle, L"{\"SerialNumber\": \"123\"}"), 0);
    const QJsonObject settings = settingsObject(driver.handle);
    QCOMPARE(settings.value(QStringLiteral("SerialNumber")).toString(), QStringLiteral("123"));
    QCOMPARE(settings.value(QStringLiteral("Model")).toInt(), 57);
    QCOMPARE(settings.value(QStringLiteral("Reachable")).toBool(), true);
    QCOMPARE(settings.value(QStringLiteral("StateFile")).toString(), QString());
    // The fallback of true makes an absent FactoryNew fail the check, so the key must be reported
    // and must be false.
    QCOMPARE(settings.value(QStringLiteral("FactoryNew")).toBool(true), false);
}

void TestConnection::malformedSettingsAreRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    // Each row pairs a refused settings text with a fragment that the error description must
    // contain after the common prefix.
    QTest::newRow("not JSON") << "Model=57"
                              << "ошибка JSON";
    QTest::newRow("JSON array") << "[1, 2]"
                                << "ожидается объект JSON";
    QTest::newRow("model as text") << "{\"Model\": \"57\"}"
                                   << "«Model» должно быть целым числом";
    QTest::newRow("model not emulated") << "{\"Model\": 1}"
                                        << "модель с кодом 1 не эмулируется";
    QTest::newRow("serial with letters") << "{\"SerialNumber\": \"12AB\"}"
                                         << "должен состоять из 1-20 цифр";
    QTest::newRow("empty serial") << "{\"SerialNumber\": \"\"}"
                                  << "должен состоять из 1-20 цифр";
    QTest::newRow("reachable as text") << "{\"Reachable\": \"yes\"}"
                                       << "«Reachable» должно быть true или false";
    QTest::newRow("factory-new as text") << "{\"FactoryNew\": \"yes\"}"
                                         << "«FactoryNew» должно быть true или false";
    QTest::newRow("state file as number") << "{\"StateFile\": 5}"
                                          << "«StateFile» должно быть строкой";
    QTest::newRow("tape file as number") << "{\"TapeFile\": 5}"
                                         << "«TapeFile» должно быть строкой";
    QTest::newRow("mistyped member") << "{\"Reachble\": false}"
                                     << "неизвестная настройка «Reachble»";
    // Keys are matched case by case: a lower-case "model" counts as an unknown setting, not as
    // Model.
    QTest::newRow("member of another case") << "{\"model\": 57}"
                                            << "неизвестная настройка «model»";
    // The serial is 64 nines followed by 1 << 20 = 1048576 X characters, 1048640 in all; the
    // message must quote only the first 64, then an ellipsis and that total length, which keeps
    // the error text short.
    const QString huge = QStringLiteral("9").repeated(64) + QStringLiteral("X").repeated(1 << 20);
    QTest::newRow("huge serial is quoted cut")
        << QStringLiteral("{\"SerialNumber\": \"%1\"}").arg(huge)
        << QStringLiteral("заводской номер «%1… (%2 символов)» должен состоять из 1-20 цифр")
               .arg(QStringLiteral("9").repeated(64))
               .arg(huge.size());
}

void TestConnection::malformedSettingsAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, detail);
    Driver driver;
    // The snapshot taken before the call lets the last check prove that a refused text changes no
    // setting at all.
    const QJsonObject before = settingsObject(driver.handle);
    // A refusal is a negative return together with error code 8; the code is read separately
    // through libtillo_error_code.
    QVERIFY(libtillo_set_settings(driver.handle, wide(text).c_str()) < 0);
    QCOMPARE(libtillo_error_code(driver.handle), 8);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(description.startsWith(QStringLiteral("Некорректные настройки драйвера: ")) &&
                 description.contains(detail),
             qPrintable(description));
    QCOMPARE(settingsObject(driver.handle), before);
}

void TestConnection::successfulSettingsCallClearsTheError_data() {
    QTest::addColumn<QString>("call");
    QTest::newRow("set_settings") << "set";
    QTest::newRow("set_single_setting") << "single";
    QTest::newRow("apply_single_settings") << "apply";
}

void TestConnection::successfulSettingsCallClearsTheError() {
    QFETCH(QString, call);
    Driver driver;
    // The mistyped key first puts the handle into error state 8, so the call tested in the row has
    // an error to clear.
    QVERIFY(libtillo_set_settings(driver.handle, L"{\"Reachble\": false}") < 0);
    QCOMPARE(libtillo_error_code(driver.handle), 8);
    // Each branch passes valid input; success must reset both the code to 0 and the description to
    // the no-error text.
    int result = -1;
    if (call == QLatin1String("set"))
        result = setSettings(driver.handle, settingsObject(driver.handle));
    else if (call == QLatin1String("single"))
        result = libtillo_set_single_setting(driver.handle, L"LibraryPath", L"/x/");
    else
        result = libtillo_apply_single_settings(driver.handle);
    QCOMPARE(result, 0);
    QCOMPARE(libtillo_error_code(driver.handle), 0);
    QCOMPARE(errorDescription(driver.handle), QStringLiteral("Ошибок нет"));
}

void TestConnection::singleSettingsTakeEffectOnApply() {
    Driver driver;
    // Staging a setting returns 0 but leaves the live settings unchanged until apply, as the next
    // check shows.
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"LibraryPath", L"/opt/tillo_t/"), 0);
    QCOMPARE(settingsObject(driver.handle).value(QStringLiteral("LibraryPath")).toString(),
             QString());
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    QCOMPARE(settingsObject(driver.handle).value(QStringLiteral("LibraryPath")).toString(),
             QStringLiteral("/opt/tillo_t/"));
    // Apply merges only the staged keys; StateFile keeps the value the fixture gave it.
    QCOMPARE(settingsObject(driver.handle).value(QStringLiteral("StateFile")).toString(),
             driver.stateFile); // the rest is kept
}

void TestConnection::badSingleSettingChangesNothing() {
    Driver driver;
    // An unknown name is refused while staging, with the same code 8 as a refused settings text.
    QVERIFY(libtillo_set_single_setting(driver.handle, L"Colour", L"red") < 0);
    QCOMPARE(libtillo_error_code(driver.handle), 8);

    const QJsonObject before = settingsObject(driver.handle);
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"LibraryPath", L"/x/"), 0);
    // A model code of 4242 is accepted while staging and only refused at apply, so the invalid
    // value reaches the apply step.
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"Model", L"4242"), 0);
    // The valid LibraryPath staged with it is not applied either: one bad value refuses the whole
    // batch.
    QVERIFY(libtillo_apply_single_settings(driver.handle) < 0); // all or nothing
    QCOMPARE(settingsObject(driver.handle), before);
    // A failed apply also discards what was staged, so a second apply has nothing left to apply
    // and succeeds without changes.
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0); // the staged ones are gone
    QCOMPARE(settingsObject(driver.handle), before);
}

void TestConnection::settingsChangeWhileOpenCloses() {
    Driver driver;
    driver.open();
    // Reapplying identical settings keeps the connection open, while a real change (the serial
    // below) closes it.
    QCOMPARE(setSettings(driver.handle, settingsObject(driver.handle)), 0); // no change
    QCOMPARE(libtillo_is_opened(driver.handle), 1);
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"SerialNumber", L"777"), 0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    QCOMPARE(libtillo_is_opened(driver.handle), 0);
}

// --- Connection -------------------------------------------------------------------------------

void TestConnection::unreachableRegisterCannotBeOpened() {
    Driver driver;
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"Reachable", L"false"), 0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    QCOMPARE(libtillo_open(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 2);
    QCOMPARE(errorDescription(driver.handle), QStringLiteral("Нет связи с ККТ"));
    QCOMPARE(libtillo_is_opened(driver.handle), 0);
    // A failed open must leave no state file behind.
    QVERIFY(!QFile::exists(driver.stateFile));
    // Closing after a failed open still returns 0, so callers can clean up without checking
    // whether the open succeeded.
    QCOMPARE(libtillo_close(driver.handle), 0); // what a caller does after a failed open
}

void TestConnection::deviceMethodsFailWhileClosed_data() {
    QTest::addColumn<Method>("method");
    QTest::addColumn<int>("code");
// The macro turns a bare name into a row: ROW(cut, 1) gives the row title "cut", the pointer
// libtillo_cut and expected code 1.
#define ROW(name, code) QTest::newRow(#name) << Method(libtillo_##name) << (code)
    ROW(operator_login, 1);
    ROW(open_receipt, 1);
    ROW(cancel_receipt, 1);
    ROW(close_receipt, 1);
    ROW(check_document_closed, 1);
    ROW(continue_print, 1);
    ROW(receipt_total, 1);
    ROW(receipt_tax, 1);
    ROW(registration, 1);
    ROW(payment, 1);
    ROW(fn_write_attributes, 1);
    ROW(open_shift, 1);
    ROW(cash_income, 1);
    ROW(cash_outcome, 1);
    ROW(report, 1);
    ROW(query_data, 1);
    ROW(fn_query_data, 1);
    ROW(begin_read_records, 1);
    ROW(read_next_record, 1);
    ROW(end_read_records, 1);
    ROW(process_json, 1);
    ROW(begin_nonfiscal_document, 1);
    ROW(end_nonfiscal_document, 1);
    ROW(print_text, 1);
    ROW(print_barcode, 1);
    ROW(print_picture, 1);
    ROW(print_picture_by_number, 1);
    ROW(print_cliche, 1);
    ROW(cut, 1);
    ROW(line_feed, 1);
    ROW(read_device_setting, 1);
    ROW(write_device_setting, 1);
    ROW(read_device_setting_raw, 1);
    ROW(write_device_setting_raw, 1);
    ROW(commit_settings, 1);
    ROW(reset_settings, 1);
    ROW(init_settings, 1);
    ROW(write_date_time, 1);
    ROW(init_device, 1);
    ROW(init_mgm, 1);
    ROW(reset_summary, 1);
    ROW(device_reboot, 1);
    ROW(device_poweroff, 1);
    ROW(user_memory_operation, 1);
    ROW(upload_picture_from_file, 1);
    ROW(clear_pictures, 1);
    ROW(run_command, 1);
    ROW(flash_firmware, 1);
    ROW(open_drawer, 1);
    ROW(beep, 1);
    // The forming utilities build data only and run without a connection (tst_tillo10_receipts).
#undef ROW
}

void TestConnection::deviceMethodsFailWhileClosed() {
    QFETCH(Method, method);
    QFETCH(int, code);
    Driver driver;
    // The result of this setter is not checked; each row's outcome rests only on the method call
    // that follows.
    libtillo_set_param_int(driver.handle, 65587, 0);
    QCOMPARE(method(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), code);
    QVERIFY(!errorDescription(driver.handle).isEmpty());
    // A call refused while closed must not create the state file.
    QVERIFY(!QFile::exists(driver.stateFile));
}

void TestConnection::openTwiceAndCloseTwiceSucceed() {
    Driver driver;
    // Close on a handle that was never opened returns 0, and opening or closing twice in a row is
    // accepted as well.
    QCOMPARE(libtillo_close(driver.handle), 0);
    driver.open();
    driver.open();
    QCOMPARE(libtillo_is_opened(driver.handle), 1);
    QCOMPARE(libtillo_close(driver.handle), 0);
    QCOMPARE(libtillo_close(driver.handle), 0);
    QCOMPARE(libtillo_is_opened(driver.handle), 0);
}

// --- General status and identity -------------------------------------------------------------

void TestConnection::generalStatus_data() {
    QTest::addColumn<int>("id");
    // Values are compared as the string getter renders them, so flags read as "true"/"false" and
    // numbers as decimal text.
    QTest::addColumn<QString>("text"); // read with the string getter
    QTest::newRow("cashier number") << 65588 << "0";
    QTest::newRow("register number") << 65589 << "1";
    // A new register is registered with example data, its registration report document 1.
    QTest::newRow("fiscalized") << 65591 << "true";
    QTest::newRow("storage found") << 65707 << "true";
    QTest::newRow("storage fiscalized") << 65662 << "true";
    // The expected values are those of a fresh register built from the fixture's default settings.
    QTest::newRow("serial number") << 65559 << "0010650000001";
    QTest::newRow("model code") << 65544 << "57";
    QTest::newRow("model name") << 65603 << "Тилло 10Ф";
    QTest::newRow("firmware") << 65604 << "5.8.18";
    QTest::newRow("mode") << 65547 << "0";
    QTest::newRow("sub-mode") << 65596 << "0";
    QTest::newRow("shift closed") << 65592 << "0";
    QTest::newRow("shift number") << 65599 << "0";
    QTest::newRow("receipt counter") << 65597 << "0";
    QTest::newRow("document counter") << 65598 << "1";
    QTest::newRow("no receipt open") << 65545 << "0";
    QTest::newRow("receipt sum") << 65600 << "0";
    QTest::newRow("cover closed") << 65595 << "false";
    QTest::newRow("drawer closed") << 65593 << "false";
    QTest::newRow("paper present") << 65594 << "true";
    QTest::newRow("line characters") << 65601 << "32";
    QTest::newRow("line dots") << 65602 << "384";
    QTest::newRow("printer connected") << 65605 << "0";
    QTest::newRow("no fatal printer error") << 65606 << "0";
    QTest::newRow("no cutter error") << 65607 << "0";
    QTest::newRow("no overheat") << 65608 << "0";
    QTest::newRow("not blocked") << 65708 << "false";
}

void TestConnection::generalStatus() {
    QFETCH(int, id);
    QFETCH(QString, text);
    Driver driver;
    driver.open();
    // The parameters are read only after a status query of kind 0, which is what fills them in.
    driver.queryStatus(0);
    QCOMPARE(paramString(driver.handle, id), text);
}

void TestConnection::modelChoiceShowsInIdentity() {
    Driver driver;
    // Model and serial are staged and applied before opening; each later status query then exposes
    // one part of the identity that follows from them.
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"Model", L"61"), 0);
    QCOMPARE(libtillo_set_single_setting(driver.handle, L"SerialNumber", L"555"), 0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    driver.open();
    driver.queryStatus(17);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65544), 61);
    QCOMPARE(paramString(driver.handle, 65603), QStringLiteral("Тилло 30Ф"));
    driver.queryStatus(18);
    // Model 61 reports 48 characters and 576 dots per line, against 32 and 384 for the default
    // model 57 in the general status rows.
    QCOMPARE(libtillo_get_param_int(driver.handle, 65601), 48);
    QCOMPARE(libtillo_get_param_int(driver.handle, 65602), 576);
    driver.queryStatus(16);
    QCOMPARE(paramString(driver.handle, 65559), QStringLiteral("555"));
    driver.queryStatus(41);
    QCOMPARE(libtillo_get_param_bool(driver.handle, 65594), 1);
}

// --- Clock and persistence --------------------------------------------------------------------

void TestConnection::clockCanBeSetAndSurvivesRestart() {
    QTemporaryDir folder;
    // The UTC spec only holds field values; the register reports local date and time fields marked
    // as UTC.
    const QDateTime wanted(QDate(2031, 12, 31), QTime(23, 59, 30), Qt::UTC);
    {
        Driver driver(folder.path());
        driver.open();
        const QDateTime now = QDateTime::currentDateTime();
        // The local date and time are rebuilt with a UTC spec so that the comparison is of field
        // values, not of instants in different zones.
        const QDateTime wallClock(now.date(), now.time(), Qt::UTC);
        QVERIFY(qAbs(registerClock(driver.handle).secsTo(wallClock)) <= 2); // local time
        // The written time is 30 seconds before a year ends, and the 2-second tolerance checks
        // that the clock runs on from what was written.
        libtillo_set_param_datetime(driver.handle, 65590, 2031, 12, 31, 23, 59, 30);
        QCOMPARE(libtillo_write_date_time(driver.handle), 0);
        QVERIFY(qAbs(registerClock(driver.handle).secsTo(wanted)) <= 2);
    }
    // A new driver on the same folder must read back the written clock, which means the clock
    // offset is persisted in the state file rather than reset.
    Driver restarted(folder.path());
    restarted.open();
    QVERIFY(qAbs(registerClock(restarted.handle).secsTo(wanted)) <= 2);
}

void TestConnection::registerIsCreatedOnFirstOpen_data() {
    QTest::addColumn<bool>("emptyFileFirst");
    QTest::newRow("no file") << false;
    // A zero-length file at the state path must be treated like a missing one and replaced by a
    // new register.
    QTest::newRow("an empty file SQLite left") << true;
}

void TestConnection::registerIsCreatedOnFirstOpen() {
    QFETCH(bool, emptyFileFirst);
    Driver driver;
    if (emptyFileFirst)
        writeFile(driver.stateFile, QByteArray());
    driver.open();
    // Every SQLite 3 database begins with this 16-byte header, including its trailing zero byte;
    // the explicit length keeps that zero in the QByteArray.
    QVERIFY(readFile(driver.stateFile).startsWith(QByteArray("SQLite format 3\0", 16)));
    driver.queryStatus(0);
    // A newly created register reports its shift as closed.
    QCOMPARE(libtillo_get_param_int(driver.handle, 65592), 0);
}

void TestConnection::defaultFilesLiveInTheEmulatorFolder() {
    QTemporaryDir home;
    // TILLO10_HOME is set before the handle exists, and "{}" selects the default file names that
    // are expected in that folder as register.sqlite and tillo10.log.
    qputenv("TILLO10_HOME", home.path().toUtf8());
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    QCOMPARE(libtillo_set_settings(handle, L"{}"), 0); // default files
    QCOMPARE(libtillo_open(handle), 0);
    // log_write takes no handle, so its output goes wherever the library's settings last pointed
    // the log.
    QCOMPARE(libtillo_log_write(L"test", LIBTILLO_LOG_DEBUG, L"x"), 0);
    libtillo_destroy(&handle);
    // The variable is cleared again so later tests in this run do not inherit the folder.
    qunsetenv("TILLO10_HOME");
    QVERIFY(QFile::exists(home.filePath(QStringLiteral("register.sqlite"))));
    QVERIFY(readFile(home.filePath(QStringLiteral("tillo10.log"))).contains("DEBUG [test] x"));
}

void TestConnection::badStateFileFailsOpenAndIsKept_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // What is neither a database nor starts like JSON is a damaged database.
    QTest::newRow("garbage") << QByteArray("\x01\x02not json") << "файл поврежден";
    QTest::newRow("blank") << QByteArray(" \n") << "файл поврежден";
    QTest::newRow("database with a damaged header")
        << QByteArray("SQLite formaX 3\0", 16) + QByteArray(4080, '\0') << "файл поврежден";
    QTest::newRow("cut off") << QByteArray("{\"format\": \"tillo10-register-state\", \"vers")
                             << "ошибка JSON";
    QTest::newRow("JSON array") << QByteArray("[]") << "это не файл состояния ККТ";
    QTest::newRow("someone else's JSON") << QByteArray("{\"a\": 1}") << "это не файл состояния ККТ";
    QTest::newRow("no register data")
        << QByteArray("{\"format\": \"tillo10-register-state\", \"version\": 1}")
        << "нет версии или данных ККТ";
    QTest::newRow("version 0")
        << QByteArray("{\"format\": \"tillo10-register-state\", \"version\": 0, \"register\": {}}")
        << "неизвестная версия файла состояния";
    QTest::newRow("member of the wrong type")
        << QByteArray("{\"format\": \"tillo10-register-state\", \"version\": 1, "
                      "\"register\": {\"shiftNumber\": \"five\"}}")
        << "неверное значение «shiftNumber»";
    QTest::newRow("fractional counter")
        << QByteArray("{\"format\": \"tillo10-register-state\", \"version\": 1, "
                      "\"register\": {\"documentNumber\": 1.5}}")
        << "неверное значение «documentNumber»";
    // The lambda wraps one counter member in a state file that is otherwise valid;
    // withCounter("\"cash\": 1e300") yields …"counters": {"cash": 1e300}}}}, where the four
    // closing braces close counters, details, register and the outer object.
    const auto withCounter = [](const char* counter) {
        return QByteArray("{\"format\": \"tillo10-register-state\", \"version\": 1, "
                          "\"register\": {\"details\": {\"counters\": {") +
               counter + "}}}}";
    };
    QTest::newRow("sum counter far too large")
        << withCounter("\"cash\": 1e300")
        << "неверное значение «cash»: сумма 1e+300 вне допустимых пределов";
    QTest::newRow("count counter not whole")
        << withCounter("\"cashInCount/1\": 2.5")
        << "неверное значение «cashInCount/1»: количество 2.5 должно быть целым от 0 до";
    QTest::newRow("count counter negative")
        << withCounter("\"cancellationCount\": -1")
        << "неверное значение «cancellationCount»: количество -1 должно быть целым";
    QTest::newRow("counter of no known kind")
        << withCounter("\"bonus\": 1") << "неверное значение «bonus»: неизвестный счетчик";
    QTest::newRow("counter that is no number")
        << withCounter("\"revenue\": \"1.10\"")
        << "неверное значение «revenue»: счетчик должен быть числом";
}

void TestConnection::badStateFileFailsOpenAndIsKept() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    Driver driver;
    writeFile(driver.stateFile, content);

    // A file that cannot be read fails open with code 3, and the description must name the file's
    // path in native separators.
    QCOMPARE(libtillo_open(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 3);
    const QString description = errorDescription(driver.handle);
    QVERIFY2(
        description.startsWith(QStringLiteral("Файл состояния ККТ поврежден или не читается: ") +
                               QDir::toNativeSeparators(driver.stateFile)) &&
            description.contains(reason),
        qPrintable(description));
    QCOMPARE(libtillo_is_opened(driver.handle), 0);
    // The unreadable file must be left byte for byte as it was, and a second open must be refused
    // the same way.
    QCOMPARE(readFile(driver.stateFile), content);
    QCOMPARE(libtillo_open(driver.handle), -1); // still refused, still untouched
    QCOMPARE(readFile(driver.stateFile), content);
}

void TestConnection::unwritableStateFileFailsOpen() {
    Driver driver;
    // A regular file named plain-file becomes the parent of the state path, so the state file
    // cannot be created and open fails with code 4, the save error.
    writeFile(driver.temp.filePath(QStringLiteral("plain-file")), "x");
    QCOMPARE(libtillo_set_single_setting(
                 driver.handle, L"StateFile",
                 wide(driver.temp.filePath(QStringLiteral("plain-file/state.json"))).c_str()),
             0);
    // Apply accepts the path without checking it; the failure only shows up at open.
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    QCOMPARE(libtillo_open(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 4);
    QVERIFY(errorDescription(driver.handle)
                .startsWith(QStringLiteral("Не удалось сохранить состояние ККТ: ")));

    // A folder where the file should be is no register.
    QVERIFY(QDir(driver.temp.path()).mkdir(QStringLiteral("folder.json")));
    QCOMPARE(libtillo_set_single_setting(
                 driver.handle, L"StateFile",
                 wide(driver.temp.filePath(QStringLiteral("folder.json"))).c_str()),
             0);
    QCOMPARE(libtillo_apply_single_settings(driver.handle), 0);
    // Where a folder stands at the state path, open fails with code 3, the read error, rather than
    // code 4.
    QCOMPARE(libtillo_open(driver.handle), -1);
    QCOMPARE(libtillo_error_code(driver.handle), 3);
}

// --- Log --------------------------------------------------------------------------------------

void TestConnection::logWriteAppendsOneLinePerCall() {
    Driver driver; // its settings name the log file
    // Each call must append exactly one line to the log file named by the fixture's settings.
    QCOMPARE(libtillo_log_write(L"tillo_t", LIBTILLO_LOG_INFO, L"Первое сообщение"), 0);
    QCOMPARE(libtillo_log_write(L"tillo_t", LIBTILLO_LOG_ERROR, L"две\nстроки"), 0);
    const QStringList lines =
        QString::fromUtf8(readFile(driver.logFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(QStringLiteral(" INFO  [tillo_t] Первое сообщение")),
             qPrintable(lines[0]));
    // The newline inside the message is written as a backslash and n, so two calls still give
    // exactly two lines; INFO is padded with a space to the width of ERROR.
    QVERIFY2(lines[1].endsWith(QStringLiteral(" ERROR [tillo_t] две\\nстроки")),
             qPrintable(lines[1]));
    // The first 23 characters of a line form the timestamp, milliseconds included: "yyyy-MM-dd
    // HH:mm:ss.zzz" is 23 characters long.
    QVERIFY(QDateTime::fromString(lines[0].left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                .isValid());

    // Open writes its own entries into the same file, tagged with the entry point's name in
    // brackets.
    QCOMPARE(libtillo_open(driver.handle), 0); // the library logs its own events there too
    QVERIFY(
        QString::fromUtf8(readFile(driver.logFile)).contains(QStringLiteral("[libtillo_open]")));
}

// The macro provides main with a QCoreApplication and runs every private slot; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_tillo10_connection.moc"
