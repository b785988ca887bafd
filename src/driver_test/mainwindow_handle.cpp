// The driver handle: start-up and settings file, the call wrapper through which every method
// runs, the readers of result parameters, the status label and the device panel.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "appfolders.h"
#include "driverexceptions.h"
#include "labels.h"
#include "receiptparams.h"

#include <QCoreApplication>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace {

const QString settingsFileName = QStringLiteral("tillo_t.cfg");

// Parameters of the general device status query.
enum StatusParam {
    QueryType = 65587,
    ReceiptState = 65545,
    ShiftState = 65592,
    LineLength = 65601,
    LineLengthPixels = 65602,
    DeviceName = 65603,
};

// The most elements a result buffer grows to: far above any real text or byte result, far below
// what a driver reporting a wild length would make us allocate.
constexpr int maxResultLength = 16 * 1024 * 1024;

// Runs a buffer-filling call: `fill(buffer, size)` copies what fits and returns the length it
// needs. A buffer of `initialSize` zeroed elements is tried first; when the length needed is
// larger, the buffer grows to it and the call is made once more. `length` is what the last call
// reported. A length beyond maxResultLength throws DriverLengthException.
template <class Element, class Fill>
std::vector<Element> readGrowing(int initialSize, Fill fill, int& length) {
    std::vector<Element> buffer(static_cast<size_t>(initialSize), Element());
    length = fill(buffer.data(), initialSize);
    if (length > initialSize) {
        if (length > maxResultLength)
            throw DriverLengthException(length);
        buffer.assign(static_cast<size_t>(length), Element());
        length = fill(buffer.data(), length);
    }
    return buffer;
}

// A text read through a buffer-filling call; it ends at the first zero character or at the end
// of the buffer. `reported`, when given, receives the length the last call reported.
template <class Fill> QString readGrowingText(int initialSize, Fill fill, int* reported = nullptr) {
    int length = 0;
    const std::vector<wchar_t> buffer = readGrowing<wchar_t>(initialSize, fill, length);
    if (reported)
        *reported = length;
    const auto end = std::find(buffer.begin(), buffer.end(), L'\0');
    return QString::fromWCharArray(buffer.data(), static_cast<int>(end - buffer.begin()));
}

} // namespace

void TilloMainWindow::loadDriverSettings() {
    if (const auto content = readDataFile(settingsFileName)) {
        const QString settings = QString::fromUtf8(*content);
        if (!settings.isEmpty())
            handle.setSettings(settings.toStdWString().c_str());
    }
    handle.setSingleSetting(L"LibraryPath", applicationFolder().toStdWString().c_str());
    handle.applySingleSettings();
}

void TilloMainWindow::saveDriverSettings() {
    int reported = 0;
    const QString settings = readGrowingText(
        256, [this](wchar_t* buffer, int size) { return handle.getSettings(buffer, size); },
        &reported);
    // A failed call or an empty text carries no settings: writing it would wipe the saved ones.
    if (reported <= 0 || settings.isEmpty())
        return;
    replaceDataFile(settingsFileName, settings.toUtf8());
}

void TilloMainWindow::callMethod(DriverMethod method) {
    try {
        if (handle.run(method) >= 0)
            return;
        throwDriverError();
    } catch (const DriverException&) {
        throw;
    } catch (const DriverLengthException&) {
        throw; // says more than "unknown"
    } catch (...) {
        throw UnknownException();
    }
}

void TilloMainWindow::throwDriverError() {
    const QString description = readGrowingText(
        128, [this](wchar_t* buffer, int size) { return handle.errorDescription(buffer, size); });
    throw DriverException(handle.errorCode(), description);
}

void TilloMainWindow::endReadingRecords(bool recordFailed) {
    if (recordFailed) {
        try {
            throwDriverError();
        } catch (const DriverException&) {
            handle.run(libtillo_end_read_records);
            throw;
        }
    }
    callMethod(libtillo_end_read_records);
}

void TilloMainWindow::runOperation(const std::function<void()>& steps) {
    try {
        clearStatus();
        steps();
    } catch (const std::exception& error) {
        showError(error.what());
    }
}

void TilloMainWindow::clearStatus() {
    statusLabel->clear();
    statusLabel->setStyleSheet(QString());
    // Paint the cleared label before the next driver call blocks the window.
    QCoreApplication::processEvents();
}

