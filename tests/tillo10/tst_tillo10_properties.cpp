// The library's properties dialog: parented to the caller's widget, edits the settings,
// cancelling changes nothing.
#include "driver_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

using namespace fixture;

class TestProperties : public QObject {
    Q_OBJECT

private slots:
    void dialogEditsSettings_data();
    void dialogEditsSettings();
    void unknownParentTypeIsRefused();

private:
    // Runs `edit` on the dialog once it shows, then presses OK or Cancel.
    void whenDialogShows(const std::function<void(QDialog*)>& edit, bool accept);
    // Holds the dialog's parent widget as found while the dialog runs, so it can be compared after
    // libtillo_show_properties returns.
    QWidget* seenParent = nullptr;
};

void TestProperties::whenDialogShows(const std::function<void(QDialog*)>& edit, bool accept) {
    // The timer is armed before the dialog opens, so its callback runs from an event loop, such as
    // the modal dialog's own. Until a dialog is the active modal widget, the callback schedules
    // itself again.
    QTimer::singleShot(0, this, [this, edit, accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            whenDialogShows(edit, accept); // not shown yet
            return;
        }
        seenParent = dialog->parentWidget();
        edit(dialog);
        // Pressing OK or Cancel closes the dialog, and libtillo_show_properties then returns to
        // the test.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

void TestProperties::dialogEditsSettings_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("openedBefore");
    // The rows cover both buttons, each with the connection closed or opened beforehand. OK with
    // changes leaves the connection closed, while Cancel keeps it as it was.
    QTest::newRow("OK changes the settings") << true << false;
    QTest::newRow("OK with a change closes the connection") << true << true;
    QTest::newRow("Cancel changes nothing") << false << false;
    QTest::newRow("Cancel keeps the connection") << false << true;
}

void TestProperties::dialogEditsSettings() {
    QFETCH(bool, accept);
    QFETCH(bool, openedBefore);
    Driver driver;
    if (openedBefore)
        driver.open();
    const QJsonObject before = settingsObject(driver.handle);
    // Both paths sit in the driver's temporary folder, and the tape name contains non-ASCII
    // letters.
    const QString otherStateFile = driver.temp.filePath(QStringLiteral("other.json"));
    const QString tapeFile = driver.temp.filePath(QStringLiteral("лента.txt"));
    QString tapeShownBefore;
    QString tapeShownAfterStateChange;
    QWidget window;

    whenDialogShows(
        [&](QDialog* dialog) {
            auto* model = dialog->findChild<QComboBox*>(QStringLiteral("cmbModel"));
            // The model is chosen by its item data, 69, not by its position in the list.
            model->setCurrentIndex(model->findData(69));
            dialog->findChild<QLineEdit*>(QStringLiteral("leSerialNumber"))
                ->setText(QStringLiteral("987654"));
            dialog->findChild<QCheckBox*>(QStringLiteral("cbReachable"))->setChecked(false);
            // The tape's field shows where the tape goes while it names none: beside the state.
            auto* tape = dialog->findChild<QLineEdit*>(QStringLiteral("leTapeFile"));
            // The placeholder is read before and after the state file changes. It follows the
            // state file, so other.json leads to other-tape.txt beside it.
            tapeShownBefore = tape->placeholderText();
            dialog->findChild<QLineEdit*>(QStringLiteral("leStateFile"))->setText(otherStateFile);
            dialog->findChild<QCheckBox*>(QStringLiteral("cbFactoryNew"))->setChecked(true);
            tapeShownAfterStateChange = tape->placeholderText();
            tape->setText(tapeFile);
            // The register of the default settings has the display (0) and the scanner (3).
            dialog->findChild<QCheckBox*>(QStringLiteral("cbExternalDevice0"))->setChecked(false);
            dialog->findChild<QCheckBox*>(QStringLiteral("cbExternalDevice2"))->setChecked(true);
        },
        accept);
    // This call blocks until the timer's callback presses a button. The window is passed as the
    // parent, with the QWidget parent type.
    const int result = libtillo_show_properties(driver.handle, LIBTILLO_PARENT_QWIDGET, &window);

    QCOMPARE(seenParent, &window);
    QCOMPARE(tapeShownBefore, QDir::toNativeSeparators(driver.tapeFile));
    QCOMPARE(tapeShownAfterStateChange,
             QDir::toNativeSeparators(driver.temp.filePath(QStringLiteral("other-tape.txt"))));
    const QJsonObject after = settingsObject(driver.handle);
    if (accept) {
        QCOMPARE(result, 0);
        QCOMPARE(after.value(QStringLiteral("Model")).toInt(), 69);
        QCOMPARE(after.value(QStringLiteral("SerialNumber")).toString(), QStringLiteral("987654"));
        QCOMPARE(after.value(QStringLiteral("Reachable")).toBool(true), false);
        QCOMPARE(after.value(QStringLiteral("StateFile")).toString(), otherStateFile);
        QCOMPARE(after.value(QStringLiteral("FactoryNew")).toBool(), true);
        QCOMPARE(after.value(QStringLiteral("TapeFile")).toString(), tapeFile);
        // Starting from devices 0 and 3, unchecking 0 and checking 2 leaves 2 and 3.
        QCOMPARE(after.value(QStringLiteral("ExternalDevices")), QJsonValue(QJsonArray{2, 3}));
        // LogFile is not touched in the dialog, so OK must leave it as it was.
        QCOMPARE(after.value(QStringLiteral("LogFile")), before.value(QStringLiteral("LogFile")));
        QCOMPARE(libtillo_is_opened(driver.handle), 0);
    } else {
        QCOMPARE(result, 0); // a cancel is the operator's choice, not a driver error
        QCOMPARE(libtillo_error_code(driver.handle), 0);
        QCOMPARE(after, before);
        QCOMPARE(libtillo_is_opened(driver.handle), openedBefore ? 1 : 0);
    }
}

void TestProperties::unknownParentTypeIsRefused() {
    Driver driver;
    // An unknown parent type makes the call return below zero with code 7. No dialog is shown, so
    // no timer is armed.
    QVERIFY(libtillo_show_properties(driver.handle, 7, nullptr) < 0);
    QCOMPARE(libtillo_error_code(driver.handle), 7);
}

QTEST_MAIN(TestProperties)
#include "tst_tillo10_properties.moc"
