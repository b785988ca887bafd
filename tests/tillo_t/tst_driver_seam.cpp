// The window against driver answers the emulated register never gives: a length far beyond any
// real value, a settings text that fails or is empty; and the settings calls, which the emulator's
// journal leaves out. This program is linked with the driver entry points below wrapped (GNU ld
// --wrap): each call the window makes reaches __wrap_<name> here, which answers as the test armed
// it or passes the call on to the driver (__real_<name>).
#include "testenvironment.h"

#include "appfolders.h"
#include "driverexceptions.h"
#include "windowfixture.h"

#include "tillo10/emulator.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#ifdef Q_OS_LINUX
#    include <sys/resource.h>
#endif

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <string>

namespace emu = tillo10::emulator;

namespace {

// The answer of a buffer-filling call: `text` copied as far as the buffer holds, `length` returned.
struct Answer {
    // Returned as it stands, whatever `text` holds, so a test can report a length the text does
    // not have: INT_MAX with an empty text, or -1 after part of a text was written.
    int length;
    std::wstring text;
};

// What the test armed. An empty optional or a parameter missing from a map means that call goes on
// to the driver unchanged; init() puts back an empty Seam before each test.
struct Seam {
    std::optional<Answer> settings;         // libtillo_get_settings
    std::optional<Answer> errorDescription; // libtillo_error_description
    std::map<int, Answer> strings;          // libtillo_get_param_str, by parameter
    std::map<int, int> byteLengths;         // libtillo_get_param_bytearray, by parameter
    // Only recorded: the settings calls always reach the driver, so the list holds them in the
    // order the window made them.
    QStringList settingsCalls;              // the settings calls, as they reached the driver
};
// The single state shared by the __wrap_ functions and the tests; it is global because the linker
// routes plain C calls here, which carry no test object.
Seam seam;

// Copies at most size - 1 characters and always ends them with L'\0', then returns `length`
// unchanged. For example, the text {"Mod (5 characters) into a buffer of size 3 writes {" and the
// terminator. A null buffer or a size of 0 or less writes nothing, as in a call that only asks for
// the length.
int answer(const Answer& answer, wchar_t* buffer, int size) {
    if (buffer && size > 0) {
        const size_t count = std::min(answer.text.size(), static_cast<size_t>(size) - 1);
        std::copy_n(answer.text.data(), count, buffer);
        buffer[count] = L'\0';
    }
    return answer.length;
}

// A null pointer is recorded as <null>, so a recorded call can tell a missing argument from an
// empty string.
QString text(const wchar_t* value) {
    return value ? QString::fromWCharArray(value) : QStringLiteral("<null>");
}

} // namespace

extern "C" {

// The driver's own entry points: GNU ld --wrap binds __real_<name> to them, and on Windows
// driver_seam_windows.cpp defines them over tillo10.dll.
int __real_libtillo_get_settings(libtillo_handle handle, wchar_t* buffer, int size);
int __real_libtillo_set_settings(libtillo_handle handle, const wchar_t* settings);
int __real_libtillo_set_single_setting(libtillo_handle handle, const wchar_t* name,
                                       const wchar_t* value);
int __real_libtillo_apply_single_settings(libtillo_handle handle);
int __real_libtillo_get_param_str(libtillo_handle handle, int id, wchar_t* buffer, int size);
int __real_libtillo_get_param_bytearray(libtillo_handle handle, int id, unsigned char* buffer,
                                        int size);
int __real_libtillo_error_description(libtillo_handle handle, wchar_t* buffer, int size);

// An armed answer replaces the driver's call entirely: the driver is not asked at all.
int __wrap_libtillo_get_settings(libtillo_handle handle, wchar_t* buffer, int size) {
    return seam.settings ? answer(*seam.settings, buffer, size)
                         : __real_libtillo_get_settings(handle, buffer, size);
}

// Records the text before passing it on, so a call the driver rejects is still in the list.
int __wrap_libtillo_set_settings(libtillo_handle handle, const wchar_t* settings) {
    seam.settingsCalls << QStringLiteral("set_settings %1").arg(text(settings));
    return __real_libtillo_set_settings(handle, settings);
}

int __wrap_libtillo_set_single_setting(libtillo_handle handle, const wchar_t* name,
                                       const wchar_t* value) {
    seam.settingsCalls << QStringLiteral("set_single_setting %1 %2").arg(text(name), text(value));
    return __real_libtillo_set_single_setting(handle, name, value);
}

int __wrap_libtillo_apply_single_settings(libtillo_handle handle) {
    seam.settingsCalls << QStringLiteral("apply_single_settings");
    return __real_libtillo_apply_single_settings(handle);
}

int __wrap_libtillo_get_param_str(libtillo_handle handle, int id, wchar_t* buffer, int size) {
    const auto armed = seam.strings.find(id);
    return armed != seam.strings.end() ? answer(armed->second, buffer, size)
                                       : __real_libtillo_get_param_str(handle, id, buffer, size);
}

// An armed length comes back without touching the buffer, so the window must refuse the length
// before it reads or allocates anything.
int __wrap_libtillo_get_param_bytearray(libtillo_handle handle, int id, unsigned char* buffer,
                                        int size) {
    const auto armed = seam.byteLengths.find(id);
    return armed != seam.byteLengths.end()
               ? armed->second
               : __real_libtillo_get_param_bytearray(handle, id, buffer, size);
}

int __wrap_libtillo_error_description(libtillo_handle handle, wchar_t* buffer, int size) {
    return seam.errorDescription ? answer(*seam.errorDescription, buffer, size)
                                 : __real_libtillo_error_description(handle, buffer, size);
}

} // extern "C"

