// The main window's frame and driver handle: start-up, section switching, the settings file, the
// connection, the device panel and the reading of result parameters, with the driver calls
// asserted through the emulated driver's journal.
#include "testenvironment.h"

#include "appfolders.h"
#include "delegates.h"
#include "driverexceptions.h"
#include "journaltext.h"
#include "labels.h"
#include "windowfixture.h"

#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QRawFont>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <ctime>

namespace emu = tillo10::emulator;

// Lets the rows of combosFilledFromLists carry pointers to the label lists.
Q_DECLARE_METATYPE(const LabelList*)

namespace {

// The section buttons and their pages, in stack order.
struct Section {
    // Object names looked up with child() in the window.
    const char* button;
    const char* page;
};
// The order is the stack's page order, so the receipt section is at index 2, which is the index
// startsOnReceiptSection expects.
const Section sections[] = {
    {"pbtnSectionQueryInfo", "pageInfo"},
    {"pbtnSectionRegistration", "pageRegistration"},
    {"pbtnSectionReceipt", "pageReceipt"},
    {"pbtnSectionReports", "pageReports"},
    {"pbtnSectionCashMovement", "pageCashMovement"},
    {"pbtnSectionNonFiscal", "pageNonFiscal"},
    {"pbtnSectionProgramming", "pageProgramming"},
    {"pbtnSectionFN", "pageFN"},
    {"pbtnSectionDevices", "pageExternalDevices"},
    {"pbtnSectionLowLevel", "pageLowLevel"},
    {"pbtnSectionService", "pageService"},
    {"pbtnSectionMemory", "pageUserMemory"},
    {"pbtnSectionOther", "pageMisc"},
    {"pbtnSectionData", "pageData"},
    {"pbtnSectionJSON", "pageJson"},
    {"pbtnSectionLog", "pageLog"},
};

// The client area a cash desk's 1366x768 screen leaves the window at 96 dpi: less a 40-pixel
// taskbar and the window's 28-pixel title bar.
const QSize cashDeskRoom(1366, 700);

// A widget is a scroll area's contents when its parent is the viewport and the grandparent is a
// QScrollArea. The widget() check rejects other children of that viewport.
bool isScrolledContents(QWidget* widget) {
    QWidget* viewport = widget->parentWidget();
    auto* scroll = qobject_cast<QScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
    return scroll && scroll->widget() == widget;
}

// A widget of a page is reachable when it lies inside the contents of the nearest scroll area
// around it (scrolling brings it into view), or else inside the window.
QWidget* reachableArea(QWidget* widget, QWidget* window) {
    // The walk starts at the parent, so a scroll area's contents are measured against themselves
    // only through their own parents. It stops at the window, so the nearest enclosing scroll
    // contents win.
    for (QWidget* area = widget->parentWidget(); area && area != window;
         area = area->parentWidget()) {
        if (isScrolledContents(area))
            return area;
    }
    return window;
}

// Scrolling shows every part of a scroll area's contents: where they overflow the viewport, a
// scroll bar may be shown and its range covers the overflow.
void verifyScrollsOverAll(QScrollArea* scroll) {
    // The overflow is contents minus viewport per dimension: contents 900 high in a 600-high
    // viewport overflow by 300, and the vertical bar's maximum must be 300. A dimension with no
    // overflow is not checked.
    const QSize overflow = scroll->widget()->size() - scroll->viewport()->size();
    if (overflow.width() > 0) {
        QVERIFY2(scroll->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff,
                 qPrintable(scroll->objectName()));
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), overflow.width());
    }
    if (overflow.height() > 0) {
        QVERIFY2(scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff,
                 qPrintable(scroll->objectName()));
        QCOMPARE(scroll->verticalScrollBar()->maximum(), overflow.height());
    }
}

// Widgets the form names itself, not the parts of a composite widget nor an item view's cells.
bool isFormWidget(QWidget* widget, QWidget* page) {
    // Qt names its internal parts with a qt_ prefix, and unnamed widgets are not the form's own.
    const QString name = widget->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return false;
    // Anything inside an item view, such as a cell editor, is skipped. The walk stops at the page.
    for (QWidget* parent = widget->parentWidget(); parent && parent != page;
         parent = parent->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(parent))
            return false;
    }
    return true;
}

// The face a font is drawn with: the family of the font file the platform picked for it, which is
// not the name QFontInfo gives where the platform substitutes one face for another (Windows draws
// "MS Shell Dlg 2" with Tahoma).
QString drawnFace(const QFont& font) {
    // QRawFont::fromFont resolves to the font actually loaded, so familyName gives the face that
    // is really drawn.
    return QRawFont::fromFont(font).familyName();
}

// A font as messages name it: "Tahoma 8.25 pt (11 px)".
QString faceText(const QFont& font) {
    // QFontInfo gives the resolved sizes, which can differ from the ones requested in the QFont.
    const QFontInfo info(font);
    return QStringLiteral("%1 %2 pt (%3 px)")
        .arg(drawnFace(font))
        .arg(info.pointSizeF())
        .arg(info.pixelSize());
}

