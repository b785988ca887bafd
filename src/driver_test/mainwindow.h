// The one window of tillo_t: the section buttons on the left, a page per section in the middle,
// the device panel on the right and the status label below. Each button runs one driver call
// through the one driver handle the window holds.
//
// The implementation is split by section group: mainwindow.cpp (frame and sections),
// mainwindow_handle.cpp (driver handle, settings, call wrapper, device panel),
// mainwindow_receipts.cpp (receipt, cashier panel, the one-shot records' dialogs),
// mainwindow_positions.cpp (positions and payments), mainwindow_shift.cpp (shift, cash movement,
// reports), mainwindow_attributes.cpp (the fiscal attributes tables), mainwindow_queries.cpp,
// mainwindow_registration.cpp (registration, FN operations and their reports),
// mainwindow_printing.cpp (non-fiscal printing, line feed, cut), mainwindow_programming.cpp
// (settings, clock, initialisation, resets), mainwindow_memory.cpp (user and picture memory),
// mainwindow_service.cpp (low-level command, JSON tasks, firmware, drawer, buzzer, driver log,
// external devices) and mainwindow_recording.cpp (the log section's scenario recording).
#pragma once

#include "documentrecords.h"
#include "driverhandle.h"
#include "tillo10/libtillo10.h"

#include <QDateTime>
#include <QMainWindow>
#include <QSet>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TilloMainWindow;
}

