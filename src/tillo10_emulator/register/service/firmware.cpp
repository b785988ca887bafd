#include "register/service/firmware.h"

#include "core/errors.h"
#include "register/models.h"
#include "register/service/service_resets.h"
#include "store/database.h"

#include <QFile>
#include <QFileInfo>

namespace tillo10 {

namespace {

// The factory image: a header naming the model and its firmware version, then a body that looks
// like code, not like a run of one byte, so that a reading that mixes up records shows.
constexpr int FactoryFirmwareBytes = 40000;

[[noreturn]] void refuse(const QString& path, const QString& why) {
    throw DeviceError(InvalidParameter,
                      QStringLiteral("файл ПО «%1» %2").arg(quotedInput(path), why));
}

} // namespace

QByteArray factoryFirmware(const ModelInfo& model) {
    QByteArray image = QStringLiteral("TILLO-FW\n%1\n%2\n%3\n")
                           .arg(model.code)
                           .arg(model.name, model.firmware)
                           .toUtf8();
    image.reserve(FactoryFirmwareBytes);
    quint32 state = 0x9E3779B9u ^ static_cast<quint32>(model.code);
    while (image.size() < FactoryFirmwareBytes) {
        state = state * 1664525u + 1013904223u; // a linear congruential sequence
        image.append(static_cast<char>(state >> 24));
    }
    return image;
}

QByteArray firmwareImage(store::Database& db, const ModelInfo& model) {
    store::Query query(db, "SELECT image FROM firmware");
    if (query.next())
        return query.blobAt(0);
    return factoryFirmware(model);
}

void flashFirmware(store::Database& db, const QString& path) {
    requireNoShiftOrReceipt(db);
    if (path.isEmpty())
        throw DeviceError(InvalidParameter, QStringLiteral("не задан файл ПО"));
    if (!QFileInfo(path).isFile())
        refuse(path, QStringLiteral("не найден"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, QStringLiteral("не читается: %1").arg(file.errorString()));
    // Read no further than the limit: a file that grows meanwhile is still refused.
    const QByteArray image = file.read(MaxFirmwareBytes + 1);
    if (image.isEmpty())
        refuse(path, file.error() == QFileDevice::NoError
                         ? QStringLiteral("пуст")
                         : QStringLiteral("не читается: %1").arg(file.errorString()));
    if (image.size() > MaxFirmwareBytes)
        refuse(path, QStringLiteral("слишком велик: допустимо до %1 байт").arg(MaxFirmwareBytes));
    store::Query keep(db, "INSERT OR REPLACE INTO firmware (id, image, file_name) "
                          "VALUES (1, ?1, ?2)");
    keep.bind(1, image).bind(2, QFileInfo(path).fileName());
    keep.run();
}

} // namespace tillo10
