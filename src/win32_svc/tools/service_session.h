// The two handles every tool command works with: the local SCM and one service in it.
#pragma once

#include "svc_tool_output.h"
#include "win32_handles.h"

#include <string>

struct ServiceSession {
    UniqueServiceHandle scm; // declared first, so closed after the service
    UniqueServiceHandle service;
};

// Opens the local SCM (default database, full access) and the named service with the given
// access. On failure prints "OpenSCManager failed (%d)\n" or "OpenService failed (%d)\n" and
// returns false.
bool openServiceSession(const std::wstring& serviceName, DWORD serviceAccess,
                        ServiceSession& session, const MessageSink& print);
