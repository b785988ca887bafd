#include "service_session.h"

bool openServiceSession(const std::wstring& serviceName, DWORD serviceAccess,
                        ServiceSession& session, const MessageSink& print) {
    session.scm.reset(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!session.scm) {
        print(lastErrorText(L"OpenSCManager failed (%d)\n"));
        return false;
    }
    session.service.reset(OpenServiceW(session.scm.get(), serviceName.c_str(), serviceAccess));
    if (!session.service) {
        print(lastErrorText(L"OpenService failed (%d)\n"));
        return false;
    }
    return true;
}
