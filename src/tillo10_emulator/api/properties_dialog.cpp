/*
 * Builds a modal form over a copy of the driver settings, with one widget per editable member,
 * browse buttons for the state and tape files, and a row of checkboxes for external device types.
 * settings() writes every widget back onto the copy given to the constructor, so members the form
 * does not show pass through unchanged. OK runs validate on that result and closes the dialog only
 * when it passes. The browse buttons and the tape file's placeholder derive their paths from what
 * the fields currently hold. Every widget carries an object name so it can be found by name.
 */
#include "api/properties_dialog.h"

#include "core/errors.h"
#include "register/service/external_devices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tillo10 {

// original_ is kept whole because settings() builds its result on top of it.
PropertiesDialog::PropertiesDialog(const Settings& settings, QWidget* parent)
    : QDialog(parent), original_(settings), cmbModel_(new QComboBox(this)),
      leSerialNumber_(new QLineEdit(settings.serialNumber, this)),
      cbReachable_(new QCheckBox(QStringLiteral("ККТ на связи"), this)),
      leStateFile_(new QLineEdit(settings.stateFile, this)),
      cbFactoryNew_(new QCheckBox(QStringLiteral("Новая ККТ - с завода, без регистрации"), this)),
      leTapeFile_(new QLineEdit(settings.tapeFile, this)) {
    setWindowTitle(QStringLiteral("Свойства драйвера ККТ (эмулятор)"));
    setObjectName(QStringLiteral("tillo10PropertiesDialog"));

    cmbModel_->setObjectName(QStringLiteral("cmbModel"));
    for (const ModelInfo& model : emulatedModels())
        cmbModel_->addItem(QStringLiteral("%1 - %2").arg(model.code).arg(model.name), model.code);
    // A model code not in the list makes findData return -1, which leaves no item chosen.
    // settings() then reads the missing data as 0.
    cmbModel_->setCurrentIndex(cmbModel_->findData(settings.model));

    leSerialNumber_->setObjectName(QStringLiteral("leSerialNumber"));
    // Only 1 to 20 digits can be typed. The validator is parented to the line edit, which owns and
    // deletes it.
    leSerialNumber_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,20}")), leSerialNumber_));
    cbReachable_->setObjectName(QStringLiteral("cbReachable"));
    cbReachable_->setChecked(settings.reachable);
    leStateFile_->setObjectName(QStringLiteral("leStateFile"));
    // The placeholder shows where the state goes when the field is left empty: the default
    // settings' effective state file.
    leStateFile_->setPlaceholderText(QDir::toNativeSeparators(Settings().effectiveStateFile()));

    cbFactoryNew_->setObjectName(QStringLiteral("cbFactoryNew"));
    cbFactoryNew_->setChecked(settings.factoryNew);
    cbFactoryNew_->setToolTip(
        QStringLiteral("Для нового файла состояния ККТ: без отметки новая ККТ уже "
                       "зарегистрирована (пример организации) и сразу может продавать"));

    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("pbtnChooseStateFile"));
    connect(browse, &QPushButton::clicked, this, &PropertiesDialog::chooseStateFile);
    auto* stateFileRow = new QHBoxLayout;
    stateFileRow->addWidget(leStateFile_);
    stateFileRow->addWidget(browse);

    // The tape's place, shown as it follows from the state file while no other is named.
    leTapeFile_->setObjectName(QStringLiteral("leTapeFile"));
    // Clearing tapeFile on a snapshot of the form makes effectiveTapeFile derive the path from the
    // state file field. Rerunning this on every edit of that field keeps the hint current.
    const auto showDefaultTape = [this] {
        Settings current = this->settings();
        current.tapeFile.clear();
        leTapeFile_->setPlaceholderText(QDir::toNativeSeparators(current.effectiveTapeFile()));
    };
    showDefaultTape();
    connect(leStateFile_, &QLineEdit::textChanged, this, showDefaultTape);
    auto* browseTape = new QPushButton(QStringLiteral("..."), this);
    browseTape->setObjectName(QStringLiteral("pbtnChooseTapeFile"));
    connect(browseTape, &QPushButton::clicked, this, &PropertiesDialog::chooseTapeFile);
    auto* tapeFileRow = new QHBoxLayout;
    tapeFileRow->addWidget(leTapeFile_);
    tapeFileRow->addWidget(browseTape);

    // Wide enough to read a path at a glance.
    for (QLineEdit* path : {leStateFile_, leTapeFile_})
        path->setMinimumWidth(path->fontMetrics().averageCharWidth() * 48);

    // The external devices connected to the register.
    auto* devices = new QHBoxLayout;
    // Boxes are appended in type order from 0, so a box's index in cbExternalDevices_ is its
    // device type; settings() relies on this.
    for (int type = 0; type < ExternalDeviceTypes; ++type) {
        auto* device = new QCheckBox(externalDeviceName(type), this);
        device->setObjectName(QStringLiteral("cbExternalDevice%1").arg(type));
        device->setChecked(settings.hasExternalDevice(type));
        devices->addWidget(device);
        cbExternalDevices_ << device;
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Модель:"), cmbModel_);
    form->addRow(QStringLiteral("Заводской номер:"), leSerialNumber_);
    form->addRow(QString(), cbReachable_);
    form->addRow(QStringLiteral("Файл состояния ККТ:"), stateFileRow);
    form->addRow(QString(), cbFactoryNew_);
    form->addRow(QStringLiteral("Лента принтера (текстовый файл):"), tapeFileRow);
    form->addRow(QStringLiteral("Внешние устройства:"), devices);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // OK goes through acceptIfValid rather than straight to accept, so invalid settings keep the
    // dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &PropertiesDialog::acceptIfValid);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

Settings PropertiesDialog::settings() const {
    Settings s = original_;
    // With no item chosen, the invalid QVariant gives 0.
    s.model = cmbModel_->currentData().toInt();
    s.serialNumber = leSerialNumber_->text();
    s.reachable = cbReachable_->isChecked();
    // Paths are trimmed and stored with '/' separators whatever the platform showed. An empty
    // field keeps the stored path empty, so the effective default applies.
    s.stateFile = QDir::fromNativeSeparators(leStateFile_->text().trimmed());
    s.factoryNew = cbFactoryNew_->isChecked();
    s.tapeFile = QDir::fromNativeSeparators(leTapeFile_->text().trimmed());
    // The list is rebuilt from the boxes, dropping the devices original_ had.
    s.externalDevices.clear();
    for (int type = 0; type < cbExternalDevices_.size(); ++type)
        if (cbExternalDevices_[type]->isChecked())
            s.externalDevices << type;
    return s;
}

void PropertiesDialog::chooseStateFile() {
    // The picker opens at the path the form currently implies, including the default when the
    // field is empty.
    const QString current = settings().effectiveStateFile();
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Файл состояния ККТ"), current,
                                     QStringLiteral("ККТ (*.sqlite *.json);;Все файлы (*)"),
                                     nullptr, QFileDialog::DontConfirmOverwrite);
    // An empty path means the picker was cancelled, and the field keeps its text.
    if (!path.isEmpty())
        leStateFile_->setText(QDir::toNativeSeparators(path));
}

void PropertiesDialog::chooseTapeFile() {
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Лента принтера"), settings().effectiveTapeFile(),
        QStringLiteral("Текст (*.txt);;Все файлы (*)"), nullptr, QFileDialog::DontConfirmOverwrite);
    // A cancelled picker returns an empty path and leaves the field unchanged.
    if (!path.isEmpty())
        leTapeFile_->setText(QDir::toNativeSeparators(path));
}

void PropertiesDialog::acceptIfValid() {
    try {
        validate(settings());
    } catch (const DeviceError& error) {
        // The refusal's description is shown and the dialog stays open for correction.
        QMessageBox::warning(this, windowTitle(), error.description());
        return;
    }
    accept();
}

} // namespace tillo10
