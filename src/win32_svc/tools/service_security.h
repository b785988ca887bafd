// "dacl": lets the built-in guest account start and stop a service, by merging one access entry
// for the guest's SID into the service's DACL. The SCM calls and the guest's SID go through
// ServiceSecurityApi, so a test can give any DACL and see the one that would be applied.
#pragma once

#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "svc_tool_output.h"

// Start, stop, read its security and query its status; never delete or change it.
constexpr DWORD kGuestServiceRights =
    SERVICE_START | SERVICE_STOP | READ_CONTROL | SERVICE_QUERY_STATUS;

// The local guest account by its SID, not its name, which differs between languages ("Guest",
// "Гость"): the machine's account domain SID with RID 501. On failure `sid` is empty and
// `failedCall` names the call that failed, with its error code.
struct GuestSid {
    std::vector<BYTE> sid;
    const wchar_t* failedCall = nullptr;
    DWORD error = 0;
};
GuestSid localGuestSid();

// Trustee `guest` by SID, kGuestServiceRights, replacing whatever the guest had, not inherited.
EXPLICIT_ACCESS_W guestAccessEntry(PSID guest);

class ServiceSecurityApi {
public:
    virtual ~ServiceSecurityApi() = default;
    // As QueryServiceObjectSecurity / SetServiceObjectSecurity for the DACL, with the last-error
    // code set on failure.
    virtual BOOL queryDacl(SC_HANDLE service, PSECURITY_DESCRIPTOR buffer, DWORD size,
                           DWORD* needed) = 0;
    virtual BOOL setDacl(SC_HANDLE service, PSECURITY_DESCRIPTOR descriptor) = 0;
    virtual GuestSid guestSid() = 0;
};

// The SCM and the local account domain.
ServiceSecurityApi& systemServiceSecurity();

// Reads the service's DACL (the service opened with read-control and write-DAC access), merges
// the guest's entry into it and applies the result, printing each failure or "Service DACL
// updated successfully". A service without a DACL (everyone has full access) is left unchanged:
// a DACL made of the guest's entry alone would lock out the administrators.
void grantGuestAccess(ServiceSecurityApi& api, SC_HANDLE service, const MessageSink& print);
