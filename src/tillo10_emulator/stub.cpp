// First cut of the library: every entry point exists; register methods are not supported yet.
#include "tillo10/emulator.h"
#include "tillo10/libtillo10.h"
#include "method_list.h"

#include <cwchar>
#include <string>

// Gives the library every exported entry point with fixed results. A handle holds only an error
// code and its text. The settings calls accept anything and report the text "{}". Parameter
// setters discard their values, and getters return zero, empty text or 1970-01-01 00:00:00. Each
// method listed in TILLO10_METHODS records error 5 on its handle and returns -1. The hooks in
// tillo10::emulator do nothing, and journal() returns an empty list.
struct libtillo_device {
    int errorCode = 0;
    std::wstring errorText = L"Ошибок нет";
};

namespace {
// Returns the length needed including the terminator, whether or not the text fit, and copies at
// most size - 1 characters followed by a NUL. For example, "{}" into a buffer of size 2 copies "{"
// and a NUL and returns 3. A null buffer or a size of 0 only reports the length.
int copyText(const std::wstring& text, wchar_t* buffer, int size) {
    if (buffer && size > 0) {
        const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
        std::wmemcpy(buffer, text.data(), n);
        buffer[n] = L'\0';
    }
    return static_cast<int>(text.size() + 1);
}
// A null handle returns -1 without recording anything, since there is nowhere to put the error.
int notSupported(libtillo_handle handle) {
    if (!handle)
        return -1;
    handle->errorCode = 5;
    handle->errorText = L"Метод не поддерживается эмулятором ККТ";
    return -1;
}
} // namespace

extern "C" {
// Returns -1 when given nowhere to store the handle.
LIBTILLO_API int LIBTILLO_CALL libtillo_create(libtillo_handle* handle) {
    if (!handle)
        return -1;
    *handle = new libtillo_device;
    return 0;
}
// Deleting a null handle does nothing. The caller's pointer is cleared so it cannot be destroyed
// twice.
LIBTILLO_API int LIBTILLO_CALL libtillo_destroy(libtillo_handle* handle) {
    if (handle) {
        delete *handle;
        *handle = nullptr;
    }
    return 0;
}
LIBTILLO_API const char* LIBTILLO_CALL libtillo_get_version_string(void) { return TILLO10_VERSION; }
LIBTILLO_API int LIBTILLO_CALL libtillo_get_settings(libtillo_handle, wchar_t* buffer, int size) {
    return copyText(L"{}", buffer, size);
}
LIBTILLO_API int LIBTILLO_CALL libtillo_set_settings(libtillo_handle, const wchar_t*) { return 0; }
LIBTILLO_API int LIBTILLO_CALL libtillo_set_single_setting(libtillo_handle, const wchar_t*,
                                                           const wchar_t*) {
    return 0;
}
LIBTILLO_API int LIBTILLO_CALL libtillo_apply_single_settings(libtillo_handle) { return 0; }
LIBTILLO_API int LIBTILLO_CALL libtillo_show_properties(libtillo_handle h, int, void*) {
    return notSupported(h);
}
LIBTILLO_API int LIBTILLO_CALL libtillo_is_opened(libtillo_handle) { return 0; }
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_int(libtillo_handle, int, int) {}
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_double(libtillo_handle, int, double) {}
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_bool(libtillo_handle, int, int) {}
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_str(libtillo_handle, int, const wchar_t*) {}
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_datetime(libtillo_handle, int, int, int, int,
                                                            int, int, int) {}
LIBTILLO_API void LIBTILLO_CALL libtillo_set_param_bytearray(libtillo_handle, int,
                                                             const unsigned char*, int) {}
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_int(libtillo_handle, int) { return 0; }
LIBTILLO_API double LIBTILLO_CALL libtillo_get_param_double(libtillo_handle, int) { return 0; }
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_bool(libtillo_handle, int) { return 0; }
LIBTILLO_API void LIBTILLO_CALL libtillo_get_param_datetime(libtillo_handle, int, int* year,
                                                            int* month, int* day, int* hour,
                                                            int* minute, int* second) {
    // Month and day get 1 and the time fields get 0; null pointers are skipped.
    for (int* p : {month, day, hour, minute, second})
        if (p)
            *p = p == month || p == day ? 1 : 0;
    if (year)
        *year = 1970;
}
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_str(libtillo_handle, int, wchar_t* buffer,
                                                      int size) {
    return copyText(L"", buffer, size);
}
LIBTILLO_API int LIBTILLO_CALL libtillo_get_param_bytearray(libtillo_handle, int, unsigned char*,
                                                            int) {
    return 0;
}
// A null handle reads as error -1.
LIBTILLO_API int LIBTILLO_CALL libtillo_error_code(libtillo_handle h) { return h ? h->errorCode : -1; }
LIBTILLO_API int LIBTILLO_CALL libtillo_error_description(libtillo_handle h, wchar_t* buffer,
                                                          int size) {
    // A null handle gives empty text, so the call returns 1.
    return copyText(h ? h->errorText : std::wstring(), buffer, size);
}
LIBTILLO_API int LIBTILLO_CALL libtillo_log_write(const wchar_t*, int, const wchar_t*) { return 0; }

// Expands into one exported function per entry of TILLO10_METHODS. The needsConnection argument is
// ignored here.
#define TILLO10_DEFINE_METHOD(name, needsConnection)                                               \
    LIBTILLO_API int LIBTILLO_CALL libtillo_##name(libtillo_handle h) { return notSupported(h); }
TILLO10_METHODS(TILLO10_DEFINE_METHOD)
} // extern "C"

namespace tillo10::emulator {
std::vector<CallRecord> journal() { return {}; }
void clearJournal() {}
void failNextCall(const std::string&, int, const std::wstring&) {}
void overrideResult(int, int) {}
void overrideResult(int, double) {}
void overrideResultBool(int, bool) {}
void overrideResult(int, const std::wstring&) {}
void overrideResultDateTime(int, int, int, int, int, int, int) {}
void overrideResult(int, const std::vector<unsigned char>&) {}
void clearOverrides() {}
void resetRegister() {}
} // namespace tillo10::emulator
