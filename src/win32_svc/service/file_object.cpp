/*
 * Reads what the folder checks need from an already opened handle, its attributes and its owner
 * and DACL, and formats the UTC stamp.
 */
#include "file_object.h"

#include <aclapi.h>

#include <cwchar>

bool objectAttributes(HANDLE object, const std::wstring& path, DWORD& attributes) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(object, FileAttributeTagInfo, &tag, sizeof tag))
        return false;
    attributes = tag.FileAttributes;
    const DWORD byPath = GetFileAttributesW(path.c_str());
    // Only the reparse bit is taken from the path; when the path cannot be read, the handle's
    // attributes stand alone.
    if (byPath != INVALID_FILE_ATTRIBUTES)
        attributes |= byPath & FILE_ATTRIBUTE_REPARSE_POINT;
    return true;
}

UniqueLocalMemory readOwnerAndDacl(HANDLE object, DWORD& error) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    error = GetSecurityInfo(object, SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &descriptor);
    return UniqueLocalMemory(error == ERROR_SUCCESS ? descriptor : nullptr);
}

std::wstring utcStamp() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    // Fifteen characters and a terminator fit in 32.
    wchar_t text[32];
    swprintf(text, sizeof text / sizeof text[0], L"%04u%02u%02u-%02u%02u%02u", now.wYear,
             now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
    return text;
}
