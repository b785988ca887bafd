#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "labels.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

namespace {

const char* const versionText = "10.4.2";

// Set once the first window of the process has been shown: the command history is loaded then.
bool firstShowDone = false;

// The system's fixed-pitch font; where the platform offers a proportional one instead (the
// offscreen platform does), a monospace family of the same size, so that padded columns line up:
// the platform's "monospace" when that really is fixed-pitch, else the first fixed-pitch family
// that writes Cyrillic.
QFont fixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch())
        return font;
    font.setStyleHint(QFont::TypeWriter);
    font.setFamily(QStringLiteral("monospace"));
    if (QFontInfo(font).fixedPitch())
        return font;
    const QFontDatabase fonts;
    for (const QString& family : fonts.families(QFontDatabase::Cyrillic)) {
        if (fonts.isFixedPitch(family)) {
            font.setFamily(family);
            break;
        }
    }
    return font;
}

} // namespace

// The resources live in a static library; register them with the program. (Outside any
// namespace, as the resource initialiser requires.)
static void initResources() {
    Q_INIT_RESOURCE(tillo_t);
}

TilloMainWindow::TilloMainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TilloMainWindow>()) {
    initResources();
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/images/tillo_t.ico")));
    setWindowTitle(windowTitle() + QStringLiteral(" (%1)").arg(QLatin1String(versionText)));
    loadStyleSheet();

    for (QPushButton* button : ui->frameSectionButtons->findChildren<QPushButton*>())
        connect(button, &QPushButton::clicked, this, &TilloMainWindow::updateSectionButtons);

    setupTaxationBoxes();
    setupStatusLabel();

    ui->stackedWidget->setCurrentIndex(2);
    ui->pbtnSectionReceipt->setChecked(true);

    ui->twFN->setCurrentIndex(0);
    ui->twNonFiscal->setCurrentIndex(0);
    ui->tbLastDocumentLines->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    const QFont fixedFont = fixedPitchFont();
    const QList<QWidget*> fixedPitchEdits = {ui->teFNDataInfo, ui->teInfo, ui->teJsonIn,
                                             ui->teJsonOut};
    for (QWidget* edit : fixedPitchEdits)
        edit->setFont(fixedFont);

    fillCombos();
    presetWidgets();
    setupTagsTable();

    ui->twComplexTags->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->twComplexTags, &QWidget::customContextMenuRequested, this,
            &TilloMainWindow::showComplexAttributesContextMenu);

    loadDriverSettings();
    const char* driverVersion = libtillo_get_version_string();
    ui->lbDriverVersion->setText(
        tr("Драйвер:\n%1").arg(QString::fromUtf8(driverVersion ? driverVersion : "")));
    clearStatus();
    layOutScrolledPages();
    adjustSize();
    fitToScreen();
}

TilloMainWindow::~TilloMainWindow() {
    // Closed with a cell editor open, a table's teardown moves its current cell and would open the
    // next editor in a half-destroyed window (it crashes on Windows).
    for (QAbstractItemView* view : findChildren<QAbstractItemView*>())
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    saveCommandHistory();
    try {
        saveDriverSettings();
    } catch (const std::exception&) {
        // Nowhere left to show it; the saved settings stay as they were.
    }
    handle.run(libtillo_close);
    // The handle itself is destroyed with the window's members.
}

void TilloMainWindow::showEvent(QShowEvent* event) {
    if (!firstShowDone) {
        firstShowDone = true;
        loadCommandHistory();
    }
    QMainWindow::showEvent(event);
}

void TilloMainWindow::loadStyleSheet() {
    QFile file(QStringLiteral(":/qss/tillo_t.qss"));
    QString styleSheet;
    if (file.open(QIODevice::ReadOnly))
        styleSheet = QString::fromUtf8(file.readAll());
    setStyleSheet(styleSheet);
}

// Each taxation box carries its bit as "typeId" and shows that system's label.
void TilloMainWindow::setupTaxationBoxes() {
    const QList<QCheckBox*> boxes = {ui->cbSnoOsn,  ui->cbSnoUsnIncome, ui->cbSnoUsnIncomeOutcome,
                                     ui->cbSnoEnvd, ui->cbSnoEsn,       ui->cbSnoPatent};
    int typeId = 1;
    for (QCheckBox* box : boxes) {
        box->setProperty("typeId", typeId);
        box->setText(labelForValue(taxationTypeLabels, typeId));
        typeId <<= 1;
    }
    for (QCheckBox* box : boxes)
        connect(box, &QCheckBox::stateChanged, this, &TilloMainWindow::onSnoStateChanged);
}

