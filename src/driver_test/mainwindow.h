// The one window of tillo_t: the section buttons on the left, a page per section in the middle,
// the device panel on the right and the status label below. Each button runs one driver call
// through the one driver handle the window holds.
//
// The implementation is split by section group: mainwindow.cpp (frame and sections),
// mainwindow_handle.cpp (driver handle, settings, call wrapper, device panel),
// mainwindow_receipts.cpp, mainwindow_registration.cpp and mainwindow_service.cpp.
#pragma once

#include "documentrecords.h"
#include "tillo10/libtillo10.h"

#include <QDateTime>
#include <QMainWindow>

#include <memory>

namespace Ui {
class TilloMainWindow;
}

class QLabel;
class QModelIndex;

class TilloMainWindow : public QMainWindow {
    Q_OBJECT

public:
    // A driver method: takes the handle, returns zero or more on success.
    using DriverMethod = int(LIBTILLO_CALL*)(libtillo_handle);

    explicit TilloMainWindow(QWidget* parent = nullptr);
    ~TilloMainWindow() override;

    // Driver handle routines shared by every operation (mainwindow_handle.cpp).
    // Runs `method` on the handle; throws DriverException when it fails.
    void callMethod(DriverMethod method);
    void clearStatus();
    // Shows `message` (UTF-8, normally what() of the caught exception) in red in the status label.
    void showError(const char* message);
    void showError(const QString& message);
    // Result readers. A length the driver reports beyond any real value throws
    // DriverLengthException; a date-time whose date or time is no valid one reads as invalid.
    QString getParamString(int id);
    QByteArray getParamByteArray(int id);
    QDateTime getParamDateTime(int id);
    void setParamDateTime(int id, const QDateTime& dateTime);
    void refreshStatusLabels();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    // Section navigation: each button shows its page, then updateSectionButtons keeps only the
    // sender checked.
    void updateSectionButtons();
    void on_pbtnSectionQueryInfo_clicked();
    void on_pbtnSectionRegistration_clicked();
    void on_pbtnSectionReceipt_clicked();
    void on_pbtnSectionReports_clicked();
    void on_pbtnSectionCashMovement_clicked();
    void on_pbtnSectionNonFiscal_clicked();
    void on_pbtnSectionProgramming_clicked();
    void on_pbtnSectionFN_clicked();
    void on_pbtnSectionDevices_clicked();
    void on_pbtnSectionLowLevel_clicked();
    void on_pbtnSectionService_clicked();
    void on_pbtnSectionMemory_clicked();
    void on_pbtnSectionOther_clicked();
    void on_pbtnSectionData_clicked();
    void on_pbtnSectionJSON_clicked();
    void on_pbtnSectionLog_clicked();

    // Connection (mainwindow_handle.cpp).
    void on_cbEnable_toggled(bool checked);
    void on_pbtnShowSettings_clicked();

    // Fiscal attributes tables (mainwindow_receipts.cpp).
    void onTagsTableDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void showComplexAttributesContextMenu(const QPoint& pos);

    // Registration (mainwindow_registration.cpp).
    void onSnoStateChanged(int state);

    // Queries and records (mainwindow_queries.cpp).
    void on_pbtnQueryDeviceInfo_clicked();
    void on_pbtnQueryFNDataType_clicked();
    void on_cmbRecordsType_currentIndexChanged(int index);
    void on_pbtnReadData_clicked();
    void on_pbtnPrintLastDocumentLines_clicked();

private:
    // Frame (mainwindow.cpp).
    void loadStyleSheet();
    void setupTaxationBoxes();
    void setupStatusLabel();
    void fillCombos();
    void presetWidgets();
    void layOutScrolledPages();
    void showSection(int index);

    // Driver handle (mainwindow_handle.cpp).
    void startDriver();
    void loadDriverSettings();
    void saveDriverSettings();
    // Builds the driver error of the last failed call, as callMethod throws it.
    [[noreturn]] void throwDriverError();

    // Fiscal attributes tables (mainwindow_receipts.cpp).
    void setupTagsTable();

    // Service (mainwindow_service.cpp).
    void setDateTimeEditsFromHost();
    void loadCommandHistory();
    void saveCommandHistory();
    void rememberCommand(const QString& text);

    std::unique_ptr<Ui::TilloMainWindow> ui;
    libtillo_handle handle = nullptr;
    // One-shot records of the next receipt or position; null when nothing is set. Declared in
    // this order so that they are deleted nomenclature first, receiptAgent last.
    std::unique_ptr<AgentInfo> receiptAgent;
    std::unique_ptr<AgentInfo> commodityAgent;
    std::unique_ptr<SupplierInfo> receiptSupplier;
    std::unique_ptr<SupplierInfo> commoditySupplier;
    std::unique_ptr<CorrectionInfo> correctionInfo;
    std::unique_ptr<NomenclatureInfo> nomenclature;
    QLabel* statusLabel = nullptr;
};
