// "Remove data": the data folder goes only when every level is the service's own, and the removal
// goes through everything in it without following a link (the links themselves are shown under
// Wine by the installer's end-to-end test).
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "data_folder.h"
#include "data_removal.h"
#include "setup_test_support.h"
#include "test_support.h"

namespace {

// Attribute sets handed to the judging functions as if read from disk. They are a plain folder, a
// folder that is also a reparse point (as a junction is), and a file.
const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
const DWORD junction = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
const DWORD file = FILE_ATTRIBUTE_ARCHIVE;

// One level to judge: its attributes, its security as SDDL text and the FolderFault it must give.
struct LevelCase {
    const char* name;
    DWORD attributes;
    std::wstring sddl;
    FolderFault fault;
};
// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class JudgeDataLevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(JudgeDataLevelTest, TrustsOnlyTheServicesOwnKindOfFolder) {
    const LevelCase& c = GetParam();
    // A text that does not parse stops the case before judging and prints the text.
    const UniqueLocalMemory descriptor = descriptorFromText(c.sddl);
    ASSERT_TRUE(descriptor) << wideToUtf8(c.sddl);
    EXPECT_EQ(judgeDataLevel(c.attributes, descriptor.get(), systemAdministratorsAndInstaller()),
              c.fault);
}

const std::wstring restricted = restrictedFolderSddl;
// The cases share restrictedFolderSddl, so each differs from a sound level in one thing only. An
// owner of SY or BA passes, and the cashier owner gives ForeignOwner. An added allow entry for
// everyone (WD) or builtin users (BU) gives WritableByOthers. A reparse point or a file is refused
// by its attributes whatever its security.
const LevelCase levelCases[] = {
    {"made_by_the_service", folder, L"O:SY" + restricted, FolderFault::None},
    {"made_by_the_installer", folder, L"O:BA" + restricted, FolderFault::None},
    {"made_by_a_cashier", folder, std::wstring(L"O:") + cashier + restricted,
     FolderFault::ForeignOwner},
    {"everyone_may_change_it", folder, L"O:SY" + restricted + L"(A;OICI;FA;;;WD)",
     FolderFault::WritableByOthers},
    {"users_may_add_to_it", folder, L"O:SY" + restricted + L"(A;OICI;0x116;;;BU)",
     FolderFault::WritableByOthers},
    {"a_junction", junction, L"O:SY" + restricted, FolderFault::ReparsePoint},
    {"a_file", file, L"O:SY" + restricted, FolderFault::NotAFolder},
};
INSTANTIATE_TEST_SUITE_P(Levels, JudgeDataLevelTest, testing::ValuesIn(levelCases), caseName);

