/*
 * Reads, writes and checks the library's settings. settingsFromJson parses a whole JSON object,
 * refusing unknown members and wrong types, and then calls validate. applySingleSetting changes
 * one member from text and does not call validate. Every refusal throws DeviceError with
 * InvalidSettings through refuse. The effective* methods turn empty paths into files in
 * defaultDataFolder; an unnamed tape file follows the state file.
 */
#include "driver/settings.h"

#include "core/errors.h"
#include "register/service/external_devices.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace tillo10 {

namespace {

// The JSON member names used by settingsToJson, settingsFromJson and applySingleSetting alike, so
// renaming one changes the settings format.
const QString ModelKey = QStringLiteral("Model");
const QString SerialNumberKey = QStringLiteral("SerialNumber");
const QString ReachableKey = QStringLiteral("Reachable");
const QString StateFileKey = QStringLiteral("StateFile");
const QString LogFileKey = QStringLiteral("LogFile");
const QString LibraryPathKey = QStringLiteral("LibraryPath");
const QString FactoryNewKey = QStringLiteral("FactoryNew");
const QString TapeFileKey = QStringLiteral("TapeFile");
const QString ExternalDevicesKey = QStringLiteral("ExternalDevices");

// The external device types a register may have: 0 to this.
constexpr int LastExternalDeviceType = ExternalDeviceTypes - 1;

bool isKnownKey(const QString& key) {
    // Must list every key above; settingsFromJson refuses any member not found here.
    for (const QString* known : {&ModelKey, &SerialNumberKey, &ReachableKey, &StateFileKey,
                                 &LogFileKey, &LibraryPathKey, &FactoryNewKey, &TapeFileKey,
                                 &ExternalDevicesKey})
        if (key == *known)
            return true;
    return false;
}

[[noreturn]] void refuse(const QString& details) {
    throw DeviceError(InvalidSettings, details);
}

QString stringMember(const QJsonObject& object, const QString& key, const QString& fallback) {
    const QJsonValue value = object.value(key);
    // A missing member keeps the fallback; a present one of another JSON type, null included, is
    // refused.
    if (value.isUndefined())
        return fallback;
    if (!value.isString())
        refuse(QStringLiteral("«%1» должно быть строкой").arg(key));
    return value.toString();
}

bool parseBool(const QString& key, const QString& text) {
    // Trimmed and lowercased first, so " TRUE " and "1" are true; "yes" is refused.
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    refuse(
        QStringLiteral("«%1» должно быть true или false, а не «%2»").arg(key, quotedInput(text)));
}

int parseModel(const QString& text) {
    bool ok = false;
    // Only the form is checked here, so " 12 " gives 12 and "12a" is refused; whether the code
    // names an emulated model is left to validate.
    const int code = text.trimmed().toInt(&ok);
    if (!ok)
        refuse(QStringLiteral("«%1» должно быть кодом модели, а не «%2»")
                   .arg(ModelKey, quotedInput(text)));
    return code;
}

// The device types in order, each once; refuses a type the register cannot have.
QList<int> deviceTypes(QList<int> types) {
    // Every type is checked before deduplication, so one bad entry refuses the whole list.
    for (int type : types)
        if (type < 0 || type > LastExternalDeviceType)
            refuse(QStringLiteral("«%1»: типа внешнего устройства %2 нет, есть от 0 до %3")
                       .arg(ExternalDevicesKey)
                       .arg(type)
                       .arg(LastExternalDeviceType));
    // Sorted ascending and made unique: {3, 0, 3} becomes {0, 3}.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    return types;
}

// "0, 3", "0 3" or "[0, 3]"; empty: none.
QList<int> parseDeviceTypes(const QString& text) {
    QString list = text;
    // Brackets are removed wherever they stand, then commas and whitespace split the rest. "[3,
    // 0]" yields 3 and 0, while "" or "[]" yields no devices.
    list.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QList<int> types;
    for (const QString& piece : list.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        types << piece.toInt(&ok);
        if (!ok)
            refuse(QStringLiteral("«%1» должно быть списком типов устройств, а не «%2»")
                       .arg(ExternalDevicesKey, quotedInput(text)));
    }
    return deviceTypes(types);
}

} // namespace

bool Settings::operator==(const Settings& o) const {
    // All nine members take part; changeSettings closes an open connection whenever this finds a
    // difference.
    return model == o.model && serialNumber == o.serialNumber && reachable == o.reachable &&
           stateFile == o.stateFile && logFile == o.logFile && libraryPath == o.libraryPath &&
           factoryNew == o.factoryNew && tapeFile == o.tapeFile &&
           externalDevices == o.externalDevices;
}

QString defaultDataFolder() {
    const QString home = qEnvironmentVariable("TILLO10_HOME");
    // A set but empty TILLO10_HOME counts as unset.
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tillo10");
}

QString Settings::effectiveStateFile() const {
    return stateFile.isEmpty() ? defaultDataFolder() + QStringLiteral("/register.sqlite")
                               : stateFile;
}

QString Settings::legacyStateFile() const {
    return stateFile.isEmpty() ? defaultDataFolder() + QStringLiteral("/register-state.json")
                               : QString();
}

NewRegister Settings::newRegister() const {
    const ModelInfo* info = findModel(model);
    // A model missing from the table gives an empty firmware text instead of failing; factoryNew
    // is passed inverted as the first member.
    return {!factoryNew, serialNumber, info ? info->firmware : QString()};
}

