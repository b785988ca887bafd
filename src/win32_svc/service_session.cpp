/*
 * Opens the SCM with full access, then the named service with the access the caller asks for, and
 * keeps both handles in the session; if either call fails, it prints the call's name and error
 * code and returns false.
 */
#include "service_session.h"

bool openServiceSession(const std::wstring& serviceName, DWORD serviceAccess,
                        ServiceSession& session, const MessageSink& print) {
    session.scm.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!session.scm) {
        const DWORD error = GetLastError();
        print(formatText(L"OpenSCManager failed (%d)\n", static_cast<int>(error)));
        return false;
    }
    // If this call fails, the SCM handle opened above stays in the session.
    session.service.reset(OpenServiceW(session.scm.get(), serviceName.c_str(), serviceAccess));
    if (!session.service) {
        const DWORD error = GetLastError();
        print(formatText(L"OpenService failed (%d)\n", static_cast<int>(error)));
        return false;
    }
    return true;
}