// Lets a test column hold std::optional<QByteArray>, which tells "no file" (empty optional) apart
// from "empty file" (an empty QByteArray).
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestDriverSeam : public QObject, private MainWindowFixture {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void settingsFileAtStartUp_data();
    void settingsFileAtStartUp();
    void savedSettingsKeptWhenTheDriverGivesNone_data();
    void savedSettingsKeptWhenTheDriverGivesNone();
    void wildLengthRefusedWithAClearError_data();
    void wildLengthRefusedWithAClearError();
    void wildByteArrayLengthRefused();
};

// On Linux the address space is capped at the current virtual size plus 1 GiB. With VmSize 300000
// kB that is 307200000 + 1073741824 bytes, so an allocation of what INT_MAX asks for fails instead
// of succeeding.
void TestDriverSeam::initTestCase() {
#ifdef Q_OS_LINUX
    // Should the program ever allocate what a wild length asks for, it fails here at once
    // instead of taking gigabytes of the machine.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_AS, &limit), 0);
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    rlim_t inUse = 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // A line such as "VmSize:   300000 kB": mid(7) drops the label, trimmed() and the first
        // word leave 300000, and * 1024 turns kB into bytes.
        if (line.startsWith("VmSize:"))
            inUse = line.mid(7).trimmed().split(' ').first().toULongLong() * 1024;
    }
    // Without a VmSize line the cap would be only 1 GiB, less than the process already uses; the
    // test stops here instead.
    QVERIFY(inUse > 0);
    limit.rlim_cur = inUse + (rlim_t(1) << 30);
    QCOMPARE(setrlimit(RLIMIT_AS, &limit), 0);
#endif
}

// The window and folders go first, then the emulated register is reset, and only then is the seam
// disarmed, so every test starts against the plain driver with no recorded calls.
void TestDriverSeam::init() {
    removeWindowAndFolders();
    emu::resetRegister();
    seam = Seam();
}

void TestDriverSeam::settingsFileAtStartUp_data() {
    QTest::addColumn<std::optional<QByteArray>>("file");
    QTest::addColumn<QStringList>("calls");

    // Every start-up sets LibraryPath to the application folder and applies it, whatever the file
    // holds; set_settings comes before them only when the file has text.
    const QString libraryPath =
        QStringLiteral("set_single_setting LibraryPath %1").arg(applicationFolder());
    const QStringList defaultsKept = {libraryPath, QStringLiteral("apply_single_settings")};
    QTest::newRow("no file") << std::optional<QByteArray>() << defaultsKept;
    // An empty file counts as no file: set_settings is not called at all.
    QTest::newRow("empty file") << std::optional<QByteArray>(QByteArray()) << defaultsKept;
    QTest::newRow("settings text")
        << std::optional<QByteArray>("{\"SerialNumber\": \"555\"}")
        << QStringList{QStringLiteral("set_settings {\"SerialNumber\": \"555\"}"), libraryPath,
                       QStringLiteral("apply_single_settings")};
}

// Nothing is armed here: the calls reach the emulated driver, and only their record is compared.
void TestDriverSeam::settingsFileAtStartUp() {
    QFETCH(std::optional<QByteArray>, file);
    QFETCH(QStringList, calls);

    if (file)
        writeSettingsFile(*file);
    makeWindow();
    QCOMPARE(seam.settingsCalls, calls);
}

