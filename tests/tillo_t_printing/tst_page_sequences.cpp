// The parameters each operation of the printing, "Прочее", programming and service pages sends,
// in order, read from the emulated register's journal: a table per page. The operation's own
// method is made to fail so that each sequence ends with it, whatever the register would answer.
// Dates and times go to the driver as the fields show them, in any time zone.
#include "easterntime.h"
#include "receiptdesk.h"

#include <QDateTimeEdit>
#include <QTabWidget>

namespace {

// With the run ten hours east of UTC, a conversion to UTC would turn 14:30:15 into 04:30:15. The
// expected lines use springMorningText, so any such shift fails the date rows.
const QDateTime springMorning(QDate(2026, 3, 5), QTime(14, 30, 15));
// Must show exactly the same date and time as springMorning, since the service rows expect the
// field's value in this text form.
const char* const springMorningText = "2026-03-05 14:30:15";

// Values for the settings of every barcode kind, each different, so that a value taken from the
// wrong widget shows.
const WidgetValues everyBarcodeSetting{{"cmbQRCorrection", 3},     {"spinQRVersion", 7},
                                       {"cmbPDF417Correction", 5}, {"spinPDF417Columns", 9},
                                       {"cmbAztecCorrection", 2},  {"spinAztecVersion", 20},
                                       {"spinBarcodeHeight", 50}};

// What every barcode sends before the settings of its kind, for a fresh window of this type.
QStringList barcodeLines(int type) {
    // A fresh window sends data "12345670", a scale of 1 and zeros elsewhere. The row "empty
    // barcode and a zero scale are sent" shows the scale line is 0 when its spin box is set to 0.
    return {setInt(65577, type), setString(65576, QStringLiteral("12345670")),
            setInt(65538, 0),    setInt(65574, 1),
            setInt(65575, 0),    setInt(65578, 0),
            setInt(65582, 0)};
}

// Brings the tab that holds `widget` to the front, as the operator does before pressing it.
void showTabOf(QWidget* widget) {
    // A QTabWidget keeps its pages in an internal stacked widget, so a page's grandparent is the
    // tab widget. The loop walks every ancestor up to the top level and selects each such page, so
    // nested tabs are all brought to the front.
    for (QWidget* page = widget; page->parentWidget(); page = page->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget()))
            tabs->setCurrentWidget(page);
    }
}

} // namespace

// Holds one data-driven test per page. All four share the columns from addColumns and run through
// runSequence; each row gets a new desk from init.
class PageSequencesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once for the whole program. If the ten-hour offset does not hold, every test fails,
    // because the date rows could not reveal a shift.
    void initTestCase() { QVERIFY(runTenHoursEastOfUtc()); }
    void init();
    void cleanup() { desk.reset(); }

    void nonFiscalPage_data();
    void nonFiscalPage() { runSequence("pbtnSectionNonFiscal"); }
    void miscPage_data();
    void miscPage() { runSequence("pbtnSectionOther"); }
    void programmingPage_data();
    void programmingPage() { runSequence("pbtnSectionProgramming"); }
    void servicePage_data();
    void servicePage() { runSequence("pbtnSectionService"); }

private:
    static void addColumns();
    void runSequence(const char* section);

    // Owned by the test. It is replaced in init before every row and dropped in cleanup after it.
    std::unique_ptr<ReceiptDesk> desk;
};

// The old desk is destroyed before resetEmulatedRegister runs, so the reset happens while no
// window exists. Each row then starts with a new window, which the "fresh window" rows rely on. If
// the desk is not ready, the row fails before any button is pressed.
void PageSequencesTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
}

// Declares the same four columns for every page: the widget values to fill, the button to press,
// the driver method made to fail, and the lines expected before that method's call.
void PageSequencesTest::addColumns() {
    QTest::addColumn<WidgetValues>("widgets");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("expected");
}

