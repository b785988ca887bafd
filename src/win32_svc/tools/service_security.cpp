/*
 * Grants the local Guest account a set of rights on one service by merging an entry into the
 * service's existing DACL. localGuestSid builds the guest SID from the account domain SID that LSA
 * reports, and guestAccessEntry wraps that SID in an explicit-access entry. grantGuestAccess reads
 * the DACL through ServiceSecurityApi, merges the entry in with SetEntriesInAclW and writes the
 * result back. WindowsServiceSecurity connects the interface to the real Win32 calls.
 */
#include "service_security.h"

#include <ntsecapi.h>

#include "heap_query.h"
#include "win32_handles.h"

// On failure sid stays empty, and failedCall and error name the step that failed; callers test
// sid.empty().
GuestSid localGuestSid() {
    GuestSid guest;
    LSA_OBJECT_ATTRIBUTES attributes{};
    LSA_HANDLE policy = nullptr;
    NTSTATUS status = LsaOpenPolicy(nullptr, &attributes, POLICY_VIEW_LOCAL_INFORMATION, &policy);
    if (status != 0) {
        guest.failedCall = L"LsaOpenPolicy";
        guest.error = LsaNtStatusToWinError(status);
        return guest;
    }
    POLICY_ACCOUNT_DOMAIN_INFO* domain = nullptr;
    status = LsaQueryInformationPolicy(policy, PolicyAccountDomainInformation,
                                       reinterpret_cast<void**>(&domain));
    // The policy handle is closed right after the query. The returned domain information is a
    // separate LSA allocation, freed on each path below.
    LsaClose(policy);
    if (status != 0 || !domain || !domain->DomainSid) {
        guest.failedCall = L"LsaQueryInformationPolicy";
        // The query succeeded but gave no domain SID, so ERROR_NO_SUCH_DOMAIN stands in as the
        // reason.
        guest.error = status != 0 ? LsaNtStatusToWinError(status) : DWORD(ERROR_NO_SUCH_DOMAIN);
        if (domain)
            LsaFreeMemory(domain);
        return guest;
    }
    // Filled into a buffer of the largest possible SID size, then trimmed to the size
    // CreateWellKnownSid reports.
    std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
    DWORD size = static_cast<DWORD>(sid.size());
    if (CreateWellKnownSid(WinAccountGuestSid, domain->DomainSid, sid.data(), &size)) {
        sid.resize(size);
        guest.sid = std::move(sid);
    } else {
        guest.failedCall = L"CreateWellKnownSid";
        guest.error = GetLastError();
    }
    LsaFreeMemory(domain);
    return guest;
}

EXPLICIT_ACCESS_W guestAccessEntry(PSID guest) {
    EXPLICIT_ACCESS_W entry{};
    entry.grfAccessPermissions = kGuestServiceRights;
    // SET_ACCESS replaces any entries the guest already has with exactly these rights, rather than
    // adding to them.
    entry.grfAccessMode = SET_ACCESS;
    entry.grfInheritance = NO_INHERITANCE;
    BuildTrusteeWithSidW(&entry.Trustee, guest);
    entry.Trustee.TrusteeType = TRUSTEE_IS_USER;
    return entry;
}

namespace {

class WindowsServiceSecurity : public ServiceSecurityApi {
public:
    BOOL queryDacl(SC_HANDLE service, PSECURITY_DESCRIPTOR buffer, DWORD size,
                   DWORD* needed) override {
        return QueryServiceObjectSecurity(service, DACL_SECURITY_INFORMATION, buffer, size, needed);
    }
    BOOL setDacl(SC_HANDLE service, PSECURITY_DESCRIPTOR descriptor) override {
        return SetServiceObjectSecurity(service, DACL_SECURITY_INFORMATION, descriptor);
    }
    GuestSid guestSid() override { return localGuestSid(); }
};

} // namespace

ServiceSecurityApi& systemServiceSecurity() {
    static WindowsServiceSecurity security;
    return security;
}

void grantGuestAccess(ServiceSecurityApi& api, SC_HANDLE service, const MessageSink& print) {
    UniqueHeapMemory descriptor;
    DWORD error = 0;
    const HeapQuery query =
        queryIntoHeap([&](void* buffer, DWORD size,
                          DWORD* needed) { return api.queryDacl(service, buffer, size, needed); },
                      descriptor, error);
    if (query == HeapQuery::OutOfMemory) {
        print(L"HeapAlloc failed\n");
        return;
    }
    if (query == HeapQuery::CallFailed) {
        print(formatText(L"QueryServiceObjectSecurity failed (%d)\n", static_cast<int>(error)));
        return;
    }

    BOOL daclPresent = FALSE;
    BOOL daclDefaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor.get(), &daclPresent, &dacl, &daclDefaulted)) {
        print(lastErrorText(L"GetSecurityDescriptorDacl failed(%d)\n"));
        return;
    }
    // Merging into a null DACL would produce one holding only the guest entry, which would shut
    // out everyone else.
    if (!daclPresent || !dacl) {
        print(L"Service has no DACL, so everyone has full access: DACL not changed\n");
        return;
    }

    const GuestSid guest = api.guestSid();
    if (guest.sid.empty()) {
        print(formatText(L"%ls failed (%d)\n", guest.failedCall ? guest.failedCall : L"?",
                         static_cast<int>(guest.error)));
        return;
    }
    // The API takes a non-const PSID. guest lives until the end of the function, so the pointer
    // stays valid for the merge.
    EXPLICIT_ACCESS_W entry = guestAccessEntry(const_cast<BYTE*>(guest.sid.data()));
    PACL newDacl = nullptr;
    // SetEntriesInAclW returns its error code directly, not through GetLastError, so the code is
    // formatted from error.
    error = SetEntriesInAclW(1, &entry, dacl, &newDacl);
    UniqueLocalMemory newDaclOwner(newDacl);
    if (error != ERROR_SUCCESS) {
        print(formatText(L"SetEntriesInAcl failed(%d)\n", static_cast<int>(error)));
        return;
    }

    // An absolute descriptor that only points at newDacl, so newDacl has to stay alive until
    // setDacl has run. Only its DACL is set, matching DACL_SECURITY_INFORMATION in setDacl.
    SECURITY_DESCRIPTOR updated;
    if (!InitializeSecurityDescriptor(&updated, SECURITY_DESCRIPTOR_REVISION)) {
        print(lastErrorText(L"InitializeSecurityDescriptor failed(%d)\n"));
        return;
    }
    // TRUE marks the DACL as present; FALSE marks it as explicitly set rather than defaulted.
    if (!SetSecurityDescriptorDacl(&updated, TRUE, newDacl, FALSE)) {
        print(lastErrorText(L"SetSecurityDescriptorDacl failed(%d)\n"));
        return;
    }
    if (!api.setDacl(service, &updated)) {
        print(lastErrorText(L"SetServiceObjectSecurity failed(%d)\n"));
        return;
    }
    print(L"Service DACL updated successfully\n");
}
