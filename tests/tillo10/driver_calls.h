// Driver calls as data, for tables of steps: a method with the parameters set before it.
#pragma once

#include "tillo10/libtillo10.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace fixture {

using Method = int (*)(libtillo_handle);

// One input parameter: an int, a double, a bool, a string, a date-time or bytes, by the QVariant's
// type.
struct Arg {
    int id;
    QVariant value;
};

struct Call {
    Method method = nullptr;
    QList<Arg> args;
};
using Calls = QList<Call>;

inline void setArg(libtillo_handle h, const Arg& arg) {
    switch (static_cast<QMetaType::Type>(arg.value.type())) {
    case QMetaType::Bool:
        libtillo_set_param_bool(h, arg.id, arg.value.toBool());
        break;
    case QMetaType::Double:
        libtillo_set_param_double(h, arg.id, arg.value.toDouble());
        break;
    case QMetaType::QString:
        libtillo_set_param_str(h, arg.id, arg.value.toString().toStdWString().c_str());
        break;
    case QMetaType::QDateTime: {
        const QDateTime t = arg.value.toDateTime();
        libtillo_set_param_datetime(h, arg.id, t.date().year(), t.date().month(), t.date().day(),
                                    t.time().hour(), t.time().minute(), t.time().second());
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = arg.value.toByteArray();
        libtillo_set_param_bytearray(h, arg.id, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size());
        break;
    }
    default:
        libtillo_set_param_int(h, arg.id, arg.value.toInt());
        break;
    }
}

// Sets the call's parameters and runs it; its result.
inline int run(libtillo_handle h, const Call& call) {
    for (const Arg& arg : call.args)
        setArg(h, arg);
    return call.method(h);
}

} // namespace fixture

Q_DECLARE_METATYPE(fixture::Call)
Q_DECLARE_METATYPE(fixture::Calls)