// Shows the page through its section button, fills the row's widgets, presses the row's button.
void PageSequencesTest::runSequence(const char* section) {
    QFETCH(WidgetValues, widgets);
    QFETCH(QString, button);
    QFETCH(QString, method);
    QFETCH(QStringList, expected);

    // The section button shows the page, and showTabOf selects the tab. The visibility check makes
    // the row fail if the button still cannot be seen before it is pressed.
    desk->click(section);
    showTabOf(desk->get(qPrintable(button)));
    QVERIFY(desk->get(qPrintable(button))->isVisible());
    desk->set(widgets);
    // Set up before the click so that the named method fails. The journal therefore ends at that
    // call whatever the register would answer, and the window shows the injected error.
    failNext(qPrintable(method));
    desk->click(qPrintable(button));

    QCOMPARE(desk->status(), injectedError());
    // Example, the miscPage row "full cut": the journal must equal setInt(65552, 0) followed by
    // one failed call of "cut". Both the order and the count of lines are compared.
    QCOMPARE(journalLines(), expected + QStringList{called(qPrintable(method), false)});
}

void PageSequencesTest::nonFiscalPage_data() {
    addColumns();

    // An empty list means the method is called with no parameter lines before it.
    QTest::newRow("opening a document") << WidgetValues() << "pbtnBeginNonFiscalDocument"
                                        << "begin_nonfiscal_document" << QStringList();
    QTest::newRow("closing a document with its footer")
        << WidgetValues() << "pbtnEndNonFiscalDocument"
        << "end_nonfiscal_document" << QStringList{setBool(65721, true)};
    // Unchecking the box turns the same line from true to false, which shows the value comes from
    // the checkbox.
    QTest::newRow("closing a document without its footer")
        << WidgetValues{{"cbPrintNonFiscalDocumentFooter", false}} << "pbtnEndNonFiscalDocument"
        << "end_nonfiscal_document" << QStringList{setBool(65721, false)};

    // These are the values a fresh window sends: the default text, a 100 and a true as the last
    // line.
    QTest::newRow("text of a fresh window, kept in the journal")
        << WidgetValues() << "pbtnPrintText"
        << "print_text"
        << QStringList{setString(65536, QStringLiteral("Строка для печати")),
                       setInt(65538, 0),
                       setInt(65537, 0),
                       setInt(65539, 0),
                       setBool(65541, false),
                       setBool(65540, false),
                       setInt(65542, 0),
                       setInt(65543, 100),
                       setBool(65735, true)};
    // The lines go out in a fixed order. Alignment 2 lands in 65538 and wrap 1 in 65537, and
    // double height sets only 65541 while 65540 stays false.
    QTest::newRow("text with every field chosen, double height only")
        << WidgetValues{{"leText", "Итого: 100,00 ₽"},
                        {"cmbTextAlignment", 2},
                        {"cmbTextWrap", 1},
                        {"spinTextFont", 3},
                        {"cbFontDoubleHeight", true},
                        {"spinTextLinespacing", 5},
                        {"spinTextBrightness", 15},
                        {"cbStoreInJournal", false}}
        << "pbtnPrintText"
        << "print_text"
        << QStringList{setString(65536, QStringLiteral("Итого: 100,00 ₽")),
                       setInt(65538, 2),
                       setInt(65537, 1),
                       setInt(65539, 3),
                       setBool(65541, true),
                       setBool(65540, false),
                       setInt(65542, 5),
                       setInt(65543, 15),
                       setBool(65735, false)};
    // Empty text is still sent, as an empty string. Wrap index 2 goes through unchanged.
    QTest::newRow("empty text in double width, wrapped by characters")
        << WidgetValues{{"leText", ""}, {"cbFontDoubleWidth", true}, {"cmbTextWrap", 2}}
        << "pbtnPrintText"
        << "print_text" << QStringList{setString(65536, QString()),
                                       setInt(65538, 0),
                                       setInt(65537, 2),
                                       setInt(65539, 0),
                                       setBool(65541, false),
                                       setBool(65540, true),
                                       setInt(65542, 0),
                                       setInt(65543, 100),
                                       setBool(65735, true)};
    // The text is not trimmed before it is sent.
    QTest::newRow("blanks around the text are sent unchanged")
        << WidgetValues{{"leText", "  Спасибо  "}} << "pbtnPrintText"
        << "print_text"
        << QStringList{setString(65536, QStringLiteral("  Спасибо  ")),
                       setInt(65538, 0),
                       setInt(65537, 0),
                       setInt(65539, 0),
                       setBool(65541, false),
                       setBool(65540, false),
                       setInt(65542, 0),
                       setInt(65543, 100),
                       setBool(65735, true)};
    QTest::newRow("cliché") << WidgetValues() << "pbtnPrintCliche"
                            << "print_cliche" << QStringList();

    QTest::newRow("EAN-8 of a fresh window: the height")
        << WidgetValues() << "pbtnPrintBarcode"
        << "print_barcode" << barcodeLines(0) + QStringList{setInt(65583, 32)};
    // Every kind's settings from everyBarcodeSetting are filled, yet Code 128 gets only the height
    // 50. The checked print-data and invert boxes are sent as 1.
    QTest::newRow("Code 128 with its data printed, inverted: the height only")
        << everyBarcodeSetting +
               WidgetValues{{"cmbBarcodeType", 6},         {"leBarcode", "ABC-123"},
                            {"cmbBarcodeAlignment", 1},    {"spinBarcodeScale", 3},
                            {"spinBarcodeLeftMargin", 40}, {"cbBarcodePrintData", true},
                            {"cbBarcodeInvert", true}}
        << "pbtnPrintBarcode"
        << "print_barcode"
        << QStringList{setInt(65577, 6),  setString(65576, QStringLiteral("ABC-123")),
                       setInt(65538, 1),  setInt(65574, 3),
                       setInt(65575, 40), setInt(65578, 1),
                       setInt(65582, 1),  setInt(65583, 50)};
    // QR gets the QR widgets' 3 and 7, and no height line even though spinBarcodeHeight is 50.
    QTest::newRow("QR code: its correction and version, no height")
        << everyBarcodeSetting + WidgetValues{{"cmbBarcodeType", 11}} << "pbtnPrintBarcode"
        << "print_barcode" << barcodeLines(11) + QStringList{setInt(65580, 3), setInt(65579, 7)};
    // The PDF417 correction 5 uses the same line as the QR correction. The columns 9 go in 65581,
    // with no version line.
    QTest::newRow("PDF417: its correction and columns, no version")
        << everyBarcodeSetting + WidgetValues{{"cmbBarcodeType", 12}} << "pbtnPrintBarcode"
        << "print_barcode" << barcodeLines(12) + QStringList{setInt(65580, 5), setInt(65581, 9)};
    // Aztec sends correction 2 and version 20 through the same lines as QR.
    QTest::newRow("Aztec: its correction and version")
        << everyBarcodeSetting + WidgetValues{{"cmbBarcodeType", 13}} << "pbtnPrintBarcode"
        << "print_barcode" << barcodeLines(13) + QStringList{setInt(65580, 2), setInt(65579, 20)};
    QTest::newRow("empty barcode and a zero scale are sent")
        << WidgetValues{{"leBarcode", ""}, {"spinBarcodeScale", 0}} << "pbtnPrintBarcode"
        << "print_barcode" << QStringList{setInt(65577, 0), setString(65576, QString()),
                                          setInt(65538, 0), setInt(65574, 0),
                                          setInt(65575, 0), setInt(65578, 0),
                                          setInt(65582, 0), setInt(65583, 32)};

    // A fresh window sends an empty file name and a scale of 100.
    QTest::newRow("picture of a fresh window from no file: with its scale")
        << WidgetValues() << "pbtnPrintPicureFromFile"
        << "print_picture"
        << QStringList{setString(65585, QString()), setInt(65538, 0), setInt(65574, 100),
                       setInt(65575, 0)};
    // A path with spaces and Cyrillic letters is sent unchanged.
    QTest::newRow("picture from a file, centred")
        << WidgetValues{{"lePictureFileName", "/srv/Логотип магазина.png"},
                        {"cmbPictureAlignment", 1},
                        {"spinPictureScale", 50},
                        {"spinPictureLeftMargin", 12}}
        << "pbtnPrintPicureFromFile"
        << "print_picture"
        << QStringList{setString(65585, QStringLiteral("/srv/Логотип магазина.png")),
                       setInt(65538, 1), setInt(65574, 50), setInt(65575, 12)};
    // The scale is set to 50 but no scale line is sent for a picture by number. Only the number,
    // the alignment 2 and the margin 3 are sent.
    QTest::newRow("picture by number: no scale")
        << WidgetValues{{"spinPictureNumber", 7},
                        {"cmbPictureAlignment", 2},
                        {"spinPictureScale", 50},
                        {"spinPictureLeftMargin", 3}}
        << "pbtnPrintPictureFromMemory"
        << "print_picture_by_number"
        << QStringList{setInt(65586, 7), setInt(65538, 2), setInt(65575, 3)};
    QTest::newRow("picture number 0 is sent")
        << WidgetValues{{"spinPictureNumber", 0}} << "pbtnPrintPictureFromMemory"
        << "print_picture_by_number"
        << QStringList{setInt(65586, 0), setInt(65538, 0), setInt(65575, 0)};
}

