// The two handles every tool command works with: the local SCM and one service in it, opened
// through ServiceOpenApi so a test can see the access each command asks for.
#pragma once

#include "svc_tool_output.h"

#include <windows.h>

#include <string>

// Failures are reported as nullptr with the thread's last-error code set, as Win32 does.
class ServiceOpenApi {
public:
    virtual ~ServiceOpenApi() = default;
    virtual SC_HANDLE openScm(DWORD access) = 0;
    virtual SC_HANDLE openService(SC_HANDLE scm, const wchar_t* name, DWORD access) = 0;
    virtual void closeService(SC_HANDLE handle) = 0;
};

// OpenSCManager (local computer, default database), OpenService and CloseServiceHandle.
ServiceOpenApi& systemServiceOpen();

// An SCM or service handle, closed through the interface that opened it.
class ServiceHandle {
public:
    explicit ServiceHandle(ServiceOpenApi& api) : api_(api) {}
    ~ServiceHandle() { reset(); }
    ServiceHandle(const ServiceHandle&) = delete;
    ServiceHandle& operator=(const ServiceHandle&) = delete;

    SC_HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void reset(SC_HANDLE handle = nullptr) {
        if (handle_ != nullptr)
            api_.closeService(handle_);
        handle_ = handle;
    }

private:
    ServiceOpenApi& api_;
    SC_HANDLE handle_ = nullptr;
};

struct ServiceSession {
    explicit ServiceSession(ServiceOpenApi& api) : scm(api), service(api) {}
    ServiceHandle scm; // declared first, so closed after the service
    ServiceHandle service;
};

// Opens the local SCM with connect access only, which every user has, and the named service with
// the given access. On failure prints "OpenSCManager failed (%d)\n" or "OpenService failed (%d)\n"
// and returns false.
bool openServiceSession(ServiceOpenApi& api, const std::wstring& serviceName, DWORD serviceAccess,
                        ServiceSession& session, const MessageSink& print);

// As openServiceSession, for "stop": asks for the stop access and the right to list the
// dependents; where only that right is denied (a user given start and stop by "dacl"), opens the
// service again without it. dependentsListable says which of the two it got.
bool openServiceSessionForStop(ServiceOpenApi& api, const std::wstring& serviceName,
                               ServiceSession& session, bool& dependentsListable,
                               const MessageSink& print);