// Every text of the form that runs over more than one line, as "object.property: text": the
// widgets' text properties, tab texts and table headers.
QStringList multiLineTexts(const QWidget* form) {
    // Reads every String-typed property through the meta-object, not just text, so tool tips,
    // style sheets and the like are covered too.
    QStringList texts;
    const auto add = [&texts](const QObject* object, const QString& where, const QString& text) {
        if (text.contains(QLatin1Char('\n')))
            texts << object->objectName() + QLatin1Char('.') + where + QStringLiteral(": ") + text;
    };
    // The form goes first because findChildren does not include the object it is called on.
    QList<const QWidget*> widgets{form};
    for (const QWidget* widget : form->findChildren<QWidget*>())
        widgets << widget;
    for (const QWidget* widget : widgets) {
        const QMetaObject* meta = widget->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.type() == QVariant::String)
                add(widget, QLatin1String(property.name()), property.read(widget).toString());
        }
        // Tab texts and table header texts are not widget properties, so they are read separately.
        if (const auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs, QStringLiteral("tab %1").arg(i), tabs->tabText(i));
        }
        if (const auto* table = qobject_cast<const QTableWidget*>(widget)) {
            for (int i = 0; i < table->columnCount(); ++i) {
                if (const QTableWidgetItem* header = table->horizontalHeaderItem(i))
                    add(table, QStringLiteral("column %1").arg(i), header->text());
            }
        }
    }
    // Sorting makes the result independent of the order of the children.
    texts.sort();
    return texts;
}

} // namespace

class TestWindow : public QObject, private MainWindowFixture {
    Q_OBJECT

private slots:
    // Qt Test runs init before each test function.
    void init();

    void startsOnReceiptSection();
    void drawsWithTheSessionsFaces();
    void sectionSwitching_data();
    void sectionSwitching();
    void fitsACashDeskScreen_data();
    void fitsACashDeskScreen();
    void titleCarriesVersion();
    void multiLineTextsOfTheFormAsWritten();
    void statusLabelSitsInStatusBar();
    void dataFolderCreatedAtStart();
    void taxationBoxes_data();
    void taxationBoxes();
    void combosFilledFromLists_data();
    void combosFilledFromLists();
    void attributesTablesSetUp();
    void unusableDataFolderIsNoObstacle();

    void settingsFromDialogSurviveRestart();
    void cancelledSettingsDialogShowsNothing();
    void failedSettingsDialogShowsError();
    void settingsChangeThatClosesConnectionUnchecksEnable();

    void failedOpenUnchecksEnable_data();
    void failedOpenUnchecksEnable();
    void openFillsDevicePanel_data();
    void openFillsDevicePanel();
    void failedStatusQueryKeepsConnection();
    void nextOperationClearsError();
    void errorDescriptionShownWhole_data();
    void errorDescriptionShownWhole();
    void stringParameterReadWhole_data();
    void stringParameterReadWhole();
    void byteArrayParameterReadWhole_data();
    void byteArrayParameterReadWhole();
    void dateTimeParametersKeepTheirFields();
    void destructorClosesDriver();
};

void TestWindow::init() {
    // The window is removed before the journal is cleared, because destroying it logs a close (see
    // destructorClosesDriver). In this order no call from an earlier test reaches the next test's
    // journal checks.
    removeWindowAndFolders();
    emu::resetRegister();
    emu::clearJournal();
    PromptSeam::reset();
}

void TestWindow::startsOnReceiptSection() {
    makeWindow();
    auto* stack = child<QStackedWidget>(window.get(), "stackedWidget");
    // Index 2 is the receipt entry of sections.
    QCOMPARE(stack->currentIndex(), 2);
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageReceipt"));

    QStringList checked;
    for (auto* button : child(window.get(), "frameSectionButtons")->findChildren<QPushButton*>()) {
        QVERIFY(button->isCheckable());
        if (button->isChecked())
            checked << button->text();
    }
    // Exactly one section button is checked at start, the one whose text is "Чек".
    QCOMPARE(checked, QStringList{QStringLiteral("Чек")});

    QVERIFY(!enable()->isChecked());
    // Before any connection, the device panel labels are empty.
    for (const char* label :
         {"lbShiftState", "lbReceiptState", "lbReceiptLineLength", "lbDeviceName"})
        QVERIFY2(child<QLabel>(window.get(), label)->text().isEmpty(), label);
    QVERIFY(status()->text().isEmpty());
    // Start-up applies settings but opens nothing and runs no method.
    QCOMPARE(journalLines(), QStringList());
}

