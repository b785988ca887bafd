// The bridge command, the search path and the interpreter.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "bridge.h"
#include "test_support.h"

namespace {

// ---- bridge command and search path

struct DirectoryCase {
    // programPath is passed to programDirectory; a null directory means no directory may be
    // returned.
    const char* name;
    const wchar_t* programPath;
    const wchar_t* directory; // null: nothing to remove
};
class ProgramDirectoryTest : public testing::TestWithParam<DirectoryCase> {};
TEST_P(ProgramDirectoryTest, RemovesTheFileName) {
    const auto result = programDirectory(GetParam().programPath);
    if (GetParam().directory) {
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, GetParam().directory);
    } else {
        EXPECT_FALSE(result.has_value());
    }
}
// The last separator splits off the file name, except at a drive root, where the separator stays
// so the result names the root rather than the drive's current directory; a long-path prefix is
// kept. A path without a separator, or ending in one, yields nothing.
const DirectoryCase directoryCases[] = {
    {"WithSpaces", L"C:\\Program Files\\Dir\\Rendak-svc.exe", L"C:\\Program Files\\Dir"},
    {"DriveRootKeepsSeparator", L"C:\\Rendak-svc.exe", L"C:\\"},
    {"LongPathPrefix", L"\\\\?\\C:\\a\\Rendak-svc.exe", L"\\\\?\\C:\\a"},
    {"NoSeparator", L"Rendak-svc.exe", nullptr},
    {"NoFileName", L"C:\\dir\\", nullptr},
};
INSTANTIATE_TEST_SUITE_P(Paths, ProgramDirectoryTest, testing::ValuesIn(directoryCases), caseName);

struct BridgeCommandCase {
    const char* name;
    const wchar_t* directory;
    const wchar_t* command;
};
class BridgeCommandTest : public testing::TestWithParam<BridgeCommandCase> {};

TEST_P(BridgeCommandTest, QuotesTheScriptPath) {
    EXPECT_EQ(bridgeCommand(GetParam().directory), GetParam().command);
}

// Plain paths are quoted once; a path holding characters cmd.exe treats specially, such as
// parentheses or an ampersand, gets a second, outer pair.
const BridgeCommandCase bridgeCommandCases[] = {
    {"Plain", L"C:\\Svc", L"cmd.exe /C \"C:\\Svc\\Rendak-from-svc.bat\""},
    {"Spaces", L"C:\\Program Files\\Dir",
     L"cmd.exe /C \"C:\\Program Files\\Dir\\Rendak-from-svc.bat\""},
    // cmd.exe drops the outer pair and runs the quoted path whole.
    {"Parentheses", L"C:\\Program Files (x86)\\Dir",
     L"cmd.exe /C \"\"C:\\Program Files (x86)\\Dir\\Rendak-from-svc.bat\"\""},
    {"Ampersand", L"C:\\R&D", L"cmd.exe /C \"\"C:\\R&D\\Rendak-from-svc.bat\"\""},
};
INSTANTIATE_TEST_SUITE_P(Directories, BridgeCommandTest, testing::ValuesIn(bridgeCommandCases),
                         caseName);

TEST(Bridge, SearchPathStartsWithTheProgramDirectory) {
    // The program directory comes first, joined to the current value with a semicolon.
    EXPECT_EQ(extendedSearchPath(L"C:\\Svc", L"C:\\Windows").value_or(L"-"),
              L"C:\\Svc;C:\\Windows");
}

TEST(Bridge, EmptySearchPathStaysAsItIs) {
    // An empty current value yields nullopt, meaning the variable is not to be changed.
    EXPECT_FALSE(extendedSearchPath(L"C:\\Svc", L"").has_value());
}

TEST(Bridge, SearchPathBeyondTheEnvironmentLimitIsNotCut) {
    const std::wstring directory = L"C:\\Svc";
    // fits is sized so directory, semicolon and value total exactly maxEnvironmentValueLength; one
    // more character makes the result too long and nullopt comes back. A value of 6000 characters
    // gives 6000 + 6 + 1 = 6007.
    const std::wstring fits(maxEnvironmentValueLength - directory.size() - 1, L'x');
    ASSERT_TRUE(extendedSearchPath(directory, fits).has_value());
    EXPECT_EQ(extendedSearchPath(directory, fits)->size(), maxEnvironmentValueLength);
    EXPECT_FALSE(extendedSearchPath(directory, fits + L"x").has_value());
    // What the earlier 5,200-byte buffer refused is now taken whole.
    EXPECT_EQ(extendedSearchPath(directory, std::wstring(6000, L'p'))->size(),
              6000 + directory.size() + 1);
}

TEST(Bridge, InterpreterIsTakenFromTheSystemDirectory) {
    // Expects the system directory reported by GetSystemDirectoryW followed by \cmd.exe.
    const auto interpreter = systemCommandInterpreter();
    ASSERT_TRUE(interpreter.has_value());
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(*interpreter, std::wstring(system) + L"\\cmd.exe");
}

} // namespace