void TilloMainWindow::setupStatusLabel() {
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("errorLabel"));
    statusBar()->addWidget(statusLabel, 0);
}

void TilloMainWindow::fillCombos() {
    const struct {
        QComboBox* combo;
        const LabelList& list;
        bool showValues;
    } combos[] = {
        {ui->cmbBarcodeType, barcodeTypeLabels, true},
        {ui->cmbCounterType, counterTypeLabels, true},
        {ui->cmbCutType, cutTypeLabels, true},
        {ui->cmbExternalDeviceType, externalDeviceTypeLabels, true},
        {ui->cmbFNDataType, fnQueryTypeLabels, true},
        {ui->cmbModuleType, moduleTypeLabels, true},
        {ui->cmbPaymentType, paymentTypeLabels, true},
        {ui->cmbPictureAlignment, alignmentLabels, true},
        {ui->cmbBarcodeAlignment, alignmentLabels, true},
        {ui->cmbQueryDeviceType, deviceQueryTypeLabels, true},
        {ui->cmbQueryPaymentType, paymentTypeLabels, true},
        {ui->cmbQueryReceiptType, receiptTypeLabels, true},
        {ui->cmbQueryTaxType, receiptTaxTypeLabels, true},
        {ui->cmbReceiptTaxType, receiptTaxTypeLabels, true},
        {ui->cmbReceiptType, receiptTypeLabels, true},
        {ui->cmbReportType, reportTypeLabels, true},
        {ui->cmbStepCounterType, stepCounterTypeLabels, true},
        {ui->cmbTaxMode, taxModeLabels, true},
        {ui->cmbTaxType, taxTypeLabels, true},
        {ui->cmbTextAlignment, alignmentLabels, true},
        {ui->cmbTextWrap, textWrapLabels, true},
        {ui->cmbTaxationType, taxationTypeLabels, true},
        {ui->cmbQRCorrection, qrCorrectionLabels, true},
        {ui->cmbAztecCorrection, aztecCorrectionLabels, true},
        {ui->cmbPDF417Correction, pdf417CorrectionLabels, true},
        {ui->cmbCommodityType, commodityTypeLabels, true},
        {ui->cmbCommodityPaymentMethod, paymentMethodLabels, true},
        {ui->cmbRegistrationReason, registrationReasonLabels, false},
        {ui->cmbCommandSubsystem, commandSubsystemLabels, true},
        {ui->cmbPowerSourceType, powerSourceTypeLabels, true},
        {ui->cmbLogMessageLevel, logLevelLabels, true},
        {ui->cmbRecordsType, recordsTypeLabels, true},
        {ui->cmbFfdVersion, ffdVersionLabels, false},
        {ui->cmbOfdChannel, ofdChannelLabels, false},
    };
    for (const auto& entry : combos)
        fillCombo(entry.combo, entry.list, entry.showValues);
}

void TilloMainWindow::presetWidgets() {
    ui->leCommodityName->setText(tr("Чипсы с беконом LAYS"));
    ui->spinQuantity->setValue(2.345);
    ui->spinPrice->setValue(5.5);
    ui->spinCashSum->setValue(100);
    ui->leBarcode->setText(QStringLiteral("12345670"));
    ui->leText->setText(tr("Строка для печати"));
    ui->spinTextBrightness->setValue(100);
    ui->spinCommandTimeout->setValue(5000);
    ui->spinDrawerCount->setValue(10);
    ui->spinDrawerOffTimeout->setValue(100);
    ui->spinDrawerOnTimeout->setValue(100);
    ui->spinSoundDuration->setValue(100);
    ui->spinSoundFrequency->setValue(1000);
    selectComboValue(ui->cmbReceiptTaxType, 1);
    selectComboValue(ui->cmbTaxType, 1);
    ui->spinPictureNumber->setValue(1);
    ui->spinProgrammingPictureNumber->setValue(1);
    ui->spinPictureScale->setValue(100);
    ui->spinProgrammingPictureScale->setValue(100);
    ui->spinBarcodeHeight->setValue(32);
    setDateTimeEditsFromHost();
    selectComboValue(ui->cmbCommodityType, 1);
    selectComboValue(ui->cmbCommodityPaymentMethod, 1);
    ui->leMachineNumber->setEnabled(false);
    if (QCompleter* completer = ui->cmbRunCommandHistory->completer())
        completer->setCaseSensitivity(Qt::CaseSensitive);
    ui->spinBarcodeScale->setValue(1);
    ui->spinFieldNumber->setValue(1);
    ui->spinDocumentNumber->setValue(1);
    ui->spinFNDocNumber->setValue(1);
    ui->cbPrintNonFiscalDocumentFooter->setChecked(true);
    ui->cbStoreInJournal->setChecked(true);
}