// One row per section button, plus click sequences. The expected page is the one for the last
// click.
void TestWindow::sectionSwitching_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("page");

    for (const Section& section : sections)
        QTest::newRow(section.button) << QStringList{section.button} << QString(section.page);

    QTest::newRow("reports, then log")
        << QStringList{"pbtnSectionReports", "pbtnSectionLog"} << QStringLiteral("pageLog");
    // Clicking the checked button again leaves it checked and keeps its page.
    QTest::newRow("checked button clicked again")
        << QStringList{"pbtnSectionReceipt", "pbtnSectionReceipt"} << QStringLiteral("pageReceipt");
    QTest::newRow("away and back")
        << QStringList{"pbtnSectionFN", "pbtnSectionJSON", "pbtnSectionFN"}
        << QStringLiteral("pageFN");
}

void TestWindow::sectionSwitching() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, page);

    makeWindow();
    for (const QString& name : clicks)
        QTest::mouseClick(child<QPushButton>(window.get(), qPrintable(name)), Qt::LeftButton);

    QCOMPARE(child<QStackedWidget>(window.get(), "stackedWidget")->currentWidget()->objectName(),
             page);
    QStringList checked;
    for (auto* button : child(window.get(), "frameSectionButtons")->findChildren<QPushButton*>()) {
        if (button->isChecked())
            checked << button->objectName();
    }
    // Only the button clicked last is checked, so the buttons act as one exclusive set.
    QCOMPARE(checked, QStringList{clicks.last()});
}

// The test session installs and sets the window's faces and names them in TILLO_T_UI_FACE and
// TILLO_T_FIXED_FACE. A face missing from the machine shows here by name, rather than as a layout
// that no longer fits or a look that depends on what else is installed.
void TestWindow::drawsWithTheSessionsFaces() {
    const QString uiFace = qEnvironmentVariable("TILLO_T_UI_FACE");
    const QString fixedFace = qEnvironmentVariable("TILLO_T_FIXED_FACE");
    // Without both variables the test is skipped, not failed.
    if (uiFace.isEmpty() || fixedFace.isEmpty())
        QSKIP("The session names no faces (TILLO_T_UI_FACE, TILLO_T_FIXED_FACE)");

    makeWindow();
    const QFont uiFont = window->font();
    // The drawn face is compared, not the QFont family, for the reason given at drawnFace.
    QVERIFY2(drawnFace(uiFont) == uiFace,
             qPrintable(
                 QStringLiteral("The window draws with %1, not %2").arg(faceText(uiFont), uiFace)));
    const QFont fixedFont = child(window.get(), "teInfo")->font();
    // The fixed-pitch fields need both the named face and a font that is actually fixed pitch.
    QVERIFY2(drawnFace(fixedFont) == fixedFace && QFontInfo(fixedFont).fixedPitch(),
             qPrintable(QStringLiteral("The fixed-pitch fields draw with %1 (fixed pitch: %2), "
                                       "not with the fixed-pitch %3")
                            .arg(faceText(fixedFont))
                            .arg(QFontInfo(fixedFont).fixedPitch())
                            .arg(fixedFace)));
    // The window cannot shrink below the larger of minimumSize and minimumSizeHint in each
    // dimension, which is what expandedTo gives.
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    qInfo("faces: %s, fixed %s; the window's minimum size %dx%d", qPrintable(faceText(uiFont)),
          qPrintable(faceText(fixedFont)), minimum.width(), minimum.height());
}

void TestWindow::fitsACashDeskScreen_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    for (const Section& section : sections)
        QTest::newRow(section.page) << QString(section.button) << QString(section.page);
}

// Runs once per section, because each page brings its own minimum size.
void TestWindow::fitsACashDeskScreen() {
    QFETCH(QString, button);
    QFETCH(QString, page);

    makeWindow();
    QTest::mouseClick(child<QPushButton>(window.get(), qPrintable(button)), Qt::LeftButton);
    QWidget* shown = child<QStackedWidget>(window.get(), "stackedWidget")->currentWidget();
    QCOMPARE(shown->objectName(), page);

    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    QVERIFY2(minimum.width() <= cashDeskRoom.width() && minimum.height() <= cashDeskRoom.height(),
             qPrintable(QStringLiteral("minimum size %1x%2 with the face %3")
                            .arg(minimum.width())
                            .arg(minimum.height())
                            .arg(faceText(window->font()))));

    // At that size every widget of the page and the status label can be reached.
    window->resize(minimum);
    // QTRY_COMPARE waits, because the window system may apply the resize after the call returns.
    QTRY_COMPARE(window->size(), minimum);
    // Flushing the LayoutRequest events lets the layouts settle at the new size before any
    // geometry is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QScrollArea* scroll : shown->findChildren<QScrollArea*>())
        verifyScrollsOverAll(scroll);
    QList<QWidget*> widgets = shown->findChildren<QWidget*>();
    widgets << status();
    for (QWidget* widget : widgets) {
        // Hidden widgets, Qt's internal parts and a scroll area's contents are skipped. The
        // contents may be larger than their viewport, which verifyScrollsOverAll has already
        // covered.
        if (!widget->isVisible() || !isFormWidget(widget, shown) || isScrolledContents(widget))
            continue;
        // A text narrower than it needs is cut.
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            // A label or button narrower than its minimumSizeHint cuts its text.
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 is %2 pixels wide, its text needs %3")
                                    .arg(widget->objectName())
                                    .arg(widget->width())
                                    .arg(widget->minimumSizeHint().width())));
        }
        // The widget's rectangle is mapped into the area that can bring it into view. Inside a
        // scroll area that is the contents, not the viewport, so a widget below the visible part
        // still counts as reachable.
        QWidget* area = reachableArea(widget, window.get());
        const QRect place(widget->mapTo(area, QPoint(0, 0)), widget->size());
        QVERIFY2(area->rect().contains(place),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6 (%7x%8)")
                                .arg(widget->objectName())
                                .arg(place.x())
                                .arg(place.y())
                                .arg(place.width())
                                .arg(place.height())
                                .arg(area->objectName())
                                .arg(area->width())
                                .arg(area->height())));
    }
}