void TilloMainWindow::showError(const char* message) {
    showError(QString::fromUtf8(message));
}

void TilloMainWindow::showError(const QString& message) {
    statusLabel->setText(message);
    statusLabel->setStyleSheet(QStringLiteral("color: rgb(255, 0, 51);"));
}

QString TilloMainWindow::getParamString(int id) {
    return readGrowingText(128, [this, id](wchar_t* buffer, int size) {
        return handle.getParamStr(id, buffer, size);
    });
}

QByteArray TilloMainWindow::getParamByteArray(int id) {
    int length = 0;
    const std::vector<unsigned char> buffer = readGrowing<unsigned char>(
        256,
        [this, id](unsigned char* bytes, int size) {
            return handle.getParamByteArray(id, bytes, size);
        },
        length);
    // The first `length` bytes, never more than the buffer holds.
    return QByteArray(reinterpret_cast<const char*>(buffer.data()),
                      std::clamp(length, 0, static_cast<int>(buffer.size())));
}

QByteArray TilloMainWindow::formCompoundAttribute(DriverMethod form) {
    callMethod(form);
    return getParamByteArray(ReceiptParam::FormedData);
}

void TilloMainWindow::setParamString(int id, const QString& text) {
    handle.setParamStr(id, text.toStdWString().c_str());
}

void TilloMainWindow::setParamStringIfNotEmpty(int id, const QString& text) {
    if (!text.isEmpty())
        setParamString(id, text);
}

void TilloMainWindow::setParamStringList(int id, const QStringList& entries) {
    for (const QString& entry : entries)
        setParamStringIfNotEmpty(id, entry);
}

void TilloMainWindow::setParamByteArray(int id, const QByteArray& bytes) {
    handle.setParamByteArray(id, reinterpret_cast<const unsigned char*>(bytes.constData()),
                             bytes.size());
}

QDateTime TilloMainWindow::getParamDateTime(int id) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    handle.getParamDateTime(id, &year, &month, &day, &hour, &minute, &second);
    // Checked apart: QDateTime would quietly turn a valid date with an invalid time into midnight.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, 0);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

void TilloMainWindow::setParamDateTime(int id, const QDateTime& dateTime) {
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    handle.setParamDateTime(id, date.year(), date.month(), date.day(), time.hour(), time.minute(),
                            time.second());
}

void TilloMainWindow::refreshStatusLabels() {
    handle.setParamInt(QueryType, 0);
    callMethod(libtillo_query_data);

    ui->lbShiftState->setText(
        tr("Смена %1").arg(labelForValue(shiftStateLabels, handle.getParamInt(ShiftState))));
    ui->lbReceiptLineLength->setText(
        tr("Ширина ленты:\n%1 (%2)")
            .arg(QString::number(handle.getParamInt(LineLength)),
                 QString::number(handle.getParamInt(LineLengthPixels))));
    ui->lbReceiptState->setText(
        labelForValue(receiptStateLabels, handle.getParamInt(ReceiptState)));
    ui->lbDeviceName->setText(getParamString(DeviceName));
}

void TilloMainWindow::on_cbEnable_toggled(bool checked) {
    try {
        clearStatus();
        if (checked) {
            try {
                callMethod(libtillo_open);
            } catch (const std::exception&) {
                // Unchecking runs this slot again, which closes the connection in the library.
                ui->cbEnable->setChecked(false);
                throw;
            }
            refreshStatusLabels();
        } else {
            callMethod(libtillo_close);
        }
    } catch (const std::exception& error) {
        showError(error.what());
    }
}

void TilloMainWindow::on_pbtnShowSettings_clicked() {
    try {
        if (handle.showProperties(LIBTILLO_PARENT_QWIDGET, this) < 0)
            throwDriverError();
    } catch (const std::exception& error) {
        showError(error.what());
        return;
    }
    QByteArray saveError;
    try {
        saveDriverSettings();
    } catch (const std::exception& error) {
        saveError = error.what();
    }
    if (handle.isOpened() == 0)
        ui->cbEnable->setChecked(false); // clears the status label
    if (!saveError.isEmpty())
        showError(saveError.constData());
}
