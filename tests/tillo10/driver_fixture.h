// A driver handle whose register and log live in a temporary folder, and readers that use the
// growing-buffer routine a caller of the library uses.
#pragma once

#include "tillo10/emulator.h"
#include "tillo10/libtillo10.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

inline QByteArray readFile(const QString& path, QIODevice::OpenMode mode = QIODevice::ReadOnly) {
    QFile file(path);
    return file.open(mode) ? file.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

inline std::wstring wide(const QString& text) {
    return text.toStdWString();
}

// Calls `fill(buffer, size)` with a small buffer, grows it to the length returned and calls
// again, as the library's callers do.
inline QString growingText(const std::function<int(wchar_t*, int)>& fill, int first = 4) {
    std::vector<wchar_t> buffer(static_cast<size_t>(first), L'\0');
    const int needed = fill(buffer.data(), first);
    if (needed > first) {
        buffer.assign(static_cast<size_t>(needed), L'\0');
        fill(buffer.data(), needed);
    }
    return QString::fromWCharArray(buffer.data());
}

inline QByteArray growingBytes(const std::function<int(unsigned char*, int)>& fill, int first = 2) {
    std::vector<unsigned char> buffer(static_cast<size_t>(first), 0);
    int length = fill(buffer.data(), first);
    if (length > first) {
        buffer.assign(static_cast<size_t>(length), 0);
        length = fill(buffer.data(), length);
    }
    return QByteArray(reinterpret_cast<const char*>(buffer.data()),
                      std::min(length, static_cast<int>(buffer.size())));
}

inline QString paramString(libtillo_handle h, int id) {
    return growingText([&](wchar_t* b, int s) { return libtillo_get_param_str(h, id, b, s); });
}

inline QByteArray paramBytes(libtillo_handle h, int id) {
    return growingBytes(
        [&](unsigned char* b, int s) { return libtillo_get_param_bytearray(h, id, b, s); });
}

inline QString errorDescription(libtillo_handle h) {
    return growingText([&](wchar_t* b, int s) { return libtillo_error_description(h, b, s); });
}

// The driver's last error as "[code] description".
inline QString failure(libtillo_handle h) {
    return QStringLiteral("[%1] %2").arg(libtillo_error_code(h)).arg(errorDescription(h));
}

inline QJsonObject settingsObject(libtillo_handle h) {
    const QString text =
        growingText([&](wchar_t* b, int s) { return libtillo_get_settings(h, b, s); });
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

inline int setSettings(libtillo_handle h, const QJsonObject& settings) {
    const QString text = QString::fromUtf8(QJsonDocument(settings).toJson());
    return libtillo_set_settings(h, wide(text).c_str());
}

// One handle configured to keep its register in `folder` (or a fresh temporary folder).
class Driver {
public:
    explicit Driver(const QString& folder = QString()) {
        libtillo_create(&handle);
        const QString dir = folder.isEmpty() ? temp.path() : folder;
        stateFile = dir + QStringLiteral("/register.sqlite");
        logFile = dir + QStringLiteral("/tillo10.log");
        tapeFile = dir + QStringLiteral("/register-tape.txt"); // beside the state file
        setSettings(handle, {{QStringLiteral("StateFile"), stateFile},
                             {QStringLiteral("LogFile"), logFile}});
    }
    ~Driver() { libtillo_destroy(&handle); }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    void open() { QCOMPARE(libtillo_open(handle), 0); }
    void queryStatus(int type = 0) {
        libtillo_set_param_int(handle, 65587, type);
        QCOMPARE(libtillo_query_data(handle), 0);
    }
    // Prints one line of text into the last document.
    int print(const QString& text) {
        libtillo_set_param_str(handle, 65536, wide(text).c_str());
        return libtillo_print_text(handle);
    }
    // The lines of the last printed document, read as records.
    QStringList printedLines() {
        QStringList lines;
        libtillo_set_param_int(handle, 65668, 0);
        if (libtillo_begin_read_records(handle) != 0)
            return {QStringLiteral("<reading failed>")};
        while (libtillo_read_next_record(handle) == 0)
            lines << paramString(handle, 65536);
        libtillo_end_read_records(handle);
        return lines;
    }

    // The printer's tape as the operator reads it; empty while nothing was printed.
    QString tape() const {
        QFile file(tapeFile);
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                                : QString();
    }

    QTemporaryDir temp;
    libtillo_handle handle = nullptr;
    QString stateFile;
    QString logFile;
    QString tapeFile;
};

// Runs a status query of `type` with the integer parameters `args`; whether it succeeded.
inline bool statusQuery(libtillo_handle h, int type,
                        std::initializer_list<std::pair<int, int>> args = {}) {
    libtillo_set_param_int(h, 65587, type);
    for (const auto& [argId, value] : args)
        libtillo_set_param_int(h, argId, value);
    return libtillo_query_data(h) == 0;
}

// The integer `id` of a status query's answer, or -1 when the query fails.
inline int queryInt(Driver& driver, int type, int id,
                    std::initializer_list<std::pair<int, int>> args = {}) {
    return statusQuery(driver.handle, type, args) ? libtillo_get_param_int(driver.handle, id) : -1;
}

// The sum of a status query's answer, or -1 when the query fails.
inline double querySum(Driver& driver, int type,
                       std::initializer_list<std::pair<int, int>> args = {}) {
    return statusQuery(driver.handle, type, args) ? libtillo_get_param_double(driver.handle, 65613)
                                                  : -1;
}

// The register's clock from the answer to a status query of type 13.
inline QDateTime clockAnswered(libtillo_handle h) {
    int y, mo, d, hh, mi, s;
    libtillo_get_param_datetime(h, 65590, &y, &mo, &d, &hh, &mi, &s);
    return QDateTime(QDate(y, mo, d), QTime(hh, mi, s), Qt::UTC);
}

// The register's clock; invalid when the query fails.
inline QDateTime registerClock(libtillo_handle h) {
    return statusQuery(h, 13) ? clockAnswered(h) : QDateTime();
}

// The register's clock; a failing query fails the test.
inline QDateTime registerClock(Driver& driver) {
    driver.queryStatus(13);
    return clockAnswered(driver.handle);
}

} // namespace fixture
