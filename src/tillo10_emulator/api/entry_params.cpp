// Entry points for the parameters: setters collect the next method's input (and are journaled),
// getters read the last method's results, or the value a test put in their place.
#include "tillo10/libtillo10.h"

#include "api/api_support.h"
#include "driver/handle.h"
#include "driver/emulator_registry.h"

using namespace tillo10;

namespace {

// Setters return nothing, so a null handle or an exception is dropped silently. Each value is
// journaled in the registry before it joins the input collected for the next method.
void setParam(libtillo_handle handle, int id, Value value) {
    withHandle(handle, [&](libtillo_device& device) {
        registry::recordSetter(id, value);
        device.input.add(id, std::move(value));
    });
}

// The result to read for `id`: an override first, then the last method's result, else a
// default-constructed value of the reader's type (zero, empty, 1970-01-01 00:00:00).
template <class Read, class Result>
Result getParam(libtillo_handle handle, int id, Result absent, Read read) {
    // `absent` is also the answer for a null handle or an exception inside the body.
    return withHandle(handle, absent, [&](libtillo_device& device) {
        // An override wins even when the last method did produce this id.
        if (const auto overridden = registry::overriddenResult(id))
            return read(*overridden);
        const auto it = device.results.find(id);
        // An id the last method did not produce gives `absent`, which is indistinguishable from a
        // stored zero or empty value.
        return it == device.results.end() ? absent : read(it->second);
    });
}

} // namespace

extern "C" {

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_int(libtillo_handle handle, int id, int value) {
    setParam(handle, id, Value::ofInt(value));
}

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_double(libtillo_handle handle, int id,
                                                          double value) {
    setParam(handle, id, Value::ofDouble(value));
}

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_bool(libtillo_handle handle, int id, int value) {
    // Any non-zero int counts as true, e.g. 2 or -1.
    setParam(handle, id, Value::ofBool(value != 0));
}

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_str(libtillo_handle handle, int id,
                                                       const wchar_t* value) {
    // A null string is stored as an empty text.
    setParam(handle, id, Value::ofString(fromWide(value)));
}

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_datetime(libtillo_handle handle, int id,
                                                            int year, int month, int day, int hour,
                                                            int minute, int second) {
    // The six numbers are stored as given; nothing here checks that they form a real date.
    setParam(handle, id, Value::ofDateTime({year, month, day, hour, minute, second}));
}

LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_bytearray(libtillo_handle handle, int id,
                                                             const unsigned char* value, int size) {
    // Example: a null pointer with size 5, or any pointer with size -1, stores an empty array
    // rather than reading the buffer.
    const int length = value && size > 0 ? size : 0;
    setParam(handle, id, Value::ofBytes(QByteArray(reinterpret_cast<const char*>(value), length)));
}

LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_int(libtillo_handle handle, int id) {
    return getParam(handle, id, 0, [](const Value& v) { return v.toInt(); });
}

LIBTILLO_API double LIBTILLO_CALL libtillo_get_param_double(libtillo_handle handle, int id) {
    return getParam(handle, id, 0.0, [](const Value& v) { return v.toDouble(); });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_bool(libtillo_handle handle, int id) {
    // A stored true is always reported as exactly 1.
    return getParam(handle, id, 0, [](const Value& v) { return v.toBool() ? 1 : 0; });
}

LIBTILLO_API void LIBTILLO_CALL libtillo_get_param_datetime(libtillo_handle handle, int id,
                                                            int* year, int* month, int* day,
                                                            int* hour, int* minute, int* second) {
    const DateTime value =
        getParam(handle, id, DateTime{}, [](const Value& v) { return v.toDateTime(); });
    // Each field is written only when its pointer is non-null, so a caller may ask for the date
    // alone. A missing result gives the DateTime{} fields.
    const std::pair<int*, int> fields[] = {{year, value.year},     {month, value.month},
                                           {day, value.day},       {hour, value.hour},
                                           {minute, value.minute}, {second, value.second}};
    for (const auto& [out, field] : fields)
        if (out)
            *out = field;
}

LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_str(libtillo_handle handle, int id,
                                                      wchar_t* buffer, int size) {
    const QString text =
        getParam(handle, id, QString(), [](const Value& v) { return v.toString(); });
    // Reading and copying are guarded separately. The fallback 1 is the length an empty text
    // reports: its terminator alone.
    return guarded(1, [&] { return copyText(text, buffer, size); });
}

LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_bytearray(libtillo_handle handle, int id,
                                                            unsigned char* buffer, int size) {
    const QByteArray bytes =
        getParam(handle, id, QByteArray(), [](const Value& v) { return v.toBytes(); });
    // The full size is returned. Example: 10 stored bytes with size 4 copies 4 and returns 10, and
    // no terminator is added.
    return copyBytes(bytes, buffer, size);
}

} // extern "C"
