// The install folder: which existing folder may be used, how it is secured, and what in it is moved
// aside rather than adopted.
#include <windows.h>

#include <aclapi.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "data_folder.h"
#include "install_folder.h"
#include "setup_test_support.h"
#include "test_support.h"

namespace {

// ---- Program Files or not

struct WithinCase {
    // A path, and whether isWithinFolder must count it as inside C:\Program Files.
    const char* name;
    const wchar_t* path;
    bool within;
};
void PrintTo(const WithinCase& c, std::ostream* os) {
    *os << c.name;
}

class IsWithinFolderTest : public testing::TestWithParam<WithinCase> {};

TEST_P(IsWithinFolderTest, ComparesWholeNamesWithoutCase) {
    EXPECT_EQ(isWithinFolder(GetParam().path, L"C:\\Program Files"), GetParam().within);
}

// The match is on whole path components without regard to case. A name that only begins alike,
// such as "Program Files (x86)" or "Program FilesX", is outside, and so is the same folder on
// another drive.
const WithinCase withinCases[] = {
    {"the_folder_itself", L"C:\\Program Files", true},
    {"below_it", L"C:\\Program Files\\Corvane\\Rendak", true},
    {"other_case", L"c:\\PROGRAM FILES\\Corvane\\Rendak", true},
    {"a_longer_name_beside_it", L"C:\\Program Files (x86)\\Corvane\\Rendak", false},
    {"a_name_beginning_alike", L"C:\\Program FilesX", false},
    {"the_drive_root", L"C:\\Rendak", false},
    {"another_drive", L"D:\\Program Files\\Corvane", false},
};
INSTANTIATE_TEST_SUITE_P(Paths, IsWithinFolderTest, testing::ValuesIn(withinCases), caseName);

TEST(IsWithinFolder, IgnoresTheFoldersTrailingSeparator) {
    // A trailing separator on the folder argument does not change the result: "C:\Program FilesX"
    // still fails against "C:\Program Files\".
    EXPECT_TRUE(isWithinFolder(L"C:\\Program Files\\Corvane", L"C:\\Program Files\\"));
    EXPECT_FALSE(isWithinFolder(L"C:\\Program FilesX", L"C:\\Program Files\\"));
}

// ---- the decision about an existing folder

const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
const DWORD junction = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
const DWORD file = FILE_ATTRIBUTE_ARCHIVE;

// One existing folder: its attributes, its security, whether it lies outside Program Files, and
// the expected fault.
struct ExistingCase {
    const char* name;
    DWORD attributes;
    std::wstring sddl;
    bool outsideProgramFiles;
    FolderFault fault;
};
void PrintTo(const ExistingCase& c, std::ostream* os) {
    *os << c.name;
}

class JudgeExistingInstallFolderTest : public testing::TestWithParam<ExistingCase> {};

TEST_P(JudgeExistingInstallFolderTest, Decides) {
    const ExistingCase& c = GetParam();
    const UniqueLocalMemory descriptor = descriptorFromText(c.sddl);
    ASSERT_TRUE(descriptor) << wideToUtf8(c.sddl);
    EXPECT_EQ(judgeExistingInstallFolder(c.attributes, descriptor.get(),
                                         systemAdministratorsAndInstaller(), c.outsideProgramFiles),
              c.fault);
}

const std::wstring everyoneMayChange = L"D:(A;OICI;FA;;;WD)";
// Every case lets everyone change the folder, so only owner, place and kind decide. Outside
// Program Files the owner must be SYSTEM, the Administrators or the installing administrator.
// Inside it, a cashier-owned folder passes. A junction is refused in both places, and a file
// inside is NotAFolder.
const ExistingCase existingCases[] = {
    {"administrators_folder_outside", folder, L"O:BA" + everyoneMayChange, true, FolderFault::None},
    {"system_folder_outside", folder, L"O:SY" + everyoneMayChange, true, FolderFault::None},
    {"installers_own_folder_outside", folder,
     std::wstring(L"O:") + installingAdministrator + everyoneMayChange, true, FolderFault::None},
    {"cashiers_folder_outside", folder, std::wstring(L"O:") + cashier + everyoneMayChange, true,
     FolderFault::ForeignOwner},
    {"cashiers_folder_in_program_files", folder, std::wstring(L"O:") + cashier + everyoneMayChange,
     false, FolderFault::None},
    {"junction_outside", junction, L"O:BA" + everyoneMayChange, true, FolderFault::ReparsePoint},
    {"junction_in_program_files", junction, L"O:BA" + everyoneMayChange, false,
     FolderFault::ReparsePoint},
    {"file_in_program_files", file, L"O:BA" + everyoneMayChange, false, FolderFault::NotAFolder},
};
INSTANTIATE_TEST_SUITE_P(Folders, JudgeExistingInstallFolderTest, testing::ValuesIn(existingCases),
                         caseName);

TEST(InstallFolderSecurity, AdministratorsOwnItUsersReadAndRun) {
    // Checks the fixed SDDL text itself, with no file on disk.
    const UniqueLocalMemory descriptor = descriptorFromText(installFolderSddl);
    ASSERT_TRUE(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(descriptor.get(), &control, &revision));
    // SE_DACL_PROTECTED keeps entries from the parent from being inherited.
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "nothing inherited from the drive's root";
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(descriptor.get(), &owner, &defaulted));
    EXPECT_TRUE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
    // Only SYSTEM and the Administrators may change it: a cashier may not, whatever group.
    EXPECT_FALSE(othersMayWrite(descriptor.get(), systemAdministratorsAndInstaller()));
    BOOL present = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(descriptor.get(), &present, &dacl, &defaulted));
    // Only the third entry, index 2, is checked here: it must be for Users with read and execute
    // and nothing more.
    ASSERT_EQ(dacl->AceCount, 3);
    void* raw = nullptr;
    ASSERT_TRUE(GetAce(dacl, 2, &raw));
    // The entry is read as an allow entry; its SID begins at SidStart inside it.
    const auto* users = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
    EXPECT_TRUE(IsWellKnownSid(const_cast<DWORD*>(&users->SidStart), WinBuiltinUsersSid));
    EXPECT_EQ(users->Mask, DWORD(FILE_GENERIC_READ | FILE_GENERIC_EXECUTE));
}