void TestWindow::titleCarriesVersion() {
    makeWindow();
    // The title carries the application name and version exactly as shown.
    QCOMPARE(window->windowTitle(), QStringLiteral("tillo_t (10.4.2)"));
    // An icon of a missing file is not null, but it has no sizes.
    QVERIFY(!window->windowIcon().availableSizes().isEmpty());
    // The driver version label is "Драйвер:" plus a line break and the library's own version
    // string.
    QCOMPARE(child<QLabel>(window.get(), "lbDriverVersion")->text(),
             QStringLiteral("Драйвер:\n%1").arg(QString::fromUtf8(libtillo_get_version_string())));
}

// The form as built, before the constructor sets texts of its own: a second line starts at the
// left edge, and the customs labels end with a line of 27 blanks.
void TestWindow::multiLineTextsOfTheFormAsWritten() {
    const QString blanks27(27, QLatin1Char(' '));
    QStringList expected{
        QStringLiteral("cbFlagMachineInstallation.text: Установка принтера\nв автомате"),
        QStringLiteral("label_39.text: Информационная\nскидка/надбавка, р.:"),
        QStringLiteral("label_42.text: Номер таможенной\nдекларации:\n") + blanks27,
        QStringLiteral("label_43.text: Код страны\nпроисхождения:\n") + blanks27,
        QStringLiteral("pbtnCorrectionInfo.text: Основание\nкоррекции..."),
        QStringLiteral("pbtnFormComplexTag.text: Сформировать\nсоставной реквизит"),
        QStringLiteral("pbtnOperatorLogin.text: Регистрация\nкассира"),
    };
    expected.sort();

    // A bare QMainWindow set up with the generated Ui. The window's constructor never runs, so
    // texts it would set do not appear.
    QMainWindow form;
    Ui::TilloMainWindow ui;
    ui.setupUi(&form);
    QCOMPARE(multiLineTexts(&form), expected);
}

void TestWindow::statusLabelSitsInStatusBar() {
    makeWindow();
    // The status label is a child of the window's status bar.
    QCOMPARE(status()->parentWidget(), static_cast<QWidget*>(window->statusBar()));
    const QString styleSheet = window->styleSheet();
    // The style sheet has exactly two blocks: one for the status bar items and one for the error
    // label.
    QCOMPARE(styleSheet.count(QLatin1Char('{')), 2);
    QVERIFY(styleSheet.contains(QStringLiteral("#statusBar::item")));
    QVERIFY(styleSheet.contains(QStringLiteral("#errorLabel")));
}

void TestWindow::dataFolderCreatedAtStart() {
    const QString folder = expectedDataFolder();
    // init removed the folders, so the folder is created by constructing the window.
    QVERIFY(!QDir(folder).exists());
    makeWindow();
    QVERIFY(QDir(folder).exists());
    QCOMPARE(dataFolder(), folder);
    // The folder path ends with a separator, so file names can be appended to it directly.
    QVERIFY(folder.endsWith(QDir::separator()));
}

// The typeId values are the bits 1, 2, 4, 8, 16 and 32. The patent box pairs 32 with "Патентная",
// as taxationTypeLabels does.
void TestWindow::taxationBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("text");

    QTest::newRow("general") << "cbSnoOsn" << 1 << QStringLiteral("Общая");
    QTest::newRow("simplified income")
        << "cbSnoUsnIncome" << 2 << QStringLiteral("Упрощенная Доход");
    QTest::newRow("simplified income minus outcome")
        << "cbSnoUsnIncomeOutcome" << 4 << QStringLiteral("Упрощенная Доход минус Расход");
    QTest::newRow("imputed income") << "cbSnoEnvd" << 8 << QStringLiteral("ЕНВД");
    QTest::newRow("agricultural") << "cbSnoEsn" << 16
                                  << QStringLiteral("Единый сельскохозяйственный налог");
    QTest::newRow("patent") << "cbSnoPatent" << 32 << QStringLiteral("Патентная");
}

