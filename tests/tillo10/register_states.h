// Registers in a given state for the tests: written as the JSON state file of an earlier version,
// which the library imports at its next open.
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fixture {

inline QString text(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The register's clock of a fresh register: the computer's local time, read as UTC fields.
inline QDateTime localNow() {
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), now.time(), Qt::UTC);
}

inline QJsonObject document(int number, int type, const QDateTime& at, int shift,
                            int receiptType = 0, double total = 0) {
    QJsonObject d{{"number", number},     {"type", type},
                  {"dateTime", text(at)}, {"fiscalSign", QString::number(1000000 + number)},
                  {"shiftNumber", shift}, {"receiptType", receiptType}};
    if (total != 0)
        d.insert("tags", QJsonArray{QJsonObject{{"tag", 1020}, {"double", total}}});
    return d;
}

// A state file as earlier versions wrote it: a registered register with `documents` in its FN
// (and the FN's other members of `fnMembers`).
inline QByteArray stateFile(const QJsonArray& documents, const QJsonObject& counters = {},
                            int version = 1, const QJsonObject& fnMembers = {}) {
    QJsonObject fn = fnMembers;
    if (!fn.contains("phase"))
        fn.insert("phase", 3);
    fn.insert("documents", documents);
    const QJsonObject registerState{{"fiscalized", true},
                                    {"shiftState", 0}, // what the file said; the documents rule
                                    {"shiftNumber", 99},
                                    {"details", QJsonObject{{"fn", fn}, {"counters", counters}}}};
    return QJsonDocument(QJsonObject{{"format", "tillo10-register-state"},
                                     {"version", version},
                                     {"register", registerState}})
        .toJson();
}

} // namespace fixture