// ---- on the file system, in a scratch folder of the Wine prefix

class InstallFolderTest : public ScratchFolderTest {
protected:
    // Replaces only the DACL of a path under the scratch folder, from SDDL text.
    void setDacl(const wchar_t* name, const wchar_t* sddl) {
        const UniqueLocalMemory descriptor = descriptorFromText(sddl);
        ASSERT_TRUE(SetFileSecurityW(path(name).c_str(), DACL_SECURITY_INFORMATION,
                                     descriptor.get()));
    }
    // Reads owner and DACL back from disk. On failure it returns an empty holder, which the
    // calling test's check then catches.
    UniqueLocalMemory storedSecurity(const wchar_t* name) const {
        PSECURITY_DESCRIPTOR raw = nullptr;
        if (GetNamedSecurityInfoW(path(name).c_str(), SE_FILE_OBJECT,
                                  OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                                  nullptr, nullptr, nullptr, &raw) != ERROR_SUCCESS)
            return UniqueLocalMemory();
        return UniqueLocalMemory(raw);
    }
    bool exists(const wchar_t* name) const {
        return GetFileAttributesW(path(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // secureInstallFolder compares against C:\Program Files unless a test passes another folder.
    bool secure(const wchar_t* name, const std::wstring& programFiles = L"C:\\Program Files") {
        return secureInstallFolder(path(name), programFiles, trusted_, printout_.printer());
    }
    TrustedAccounts trusted_ = TrustedAccounts::forThisProcess().value();
    Printout printout_;
};

TEST_F(InstallFolderTest, MakesAMissingFolderWithItsParentsAndSecuresIt) {
    // Neither the folder nor its parent exists beforehand; the call makes both.
    ASSERT_TRUE(secure(L"Corvane\\Rendak")) << printout_.text();
    ASSERT_TRUE(exists(L"Corvane\\Rendak"));
    const UniqueLocalMemory stored = storedSecurity(L"Corvane\\Rendak");
    ASSERT_TRUE(stored);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(stored.get(), &owner, &defaulted));
    // Wine keeps the descriptor as mode bits: it reads the owner and the Administrators back as
    // its own user, and Users as everyone ("other").
    if (runningUnderWine())
        EXPECT_TRUE(trusted_.contains(owner));
    else
        EXPECT_TRUE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
    // Whatever the owner reads back as, no account outside trusted_ may write.
    EXPECT_FALSE(othersMayWrite(stored.get(), trusted_));
    BOOL present = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(stored.get(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present && dacl);
    ASSERT_EQ(dacl->AceCount, 3);
    void* raw = nullptr;
    ASSERT_TRUE(GetAce(dacl, 2, &raw));
    const auto* users = static_cast<const ACCESS_ALLOWED_ACE*>(raw);
    EXPECT_TRUE(IsWellKnownSid(const_cast<DWORD*>(&users->SidStart),
                               runningUnderWine() ? WinWorldSid : WinBuiltinUsersSid));
    EXPECT_EQ(users->Mask, DWORD(FILE_GENERIC_READ | FILE_GENERIC_EXECUTE));
}

// A folder everyone could change (as under a drive's root): what it holds that others own, may
// change or reach by another name goes aside; the administrator's own files stay.
TEST_F(InstallFolderTest, SecuresAnOpenFolderAndMovesAsideWhatOthersCouldChange) {
    ASSERT_TRUE(CreateDirectoryW(path(L"Rendak").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(path(L"Rendak\\platforms").c_str(), nullptr));
    makeFile(L"Rendak\\Rendak-from-svc.bat", "@echo planted");
    makeFile(L"Rendak\\platforms\\qwindows.dll", "planted");
    makeFile(L"Rendak\\tillo10.dll", "the administrator's");
    makeFile(L"elsewhere.dll", "the user's");
    // A hard link inside the folder to a file outside it: the same data under another name, which
    // must go aside although its own DACL is never set here.
    ASSERT_TRUE(CreateHardLinkW(path(L"Rendak\\Qt5Core.dll").c_str(),
                                path(L"elsewhere.dll").c_str(), nullptr));
    // Everyone gets full access on the folder and on two of the files. tillo10.dll gets no
    // explicit DACL and must stay.
    setDacl(L"Rendak", L"D:(A;OICI;FA;;;WD)");
    setDacl(L"Rendak\\Rendak-from-svc.bat", L"D:(A;;FA;;;WD)");
    setDacl(L"Rendak\\platforms\\qwindows.dll", L"D:(A;;FA;;;WD)");

    ASSERT_TRUE(secure(L"Rendak")) << printout_.text();
    EXPECT_FALSE(othersMayWrite(storedSecurity(L"Rendak").get(), trusted_));
    const std::string printed = printout_.text();
    // Each message names the old path and an aside path that begins with the old path plus
    // ".untrusted-"; the rest of that name is not checked.
    for (const wchar_t* moved :
         {L"Rendak\\Rendak-from-svc.bat", L"Rendak\\platforms\\qwindows.dll", L"Rendak\\Qt5Core.dll"}) {
        EXPECT_FALSE(exists(moved)) << wideToUtf8(moved);
        EXPECT_NE(printed.find("Moved " + wideToUtf8(path(moved)) + " aside to " +
                               wideToUtf8(path(moved)) + ".untrusted-"),
                  std::string::npos)
            << printed;
    }
    // Moving the link aside leaves the administrator's file, and the outside file the link shared,
    // with their content.
    EXPECT_EQ(fileText(L"Rendak\\tillo10.dll"), "the administrator's");
    EXPECT_EQ(fileText(L"elsewhere.dll"), "the user's");
    // The subfolder stays although its only file was moved aside.
    EXPECT_TRUE(exists(L"Rendak\\platforms"));
}

TEST_F(InstallFolderTest, KeepsASoundFolderAndItsBridgeScript) {
    // Secures once, writes a script into the now sound folder, and secures again. The second call
    // must move nothing aside, so the script stays.
    ASSERT_TRUE(secure(L"Rendak")) << printout_.text();
    makeFile(L"Rendak\\Rendak-from-svc.bat", "@echo the administrator's");
    printout_.lines.clear();
    ASSERT_TRUE(secure(L"Rendak")) << printout_.text();
    EXPECT_EQ(fileText(L"Rendak\\Rendak-from-svc.bat"), "@echo the administrator's");
    EXPECT_EQ(printout_.text().find("Moved"), std::string::npos) << printout_.text();
}

TEST_F(InstallFolderTest, RefusesAFileNamedLikeTheFolderAndChangesNothing) {
    // A file where the folder should be is refused before anything changes, with exactly this
    // message.
    makeFile(L"Rendak", "a file");
    EXPECT_FALSE(secure(L"Rendak"));
    EXPECT_EQ(printout_.text(), "The program folder " + wideToUtf8(path(L"Rendak")) +
                                    " cannot be used: it is not a folder. Nothing was changed.\n");
    EXPECT_EQ(fileText(L"Rendak"), "a file");
}

TEST_F(InstallFolderTest, RefusesADrivesRoot) {
    // A drive root is refused; only the closing phrase of the message is checked.
    EXPECT_FALSE(secureInstallFolder(L"C:\\", L"C:\\Program Files", trusted_, printout_.printer()));
    EXPECT_NE(printout_.text().find("Nothing was changed."), std::string::npos);
}

TEST_F(InstallFolderTest, MovesAsideUnderTheFirstFreeName) {
    makeFile(L"script.bat", "planted");
    // Takes the aside name with index 1 so the move must fall to index 2. The time text is passed
    // in, so both names are predictable.
    ASSERT_TRUE(CreateDirectoryW(asideName(path(L"script.bat"), L"20261213-101010", 1).c_str(),
                                 nullptr));
    DWORD error = 0;
    const std::wstring aside = moveAside(path(L"script.bat"), L"20261213-101010", error);
    EXPECT_EQ(aside, asideName(path(L"script.bat"), L"20261213-101010", 2));
    // On success error is ERROR_SUCCESS, even though the first name was taken.
    EXPECT_EQ(error, DWORD(ERROR_SUCCESS));
    EXPECT_FALSE(exists(L"script.bat"));
}

} // namespace
