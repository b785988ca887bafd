#include "setup_output.h"

#include <windows.h>

#include <cwchar>

std::wstring utcStamp() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    wchar_t text[32];
    swprintf(text, sizeof text / sizeof text[0], L"%04u%02u%02u-%02u%02u%02u", now.wYear,
             now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return text;
}

std::wstring withErrorCode(const std::wstring& text, unsigned long error) {
    return text + L" (error " + std::to_wstring(error) + L")";
}
