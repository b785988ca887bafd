// The library's settings: what libtillo_get_settings returns (a JSON object) and
// libtillo_set_settings, the single settings and the properties dialog change.
#pragma once

#include "register/factory_state.h"
#include "register/models.h"

#include <QList>
#include <QString>

namespace tillo10 {

struct Settings {
    int model = DefaultModelCode;                           // "Model"
    QString serialNumber = QStringLiteral("0010650000001"); // "SerialNumber"
    bool reachable = true; // "Reachable": false plays a disconnected register
    QString stateFile;     // "StateFile": the register's database; empty means the default file
    QString logFile;       // "LogFile": empty means the default file
    QString libraryPath;   // "LibraryPath": the caller's folder, kept as given
    QString tapeFile;      // "TapeFile": the printer's tape (a text file); empty: beside the state
    // "FactoryNew": a register made anew (no state file yet, or a reset) leaves the factory
    // unregistered; otherwise it starts registered with example data and can sell at once.
    bool factoryNew = false;
    // "ExternalDevices": the types of the external devices connected to the register, in order
    // (0 customer display, 1 payment terminal, 2 modem, 3 barcode scanner).
    QList<int> externalDevices = {0, 3};

    bool operator==(const Settings& o) const;
    bool operator!=(const Settings& o) const { return !(*this == o); }

    QString effectiveStateFile() const;
    // Where earlier versions kept the register by default: imported once into the default file.
    // Empty when the settings name the state file.
    QString legacyStateFile() const;
    QString effectiveLogFile() const;
    // How a register made anew under these settings starts.
    NewRegister newRegister() const;
    // "<state file without its suffix>-tape.txt" in the state file's folder when not named.
    QString effectiveTapeFile() const;
    bool hasExternalDevice(int type) const { return externalDevices.contains(type); }
};

// The per-user folder of the emulator's files: the folder named by the environment variable
// TILLO10_HOME when it is set, otherwise "tillo10" in the user's generic data folder.
QString defaultDataFolder();

QString settingsToJson(const Settings& settings);
// Reads a settings text; members left out keep their defaults. Throws DeviceError(InvalidSettings)
// for a text that is no JSON object or holds an unknown member or one of the wrong type or value.
Settings settingsFromJson(const QString& text);
// Changes one setting by its JSON member name, the value given as text; throws like above.
void applySingleSetting(Settings& settings, const QString& name, const QString& value);
// Throws DeviceError(InvalidSettings) when the settings cannot be used.
void validate(const Settings& settings);

} // namespace tillo10