void TestWindow::taxationBoxes() {
    QFETCH(QString, box);
    QFETCH(int, typeId);
    QFETCH(QString, text);

    makeWindow();
    auto* check = child<QCheckBox>(window.get(), qPrintable(box));
    // typeId has to be stored as an int property, not as text.
    QCOMPARE(check->property("typeId").type(), QVariant::Int);
    QCOMPARE(check->property("typeId").toInt(), typeId);
    QCOMPARE(check->text(), text);
}

void TestWindow::combosFilledFromLists_data() {
    QTest::addColumn<QString>("combo");
    QTest::addColumn<const LabelList*>("list");
    QTest::addColumn<bool>("showValues");
    QTest::addColumn<int>("startValue");

    // startValue is the value current after start-up. For most rows that is the first item's
    // value, but cmbTaxType starts at 1 although taxTypeLabels begins with 0, and cmbCommodityType
    // does the same with commodityTypeLabels.
    struct Row {
        const char* combo;
        const LabelList* list;
        bool showValues;
        int startValue;
    };
    const Row rows[] = {
        {"cmbBarcodeType", &barcodeTypeLabels, true, 0},
        {"cmbCounterType", &counterTypeLabels, true, 0},
        {"cmbCutType", &cutTypeLabels, true, 1},
        {"cmbExternalDeviceType", &externalDeviceTypeLabels, true, 0},
        {"cmbFNDataType", &fnQueryTypeLabels, true, 0},
        {"cmbModuleType", &moduleTypeLabels, true, 0},
        {"cmbPaymentType", &paymentTypeLabels, true, 0},
        {"cmbPictureAlignment", &alignmentLabels, true, 0},
        {"cmbBarcodeAlignment", &alignmentLabels, true, 0},
        {"cmbQueryDeviceType", &deviceQueryTypeLabels, true, 0},
        {"cmbQueryPaymentType", &paymentTypeLabels, true, 0},
        {"cmbQueryReceiptType", &receiptTypeLabels, true, 1},
        {"cmbQueryTaxType", &receiptTaxTypeLabels, true, 1},
        {"cmbReceiptTaxType", &receiptTaxTypeLabels, true, 1},
        {"cmbReceiptType", &receiptTypeLabels, true, 1},
        {"cmbReportType", &reportTypeLabels, true, 0},
        {"cmbStepCounterType", &stepCounterTypeLabels, true, 0},
        {"cmbTaxMode", &taxModeLabels, true, 0},
        {"cmbTaxType", &taxTypeLabels, true, 1},
        {"cmbTextAlignment", &alignmentLabels, true, 0},
        {"cmbTextWrap", &textWrapLabels, true, 0},
        {"cmbTaxationType", &taxationTypeLabels, true, 0},
        {"cmbQRCorrection", &qrCorrectionLabels, true, 0},
        {"cmbAztecCorrection", &aztecCorrectionLabels, true, 0},
        {"cmbPDF417Correction", &pdf417CorrectionLabels, true, 0},
        {"cmbCommodityType", &commodityTypeLabels, true, 1},
        {"cmbCommodityPaymentMethod", &paymentMethodLabels, true, 1},
        {"cmbRegistrationReason", &registrationReasonLabels, false, 2},
        {"cmbCommandSubsystem", &commandSubsystemLabels, true, 194},
        {"cmbPowerSourceType", &powerSourceTypeLabels, true, 0},
        {"cmbLogMessageLevel", &logLevelLabels, true, 0},
        {"cmbRecordsType", &recordsTypeLabels, true, 0},
        {"cmbFfdVersion", &ffdVersionLabels, false, 100},
        {"cmbOfdChannel", &ofdChannelLabels, false, 1},
    };
    for (const Row& row : rows)
        QTest::newRow(row.combo) << row.combo << row.list << row.showValues << row.startValue;
}

void TestWindow::combosFilledFromLists() {
    QFETCH(QString, combo);
    QFETCH(const LabelList*, list);
    QFETCH(bool, showValues);
    QFETCH(int, startValue);

    makeWindow();
    auto* box = child<QComboBox>(window.get(), qPrintable(combo));
    QCOMPARE(box->count(), list->size());
    for (int i = 0; i < list->size(); ++i) {
        const LabelPair& pair = list->at(i);
        // The expected text is built in the same "value - label" form that fillComboDisplayForms
        // checks.
        const QString text =
            showValues ? QStringLiteral("%1 - %2").arg(pair.value).arg(pair.label) : pair.label;
        QCOMPARE(box->itemText(i), text);
        QCOMPARE(box->itemData(i).toInt(), pair.value);
    }
    QCOMPARE(comboValue(box), startValue);
}

