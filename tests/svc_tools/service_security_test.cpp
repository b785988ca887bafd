// "dacl": the guest's access entry, the local guest account's SID, and the whole command from the
// DACL the SCM gives up to the DACL it would be asked to apply, through a scripted SCM.
#include "service_security.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "scripted_scm.h"
#include "win32_handles.h"

namespace {

// This SID text has the S-1-5-21 account-domain form and ends in 501. The tests only need a valid
// SID to compare against, not an account that exists.
const wchar_t* const guestSidText = L"S-1-5-21-1-2-3-501";

// Copies the converted SID's bytes into a vector of GetLengthSid bytes, so callers hold plain
// bytes rather than the converted allocation.
std::vector<BYTE> sidFromText(const wchar_t* text) {
    PSID sid = nullptr;
    EXPECT_TRUE(ConvertStringSidToSidW(text, &sid)) << "SID text";
    UniqueLocalMemory holder(sid);
    const BYTE* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

TEST(GuestAccessEntry, NamesTheGuestBySid) {
    std::vector<BYTE> guest = sidFromText(guestSidText);
    const EXPLICIT_ACCESS_W entry = guestAccessEntry(guest.data());
    EXPECT_EQ(entry.Trustee.TrusteeForm, TRUSTEE_IS_SID);
    EXPECT_EQ(entry.Trustee.TrusteeType, TRUSTEE_IS_USER);
    ASSERT_NE(entry.Trustee.ptstrName, nullptr);
    EXPECT_TRUE(EqualSid(reinterpret_cast<PSID>(entry.Trustee.ptstrName), guest.data()));
    EXPECT_EQ(entry.Trustee.MultipleTrusteeOperation, NO_MULTIPLE_TRUSTEE);
    EXPECT_EQ(entry.Trustee.pMultipleTrustee, nullptr);
}

TEST(GuestAccessEntry, GrantsStartStopReadControlAndQueryStatus) {
    std::vector<BYTE> guest = sidFromText(guestSidText);
    // The mask is written as numbers, 0x10 start, 0x20 stop, 0x20000 read control and 0x4 query
    // status, so any change to the rights guestAccessEntry grants shows up here.
    EXPECT_EQ(guestAccessEntry(guest.data()).grfAccessPermissions, 0x10u | 0x20u | 0x20000u | 0x4u);
}

TEST(GuestAccessEntry, NeverGrantsDeleteOrAnyChange) {
    std::vector<BYTE> guest = sidFromText(guestSidText);
    const DWORD rights = guestAccessEntry(guest.data()).grfAccessPermissions;
    // Each right is checked on its own, so a failure names the one that was granted.
    for (DWORD forbidden :
         {DWORD{DELETE}, DWORD{WRITE_DAC}, DWORD{WRITE_OWNER}, DWORD{SERVICE_CHANGE_CONFIG},
          DWORD{SERVICE_PAUSE_CONTINUE}, DWORD{SERVICE_USER_DEFINED_CONTROL}})
        EXPECT_EQ(rights & forbidden, 0u) << std::hex << "right 0x" << forbidden;
}

TEST(GuestAccessEntry, ReplacesTheGuestsRightsWithoutInheritance) {
    std::vector<BYTE> guest = sidFromText(guestSidText);
    const EXPLICIT_ACCESS_W entry = guestAccessEntry(guest.data());
    // SET_ACCESS makes the merge replace any entries the guest already has instead of adding to
    // them, which the ReplacesTheGuestsEarlierRights row below relies on.
    EXPECT_EQ(entry.grfAccessMode, SET_ACCESS);
    EXPECT_EQ(entry.grfInheritance, static_cast<DWORD>(NO_INHERITANCE));
}

// The account this machine knows as its guest (under Wine "Guest", on Russian Windows "Гость").
TEST(LocalGuestSid, IsTheAccountDomainsRid501) {
    // This test runs against the real machine, not a script. On failure the message says whether a
    // call failed and gives its code.
    const GuestSid guest = localGuestSid();
    ASSERT_FALSE(guest.sid.empty())
        << "failed: " << (guest.failedCall ? "a call" : "?") << " " << guest.error;
    PSID sid = const_cast<BYTE*>(guest.sid.data());
    ASSERT_TRUE(IsValidSid(sid));
    // At least two subauthorities are needed to read both the first and the last: an
    // account-domain SID has 21 first and the account's RID last.
    const UCHAR count = *GetSidSubAuthorityCount(sid);
    ASSERT_GE(count, 2);
    EXPECT_EQ(*GetSidSubAuthority(sid, count - 1), 501u);
    EXPECT_EQ(*GetSidSubAuthority(sid, 0), 21u) << "a local account domain (S-1-5-21-...)";
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use{};
    // The SID must also resolve to a user account, whatever its name is in the system's language.
    ASSERT_TRUE(LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use));
    EXPECT_EQ(use, SidTypeUser);
}

// ---- the command through a scripted SCM

// Gives a DACL built from text (probe, then fill) and keeps the descriptor it is asked to apply.
class ScriptedSecurity : public ServiceSecurityApi {
public:
    // Keeps the self-relative descriptor and its byte size, which queryDacl copies out as they
    // are.
    explicit ScriptedSecurity(const wchar_t* sddl) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        EXPECT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1,
                                                                         &descriptor, &size_));
        descriptor_.reset(descriptor);
    }
    // A descriptor whose DACL is NULL (present, no list): everyone may do everything.
    static ScriptedSecurity withNullDacl() {
        // Builds from "D:" only to get a valid object, then swaps its descriptor for one whose
        // DACL is present but null. That one is made self-relative so it can be copied byte for
        // byte like the others.
        ScriptedSecurity security(L"D:");
        SECURITY_DESCRIPTOR absolute;
        InitializeSecurityDescriptor(&absolute, SECURITY_DESCRIPTOR_REVISION);
        SetSecurityDescriptorDacl(&absolute, TRUE, nullptr, FALSE);
        DWORD size = 0;
        // This first call, with no buffer, only reports the size needed for the buffer allocated
        // next.
        MakeSelfRelativeSD(&absolute, nullptr, &size);
        security.descriptor_.reset(LocalAlloc(LPTR, size));
        security.size_ = size;
        EXPECT_TRUE(MakeSelfRelativeSD(&absolute, security.descriptor_.get(), &size));
        return security;
    }

    DWORD queryError = 0;
    DWORD setError = 0;
    // Defaults to the fixed guest SID, so the command tests never depend on the machine's
    // accounts.
    GuestSid guest{sidFromText(guestSidText)};
    std::vector<std::wstring> applied; // each applied DACL, as text

    // Works like the SCM's query. Any buffer smaller than the descriptor, the size-0 probe
    // included, fails with ERROR_INSUFFICIENT_BUFFER and reports the size. A large enough buffer
    // gets a byte copy, and a nonzero queryError fails every call first.
    BOOL queryDacl(SC_HANDLE, PSECURITY_DESCRIPTOR buffer, DWORD size, DWORD* needed) override {
        if (queryError) {
            SetLastError(queryError);
            return FALSE;
        }
        *needed = size_;
        if (size < size_) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        std::memcpy(buffer, descriptor_.get(), size_);
        return TRUE;
    }
    // The DACL is recorded as SDDL before setError is applied, so a failed apply still counts as
    // one call.
    BOOL setDacl(SC_HANDLE, PSECURITY_DESCRIPTOR descriptor) override {
        LPWSTR text = nullptr;
        EXPECT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr));
        UniqueLocalMemory holder(text);
        applied.push_back(text ? text : L"");
        if (setError) {
            SetLastError(setError);
            return FALSE;
        }
        return TRUE;
    }
    GuestSid guestSid() override { return guest; }

