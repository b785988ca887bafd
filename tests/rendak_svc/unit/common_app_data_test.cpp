// Where the common application data folder is read from: the registry value first, the shell only
// when that value is missing or unusable.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "common_app_data.h"
#include "test_support.h"

namespace {

using Reading = std::optional<std::wstring>;

// registry and shell are what the two sources return; expected is the chosen folder; shellAsked
// says whether the shell source may be called at all.
struct ChoiceCase {
    const char* name;
    Reading registry;
    Reading shell;
    Reading expected;
    bool shellAsked;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class CommonAppDataChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(CommonAppDataChoiceTest, Chooses) {
    const ChoiceCase& c = GetParam();
    // Only the shell source is counted; both lambdas capture the case and the counter by reference
    // and are used only inside this test.
    int shellCalls = 0;
    const CommonAppDataSources sources{[&] { return c.registry; },
                                       [&] {
                                           ++shellCalls;
                                           return c.shell;
                                       }};
    EXPECT_EQ(chooseCommonAppDataFolder(sources), c.expected);
    EXPECT_EQ(shellCalls, c.shellAsked ? 1 : 0);
}

// Shorthand for a source that has no reading.
const Reading none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Sources, CommonAppDataChoiceTest,
    testing::Values(
        ChoiceCase{"RegistryValueUsed", L"C:\\ProgramData", L"D:\\Other", L"C:\\ProgramData",
                   false},
        ChoiceCase{"RegistryMissingShellUsed", none, L"C:\\ProgramData", L"C:\\ProgramData", true},
        ChoiceCase{"RegistryEmptyShellUsed", L"", L"C:\\ProgramData", L"C:\\ProgramData", true},
        ChoiceCase{"RegistryRelativeShellUsed", L"ProgramData", L"C:\\ProgramData",
                   L"C:\\ProgramData", true},
        ChoiceCase{"RegistryUnexpandedShellUsed", L"%SystemDrive%\\ProgramData", L"C:\\ProgramData",
                   L"C:\\ProgramData", true},
        ChoiceCase{"RegistryNetworkPathShellUsed", L"\\\\server\\share", L"C:\\ProgramData",
                   L"C:\\ProgramData", true},
        ChoiceCase{"TrailingSeparatorCut", L"C:\\ProgramData\\\\", none, L"C:\\ProgramData", false},
        ChoiceCase{"DriveRootKept", L"D:\\", none, L"D:\\", false},
        ChoiceCase{"NeitherKnown", none, none, none, true},
        ChoiceCase{"ShellRelativeRefused", none, L"ProgramData", none, true}),
    caseName);

// Under Wine, as on a standard Windows installation, both readings name the same folder.
TEST(CommonAppDataSystem, RegistryAndShellAgree) {
    // Reads both real sources; they are compared without regard to case, and the chosen folder
    // must be the registry's.
    const Reading registry = profileListProgramData();
    const Reading shell = shellCommonAppData();
    ASSERT_TRUE(registry.has_value());
    ASSERT_TRUE(shell.has_value());
    EXPECT_TRUE(isFullLocalPath(*registry)) << std::string(registry->begin(), registry->end());
    EXPECT_EQ(_wcsicmp(registry->c_str(), shell->c_str()), 0);
    EXPECT_EQ(commonApplicationDataFolder(), registry);
}

// The shell is loaded only for the fallback, and freed again (Wine unloads it at once).
TEST(CommonAppDataSystem, ShellNotLoadedByTheRegistryPath) {
    // Outside Wine another component may already have loaded shell32, which would make the check
    // meaningless, so the test is skipped.
    if (!runningUnderWine() && GetModuleHandleW(L"shell32.dll"))
        GTEST_SKIP() << "shell32 is loaded by something else in this process";
    ASSERT_EQ(GetModuleHandleW(L"shell32.dll"), nullptr);
    ASSERT_TRUE(commonApplicationDataFolder().has_value());
    EXPECT_EQ(GetModuleHandleW(L"shell32.dll"), nullptr);
    // Asking the shell directly must still work after the registry path; only under Wine is
    // shell32 expected to be gone again afterwards.
    ASSERT_TRUE(shellCommonAppData().has_value());
    if (runningUnderWine()) {
        EXPECT_EQ(GetModuleHandleW(L"shell32.dll"), nullptr);
    }
}

} // namespace