void PageSequencesTest::miscPage_data() {
    addColumns();

    QTest::newRow("line feed") << WidgetValues() << "pbtnLineFeed"
                               << "line_feed" << QStringList();
    // A fresh window sends 1; the "full cut" row selects index 0 and sends 0.
    QTest::newRow("cut of a fresh window: partial") << WidgetValues() << "pbtnCut"
                                                    << "cut" << QStringList{setInt(65552, 1)};
    QTest::newRow("full cut") << WidgetValues{{"cmbCutType", 0}} << "pbtnCut"
                              << "cut" << QStringList{setInt(65552, 0)};
}

void PageSequencesTest::programmingPage_data() {
    addColumns();

    QTest::newRow("reading setting 0 of a fresh window")
        << WidgetValues() << "pbtnReadParameter"
        << "read_device_setting" << QStringList{setInt(65650, 0)};
    // A read sends only the setting number, even the largest one, and ignores the value field.
    QTest::newRow("reading setting 9999999")
        << WidgetValues{{"spinParamNumber", 9999999}, {"leParamValue", "не отправляется"}}
        << "pbtnReadParameter"
        << "read_device_setting" << QStringList{setInt(65650, 9999999)};
    // Blanks around the value are kept.
    QTest::newRow("writing a setting as text")
        << WidgetValues{{"spinParamNumber", 56}, {"leParamValue", " Магазин №1 "}}
        << "pbtnWriteParameter"
        << "write_device_setting"
        << QStringList{setInt(65650, 56), setString(65651, QStringLiteral(" Магазин №1 "))};
    QTest::newRow("writing an empty setting value")
        << WidgetValues{{"spinParamNumber", 3}} << "pbtnWriteParameter"
        << "write_device_setting" << QStringList{setInt(65650, 3), setString(65651, QString())};

    // A fresh window sends 1 for the table, row and field.
    QTest::newRow("reading a field of a fresh window")
        << WidgetValues() << "pbtnReadField"
        << "read_device_setting_raw"
        << QStringList{setInt(65618, 1), setInt(65619, 1), setInt(65620, 1)};
    QTest::newRow("reading field 0 of table 2, row 3")
        << WidgetValues{{"spinTableNumber", 2}, {"spinRowNumber", 3}, {"spinFieldNumber", 0}}
        << "pbtnReadField"
        << "read_device_setting_raw"
        << QStringList{setInt(65618, 2), setInt(65619, 3), setInt(65620, 0)};
    // The value goes as text, so its leading zeros are kept.
    QTest::newRow("writing a field as text")
        << WidgetValues{{"spinTableNumber", 4},
                        {"spinRowNumber", 5},
                        {"spinFieldNumber", 6},
                        {"leFieldValue", "0010"}}
        << "pbtnWriteField"
        << "write_device_setting_raw"
        << QStringList{setInt(65618, 4), setInt(65619, 5), setInt(65620, 6),
                       setString(65621, QStringLiteral("0010"))};
    QTest::newRow("writing an empty field value")
        << WidgetValues() << "pbtnWriteField"
        << "write_device_setting_raw"
        << QStringList{setInt(65618, 1), setInt(65619, 1), setInt(65620, 1),
                       setString(65621, QString())};

    QTest::newRow("committing the settings") << WidgetValues() << "pbtnCommitSettings"
                                             << "commit_settings" << QStringList();
    QTest::newRow("initialising the tables") << WidgetValues() << "pbtnInitSettings"
                                             << "init_settings" << QStringList();
}

