/*
 * Each wrapper first calls the C function with the owned handle. Then, while a recording is on, it
 * builds a scenario::Call with the kind, parameter id, inputs and outputs, and adds it to the
 * recorder. Setters record the value passed; getters record what the library returned, including
 * the text or bytes it put into the buffer. The describing lambda runs after the library call, so
 * output buffers are already filled, and it is skipped entirely when nothing is being recorded.
 * startRecording takes its header from the library's state at that moment.
 */
#include "driverhandle.h"

#include "linked_driver.h"
#include "wide_text.h"

#include <QDateTime>

#include <algorithm>

namespace {

using scenario::Call;
using scenario::CallKind;

// Fills only kind and id; each caller adds the fields its kind uses.
Call callOf(CallKind kind, int id = 0) {
    Call call;
    call.kind = kind;
    call.id = id;
    return call;
}

// The text a buffer-filling call left: up to its first zero, never past the buffer.
std::string bufferText(const wchar_t* buffer, int size) {
    // A null buffer or a non-positive size gives empty text without reading the buffer.
    if (!buffer || size <= 0)
        return std::string();
    // With no zero in range, find returns buffer + size, so all size characters are taken; a
    // buffer of size 4 holding "ab\0x" gives "ab".
    const wchar_t* end = std::find(buffer, buffer + size, L'\0');
    return scenario::toUtf8(std::wstring_view(buffer, static_cast<size_t>(end - buffer)));
}

std::string text(const wchar_t* value) {
    // A null string is recorded as empty text.
    return value ? scenario::toUtf8(value) : std::string();
}

} // namespace

DriverHandle::DriverHandle() {
    libtillo_create(&handle);
}

DriverHandle::~DriverHandle() {
    libtillo_destroy(&handle);
}

int DriverHandle::getSettings(wchar_t* buffer, int size) {
    return libtillo_get_settings(handle, buffer, size);
}

int DriverHandle::setSettings(const wchar_t* settings) {
    return libtillo_set_settings(handle, settings);
}

int DriverHandle::setSingleSetting(const wchar_t* name, const wchar_t* value) {
    return libtillo_set_single_setting(handle, name, value);
}

int DriverHandle::applySingleSettings() {
    return libtillo_apply_single_settings(handle);
}

int DriverHandle::showProperties(int parentType, void* parent) {
    return libtillo_show_properties(handle, parentType, parent);
}

int DriverHandle::isOpened() {
    const int result = libtillo_is_opened(handle);
    // Capturing by reference is fine because record() calls the lambda before this function
    // returns.
    record([&] {
        Call call = callOf(CallKind::IsOpened);
        call.result = result;
        return call;
    });
    return result;
}

int DriverHandle::run(Method method) {
    // The library method runs first; its name is looked up only when the call is recorded.
    const int result = method(handle);
    record([&] {
        Call call = callOf(CallKind::Method);
        // Every method the window runs is one of the interface's; a name left empty would show
        // one missing from the list, and makes a line the player refuses.
        call.method = scenario::linkedMethodName(method);
        call.result = result;
        return call;
    });
    return result;
}

void DriverHandle::setParamInt(int id, int value) {
    libtillo_set_param_int(handle, id, value);
    record([&] {
        Call call = callOf(CallKind::SetInt, id);
        call.number = value;
        return call;
    });
}

void DriverHandle::setParamDouble(int id, double value) {
    libtillo_set_param_double(handle, id, value);
    record([&] {
        Call call = callOf(CallKind::SetDouble, id);
        call.real = value;
        return call;
    });
}

void DriverHandle::setParamBool(int id, int value) {
    libtillo_set_param_bool(handle, id, value);
    record([&] {
        Call call = callOf(CallKind::SetBool, id);
        call.number = value;
        return call;
    });
}

void DriverHandle::setParamStr(int id, const wchar_t* value) {
    libtillo_set_param_str(handle, id, value);
    record([&] {
        Call call = callOf(CallKind::SetString, id);
        call.text = text(value);
        return call;
    });
}

void DriverHandle::setParamDateTime(int id, int year, int month, int day, int hour, int minute,
                                    int second) {
    libtillo_set_param_datetime(handle, id, year, month, day, hour, minute, second);
    record([&] {
        Call call = callOf(CallKind::SetDateTime, id);
        call.dateTime = {year, month, day, hour, minute, second};
        return call;
    });
}

