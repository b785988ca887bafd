/*
 * Appends an error code to setup text: code 5 gives "<text> (error 5)".
 */
#include "setup_output.h"

#include <windows.h>

#include <cwchar>

std::wstring withErrorCode(const std::wstring& text, unsigned long error) {
    return text + L" (error " + std::to_wstring(error) + L")";
}