void PageSequencesTest::servicePage_data() {
    addColumns();

    // Sends a single line with 13 and no date line before query_data.
    QTest::newRow("reading the clock asks for the date and time")
        << WidgetValues() << "pbtnDateTimeFromDevice"
        << "query_data" << QStringList{setInt(65587, 13)};
    QTest::newRow("setting the clock sends the field's date and time as they are")
        << WidgetValues{{"dateTimeEdit", springMorning}} << "pbtnSetDateTime"
        << "write_date_time" << QStringList{setDateTime(65590, springMorningText)};

    // An empty MAC field leaves out the 65661 line entirely, unlike the row with every field.
    QTest::newRow("initialising with an empty MAC field sends no MAC address")
        << WidgetValues{{"dateTimeEditInit", springMorning}} << "pbtnSetSerialNumber"
        << "init_device"
        << QStringList{setString(65559, QString()), setDateTime(65590, springMorningText),
                       setBool(65683, false)};
    // The twelve MAC digits are grouped in pairs joined by colons: "001A2B3C4D5E" becomes
    // "00:1A:2B:3C:4D:5E".
    QTest::newRow("initialising with every field")
        << WidgetValues{{"leSerialNumber", "0010650000002"},
                        {"leMACAddress", "001A2B3C4D5E"},
                        {"dateTimeEditInit", springMorning},
                        {"cbFullReset", true}}
        << "pbtnSetSerialNumber"
        << "init_device"
        << QStringList{setString(65559, QStringLiteral("0010650000002")),
                       setString(65661, QStringLiteral("00:1A:2B:3C:4D:5E")),
                       setDateTime(65590, springMorningText), setBool(65683, true)};
    // "001a" becomes "00:1a::::": two pairs and then four empty groups, so there are always five
    // colons, and the case is kept. The serial " 12 " keeps its blanks.
    QTest::newRow("a partly typed MAC address goes with its colons")
        << WidgetValues{{"leSerialNumber", " 12 "},
                        {"leMACAddress", "001a"},
                        {"dateTimeEditInit", springMorning}}
        << "pbtnSetSerialNumber"
        << "init_device"
        << QStringList{setString(65559, QStringLiteral(" 12 ")),
                       setString(65661, QStringLiteral("00:1a::::")),
                       setDateTime(65590, springMorningText), setBool(65683, false)};

    // Reset, power-off, reboot and MGM initialisation each send no parameter lines before their
    // call.
    QTest::newRow("general reset") << WidgetValues() << "pbtnResetSummary"
                                   << "reset_summary" << QStringList();
    QTest::newRow("technical reset") << WidgetValues() << "pbtnResetSettings"
                                     << "reset_settings" << QStringList();
    QTest::newRow("power-off") << WidgetValues() << "pbtnPowerOff"
                               << "device_poweroff" << QStringList();
    QTest::newRow("reboot") << WidgetValues() << "pbtnReboot"
                            << "device_reboot" << QStringList();
    QTest::newRow("initialising the MGM") << WidgetValues() << "pbtnInitMGM"
                                          << "init_mgm" << QStringList();
}

TILLO_T_TEST_MAIN(PageSequencesTest)
#include "tst_page_sequences.moc"
