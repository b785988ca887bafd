// The one window of tillo_t: the section buttons on the left, a page per section in the middle,
// the device panel on the right and the status label below. Each button runs one driver call
// through the one driver handle the window holds.
//
// The implementation is split by section group: mainwindow.cpp (frame and sections),
// mainwindow_handle.cpp (driver handle, settings, call wrapper, device panel),
// mainwindow_receipts.cpp (receipt, cashier panel, the one-shot records' dialogs, attribute
// tables), mainwindow_positions.cpp (positions and payments), mainwindow_shift.cpp (shift, cash
// movement, reports), mainwindow_queries.cpp, mainwindow_registration.cpp,
// mainwindow_memory.cpp (user and picture memory) and mainwindow_service.cpp (low-level command,
// JSON tasks, firmware, drawer, buzzer, driver log, external devices).
#pragma once

#include "documentrecords.h"
#include "tillo10/libtillo10.h"

#include <QDateTime>
#include <QMainWindow>

#include <functional>
#include <memory>

namespace Ui {
class TilloMainWindow;
}

class QLabel;
class QModelIndex;

namespace Json {
class Value;
}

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

    // Receipt, cashier panel and the one-shot records' dialogs (mainwindow_receipts.cpp).
    void on_pbtnCorrectionInfo_clicked();
    void on_pbtnReceiptAgent_clicked();
    void on_pbtnReceiptSupplier_clicked();
    void on_pbtnCommodityAgent_clicked();
    void on_pbtnCommoditySupplier_clicked();
    void on_pbtnNomenclature_clicked();
    void on_pbtnOpenReceipt_clicked();
    void on_pbtnReceiptTotal_clicked();
    void on_pbtnTax_clicked();
    void on_pbtnCloseReceipt_clicked();
    void on_pbtnCancelReceipt_clicked();
    void on_pbtnCheckReceiptClosed_clicked();
    void on_pbtnContinuePrint_clicked();
    void on_pbtnOperatorLogin_clicked();

    // Positions and payments (mainwindow_positions.cpp).
    void on_spinPrice_valueChanged(double price);
    void on_spinQuantity_valueChanged(double quantity);
    void on_pbtnRegistration_clicked();
    void on_pbtnPayment_clicked();

    // Shift, cash movement and reports (mainwindow_shift.cpp).
    void on_pbtnOpenShift_clicked();
    void on_pbtnIncome_clicked();
    void on_pbtnOutcome_clicked();
    void on_pbtnPrintReport_clicked();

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

    // User memory and picture memory (mainwindow_memory.cpp).
    void on_pbtnUserMemoryGetSize_clicked();
    void on_pbtnUserMemoryReadData_clicked();
    void on_pbtnUserMemoryWriteData_clicked();
    void on_pbtnUserMemoryReadString_clicked();
    void on_pbtnUserMemoryWriteString_clicked();
    void on_pbtnUserMemoryCommit_clicked();
    void on_pbtnProgrammingOpenFile_clicked();
    void on_pbtnLoadPicture_clicked();
    void on_pbtnClearPictures_clicked();

    // Low-level command, JSON tasks, firmware, drawer, buzzer, driver log and external devices
    // (mainwindow_service.cpp).
    void on_pbtnRunCommand_clicked();
    void on_pbtnProcessJson_clicked();
    void on_pbtnLoadFirmwareFile_clicked();
    void on_pbtnFlashFirmware_clicked();
    void on_pbtnReadFirmware_clicked();
    void on_pbtnOpedDrawer_clicked();
    void on_pbtnAdvancedOpenDrawer_clicked();
    void on_pbtnBeep_clicked();
    void on_pbtnSound_clicked();
    void on_pbtnWriteLogMessage_clicked();
    void on_pbtnExternalDevicePowerOn_clicked();
    void on_pbtnExternalDevicePowerOff_clicked();
    void on_pbtnExternalDeviceSendData_clicked();
    void on_pbtnExternalDeviceReadData_clicked();

private:
    // Frame (mainwindow.cpp).
    void loadStyleSheet();
    void setupTaxationBoxes();
    void setupStatusLabel();
    void fillCombos();
    void presetWidgets();
    void showSection(int index);

    // Driver handle (mainwindow_handle.cpp).
    void startDriver();
    void loadDriverSettings();
    void saveDriverSettings();
    // Builds the driver error of the last failed call, as callMethod throws it.
    [[noreturn]] void throwDriverError();

    // Steps shared by the operations (mainwindow_handle.cpp).
    // Runs the steps of one operation after clearing the status label; an error stops them and
    // is shown in the status label.
    void runOperation(const std::function<void()>& steps);
    void setParamString(int id, const QString& text);
    // Sets `text` only when it is not empty (blanks count as text).
    void setParamStringIfNotEmpty(int id, const QString& text);
    // Sets every entry that is not empty under the same `id`, in list order: one more value of
    // that attribute each.
    void setParamStringList(int id, const QStringList& entries);
    void setParamByteArray(int id, const QByteArray& bytes);
    // Runs the forming utility `form` on the attributes set since the previous call and returns
    // the compound attribute it made.
    QByteArray formCompoundAttribute(DriverMethod form);

    // Receipt (mainwindow_receipts.cpp).
    void setCorrectionBasis(const CorrectionInfo& correction);
    // The agent's texts and phones, in the order a receipt and a position both send them.
    void setAgentAttributes(const AgentInfo& agent);

    // Positions (mainwindow_positions.cpp).
    // The marking code of a position: the raw bytes, or the code formed from GTIN and serial.
    QByteArray formMarkingCode(const NomenclatureInfo& marking);

    // Cash movement (mainwindow_shift.cpp).
    void moveCash(DriverMethod method);

    // Fiscal attributes tables (mainwindow_receipts.cpp).
    void setupTagsTable();

    // Service (mainwindow_service.cpp).
    void setDateTimeEditsFromHost();
    void loadCommandHistory();
    void saveCommandHistory();
    void rememberCommand(const QString& text);
    int commandSubsystem() const;
    // Runs a JSON task given as text and returns the driver's answer text.
    QString runJsonTaskText(const QString& task);
    // Runs a JSON task (rendered by the styled writer) and returns the parsed answer.
    Json::Value runJsonTask(const Json::Value& task);
    // The task of the external devices page of `type`, for the chosen device type.
    Json::Value externalDeviceTask(const char* type) const;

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
