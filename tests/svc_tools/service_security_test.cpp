// The access entry "dacl" merges into a service's DACL for the built-in guest account.
#include "service_security.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GuestAccessEntry, NamesTheGuestAccount) {
    const EXPLICIT_ACCESS_W entry = guestAccessEntry();
    EXPECT_EQ(entry.Trustee.TrusteeForm, TRUSTEE_IS_NAME);
    ASSERT_NE(entry.Trustee.ptstrName, nullptr);
    EXPECT_EQ(std::wstring(entry.Trustee.ptstrName), L"GUEST");
    EXPECT_EQ(entry.Trustee.MultipleTrusteeOperation, NO_MULTIPLE_TRUSTEE);
    EXPECT_EQ(entry.Trustee.pMultipleTrustee, nullptr);
}

TEST(GuestAccessEntry, GrantsStartStopReadControlAndQueryStatus) {
    const EXPLICIT_ACCESS_W entry = guestAccessEntry();
    EXPECT_EQ(entry.grfAccessPermissions, 0x10u | 0x20u | 0x20000u | 0x4u);
}

TEST(GuestAccessEntry, NeverGrantsDeleteOrAnyChange) {
    const DWORD rights = guestAccessEntry().grfAccessPermissions;
    for (DWORD forbidden :
         {DWORD{DELETE}, DWORD{WRITE_DAC}, DWORD{WRITE_OWNER}, DWORD{SERVICE_CHANGE_CONFIG},
          DWORD{SERVICE_PAUSE_CONTINUE}, DWORD{SERVICE_USER_DEFINED_CONTROL}})
        EXPECT_EQ(rights & forbidden, 0u) << std::hex << "right 0x" << forbidden;
}

TEST(GuestAccessEntry, ReplacesTheGuestsRightsWithoutInheritance) {
    const EXPLICIT_ACCESS_W entry = guestAccessEntry();
    EXPECT_EQ(entry.grfAccessMode, SET_ACCESS);
    EXPECT_EQ(entry.grfInheritance, static_cast<DWORD>(NO_INHERITANCE));
}

} // namespace
