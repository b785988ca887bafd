// The printing page's own behaviour: the barcode settings page follows the barcode type, the
// settings sent follow the type and not the page on show, and the picture file is chosen in a file
// dialog. Choosing a type or a file talks to no driver and leaves the status label as it was.
#include "receiptdesk.h"

#include <QDir>
#include <QStackedWidget>
#include <QTabWidget>

namespace {

const QString earlierStatus = QStringLiteral("[77] Сбой для проверки");

} // namespace

class PrintingPageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { desk.reset(); }

    void barcodePageFollowsType_data();
    void barcodePageFollowsType();
    void barcodeSettingsFollowTypeNotPage();
    void pictureFileDialog_data();
    void pictureFileDialog();

private:
    // An earlier error stays in the status label through a step that must not clear it.
    void showEarlierStatus() const { desk->get<QLabel>("errorLabel")->setText(earlierStatus); }

    std::unique_ptr<ReceiptDesk> desk;
};

void PrintingPageTest::init() {
    desk.reset();
    resetEmulatedRegister();
    desk = std::make_unique<ReceiptDesk>();
    QVERIFY(desk->ready());
    desk->click("pbtnSectionNonFiscal");
}

void PrintingPageTest::barcodePageFollowsType_data() {
    QTest::addColumn<QList<int>>("types"); // chosen in this order
    QTest::addColumn<QString>("page");

    QTest::newRow("QR code") << QList<int>{11} << "pageBarcodeQR";
    QTest::newRow("PDF417") << QList<int>{12} << "pageBarcodePDF417";
    QTest::newRow("Aztec") << QList<int>{13} << "pageBarcodeAztec";
    QTest::newRow("GS1-128 is linear") << QList<int>{10} << "pageBarcodeSimple";
    QTest::newRow("from Aztec back to EAN-13") << QList<int>{13, 1} << "pageBarcodeSimple";
    QTest::newRow("from QR code to PDF417") << QList<int>{11, 12} << "pageBarcodePDF417";
}

void PrintingPageTest::barcodePageFollowsType() {
    QFETCH(QList<int>, types);
    QFETCH(QString, page);

    showEarlierStatus();
    for (int type : types)
        desk->set({{"cmbBarcodeType", type}});
    QCOMPARE(desk->get<QStackedWidget>("stackedWidgetBarcode")->currentWidget()->objectName(),
             page);
    QCOMPARE(desk->status(), earlierStatus);
    QVERIFY(journalLines().isEmpty());
}

void PrintingPageTest::barcodeSettingsFollowTypeNotPage() {
    desk->set({{"cmbBarcodeType", 11}, {"cmbQRCorrection", 4}, {"spinQRVersion", 40}});
    auto* pages = desk->get<QStackedWidget>("stackedWidgetBarcode");
    pages->setCurrentWidget(desk->get("pageBarcodeSimple"));

    failNext("print_barcode");
    desk->click("pbtnPrintBarcode");
    QCOMPARE(desk->status(), injectedError());
    const QStringList lines = journalLines();
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{setInt(65580, 4), setInt(65579, 40), called("print_barcode", false)}));
    QVERIFY(lines.filter(QStringLiteral("set 65583 ")).isEmpty());
}

void PrintingPageTest::pictureFileDialog_data() {
    QTest::addColumn<QString>("answer"); // empty: cancelled
    QTest::addColumn<QString>("path");

    QTest::newRow("a picture chosen") << "/srv/pictures/Логотип.bmp"
                                      << "/srv/pictures/Логотип.bmp";
    QTest::newRow("cancelled empties the path") << QString() << QString();
}

void PrintingPageTest::pictureFileDialog() {
    QFETCH(QString, answer);
    QFETCH(QString, path);

    desk->get<QTabWidget>("twNonFiscal")->setCurrentWidget(desk->get("tabNonFiscalPicture"));
    desk->set({{"lePictureFileName", "/earlier/picture.png"}});
    showEarlierStatus();
    FileDialog::setNextFileName(answer);
    desk->click("pbtnOpenPictureFile");

    QCOMPARE(desk->text("lePictureFileName"), path);
    const QList<PromptRecord> prompts = PromptSeam::history();
    QCOMPARE(prompts.size(), 1);
    QCOMPARE(int(prompts[0].kind), int(PromptRecord::OpenFile));
    QCOMPARE(prompts[0].title, QStringLiteral("Открыть файл"));
    QCOMPARE(prompts[0].text, QDir::currentPath());
    QCOMPARE(prompts[0].filter, QStringLiteral("Images (*.png *.bmp);;All files (*.*)"));
    QCOMPARE(desk->status(), earlierStatus);
    QVERIFY(journalLines().isEmpty());
}

TILLO_T_TEST_MAIN(PrintingPageTest)
#include "tst_printing_page.moc"
