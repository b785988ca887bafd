// Driver calls as data, for tables of steps: a method with the parameters set before it.
#pragma once

#include "driver_fixture.h"
#include "param_args.h"
#include "tillo10/libtillo10.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace fixture {

using Method = int (*)(libtillo_handle);

struct Call {
    Method method = nullptr;
    QList<Arg> args;
};
using Calls = QList<Call>;

// Sets the call's parameters and runs it; its result.
inline int run(libtillo_handle h, const Call& call) {
    for (const Arg& arg : call.args)
        setArg(h, arg);
    return call.method(h);
}

// Runs calls that must succeed; the first that fails fails the test with the driver's error.
inline void runAll(Driver& driver, const Calls& calls) {
    for (const Call& call : calls)
        QVERIFY2(run(driver.handle, call) == 0, qPrintable(errorDescription(driver.handle)));
}

} // namespace fixture

Q_DECLARE_METATYPE(fixture::Call)
Q_DECLARE_METATYPE(fixture::Calls)