QString Settings::effectiveLogFile() const {
    return logFile.isEmpty() ? defaultDataFolder() + QStringLiteral("/tillo10.log") : logFile;
}

QString Settings::effectiveTapeFile() const {
    if (!tapeFile.isEmpty())
        return tapeFile;
    const QFileInfo state(effectiveStateFile());
    // completeBaseName drops only the last suffix, so a state file "/data/reg.v1.sqlite" gives
    // "/data/reg.v1-tape.txt".
    return state.dir().filePath(state.completeBaseName() + QStringLiteral("-tape.txt"));
}

void validate(const Settings& s) {
    if (!findModel(s.model))
        refuse(QStringLiteral("модель с кодом %1 не эмулируется").arg(s.model));
    // The pattern is anchored, so the whole number must be ASCII digits. The default
    // "0010650000001" (13 digits) passes; "12-34" and an empty number fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    if (!digits.match(s.serialNumber).hasMatch())
        refuse(QStringLiteral("заводской номер «%1» должен состоять из 1-20 цифр")
                   .arg(quotedInput(s.serialNumber)));
}

QString settingsToJson(const Settings& s) {
    QJsonObject object;
    // Every member is written, empty paths included, so the text names each member
    // settingsFromJson knows.
    object.insert(ModelKey, s.model);
    object.insert(SerialNumberKey, s.serialNumber);
    object.insert(ReachableKey, s.reachable);
    object.insert(StateFileKey, s.stateFile);
    object.insert(LogFileKey, s.logFile);
    object.insert(LibraryPathKey, s.libraryPath);
    object.insert(FactoryNewKey, s.factoryNew);
    object.insert(TapeFileKey, s.tapeFile);
    QJsonArray devices;
    for (int type : s.externalDevices)
        devices.append(type);
    object.insert(ExternalDevicesKey, devices);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

Settings settingsFromJson(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("ошибка JSON в позиции %1: %2")
                   .arg(error.offset)
                   .arg(error.errorString()));
    if (!document.isObject())
        refuse(QStringLiteral("ожидается объект JSON"));
    const QJsonObject object = document.object();
    // A mistyped member would otherwise be dropped and leave its setting at the default.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!isKnownKey(it.key()))
            refuse(QStringLiteral("неизвестная настройка «%1»").arg(quotedInput(it.key())));

    Settings s;
    const QJsonValue model = object.value(ModelKey);
    if (!model.isUndefined()) {
        // JSON numbers arrive as doubles; comparing with toInt refuses fractions such as 5.5,
        // while 5 and 5.0 pass.
        if (!model.isDouble() || model.toDouble() != model.toInt())
            refuse(QStringLiteral("«%1» должно быть целым числом").arg(ModelKey));
        s.model = model.toInt();
    }
    // Both flags are read the same way through pointers into s. A flag given as 1 or "true" is
    // refused here, unlike in applySingleSetting.
    for (const auto& [key, flag] : {std::pair<const QString*, bool*>{&ReachableKey, &s.reachable},
                                    {&FactoryNewKey, &s.factoryNew}}) {
        const QJsonValue value = object.value(*key);
        if (value.isUndefined())
            continue;
        if (!value.isBool())
            refuse(QStringLiteral("«%1» должно быть true или false").arg(*key));
        *flag = value.toBool();
    }
    s.serialNumber = stringMember(object, SerialNumberKey, s.serialNumber);
    s.stateFile = stringMember(object, StateFileKey, s.stateFile);
    s.logFile = stringMember(object, LogFileKey, s.logFile);
    s.libraryPath = stringMember(object, LibraryPathKey, s.libraryPath);
    s.tapeFile = stringMember(object, TapeFileKey, s.tapeFile);
    const QJsonValue devices = object.value(ExternalDevicesKey);
    if (!devices.isUndefined()) {
        if (!devices.isArray())
            refuse(QStringLiteral("«%1» должно быть массивом типов устройств").arg(ExternalDevicesKey));
        QList<int> types;
        for (const QJsonValue type : devices.toArray()) {
            // The same integer check as for Model, applied to each element: [0, 3.5] is refused,
            // and [3, 0, 3] ends as [0, 3] after deviceTypes.
            if (!type.isDouble() || type.toDouble() != type.toInt())
                refuse(QStringLiteral("«%1» должно быть массивом целых чисел")
                           .arg(ExternalDevicesKey));
            types << type.toInt();
        }
        s.externalDevices = deviceTypes(types);
    }
    // validate runs last, so a text naming an unemulated model or a bad serial number is refused
    // even when every member has the right type.
    validate(s);
    return s;
}

void applySingleSetting(Settings& s, const QString& name, const QString& value) {
    // Paths and the serial number are taken as given, neither trimmed nor checked; since validate
    // is not called here, the model code and serial number go unchecked by this function.
    if (name == ModelKey)
        s.model = parseModel(value);
    else if (name == SerialNumberKey)
        s.serialNumber = value;
    else if (name == ReachableKey)
        s.reachable = parseBool(name, value);
    else if (name == StateFileKey)
        s.stateFile = value;
    else if (name == LogFileKey)
        s.logFile = value;
    else if (name == LibraryPathKey)
        s.libraryPath = value;
    else if (name == FactoryNewKey)
        s.factoryNew = parseBool(name, value);
    else if (name == TapeFileKey)
        s.tapeFile = value;
    else if (name == ExternalDevicesKey)
        s.externalDevices = parseDeviceTypes(value);
    else
        refuse(QStringLiteral("неизвестная настройка «%1»").arg(quotedInput(name)));
}

} // namespace tillo10