void TestWindow::attributesTablesSetUp() {
    makeWindow();
    auto* tags = child<QTableWidget>(window.get(), "twTags");
    // twTags has three columns: numbers through a spin box delegate, types through a combo box
    // delegate, and free-text values with no delegate.
    QCOMPARE(tags->columnCount(), 3);
    QCOMPARE(tags->horizontalHeaderItem(0)->text(), QStringLiteral("Номер тега"));
    QCOMPARE(tags->horizontalHeaderItem(2)->text(), QStringLiteral("Значение тега"));
    QVERIFY(qobject_cast<SpinBoxDelegate*>(tags->itemDelegateForColumn(0)));
    QVERIFY(qobject_cast<ComboBoxDelegate*>(tags->itemDelegateForColumn(1)));
    QVERIFY(!tags->itemDelegateForColumn(2));
    // twComplexTags uses a custom context menu policy, so it gets its menu from a signal, not from
    // actions.
    QCOMPARE(child(window.get(), "twComplexTags")->contextMenuPolicy(), Qt::CustomContextMenu);
}

void TestWindow::unusableDataFolderIsNoObstacle() {
    // A file where the data folder should be: nothing can be read or saved there.
    const QString blocker = expectedDataFolder() + QStringLiteral("..");
    QDir().mkpath(QFileInfo(QDir::cleanPath(blocker)).path());
    QFile file(QDir::cleanPath(blocker));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    makeWindow();
    // Connecting still works with no usable data folder.
    QTest::mouseClick(enable(), Qt::LeftButton);
    QVERIFY(enable()->isChecked());
    // Destroying the window is when saving happens. It has to raise no prompt and leave the
    // blocking file a file.
    window.reset();
    QVERIFY(PromptSeam::history().isEmpty());
    QVERIFY(QFileInfo(QDir::cleanPath(blocker)).isFile());
}

void TestWindow::settingsFromDialogSurviveRestart() {
    makeWindow();
    // The handler is registered before the click and runs on the properties dialog once it opens.
    whenPropertiesDialogOpens([](QDialog* dialog) {
        child<QLineEdit>(dialog, "leSerialNumber")->setText(QStringLiteral("777000"));
        dialog->accept();
    });
    QTest::mouseClick(child<QPushButton>(window.get(), "pbtnShowSettings"), Qt::LeftButton);
    QVERIFY(status()->text().isEmpty());
    // Saved as soon as the dialog succeeds, not only at the end.
    QVERIFY(readSettingsFile().contains("777000"));

    // After a restart the new window loads the saved settings, and after connecting the driver
    // reports the same serial text.
    window.reset();
    makeWindow();
    QTest::mouseClick(enable(), Qt::LeftButton);
    QVERIFY(enable()->isChecked());
    QCOMPARE(window->getParamString(65559), QStringLiteral("777000"));
    window.reset();
    QVERIFY(readSettingsFile().contains("777000"));
}

void TestWindow::cancelledSettingsDialogShowsNothing() {
    makeWindow();
    whenPropertiesDialogOpens([](QDialog* dialog) { dialog->reject(); });
    QTest::mouseClick(child<QPushButton>(window.get(), "pbtnShowSettings"), Qt::LeftButton);

    // A cancelled dialog leaves the status label with no text and no error style.
    QCOMPARE(status()->text(), QString());
    QCOMPARE(status()->styleSheet(), QString());
}

void TestWindow::failedSettingsDialogShowsError() {
    makeWindow();
    // The next show_properties call fails with code 10. The status shows "[code] text" in red, and
    // no settings file is written.
    emu::failNextCall("show_properties", 10, L"Окно свойств недоступно");
    QTest::mouseClick(child<QPushButton>(window.get(), "pbtnShowSettings"), Qt::LeftButton);

    QCOMPARE(status()->text(), QStringLiteral("[10] Окно свойств недоступно"));
    QCOMPARE(status()->styleSheet(), QStringLiteral("color: rgb(255, 0, 51);"));
    QVERIFY(!QFile::exists(dataFilePath(QStringLiteral("tillo_t.cfg"))));
}

void TestWindow::settingsChangeThatClosesConnectionUnchecksEnable() {
    makeWindow();
    QTest::mouseClick(enable(), Qt::LeftButton);
    QVERIFY(enable()->isChecked());
    // The journal is cleared after connecting, so only the calls caused by the dialog are
    // compared.
    emu::clearJournal();

    whenPropertiesDialogOpens([](QDialog* dialog) {
        child<QLineEdit>(dialog, "leSerialNumber")->setText(QStringLiteral("123"));
        dialog->accept();
    });
    QTest::mouseClick(child<QPushButton>(window.get(), "pbtnShowSettings"), Qt::LeftButton);

    QVERIFY(!enable()->isChecked());
    QVERIFY(status()->text().isEmpty());
    // A settings change that closes the connection produces exactly one close and unchecks the
    // enable box without showing an error.
    QCOMPARE(journalLines(), QStringList{QStringLiteral("call close ok")});
}

