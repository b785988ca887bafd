// Driver calls as data, for table-driven tests of the register's rules: a call is a method with
// its parameters (a QVariant's type picks the setter), run on a handle; and readers of what the
// register shows (device and FN queries as text, an FN document's attributes as hex records).
#pragma once

#include "driver_fixture.h"
#include "param_args.h"

#include <QDateTime>
#include <QList>
#include <QVariant>

#include <map>

namespace driverCalls {

using fixture::Arg;

// One driver call. The method "advance_clock" is no driver method: it moves the register's
// clock forward by args[0] hours with libtillo_write_date_time.
struct Call {
    // The name is looked up by methodNamed, except for "write_date_time" and "advance_clock",
    // which run handles itself.
    QString method;
    // These are set in list order before the method runs, so a later Arg with the same id is set
    // after an earlier one.
    QList<Arg> args;
};
using Calls = QList<Call>;

} // namespace driverCalls

// These declarations let Call, Calls and QList<Arg> sit in a QVariant, so they can be QTest data
// columns fetched with QFETCH.
Q_DECLARE_METATYPE(driverCalls::Call)
Q_DECLARE_METATYPE(driverCalls::Calls)
Q_DECLARE_METATYPE(QList<fixture::Arg>)

namespace driverCalls {

using namespace fixture;

using Method = int (*)(libtillo_handle);

// Maps a method name to its library function.
inline Method methodNamed(const QString& name) {
    // The map is built once, on the first call, and shared by every later lookup.
    static const std::map<QString, Method> methods = {
        {QStringLiteral("open_shift"), libtillo_open_shift},
        {QStringLiteral("open_receipt"), libtillo_open_receipt},
        {QStringLiteral("registration"), libtillo_registration},
        {QStringLiteral("payment"), libtillo_payment},
        {QStringLiteral("receipt_total"), libtillo_receipt_total},
        {QStringLiteral("receipt_tax"), libtillo_receipt_tax},
        {QStringLiteral("close_receipt"), libtillo_close_receipt},
        {QStringLiteral("cancel_receipt"), libtillo_cancel_receipt},
        {QStringLiteral("cash_income"), libtillo_cash_income},
        {QStringLiteral("cash_outcome"), libtillo_cash_outcome},
        {QStringLiteral("report"), libtillo_report},
        {QStringLiteral("operator_login"), libtillo_operator_login},
        {QStringLiteral("continue_print"), libtillo_continue_print},
        {QStringLiteral("check_document_closed"), libtillo_check_document_closed},
        {QStringLiteral("util_form_tlv"), libtillo_util_form_tlv},
        {QStringLiteral("util_form_nomenclature"), libtillo_util_form_nomenclature},
        {QStringLiteral("process_json"), libtillo_process_json},
        {QStringLiteral("fn_write_attributes"), libtillo_fn_write_attributes},
    };
    // An unknown or misspelled name aborts the whole test program through qFatal, rather than
    // returning a null pointer that would crash at the call.
    const auto it = methods.find(name);
    if (it == methods.end())
        qFatal("no method %s", qPrintable(name));
    return it->second;
}

// "write_date_time" is not in the map, so it is handled here after its parameters are set.
inline int run(libtillo_handle h, const Call& call) {
    if (call.method == QLatin1String("advance_clock")) {
        // Reads the clock through a status query and adds args[0] hours, so args must not be
        // empty. For example, a value of 25 moves the clock 90000 seconds ahead.
        const QDateTime later = registerClock(h).addSecs(3600 * call.args[0].value.toInt());
        // Recurses into run with parameter 65590 holding the later time, so it takes the ordinary
        // "write_date_time" path.
        return run(h, {QStringLiteral("write_date_time"), {{65590, later}}});
    }
    for (const Arg& arg : call.args)
        setArg(h, arg);
    if (call.method == QLatin1String("write_date_time"))
        return libtillo_write_date_time(h);
    return methodNamed(call.method)(h);
}

// Runs calls that must succeed; false (with the failure shown) when one does not.
inline bool runAll(libtillo_handle h, const Calls& calls) {
    for (const Call& call : calls) {
        // Only a negative result counts as failure; zero or a positive result lets the list go on.
        if (run(h, call) < 0) {
            qWarning("%s failed: %s", qPrintable(call.method), qPrintable(failure(h)));
            // Stops at the first failure, so the calls after it never run and the register stays
            // as that failure left it.
            return false;
        }
    }
    return true;
}

// --- The calls the tests are made of ----------------------------------------------------------

inline Call openShift() {
    return {QStringLiteral("open_shift"), {}};
}
inline Call openReceipt(int type = 1, QList<Arg> more = {}) {
    // The receipt type goes into 65545; any extra parameters follow it in the list.
    return {QStringLiteral("open_receipt"), QList<Arg>{{65545, type}} + more};
}
inline Call position(const QString& name, double price, double quantity, int rate = 1,
                     QList<Arg> more = {}) {
    return {QStringLiteral("registration"),
            QList<Arg>{{65631, name}, {65632, price}, {65633, quantity}, {65569, rate}} + more};
}
inline Call chips() {
    // Worked number: 5.5 × 2.345 = 12.8975.
    return position(QStringLiteral("Чипсы"), 5.5, 2.345); // 12.90
}
inline Call payment(int type, double sum) {
    return {QStringLiteral("payment"), {{65564, type}, {65565, sum}}};
}
inline Call closeReceipt() {
    // Uses id 65564, the same id payment uses for its first value.
    return {QStringLiteral("close_receipt"), {{65564, 0}}};
}
inline Call cash(bool in, double sum) {
    // Both directions put the sum in 65613, the same id querySum reads.
    return {in ? QStringLiteral("cash_income") : QStringLiteral("cash_outcome"), {{65613, sum}}};
}
inline Call report(int type, QList<Arg> more = {}) {
    return {QStringLiteral("report"), QList<Arg>{{65546, type}} + more};
}
inline Call simple(const char* method, QList<Arg> args = {}) {
    return {QString::fromLatin1(method), args};
}

// --- Reading the register ---------------------------------------------------------------------

inline QString queried(libtillo_handle h, int type, int id, QList<Arg> args = {}) {
    // The query type goes in before the extra arguments; the query itself runs only after all of
    // them are set.
    libtillo_set_param_int(h, 65587, type);
    for (const Arg& arg : args)
        setArg(h, arg);
    if (libtillo_query_data(h) != 0)
        return failure(h);
    return paramString(h, id);
}

inline QString fnQueried(libtillo_handle h, int type, int id, QList<Arg> args = {}) {
    // Like queried, but the FN query takes its type from 65622 and runs libtillo_fn_query_data.
    libtillo_set_param_int(h, 65622, type);
    for (const Arg& arg : args)
        setArg(h, arg);
    if (libtillo_fn_query_data(h) != 0)
        return failure(h);
    return paramString(h, id);
}

// The attributes of FN document `number` as records of kind 1: "tag=hex bytes".
inline QStringList documentRecords(libtillo_handle h, int number) {
    // Records of kind 1, where printedLines reads kind 0.
    libtillo_set_param_int(h, 65668, 1);
    libtillo_set_param_int(h, 65598, number);
    if (libtillo_begin_read_records(h) != 0)
        return {failure(h)};
    QStringList records;
    while (libtillo_read_next_record(h) == 0)
        records << paramString(h, 65623) + QLatin1Char('=') +
                       QString::fromLatin1(paramBytes(h, 65624).toHex(' ').toUpper());
    libtillo_end_read_records(h);
    return records;
}

inline QStringList tagsOf(const QStringList& records) {
    QStringList tags;
    for (const QString& record : records)
        tags << record.section(QLatin1Char('='), 0, 0);
    return tags;
}

inline QString recordOf(const QStringList& records, int tag) {
    for (const QString& record : records)
        if (record.startsWith(QString::number(tag) + QLatin1Char('=')))
            return record.section(QLatin1Char('='), 1);
    // This marker is returned when no record has the tag.
    return QStringLiteral("<none>");
}

inline void setFactoryNew(Driver& d) {
    // A failing QCOMPARE here returns from this helper only, but the test is still marked failed.
    // The setting takes effect only after the apply on the next line.
    QCOMPARE(libtillo_set_single_setting(d.handle, L"FactoryNew", L"true"), 0);
    QCOMPARE(libtillo_apply_single_settings(d.handle), 0);
}

} // namespace driverCalls
