// Which of the kit's programs cannot be replaced now.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "files_in_use.h"
#include "test_support.h"
#include "win32_handles.h"

namespace {

// A file name, and whether isProgramFile must count it as a program.
struct NameCase {
    const char* name;
    const wchar_t* file;
    bool program;
};
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class IsProgramFileTest : public testing::TestWithParam<NameCase> {};

TEST_P(IsProgramFileTest, ByItsEnding) {
    EXPECT_EQ(isProgramFile(GetParam().file), GetParam().program);
}

// Only a name ending in .exe or .dll counts, in any letter case. A name that is the ending alone
// does not, and neither does one with the ending inside, as the moved-aside form has it.
const NameCase nameCases[] = {
    {"program", L"tillo_t.exe", true},
    {"library", L"Qt5Core.dll", true},
    {"upper_case", L"TILLO10.DLL", true},
    {"script", L"Rendak-from-svc.bat", false},
    {"ending_alone", L".exe", false},
    {"ending_inside", L"tillo_t.exe.untrusted-20261213-101010-1", false},
};
INSTANTIATE_TEST_SUITE_P(Names, IsProgramFileTest, testing::ValuesIn(nameCases), caseName);

class FilesInUseTest : public ScratchFolderTest {
protected:
    // Read sharing only, so while the handle lives nobody else can open the file for writing.
    UniqueFileHandle holdForReading(const wchar_t* name) {
        return UniqueFileHandle(CreateFileW(path(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    }
};

TEST_F(FilesInUseTest, NamesTheProgramsHeldWithoutWriteSharing) {
    ASSERT_TRUE(CreateDirectoryW(path(L"platforms").c_str(), nullptr));
    makeFile(L"tillo_t.exe", "");
    makeFile(L"Qt5Core.dll", "");
    makeFile(L"Rendak-svc.exe", "");
    makeFile(L"platforms\\qwindows.dll", "");
    makeFile(L"notes.txt", "");
    const UniqueFileHandle program = holdForReading(L"tillo_t.exe");
    const UniqueFileHandle plugin = holdForReading(L"platforms\\qwindows.dll");
    const UniqueFileHandle notes = holdForReading(L"notes.txt");
    // Held by a reader who lets others write: replacing it works.
    const UniqueFileHandle shared(CreateFileW(path(L"Qt5Core.dll").c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
    // All four holds must be open, or the expected list would not show what each kind of hold
    // does.
    ASSERT_TRUE(program && plugin && notes && shared);
    // The scan has to go into the subfolder platforms. It has to skip notes.txt although it is
    // held, skip the .dll held with write sharing, and skip the .exe nobody holds.
    const FilesInUse inUse = programFilesInUse(root_);
    EXPECT_EQ(inUse.failure, L"");
    std::vector<std::wstring> expected{path(L"platforms\\qwindows.dll"), path(L"tillo_t.exe")};
    std::vector<std::wstring> found = inUse.paths;
    // Sorted because this test does not fix the order the scan returns; expected is written
    // already sorted.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

TEST_F(FilesInUseTest, AMissingFolderHoldsNothingInUse) {
    // A folder that does not exist gives neither failure text nor paths.
    const FilesInUse inUse = programFilesInUse(path(L"missing"));
    EXPECT_EQ(inUse.failure, L"");
    EXPECT_TRUE(inUse.paths.empty());
}

} // namespace
