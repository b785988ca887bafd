// A scratch register in a temporary folder driven through the linked tillo10's function table,
// and a recorder that makes calls on it and keeps each as a scenario line, as tillo_t's recording
// does: the tests build their scenarios from what the register really answered.
#pragma once

#include "driver_library.h"
#include "linked_driver.h"
#include "scenario.h"
#include "scenario_format.h"
#include "wide_text.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace fixture {

inline const scenario::DriverFunctions& driver() {
    return scenario::linkedDriverFunctions();
}

// The settings text that keeps a register and its log in `folder`.
inline QByteArray settingsFor(const QString& folder) {
    const QJsonObject settings{
        {QStringLiteral("StateFile"), QDir(folder).filePath(QStringLiteral("register.sqlite"))},
        {QStringLiteral("LogFile"), QDir(folder).filePath(QStringLiteral("tillo10.log"))}};
    return QJsonDocument(settings).toJson(QJsonDocument::Compact);
}

// A handle on a new register of its own.
class ScratchRegister {
public:
    ScratchRegister() {
        driver().create(&handle);
        driver().setSettings(handle, QString::fromUtf8(settingsFor(dir.path())).toStdWString().c_str());
    }
    ~ScratchRegister() { driver().destroy(&handle); }
    ScratchRegister(const ScratchRegister&) = delete;
    ScratchRegister& operator=(const ScratchRegister&) = delete;

    QTemporaryDir dir;
    libtillo_handle handle = nullptr;
};

// Makes each call on the handle and appends it, with what it got back, to the scenario.
class Recorder {
public:
    Recorder(libtillo_handle h, scenario::Scenario& s) : handle(h), recording(s) {
        recording.header.library = driver().getVersionString();
        recording.header.recorded = "2026-12-13T17:45:02+03:00";
        recording.header.vary = scenario::registerVaryingParameters();
    }

