// The lines "query" prints for a service's configuration.
#pragma once

#include <windows.h>

#include <string>

// description may be null (no description record). Optional lines (description, load-order
// group, tag id, first dependency) appear only when they hold something.
std::wstring serviceConfigText(const std::wstring& serviceName, const QUERY_SERVICE_CONFIGW& config,
                               const wchar_t* description);