class QLabel;
class QModelIndex;
class QTableWidgetItem;
class DocumentTagMap;
struct RegistrationData;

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
    // Result readers. A length the driver reports beyond any real value throws
    // DriverLengthException; a date-time whose date or time is no valid one reads as invalid.
    QString getParamString(int id);
    QByteArray getParamByteArray(int id);
    QDateTime getParamDateTime(int id);
    void setParamDateTime(int id, const QDateTime& dateTime);
    void refreshStatusLabels();

    // FN operations of the registration page (mainwindow_registration.cpp).
    // Fills the registration form from the register's registration data (the JSON answer of
    // "getRegistrationInfo"); throws RegistrationAnswerError, with the form left as it was, when
    // the answer is not such data.
    void applyRegistrationAnswer(const std::string& answer);
    // The attributes of FN document `number`; the tags of `textTags` are read as text.
    DocumentTagMap readDocumentTags(int number, const QSet<int>& textTags);
    // Shows the report of the document that `operation` ("registration",
    // "changeRegistrationParameters", "fnChange") has just made; `reason` is the task's reason.
    void showOperationReport(const QString& operation, const QString& reason);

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

    // Fiscal attributes tables (mainwindow_attributes.cpp).
    void onTagsTableDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void showComplexAttributesContextMenu(const QPoint& pos);
    void on_pbtnAddRowTags_clicked();
    void on_pbtnDelRowTags_clicked();
    void on_pbtnClearTags_clicked();
    void on_pbtnSetAttributes_clicked();
    void on_pbtnWriteTags_clicked();
    void on_pbtnFormComplexTag_clicked();
    void on_pbtnPrepareComplexTag_clicked();
    void on_twComplexTags_itemDoubleClicked(QTableWidgetItem* item);
    void on_pbtnClearComplexTags_clicked();

    // Registration, FN operations and their reports (mainwindow_registration.cpp).
    void onSnoStateChanged(int state);
    void on_pbtnFNRegistration_clicked();
    void on_pbtnFNReregistration_clicked();
    void on_pbtnFNChange_clicked();
    void on_pbtnFNReadInfo_clicked();
    void on_pbtnShowChangeInfoReasonsDialog_clicked();
    void on_cbFlagAutomaticMode_toggled(bool checked);
    void on_pbtnFNCloseArchive_clicked();

    // Queries and records (mainwindow_queries.cpp).
    void on_pbtnQueryDeviceInfo_clicked();
    void on_pbtnQueryFNDataType_clicked();
    void on_cmbRecordsType_currentIndexChanged(int index);
    void on_pbtnReadData_clicked();
    void on_pbtnPrintLastDocumentLines_clicked();

    // Non-fiscal printing, line feed and cut (mainwindow_printing.cpp).
    void on_pbtnBeginNonFiscalDocument_clicked();
    void on_pbtnEndNonFiscalDocument_clicked();
    void on_pbtnPrintText_clicked();
    void on_pbtnPrintCliche_clicked();
    void on_cmbBarcodeType_currentIndexChanged(int index);
    void on_pbtnPrintBarcode_clicked();
    void on_pbtnOpenPictureFile_clicked();
    void on_pbtnPrintPicureFromFile_clicked();
    void on_pbtnPrintPictureFromMemory_clicked();
    void on_pbtnLineFeed_clicked();
    void on_pbtnCut_clicked();

    // Device settings, clock, initialisation and resets (mainwindow_programming.cpp).
    void on_pbtnReadParameter_clicked();
    void on_pbtnWriteParameter_clicked();
    void on_pbtnReadField_clicked();
    void on_pbtnWriteField_clicked();
    void on_pbtnCommitSettings_clicked();
    void on_pbtnInitSettings_clicked();
    void on_pbtnDateTimeFromDevice_clicked();
    void on_pbtnSetDateTime_clicked();
    void on_pbtnDateTimeFromHost_clicked();
    void on_pbtnSetSerialNumber_clicked();
    void on_pbtnResetSettings_clicked();
    void on_pbtnResetSummary_clicked();
    void on_pbtnInitMGM_clicked();
    void on_pbtnReboot_clicked();
    void on_pbtnPowerOff_clicked();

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

    // Scenario recording of the log section (mainwindow_recording.cpp).
    void on_cbRecordScenario_toggled(bool checked);
    void on_pbtnSaveScenario_clicked();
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
    void layOutScrolledPages();
    // Grows the window from its minimum size towards the size that shows every scrolled page
    // whole, as far as the screen's working area allows, and centres it there.
    void fitToScreen();
    void showSection(int index);

    // Driver handle (mainwindow_handle.cpp).
    void loadDriverSettings();
    void saveDriverSettings();
    // Builds the driver error of the last failed call, as callMethod throws it.
    [[noreturn]] void throwDriverError();
    // Ends a record reading. After a record that could not be read (`recordFailed`) the reading
    // is ended all the same, and the record's error is thrown, not that of ending the reading.
    void endReadingRecords(bool recordFailed);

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
    void showPositionSum(double quantity, double price);
    // The marking code of a position: the raw bytes, or the code formed from GTIN and serial.
    QByteArray formMarkingCode(const NomenclatureInfo& marking);

    // Cash movement (mainwindow_shift.cpp).
    void moveCash(DriverMethod method);

    // Fiscal attributes tables (mainwindow_attributes.cpp).
    void setupTagsTable();
    // Adds an attribute row below the current row (at the end without one) and puts `value`
    // into the value widget of `type`.
    void addTagRow(int number, int type, const QVariant& value);
    // Sets every row of the attributes table as an input parameter, in table order.
    void setTagAttributes();
    // Copies a compound attribute into the attributes table as a byte array numbered 1.
    void takeBackCompoundAttribute(const QString& text);

    // Registration (mainwindow_registration.cpp).
    RegistrationData registrationForm() const;
    void fillRegistrationForm(const RegistrationData& data);
    // Builds and sends the registration task of `operation`, then shows its report.
    void runFnOperation(const QString& operation);
    // Sets the task as the JSON parameter and runs it.
    void sendJsonTask(const std::string& task);
    // Runs a device information query or an FN query; its results are read next.
    void queryDevice(int type);
    void queryFn(int type);

    // Printing (mainwindow_printing.cpp).
    // The file dialog that picks a picture to print or to load; empty when cancelled.
    QString askPictureFileName();

    // Programming (mainwindow_programming.cpp).
    // Table, row and field of the raw setting that the next read or write addresses.
    void setSettingFieldAddress();
    // The computer's local date and time into both clock fields.
    void setDateTimeEditsFromHost();

    // Scenario recording (mainwindow_recording.cpp): the call count, the save button, and the box
    // unticked once the recording has stopped at its limit.
    void showRecordingState();

    // Service (mainwindow_service.cpp).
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
    DriverHandle handle;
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
