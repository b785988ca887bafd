// A result reader over a fixed set of values, for checking answer layouts without a register.
// A parameter that was not given reads as the driver's empty value: 0, "", the epoch.
#pragma once

#include "result_lines.h"

#include <QHash>
#include <QVariant>

class FakeResultReader : public ResultReader {
public:
    explicit FakeResultReader(QHash<int, QVariant> values) : values(std::move(values)) {}

    int intResult(int id) override { return values.value(id).toInt(); }
    double doubleResult(int id) override { return values.value(id).toDouble(); }
    bool boolResult(int id) override { return values.value(id).toBool(); }
    QString stringResult(int id) override { return values.value(id).toString(); }
    QByteArray byteArrayResult(int id) override { return values.value(id).toByteArray(); }
    QDateTime dateTimeResult(int id) override {
        const QVariant value = values.value(id);
        return value.type() == QVariant::DateTime ? value.toDateTime()
                                                  : QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    }

private:
    QHash<int, QVariant> values;
};
