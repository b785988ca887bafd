/*
 * Keeps each external device's power flag and held data in one external_devices row per device
 * type, and powered, write and read consult that row. powerOn and powerOff check the type through
 * externalDeviceName, which throws for any type outside 0..3. A device with no row counts as off.
 * Reading from any device except the customer display clears its data after returning it.
 */
#include "register/service/external_devices.h"

#include "core/errors.h"
#include "store/database.h"

namespace tillo10 {

namespace {

// The only device type whose data survives a read.
constexpr int CustomerDisplay = 0;

} // namespace

QString externalDeviceName(int type) {
    switch (type) {
    case 0:
        return QStringLiteral("Дисплей покупателя");
    case 1:
        return QStringLiteral("Платежный терминал");
    case 2:
        return QStringLiteral("Модем");
    case 3:
        return QStringLiteral("Сканер ШК");
    }
    throw DeviceError(InvalidParameter,
                      QStringLiteral("тип внешнего устройства %1: нужно от 0 до %2")
                          .arg(type)
                          .arg(ExternalDeviceTypes - 1));
}

// No row for the type means the device is off.
bool ExternalDevices::powered(int type) {
    store::Query query(db_, "SELECT powered FROM external_devices WHERE device_type = ?1");
    query.bind(1, type);
    return query.next() && query.boolAt(0);
}

void ExternalDevices::requirePowered(int type) {
    if (!powered(type))
        throw DeviceError(WrongState, QStringLiteral("устройство %1 «%2» не активировано")
                                          .arg(type)
                                          .arg(externalDeviceName(type)));
}

void ExternalDevices::store(int type, bool on, const QString& data) {
    store::Query query(db_, "INSERT OR REPLACE INTO external_devices (device_type, powered, data) "
                            "VALUES (?1, ?2, ?3)");
    query.bind(1, type).bind(2, on).bind(3, data);
    query.run();
}

void ExternalDevices::powerOn(int type) {
    // Called only so that an unknown type throws. A device that is already on keeps its data; only
    // a device that is off gets a new empty row.
    externalDeviceName(type);
    if (!powered(type))
        store(type, true, QString());
}

void ExternalDevices::powerOff(int type) {
    externalDeviceName(type);
    // Always rewrites the row, so any held data is dropped even when the device was already off.
    store(type, false, QString());
}

void ExternalDevices::write(int type, const QString& data) {
    // An unknown type has no row, so it fails the power check. It then ends in InvalidParameter,
    // thrown from externalDeviceName while the WrongState message is being built.
    requirePowered(type);
    if (data.isEmpty())
        throw DeviceError(InvalidParameter, QStringLiteral("нет данных для устройства %1 «%2»")
                                                .arg(type)
                                                .arg(externalDeviceName(type)));
    store(type, true, data);
}

QString ExternalDevices::read(int type) {
    requirePowered(type);
    QString data;
    {
        store::Query query(db_, "SELECT data FROM external_devices WHERE device_type = ?1");
        query.bind(1, type);
        if (query.next())
            data = query.textAt(0);
    }
    // Every device except the display forgets its data once read, so a second read gives empty
    // text.
    if (type != CustomerDisplay)
        store(type, true, QString());
    return data;
}

} // namespace tillo10
