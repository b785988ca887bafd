// The library's own settings dialog (libtillo_show_properties).
#pragma once

#include "driver/settings.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tillo10 {

class PropertiesDialog : public QDialog {
    Q_OBJECT
public:
    PropertiesDialog(const Settings& settings, QWidget* parent);
    // The edited settings; members the dialog does not show are those it was given.
    Settings settings() const;

private slots:
    void chooseStateFile();
    void chooseTapeFile();
    void acceptIfValid();

private:
    Settings original_;
    QComboBox* cmbModel_;
    QLineEdit* leSerialNumber_;
    QCheckBox* cbReachable_;
    QLineEdit* leStateFile_;
    QCheckBox* cbFactoryNew_;
    QLineEdit* leTapeFile_;
    QList<QCheckBox*> cbExternalDevices_; // by device type
};

} // namespace tillo10
