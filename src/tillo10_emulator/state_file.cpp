/*
 * Keeps the register state as one JSON file whose root holds a format name, a version number and
 * the register object from stateToJson. loadState checks that frame, hands the register object to
 * stateFromJson and turns each failure into DeviceError(StateUnreadable); a missing file is
 * created with the factory state through saveState. saveState builds the same frame and writes it
 * through QSaveFile.
 */
#include "state_file.h"

#include "errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace tillo10 {

namespace {

const QString FormatKey = QStringLiteral("format");
const QString FormatName = QStringLiteral("tillo10-register-state");
const QString VersionKey = QStringLiteral("version");
const QString RegisterKey = QStringLiteral("register");
// Written into each saved file; loading checks only that the version is a number, not its value.
constexpr int FormatVersion = 1;

[[noreturn]] void unreadable(const QString& path, const QString& reason) {
    throw DeviceError(StateUnreadable,
                      QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

RegisterState loadState(const QString& path) {
    if (!QFileInfo::exists(path)) {
        RegisterState factory;
        // Saving here can throw StateNotSaved, so a first run with an unwritable folder fails at
        // once rather than on the first change.
        saveState(path, factory);
        return factory;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        unreadable(path, file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        unreadable(path, file.errorString());

    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError)
        unreadable(path, QStringLiteral("ошибка JSON в позиции %1: %2")
                             .arg(error.offset)
                             .arg(error.errorString()));
    const QJsonObject root = document.object();
    // A document that is no object gives an empty root, whose missing format name fails this check
    // as well.
    if (!document.isObject() || root.value(FormatKey).toString() != FormatName)
        unreadable(path, QStringLiteral("это не файл состояния ККТ"));
    if (!root.value(VersionKey).isDouble() || !root.value(RegisterKey).isObject())
        unreadable(path, QStringLiteral("нет версии или данных ККТ"));

    RegisterState state;
    QString reason;
    if (!stateFromJson(root.value(RegisterKey).toObject(), state, reason))
        unreadable(path, reason);
    return state;
}

void saveState(const QString& path, const RegisterState& state) {
    const auto fail = [&path](const QString& reason) {
        throw DeviceError(StateNotSaved,
                          QStringLiteral("%1 (%2)").arg(QDir::toNativeSeparators(path), reason));
    };
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        fail(QStringLiteral("не удалось создать папку"));

    QJsonObject root;
    root.insert(FormatKey, FormatName);
    root.insert(VersionKey, FormatVersion);
    root.insert(RegisterKey, stateToJson(state));

    // QSaveFile writes to a temporary file and replaces the target only on commit; a file
    // destroyed without commit is discarded.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        fail(file.errorString());
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    if (!file.commit())
        fail(file.errorString());
}

} // namespace tillo10