void TestWindow::failedOpenUnchecksEnable_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("injectedCode");
    QTest::addColumn<QString>("message");

    // Here the settings file itself makes opening fail, so nothing is injected (code 0). The
    // message is empty, so only the "[2] " prefix of the status is checked.
    QTest::newRow("register unreachable") << QByteArray("{\"Reachable\": false}") << 0 << QString();
    QTest::newRow("open refused") << QByteArray() << -12
                                  << QStringLiteral("[-12] Порт занят другим приложением");
}

void TestWindow::failedOpenUnchecksEnable() {
    QFETCH(QByteArray, settings);
    QFETCH(int, injectedCode);
    QFETCH(QString, message);

    // The folder is made first, since init removed it and the settings file goes inside it.
    QDir().mkpath(expectedDataFolder());
    writeSettingsFile(settings);
    makeWindow();
    if (injectedCode)
        emu::failNextCall("open", injectedCode, L"Порт занят другим приложением");

    QTest::mouseClick(enable(), Qt::LeftButton);

    QVERIFY(!enable()->isChecked());
    if (message.isEmpty())
        QVERIFY2(status()->text().startsWith(QStringLiteral("[2] ")), qPrintable(status()->text()));
    else
        QCOMPARE(status()->text(), message);
    QCOMPARE(status()->styleSheet(), QStringLiteral("color: rgb(255, 0, 51);"));
    // A failed open is followed by a close, and the panel stays empty.
    QCOMPARE(journalLines(), (QStringList{"call open failed", "call close ok"}));
    QVERIFY(child<QLabel>(window.get(), "lbShiftState")->text().isEmpty());
}

void TestWindow::openFillsDevicePanel_data() {
    QTest::addColumn<int>("shiftState");
    QTest::addColumn<int>("receiptState");
    QTest::addColumn<QString>("shiftText");
    QTest::addColumn<QString>("receiptText");

    QTest::newRow("closed shift, no receipt")
        << 0 << 0 << QStringLiteral("Смена закрыта") << QStringLiteral("Чек закрыт");
    QTest::newRow("open shift, return receipt")
        << 1 << 2 << QStringLiteral("Смена открыта") << QStringLiteral("Чек возврата прихода");
    QTest::newRow("expired shift, correction receipt")
        << 2 << 10 << QStringLiteral("Смена истекла")
        << QStringLiteral("Чек коррекции возврата расхода");
    // Values no list carries leave the shift label as the bare prefix "Смена " and the receipt
    // label empty. The shift text is the prefix plus the list's label, as in "Смена закрыта".
    QTest::newRow("values no list has") << 7 << 3 << QStringLiteral("Смена ") << QString();
}

void TestWindow::openFillsDevicePanel() {
    QFETCH(int, shiftState);
    QFETCH(int, receiptState);
    QFETCH(QString, shiftText);
    QFETCH(QString, receiptText);

    makeWindow();
    // These results are served to the status query made on connecting. 48 and 576 come out as "48
    // (576)" in the line length label.
    emu::overrideResult(65592, shiftState);
    emu::overrideResult(65545, receiptState);
    emu::overrideResult(65601, 48);
    emu::overrideResult(65602, 576);
    emu::overrideResult(65603, std::wstring(L"ККТ-Эмулятор"));

    QTest::mouseClick(enable(), Qt::LeftButton);

    QVERIFY(enable()->isChecked());
    QVERIFY(status()->text().isEmpty());
    QCOMPARE(child<QLabel>(window.get(), "lbShiftState")->text(), shiftText);
    QCOMPARE(child<QLabel>(window.get(), "lbReceiptState")->text(), receiptText);
    QCOMPARE(child<QLabel>(window.get(), "lbReceiptLineLength")->text(),
             QStringLiteral("Ширина ленты:\n48 (576)"));
    QCOMPARE(child<QLabel>(window.get(), "lbDeviceName")->text(), QStringLiteral("ККТ-Эмулятор"));
    // Connecting makes exactly three journal entries in this order: open, one parameter set, then
    // the status query.
    QCOMPARE(journalLines(),
             (QStringList{"call open ok", "set 65587 int 0", "call query_data ok"}));
}

void TestWindow::failedStatusQueryKeepsConnection() {
    makeWindow();
    // A failed status query shows its error but leaves the connection open and the box checked.
    emu::failNextCall("query_data", -3, L"Нет бумаги");
    QTest::mouseClick(enable(), Qt::LeftButton);

    QVERIFY(enable()->isChecked());
    QCOMPARE(status()->text(), QStringLiteral("[-3] Нет бумаги"));
    QCOMPARE(journalLines(),
             (QStringList{"call open ok", "set 65587 int 0", "call query_data failed"}));
}