class RemoveDataTest : public ScratchFolderTest {
protected:
    // The levels as the service makes them, with what a few starts leave in them.
    void makeDataFolder() {
        // Only the four levels get the restricted DACL set explicitly; the subfolder old and the
        // files keep what they get by default.
        FolderSecurity security(restrictedFolderSddl);
        for (const wchar_t* level :
             {L"Corvane", L"Corvane\\Rendak", L"Corvane\\Rendak\\1.0", L"Corvane\\Rendak\\1.0\\log"}) {
            ASSERT_TRUE(CreateDirectoryW(path(level).c_str(), nullptr));
            ASSERT_TRUE(SetFileSecurityW(path(level).c_str(), DACL_SECURITY_INFORMATION,
                                         security.descriptor()));
        }
        makeFile(L"Corvane\\Rendak\\1.0\\watchdog_worker.txt", "1700000000");
        makeFile(L"Corvane\\Rendak\\1.0\\log\\2026-12-13_10-00-00_svc.log", "a start");
        ASSERT_TRUE(CreateDirectoryW(path(L"Corvane\\Rendak\\1.0\\log\\old").c_str(), nullptr));
        makeFile(L"Corvane\\Rendak\\1.0\\log\\old\\2026-01-01_10-00-00_svc.log", "an old start");
    }
    bool exists(const wchar_t* name) const {
        return GetFileAttributesW(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // Removes from root_ down, judging each level against the accounts this process trusts;
    // printed lines collect in printout_.
    bool remove() { return removeDataFolder(root_, trusted_, printout_.printer()); }
    TrustedAccounts trusted_ = TrustedAccounts::forThisProcess().value();
    Printout printout_;
};

TEST_F(RemoveDataTest, RemovesTheWholeTreeOfSoundLevels) {
    makeDataFolder();
    EXPECT_TRUE(remove()) << printout_.text();
    EXPECT_FALSE(exists(L"Corvane")) << printout_.text();
    // The message names the deepest level, the data folder itself, even though the levels above it
    // go too.
    EXPECT_NE(printout_.text().find("Removed the data folder " +
                                    wideToUtf8(path(L"Corvane\\Rendak\\1.0"))),
              std::string::npos)
        << printout_.text();
}

TEST_F(RemoveDataTest, KeepsTheDataWhenALevelMayBeChangedByOthers) {
    makeDataFolder();
    // Opens only the deepest level to everyone, so the refusal is shown to reach below the data
    // folder's own level.
    FolderSecurity everyone(L"D:(A;OICI;FA;;;WD)");
    ASSERT_TRUE(SetFileSecurityW(path(L"Corvane\\Rendak\\1.0\\log").c_str(),
                                 DACL_SECURITY_INFORMATION, everyone.descriptor()));
    EXPECT_FALSE(remove());
    // The whole printout must be this one line, so nothing was removed or reported before the
    // refusal; the two files checked below prove it on disk.
    EXPECT_EQ(printout_.text(), "Keeping the data: " +
                                    wideToUtf8(path(L"Corvane\\Rendak\\1.0\\log")) +
                                    " cannot be trusted (" +
                                    wideToUtf8(folderFaultText(FolderFault::WritableByOthers)) +
                                    "), so what is in it may be someone else's\n");
    EXPECT_EQ(fileText(L"Corvane\\Rendak\\1.0\\log\\2026-12-13_10-00-00_svc.log"), "a start");
    EXPECT_EQ(fileText(L"Corvane\\Rendak\\1.0\\watchdog_worker.txt"), "1700000000");
}

TEST_F(RemoveDataTest, KeepsTheDataWhenALevelIsAFile) {
    FolderSecurity security(restrictedFolderSddl);
    for (const wchar_t* level : {L"Corvane", L"Corvane\\Rendak"}) {
        ASSERT_TRUE(CreateDirectoryW(path(level).c_str(), nullptr));
        ASSERT_TRUE(SetFileSecurityW(path(level).c_str(), DACL_SECURITY_INFORMATION,
                                     security.descriptor()));
    }
    // The last level is a file with the data folder's name: removal is refused and the file keeps
    // its content.
    makeFile(L"Corvane\\Rendak\\1.0", "a file");
    EXPECT_FALSE(remove());
    EXPECT_EQ(fileText(L"Corvane\\Rendak\\1.0"), "a file");
}

// A folder the service moved aside stays with Rendak and Corvane around it: it may be a user's.
TEST_F(RemoveDataTest, LeavesWhatWasMovedAsideAndTheFoldersAroundIt) {
    makeDataFolder();
    // A moved-aside sibling of the data folder. The data folder goes, but this sibling keeps its
    // parent and therefore the top level in place, and the parent is reported as kept.
    ASSERT_TRUE(CreateDirectoryW(path(L"Corvane\\Rendak\\1.0.untrusted-20261213-101010-1").c_str(),
                                 nullptr));
    EXPECT_TRUE(remove()) << printout_.text();
    EXPECT_FALSE(exists(L"Corvane\\Rendak\\1.0"));
    EXPECT_TRUE(exists(L"Corvane\\Rendak\\1.0.untrusted-20261213-101010-1"));
    EXPECT_NE(printout_.text().find("Keeping " + wideToUtf8(path(L"Corvane\\Rendak")) +
                                    ": it holds more than the data folder"),
              std::string::npos)
        << printout_.text();
}

TEST_F(RemoveDataTest, NothingToRemoveIsNoFailure) {
    // With nothing made, the call succeeds and prints exactly one line.
    EXPECT_TRUE(remove());
    EXPECT_EQ(printout_.text(), "No data folder to remove\n");
}

// A file held open without delete sharing stays, is named, and the rest still goes.
TEST_F(RemoveDataTest, NamesWhatCannotBeRemovedAndRemovesTheRest) {
    makeDataFolder();
    // Opened without delete sharing, so deleting this file fails while the handle is open.
    UniqueFileHandle held(CreateFileW(
        path(L"Corvane\\Rendak\\1.0\\log\\2026-12-13_10-00-00_svc.log").c_str(), GENERIC_READ,
        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_FALSE(remove());
    EXPECT_NE(printout_.text().find("Cannot remove " +
                                    wideToUtf8(path(L"Corvane\\Rendak\\1.0\\log\\2026-12-13_10-00-00_svc.log"))),
              std::string::npos)
        << printout_.text();
    // The removal goes on past the held file: other levels and siblings still go, and only the
    // result is false.
    EXPECT_FALSE(exists(L"Corvane\\Rendak\\1.0\\log\\old"));
    EXPECT_FALSE(exists(L"Corvane\\Rendak\\1.0\\watchdog_worker.txt"));
}

} // namespace
