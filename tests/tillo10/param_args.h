// One input parameter of a driver call, for tables of calls: the QVariant's type picks the setter.
#pragma once

#include "tillo10/libtillo10.h"

#include <QDateTime>
#include <QMetaType>
#include <QVariant>

namespace fixture {

// One input parameter: an int, a double, a bool, a string, a date-time or bytes, by the QVariant's
// type.
struct Arg {
    int id;
    QVariant value;
};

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

} // namespace fixture