    void setInt(int id, int value) {
        driver().setParamInt(handle, id, value);
        add(call(scenario::CallKind::SetInt, id)).number = value;
    }
    void setDouble(int id, double value) {
        driver().setParamDouble(handle, id, value);
        add(call(scenario::CallKind::SetDouble, id)).real = value;
    }
    void setString(int id, const std::string& value) {
        driver().setParamStr(handle, id, scenario::fromUtf8(value).c_str());
        add(call(scenario::CallKind::SetString, id)).text = value;
    }
    int method(const std::string& name) {
        scenario::Call c = call(scenario::CallKind::Method, 0);
        c.method = name;
        c.result = driver().method(name)(handle);
        return add(c).result;
    }
    int getInt(int id) {
        scenario::Call c = call(scenario::CallKind::GetInt, id);
        c.result = driver().getParamInt(handle, id);
        return add(c).result;
    }
    double getDouble(int id) {
        scenario::Call c = call(scenario::CallKind::GetDouble, id);
        c.real = driver().getParamDouble(handle, id);
        return add(c).real;
    }
    void getBool(int id) {
        scenario::Call c = call(scenario::CallKind::GetBool, id);
        c.result = driver().getParamBool(handle, id);
        add(c);
    }
    void getDateTime(int id) {
        scenario::Call c = call(scenario::CallKind::GetDateTime, id);
        auto& f = c.dateTime;
        driver().getParamDateTime(handle, id, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
        add(c);
    }
    std::string getString(int id, int size) {
        scenario::Call c = call(scenario::CallKind::GetString, id);
        c.size = size;
        std::vector<wchar_t> buffer(static_cast<size_t>(std::max(size, 1)), L'\0');
        c.result = driver().getParamStr(handle, id, buffer.data(), size);
        c.text = textOf(buffer);
        return add(c).text;
    }
    void getBytes(int id, int size) {
        scenario::Call c = call(scenario::CallKind::GetByteArray, id);
        c.size = size;
        c.bytes.assign(static_cast<size_t>(std::max(size, 1)), 0);
        c.result = driver().getParamByteArray(handle, id, c.bytes.data(), size);
        c.bytes.resize(static_cast<size_t>(std::min(std::max(c.result, 0), size)));
        add(c);
    }
    void errorCode() {
        scenario::Call c = call(scenario::CallKind::ErrorCode, 0);
        c.result = driver().errorCode(handle);
        add(c);
    }
    void errorDescription(int size) {
        scenario::Call c = call(scenario::CallKind::ErrorDescription, 0);
        c.size = size;
        std::vector<wchar_t> buffer(static_cast<size_t>(std::max(size, 1)), L'\0');
        c.result = driver().errorDescription(handle, buffer.data(), size);
        c.text = textOf(buffer);
        add(c);
    }
    void isOpened() {
        scenario::Call c = call(scenario::CallKind::IsOpened, 0);
        c.result = driver().isOpened(handle);
        add(c);
    }
    void logWrite(const std::string& tag, int level, const std::string& message) {
        scenario::Call c = call(scenario::CallKind::LogWrite, 0);
        c.tag = tag;
        c.level = level;
        c.text = message;
        c.result = driver().logWrite(scenario::fromUtf8(tag).c_str(), level,
                                     scenario::fromUtf8(message).c_str());
        add(c);
    }

private:
    static std::string textOf(const std::vector<wchar_t>& buffer) {
        const auto end = std::find(buffer.begin(), buffer.end(), L'\0');
        return scenario::toUtf8(std::wstring(buffer.begin(), end));
    }
    static scenario::Call call(scenario::CallKind kind, int id) {
        scenario::Call c;
        c.kind = kind;
        c.id = id;
        return c;
    }
    scenario::Call& add(scenario::Call c) {
        c.line = static_cast<int>(recording.calls.size()) + 2; // the header is line 1
        recording.calls.push_back(std::move(c));
        return recording.calls.back();
    }

    libtillo_handle handle;
    scenario::Scenario& recording;
};

// A sale on a new register, with getters of every kind along the way: open the connection and
// the shift, a receipt with one position, the receipt's tax, a cash payment with its change,
// closing, then the error state, the clock, the status, the serial number as bytes and a log line.
inline scenario::Scenario recordSale(libtillo_handle handle) {
    scenario::Scenario sale;
    Recorder r(handle, sale);
    r.method("open");
    r.isOpened();
    r.method("open_shift");
    r.setInt(65545, 1); // a sale receipt
    r.method("open_receipt");
    r.setString(65631, "Чипсы «Хрустим»");
    r.setDouble(65632, 5.5);
    r.setDouble(65633, 2.345);
    r.setInt(65569, 1);
    r.method("registration");
    r.setInt(65587, 24); // the receipt's tax sum at one rate
    r.setInt(65569, 1);
    r.method("query_data");
    r.getDouble(65613);
    r.setInt(65564, 0);
    r.setDouble(65565, 20);
    r.method("payment");
    r.getString(65567, 128); // the change
    r.getString(65567, 3);   // what fits three characters
    r.setInt(65564, 0);
    r.method("close_receipt");
    r.errorCode();
    r.errorDescription(128);
    r.setInt(65587, 13); // the clock
    r.method("query_data");
    r.getDateTime(65590);
    r.setInt(65587, 0); // the general status
    r.method("query_data");
    r.getInt(65592);
    r.getString(65603, 128);
    r.getBool(65591);
    r.getInt(65598); // the document number: the header lists it as varying
    r.getBytes(65559, 64);
    r.logWrite("tillo_run", 2, "Продажа записана");
    r.method("close");
    r.isOpened();
    return sale;
}

// The step of the first call named `name`, 1-based; 0 when there is none.
inline int stepOf(const scenario::Scenario& s, const std::string& name) {
    for (size_t i = 0; i < s.calls.size(); ++i)
        if (scenario::callName(s.calls[i]) == name)
            return static_cast<int>(i) + 1;
    return 0;
}

inline std::string scenarioText(const scenario::Scenario& s) {
    std::string text = scenario::headerLine(s.header) + '\n';
    for (const scenario::Call& c : s.calls)
        text += scenario::callLine(c) + '\n';
    return text;
}

} // namespace fixture