void DriverHandle::setParamByteArray(int id, const unsigned char* value, int size) {
    libtillo_set_param_bytearray(handle, id, value, size);
    record([&] {
        Call call = callOf(CallKind::SetByteArray, id);
        // A null or empty array is recorded with no bytes.
        if (value && size > 0)
            call.bytes.assign(value, value + size);
        return call;
    });
}

int DriverHandle::getParamInt(int id) {
    const int result = libtillo_get_param_int(handle, id);
    record([&] {
        Call call = callOf(CallKind::GetInt, id);
        call.result = result;
        return call;
    });
    return result;
}

double DriverHandle::getParamDouble(int id) {
    const double result = libtillo_get_param_double(handle, id);
    record([&] {
        Call call = callOf(CallKind::GetDouble, id);
        call.real = result;
        return call;
    });
    return result;
}

int DriverHandle::getParamBool(int id) {
    const int result = libtillo_get_param_bool(handle, id);
    record([&] {
        Call call = callOf(CallKind::GetBool, id);
        call.result = result;
        return call;
    });
    return result;
}

void DriverHandle::getParamDateTime(int id, int* year, int* month, int* day, int* hour, int* minute,
                                    int* second) {
    libtillo_get_param_datetime(handle, id, year, month, day, hour, minute, second);
    record([&] {
        Call call = callOf(CallKind::GetDateTime, id);
        // The out pointers are read here only while recording, so they must point to valid ints
        // whenever a recording is on.
        call.dateTime = {*year, *month, *day, *hour, *minute, *second};
        return call;
    });
}

int DriverHandle::getParamStr(int id, wchar_t* buffer, int size) {
    const int result = libtillo_get_param_str(handle, id, buffer, size);
    record([&] {
        Call call = callOf(CallKind::GetString, id);
        // The size asked for is kept beside the result and the text actually left in the buffer.
        call.size = size;
        call.result = result;
        call.text = bufferText(buffer, size);
        return call;
    });
    return result;
}

int DriverHandle::getParamByteArray(int id, unsigned char* buffer, int size) {
    const int result = libtillo_get_param_bytearray(handle, id, buffer, size);
    record([&] {
        Call call = callOf(CallKind::GetByteArray, id);
        call.size = size;
        call.result = result;
        // Bytes are copied only for a positive result, and never more than the buffer holds:
        // result 10 with size 8 copies 8.
        if (buffer && size > 0 && result > 0)
            call.bytes.assign(buffer, buffer + std::min(result, size));
        return call;
    });
    return result;
}

int DriverHandle::errorCode() {
    const int result = libtillo_error_code(handle);
    record([&] {
        Call call = callOf(CallKind::ErrorCode);
        call.result = result;
        return call;
    });
    return result;
}

int DriverHandle::errorDescription(wchar_t* buffer, int size) {
    const int result = libtillo_error_description(handle, buffer, size);
    record([&] {
        Call call = callOf(CallKind::ErrorDescription);
        call.size = size;
        call.result = result;
        call.text = bufferText(buffer, size);
        return call;
    });
    return result;
}

int DriverHandle::logWrite(const wchar_t* tag, int level, const wchar_t* message) {
    // The log function takes no handle, unlike every other recorded call.
    const int result = libtillo_log_write(tag, level, message);
    record([&] {
        Call call = callOf(CallKind::LogWrite);
        call.tag = text(tag);
        call.level = level;
        call.text = text(message);
        call.result = result;
        return call;
    });
    return result;
}

void DriverHandle::startRecording() {
    scenario::Header header;
    const char* version = libtillo_get_version_string();
    // A null version string is stored as empty text.
    header.library = version ? version : "";
    const QDateTime now = QDateTime::currentDateTime();
    // Converting to its own offset makes the ISO text carry that offset, such as "+03:00", instead
    // of no zone at all.
    header.recorded = now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate).toStdString();
    // This asks the library directly rather than through isOpened(), so the check is not a step of
    // the recording it starts.
    header.opened = libtillo_is_opened(handle) != 0;
    header.vary = scenario::registerVaryingParameters();
    recorder.start(header);
}

void DriverHandle::stopRecording() {
    recorder.stop();
}
