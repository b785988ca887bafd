/*
 * Builds the multi-line text "query" prints for a service. The header line and the type, start
 * type, error control, binary path and account lines always appear. The description, load-order
 * group, tag and dependency lines are added only when they hold something.
 */
#include "service_config_text.h"

#include "svc_tool_output.h"

namespace {

// Maps a null field to an empty string, so concatenating it into a std::wstring never reads
// through a null pointer.
const wchar_t* orEmpty(const wchar_t* text) {
    return text != nullptr ? text : L"";
}
// A null pointer and an empty string both count as nothing, so either one drops the optional line.
bool hasText(const wchar_t* text) {
    return text != nullptr && text[0] != L'\0';
}

} // namespace

std::wstring serviceConfigText(const std::wstring& serviceName, const QUERY_SERVICE_CONFIGW& config,
                               const wchar_t* description) {
    std::wstring text = serviceName + L" configuration: \n";
    // The numeric SCM fields are shown in hex: an own-process service type prints as "0x10".
    text += formatText(L"  Type: 0x%x\n", static_cast<unsigned>(config.dwServiceType));
    text += formatText(L"  Start Type: 0x%x\n", static_cast<unsigned>(config.dwStartType));
    text += formatText(L"  Error Control: 0x%x\n", static_cast<unsigned>(config.dwErrorControl));
    text += std::wstring(L"  Binary path: ") + orEmpty(config.lpBinaryPathName) + L"\n";
    text += std::wstring(L"  Account: ") + orEmpty(config.lpServiceStartName) + L"\n";
    if (hasText(description))
        text += std::wstring(L"  Description: ") + description + L"\n";
    if (hasText(config.lpLoadOrderGroup))
        text += std::wstring(L"  Load order group: ") + config.lpLoadOrderGroup + L"\n";
    // A tag of 0 means none was assigned, so the line is left out; any other tag prints in
    // decimal.
    if (config.dwTagId != 0)
        text += formatText(L"  Tag ID: %d\n", static_cast<int>(config.dwTagId));
    // The list is null-separated; its first name is all that is shown.
    if (hasText(config.lpDependencies))
        text += std::wstring(L"  Dependencies: ") + config.lpDependencies + L"\n";
    return text;
}