void TestWindow::nextOperationClearsError() {
    makeWindow();
    emu::failNextCall("open", -1, L"Нет связи");
    QTest::mouseClick(enable(), Qt::LeftButton);
    QCOMPARE(status()->text(), QStringLiteral("[-1] Нет связи"));

    // After a failed open, the next click connects and clears both the error text and its style.
    // The third click disconnects with a close.
    QTest::mouseClick(enable(), Qt::LeftButton);
    QVERIFY(enable()->isChecked());
    QVERIFY(status()->text().isEmpty());
    QVERIFY(status()->styleSheet().isEmpty());

    QTest::mouseClick(enable(), Qt::LeftButton);
    QVERIFY(!enable()->isChecked());
    QCOMPARE(journalLines().last(), QStringLiteral("call close ok"));
}

void TestWindow::errorDescriptionShownWhole_data() {
    QTest::addColumn<int>("length");
    // The lengths sit around 127 characters, and much beyond, so the description has to arrive
    // whole whatever its length.
    QTest::newRow("fits the first buffer") << 126;
    QTest::newRow("fills the first buffer exactly") << 127;
    QTest::newRow("one character too long") << 128;
    QTest::newRow("much longer") << 1500;
}

void TestWindow::errorDescriptionShownWhole() {
    QFETCH(int, length);

    QString description;
    for (int i = 0; i < length; ++i)
        description += QChar(u'А' + i % 32);
    makeWindow();
    emu::failNextCall("open", -20, description.toStdWString());
    QTest::mouseClick(enable(), Qt::LeftButton);
    QCOMPARE(status()->text(), QStringLiteral("[-20] ") + description);
}

void TestWindow::stringParameterReadWhole_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << 0;
    QTest::newRow("fills the first buffer") << 127;
    QTest::newRow("one character too long") << 128;
    QTest::newRow("much longer") << 5000;
}

void TestWindow::stringParameterReadWhole() {
    QFETCH(int, length);

    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(u'a' + i % 26);
    makeWindow();
    emu::overrideResult(65603, text.toStdWString());
    // The string is read both directly and through the device name label that connecting fills.
    QCOMPARE(window->getParamString(65603), text);

    QTest::mouseClick(enable(), Qt::LeftButton);
    QCOMPARE(child<QLabel>(window.get(), "lbDeviceName")->text(), text);
}

void TestWindow::byteArrayParameterReadWhole_data() {
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("fills the first buffer") << 256;
    QTest::newRow("one byte too long") << 257;
    QTest::newRow("much longer") << 10000;
}

void TestWindow::byteArrayParameterReadWhole() {
    QFETCH(int, size);

    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    // i * 7 is truncated to a byte, so 37 gives 259 and stores 3. The pattern repeats every 256
    // bytes.
    for (int i = 0; i < size; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7);
    makeWindow();
    emu::overrideResult(65719, bytes);
    const QByteArray read = window->getParamByteArray(65719);
    // The comparison uses the exact size, so a read that is cut short or padded fails.
    QCOMPARE(read, QByteArray(reinterpret_cast<const char*>(bytes.data()), size));
}

void TestWindow::dateTimeParametersKeepTheirFields() {
    // In UTC every conversion is a no-op: run in a zone two hours east of UTC. No daylight saving
    // rules: Windows' C runtime reads only the zone's name and offset from TZ.
    const QByteArray savedZone = qgetenv("TZ");
    // The guard puts TZ back and re-runs tzset when the function returns, including an early
    // return on a failed check.
    const auto restoreZone = qScopeGuard([savedZone] {
        if (savedZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", savedZone);
        tzset();
    });
    qputenv("TZ", "EET-2");
    tzset();
    const QDateTime summerAfternoon(QDate(2026, 7, 15), QTime(14, 30, 59, 999));
    // This check confirms the zone took effect before anything relies on it.
    QCOMPARE(summerAfternoon.offsetFromUtc(), 2 * 3600);

    makeWindow();
    window->setParamDateTime(1012, summerAfternoon);
    // A local time is written with its own fields (milliseconds dropped), and a UTC time with its
    // UTC fields, not converted to local time.
    window->setParamDateTime(1013, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58), Qt::UTC));
    QCOMPARE(journalLines(), (QStringList{"set 1012 datetime 2026-07-15 14:30:59",
                                          "set 1013 datetime 2026-12-31 23:59:58"}));

    emu::overrideResultDateTime(65590, 2026, 7, 1, 0, 0, 5);
    const QDateTime read = window->getParamDateTime(65590);
    // A date-time read back has the UTC spec and the same fields the emulator was given.
    QCOMPARE(read.timeSpec(), Qt::UTC);
    QCOMPARE(read, QDateTime(QDate(2026, 7, 1), QTime(0, 0, 5), Qt::UTC));
}

void TestWindow::destructorClosesDriver() {
    makeWindow();
    QTest::mouseClick(enable(), Qt::LeftButton);
    emu::clearJournal();
    window.reset();
    // Destroying a connected window closes the driver exactly once and saves a non-empty settings
    // file.
    QCOMPARE(journalLines(), QStringList{QStringLiteral("call close ok")});
    QVERIFY(!readSettingsFile().isEmpty());
}

TILLO_T_TEST_MAIN(TestWindow)
#include "tst_window.moc"