// The pages too large for a small screen sit in scroll areas. Laid out for the first time while
// the window was being shown, a scrolled page's layout kept the viewport's size while its widget
// took the page's minimum size, and the leftmost labels came out cut: lay them out before.
void TilloMainWindow::layOutScrolledPages() {
    for (QScrollArea* scroll : ui->stackedWidget->findChildren<QScrollArea*>()) {
        if (QWidget* contents = scroll->widget(); contents && contents->layout())
            contents->layout()->activate();
    }
}

void TilloMainWindow::fitToScreen() {
    // The scrolled pages fill the stacked widget without margins, so what a page's contents ask
    // for beyond the stacked widget's size is what the window lacks to show that page whole.
    QSize lacking(0, 0);
    for (QScrollArea* scroll : ui->stackedWidget->findChildren<QScrollArea*>()) {
        if (const QWidget* contents = scroll->widget())
            lacking = lacking.expandedTo(contents->sizeHint() - ui->stackedWidget->size());
    }
    const QScreen* screen = QGuiApplication::screenAt(geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Room for the frame and the title bar, which are not known before the first show.
    const QSize frameAllowance(16, 40);
    const QRect room = screen->availableGeometry();
    const QSize wanted = (size() + lacking.expandedTo(QSize(0, 0)))
                             .boundedTo(room.size() - frameAllowance)
                             .expandedTo(minimumSize());
    resize(wanted);
    move(room.center() - QPoint(wanted.width() / 2, wanted.height() / 2));
}

void TilloMainWindow::showSection(int index) {
    ui->stackedWidget->setCurrentIndex(index);
}

void TilloMainWindow::updateSectionButtons() {
    auto* pressed = qobject_cast<QPushButton*>(sender());
    if (!pressed)
        return;
    for (QPushButton* button : ui->frameSectionButtons->findChildren<QPushButton*>()) {
        if (button->isChecked() && button->objectName() != pressed->objectName())
            button->setChecked(false);
    }
    pressed->setChecked(true);
}

void TilloMainWindow::on_pbtnSectionQueryInfo_clicked() {
    showSection(0);
}
void TilloMainWindow::on_pbtnSectionRegistration_clicked() {
    showSection(1);
}
void TilloMainWindow::on_pbtnSectionReceipt_clicked() {
    showSection(2);
}
void TilloMainWindow::on_pbtnSectionReports_clicked() {
    showSection(3);
}
void TilloMainWindow::on_pbtnSectionCashMovement_clicked() {
    showSection(4);
}
void TilloMainWindow::on_pbtnSectionNonFiscal_clicked() {
    showSection(5);
}
void TilloMainWindow::on_pbtnSectionProgramming_clicked() {
    showSection(6);
}
void TilloMainWindow::on_pbtnSectionFN_clicked() {
    showSection(7);
}
void TilloMainWindow::on_pbtnSectionDevices_clicked() {
    showSection(8);
}
void TilloMainWindow::on_pbtnSectionLowLevel_clicked() {
    showSection(9);
}
void TilloMainWindow::on_pbtnSectionService_clicked() {
    showSection(10);
}
void TilloMainWindow::on_pbtnSectionMemory_clicked() {
    showSection(11);
}
void TilloMainWindow::on_pbtnSectionOther_clicked() {
    showSection(12);
}
void TilloMainWindow::on_pbtnSectionData_clicked() {
    showSection(13);
}
void TilloMainWindow::on_pbtnSectionJSON_clicked() {
    showSection(14);
}
void TilloMainWindow::on_pbtnSectionLog_clicked() {
    showSection(15);
    showRecordingState();
}
