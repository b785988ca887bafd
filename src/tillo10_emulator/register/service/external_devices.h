// The external devices connected to the register: 0 customer display, 1 payment terminal, 2 modem,
// 3 barcode scanner. Which of them the register has is the caller's to say (the driver's
// settings); here they are switched on and off and exchange data. A device takes data only while
// it is on. The emulated devices work in loopback: the display shows the last text it was sent
// and gives it back whenever it is read; the others send back the last data they were sent, once.
// Switching a device off clears what it held.
#pragma once

#include <QString>

namespace tillo10 {

namespace store {
class Database;
}

constexpr int ExternalDeviceTypes = 4;

// "Дисплей покупателя", ...; throws DeviceError(InvalidParameter) for an unknown type.
QString externalDeviceName(int type);

class ExternalDevices {
public:
    explicit ExternalDevices(store::Database& db) : db_(db) {}

    void powerOn(int type);
    void powerOff(int type);
    // Throws DeviceError(WrongState) while the device is off, DeviceError(InvalidParameter) for no
    // data.
    void write(int type, const QString& data);
    // What the device sends; throws DeviceError(WrongState) while it is off.
    QString read(int type);

private:
    bool powered(int type);
    void requirePowered(int type);
    void store(int type, bool powered, const QString& data);
    store::Database& db_;
};

} // namespace tillo10