void TestDriverSeam::savedSettingsKeptWhenTheDriverGivesNone_data() {
    QTest::addColumn<bool>("throughDialog");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("savedAfter");
    QTest::addColumn<QString>("message");

    const QByteArray saved = "{\"SerialNumber\": \"424242\"}";
    // Each case runs twice: once saved through the properties dialog and once only when the window
    // is destroyed.
    for (const bool throughDialog : {false, true}) {
        const char* moment = throughDialog ? "properties dialog" : "exit";
        // Only the last row (12 characters, the length of {"Model":57}) replaces the file; every
        // other answer must leave the saved bytes as they were.
        QTest::addRow("%s: the call fails", moment)
            << throughDialog << -1 << QString() << saved << QString();
        QTest::addRow("%s: the call fails after writing part of a text", moment)
            << throughDialog << -1 << QStringLiteral("{\"Mod") << saved << QString();
        QTest::addRow("%s: an empty text", moment)
            << throughDialog << 1 << QString() << saved << QString();
        QTest::addRow("%s: no length at all", moment)
            << throughDialog << 0 << QString() << saved << QString();
        // Only the dialog path checks the status line; at exit no message is compared.
        QTest::addRow("%s: a length beyond any real text", moment)
            << throughDialog << INT_MAX << QString() << saved
            << (throughDialog
                    ? QStringLiteral("Драйвер сообщил недопустимую длину данных: %1").arg(INT_MAX)
                    : QString());
        QTest::addRow("%s: a real text replaces the file", moment)
            << throughDialog << 12 << QStringLiteral("{\"Model\":57}")
            << QByteArray("{\"Model\":57}") << QString();
    }
}

void TestDriverSeam::savedSettingsKeptWhenTheDriverGivesNone() {
    QFETCH(bool, throughDialog);
    QFETCH(int, length);
    QFETCH(QString, text);
    QFETCH(QByteArray, savedAfter);
    QFETCH(QString, message);

    writeSettingsFile("{\"SerialNumber\": \"424242\"}");
    makeWindow();
    // Armed after the window exists, so only saves made afterwards see this answer.
    seam.settings = Answer{length, text.toStdWString()};
    if (throughDialog) {
        // Accepting closes the dialog, and the window saves the settings it then asks the driver
        // for.
        whenPropertiesDialogOpens([](QDialog* dialog) { dialog->accept(); });
        QTest::mouseClick(child<QPushButton>(window.get(), "pbtnShowSettings"), Qt::LeftButton);
        QCOMPARE(status()->text(), message);
        QCOMPARE(readSettingsFile(), savedAfter);
    }
    // Checking again after destruction shows that a bad answer at exit also leaves the file as it
    // was.
    window.reset(); // saves once more
    QCOMPARE(readSettingsFile(), savedAfter);
}

void TestDriverSeam::wildLengthRefusedWithAClearError_data() {
    QTest::addColumn<QString>("result");
    QTest::newRow("a string result (the device name after connecting)") << QStringLiteral("string");
    QTest::newRow("an error description (of a failed connection)") << QStringLiteral("description");
}

void TestDriverSeam::wildLengthRefusedWithAClearError() {
    QFETCH(QString, result);

    makeWindow();
    const QString refusal =
        QStringLiteral("Драйвер сообщил недопустимую длину данных: %1").arg(INT_MAX);
    if (result == QLatin1String("string")) {
        // The connection itself succeeds, so the box stays checked while the status line shows the
        // refusal of the wild length.
        seam.strings[65603] = Answer{INT_MAX, std::wstring()};
        QTest::mouseClick(enable(), Qt::LeftButton);
        QVERIFY(enable()->isChecked());
    } else {
        // The open fails, so the window asks for the error description, and the description then
        // reports INT_MAX as its length; the box ends unchecked.
        seam.errorDescription = Answer{INT_MAX, std::wstring()};
        emu::failNextCall("open", -5, L"Нет связи");
        QTest::mouseClick(enable(), Qt::LeftButton);
        QVERIFY(!enable()->isChecked());
    }
    QCOMPARE(status()->text(), refusal);
    QCOMPARE(status()->styleSheet(), QStringLiteral("color: rgb(255, 0, 51);"));
}

void TestDriverSeam::wildByteArrayLengthRefused() {
    makeWindow();
    // Only the length is armed: getParamByteArray must throw DriverLengthException, and a return
    // without it ends the test with QFAIL.
    seam.byteLengths[65624] = INT_MAX;
    try {
        window->getParamByteArray(65624);
        QFAIL("the length was accepted");
    } catch (const DriverLengthException& error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Драйвер сообщил недопустимую длину данных: %1").arg(INT_MAX));
    }
}

TILLO_T_TEST_MAIN(TestDriverSeam)
#include "tst_driver_seam.moc"