private:
    UniqueLocalMemory descriptor_;
    ULONG size_ = 0;
};

// A service's usual DACL: SYSTEM, the Administrators, interactive and service users.
const wchar_t* const serviceDacl =
    L"D:(A;;CCLCSWRPWPDTLOCRRC;;;SY)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;BA)"
    L"(A;;CCLCSWLOCRRC;;;IU)(A;;CCLCSWLOCRRC;;;SU)";
// In the expected DACLs, the guest's entry (A;;LCRPWPRC;;;S-1-5-21-1-2-3-501) is 0x20034 as SDDL
// writes it: LC query status, RP start, WP stop, RC read control.
struct DaclCase {
    const char* name;
    const wchar_t* serviceSddl; // null: a NULL DACL
    const wchar_t* applied;     // null: nothing applied
    const wchar_t* printed;
};
void PrintTo(const DaclCase& c, std::ostream* os) {
    *os << c.name;
}
class GrantGuestAccessTest : public testing::TestWithParam<DaclCase> {};

// The entries of a DACL in text form, in a fixed order: where the merge puts the new entry among
// the allowing ones is the system's choice.
std::vector<std::wstring> entries(const std::wstring& sddl) {
    std::vector<std::wstring> list;
    for (size_t open = sddl.find(L'('); open != std::wstring::npos;
         open = sddl.find(L'(', open + 1))
        list.push_back(sddl.substr(open, sddl.find(L')', open) - open + 1));
    std::sort(list.begin(), list.end());
    return list;
}

