/*
 * Opens the local SCM and one service in it through ServiceOpenApi, keeping both handles in a
 * ServiceSession whose members close them through that same interface. Both public openers go
 * through openScm first, so an SCM failure stops before any service is asked for. Each failure
 * prints one message with the Win32 error code and returns false; a handle already opened stays in
 * the session and closes with it.
 */
#include "service_session.h"

#include "tool_access.h"

namespace {

// Passes each call straight to Win32; the two null names select the local computer's active
// service database.
class SystemServiceOpen : public ServiceOpenApi {
public:
    SC_HANDLE openScm(DWORD access) override { return OpenSCManagerW(nullptr, nullptr, access); }
    SC_HANDLE openService(SC_HANDLE scm, const wchar_t* name, DWORD access) override {
        return OpenServiceW(scm, name, access);
    }
    void closeService(SC_HANDLE handle) override { CloseServiceHandle(handle); }
};

bool openScm(ServiceOpenApi& api, ServiceSession& session, const MessageSink& print) {
    session.scm.reset(api.openScm(kScmAccess));
    if (!session.scm) {
        print(lastErrorText(L"OpenSCManager failed (%d)\n"));
        return false;
    }
    return true;
}

} // namespace

// One stateless instance, made on first call and shared by every caller.
ServiceOpenApi& systemServiceOpen() {
    static SystemServiceOpen api;
    return api;
}

bool openServiceSession(ServiceOpenApi& api, const std::wstring& serviceName, DWORD serviceAccess,
                        ServiceSession& session, const MessageSink& print) {
    if (!openScm(api, session, print))
        return false;
    // The service gets exactly the access the caller asks for, so a user holding only some rights
    // can still run a command that needs only those.
    session.service.reset(api.openService(session.scm.get(), serviceName.c_str(), serviceAccess));
    if (!session.service) {
        print(lastErrorText(L"OpenService failed (%d)\n"));
        return false;
    }
    return true;
}

bool openServiceSessionForStop(ServiceOpenApi& api, const std::wstring& serviceName,
                               ServiceSession& session, bool& dependentsListable,
                               const MessageSink& print) {
    dependentsListable = false;
    if (!openScm(api, session, print))
        return false;
    SC_HANDLE service = api.openService(session.scm.get(), serviceName.c_str(),
                                        kStopAccess | kListDependentsAccess);
    // Saved at once, because the second open below and the close inside reset can change the
    // thread's last-error code before it is printed.
    DWORD error = service ? ERROR_SUCCESS : GetLastError();
    // Only access denied is retried. Example: a guest given kGuestServiceRights lacks
    // SERVICE_ENUMERATE_DEPENDENTS, so the first open is denied and the retry with kStopAccess
    // alone succeeds, leaving dependentsListable false.
    if (error == ERROR_ACCESS_DENIED) {
        service = api.openService(session.scm.get(), serviceName.c_str(), kStopAccess);
        error = service ? ERROR_SUCCESS : GetLastError();
    } else {
        dependentsListable = service != nullptr;
    }
    session.service.reset(service);
    if (!session.service) {
        // Prints the saved code, not GetLastError.
        print(formatText(L"OpenService failed (%d)\n", static_cast<int>(error)));
        return false;
    }
    return true;
}
