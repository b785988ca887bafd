// makeDirectory, its long-path retry and the path that retry builds.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "directory_helpers.h"
#include "test_support.h"

namespace {

// ---- makeDirectoryLong's path

struct LongPathCase {
    const char* name;
    const char* path;
    const wchar_t* currentDirectory;
    LongDirectoryPath::Kind kind;
    const wchar_t* expected;
};

class LongDirectoryPathTest : public testing::TestWithParam<LongPathCase> {};

TEST_P(LongDirectoryPathTest, Builds) {
    const LongPathCase& c = GetParam();
    const LongDirectoryPath result = longDirectoryPath(c.path, c.currentDirectory);
    // Kind is an enum class, so both sides are compared as int to make gtest print plain numbers
    // when they differ.
    EXPECT_EQ(static_cast<int>(result.kind), static_cast<int>(c.kind));
    EXPECT_EQ(result.text, c.expected);
}

// Relative paths are joined to currentDirectory with one backslash, and none is added when it
// already ends in one ("C:\" plus "log" gives "\\?\C:\log"). Each forward slash becomes a
// backslash, so "a//b" keeps two separators. Drive roots yield DriveRoot with empty text, and
// bytes that are not valid UTF-8 yield BadText.
const LongPathCase longPathCases[] = {
    {"RelativeGetsCurrentDirectory", "log", L"C:\\data", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\data\\log"},
    {"ForwardSlashesBecomeBackslashes", "a/b//c", L"C:\\data", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\data\\a\\b\\\\c"},
    {"RootCurrentDirectoryGetsNoSecondSeparator", "log", L"C:\\", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\log"},
    {"AbsoluteKeepsItsDrive", "D:\\x/y", L"C:\\data", LongDirectoryPath::Kind::Create,
     L"\\\\?\\D:\\x\\y"},
    {"DriveRootNeedsNothing", "C:\\", L"C:\\data", LongDirectoryPath::Kind::DriveRoot, L""},
    {"BareDriveNeedsNothing", "C:", L"C:\\data", LongDirectoryPath::Kind::DriveRoot, L""},
    {"Utf8IsDecoded", "\xd0\xbb\xd0\xbe\xd0\xb3", L"C:\\d", LongDirectoryPath::Kind::Create,
     L"\\\\?\\C:\\d\\\x043b\x043e\x0433"},
    {"InvalidUtf8IsRefused", "bad\xff", L"C:\\d", LongDirectoryPath::Kind::BadText, L""},
};
INSTANTIATE_TEST_SUITE_P(Paths, LongDirectoryPathTest, testing::ValuesIn(longPathCases), caseName);

// ---- directories, in a scratch folder of the Wine prefix

using DirectoryTest = ScratchFolderTest;

TEST_F(DirectoryTest, CreatesOnceThenReportsExisting) {
    EXPECT_TRUE(makeDirectory("made"));
    // The second call returns false because the folder already exists, yet the folder is still
    // there.
    EXPECT_FALSE(makeDirectory("made"));
    EXPECT_NE(GetFileAttributesW(L"made"), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DirectoryTest, EmptyPathIsSuccess) {
    // An empty path counts as success.
    EXPECT_TRUE(makeDirectory(""));
}

TEST_F(DirectoryTest, MissingParentFailsThroughTheLongPathRetry) {
    // The long-path retry reports its failure on stdout, so stdout is captured to check that it
    // ran.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(makeDirectory("no/such/parent"));
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    // The message names the retried path with the "\\?\" prefix and backslash separators, and
    // ERROR_PATH_NOT_FOUND (3) for the missing parent.
    EXPECT_NE(out.find("crdL2(\\\\?\\"), std::string::npos) << out;
    EXPECT_NE(out.find("\\no\\such\\parent) failed with 3\n"), std::string::npos) << out;
}

} // namespace