TEST_P(GrantGuestAccessTest, AppliesTheMergedDacl) {
    const DaclCase& c = GetParam();
    // A null serviceSddl selects the descriptor with a NULL DACL.
    ScriptedSecurity security =
        c.serviceSddl ? ScriptedSecurity(c.serviceSddl) : ScriptedSecurity::withNullDacl();
    Transcript transcript;
    grantGuestAccess(security, ScriptedScm::kService, transcript.sink());
    EXPECT_EQ(transcript.messages, std::vector<std::wstring>{c.printed});
    // A row with no applied DACL expects setDacl never to be called.
    ASSERT_EQ(security.applied.size(), c.applied ? 1u : 0u);
    if (c.applied) {
        EXPECT_EQ(security.applied[0].substr(0, 2), L"D:");
        EXPECT_EQ(entries(security.applied[0]), entries(c.applied));
    }
}

// In every applied DACL the guest appears once with only the four rights. In the replace row, the
// guest's earlier full-rights entry is gone rather than kept beside the new one.
const DaclCase daclCases[] = {
    {"KeepsEveryEntryAndAddsTheGuest", serviceDacl,
     L"D:(A;;CCLCSWRPWPDTLOCRRC;;;SY)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;BA)(A;;CCLCSWLOCRRC;;;IU)"
     L"(A;;CCLCSWLOCRRC;;;SU)(A;;LCRPWPRC;;;S-1-5-21-1-2-3-501)",
     L"Service DACL updated successfully\n"},
    {"ReplacesTheGuestsEarlierRights",
     L"D:(A;;CCLCSWRPWPDTLOCRRC;;;SY)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;S-1-5-21-1-2-3-501)",
     L"D:(A;;CCLCSWRPWPDTLOCRRC;;;SY)(A;;LCRPWPRC;;;S-1-5-21-1-2-3-501)",
     L"Service DACL updated successfully\n"},
    {"EmptyDaclGetsTheGuestAlone", L"D:", L"D:(A;;LCRPWPRC;;;S-1-5-21-1-2-3-501)",
     L"Service DACL updated successfully\n"},
    {"NullDaclLeftUnchanged", nullptr, nullptr,
     L"Service has no DACL, so everyone has full access: DACL not changed\n"},
};
INSTANTIATE_TEST_SUITE_P(Dacls, GrantGuestAccessTest, testing::ValuesIn(daclCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GrantGuestAccess, FailuresPrintTheirMessageAndApplyNothing) {
    struct Failure {
        const char* what;
        DWORD queryError, setError;
        // A failed guest lookup is an empty sid plus the name of the failed call and its code. The
        // printed message is built from those two.
        GuestSid guest;
        const wchar_t* printed;
        size_t applyCalls;
    } failures[] = {
        {"query", ERROR_INVALID_HANDLE, 0, GuestSid{sidFromText(guestSidText)},
         L"QueryServiceObjectSecurity failed (6)\n", 0},
        {"guest SID", 0, 0, GuestSid{{}, L"LsaQueryInformationPolicy", ERROR_ACCESS_DENIED},
         L"LsaQueryInformationPolicy failed (5)\n", 0},
        {"apply", 0, ERROR_ACCESS_DENIED, GuestSid{sidFromText(guestSidText)},
         L"SetServiceObjectSecurity failed(5)\n", 1},
    };
    // Each row gets its own ScriptedSecurity and transcript, so applied counts only that row's
    // calls. In the apply row, setDacl has already been called once before its message is printed.
    for (const Failure& f : failures) {
        ScriptedSecurity security(serviceDacl);
        security.queryError = f.queryError;
        security.setError = f.setError;
        security.guest = f.guest;
        Transcript transcript;
        grantGuestAccess(security, ScriptedScm::kService, transcript.sink());
        EXPECT_EQ(transcript.messages, std::vector<std::wstring>{f.printed}) << f.what;
        EXPECT_EQ(security.applied.size(), f.applyCalls) << f.what;
    }
}

} // namespace
