// The data folder and its levels: their security when made, and what is done with folders that
// exist.
#include <windows.h>

#include <gtest/gtest.h>
#include <aclapi.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "data_folder.h"
#include "directory_helpers.h"
#include "text_convert.h"
#include "test_support.h"

namespace {

using DirectoryTest = ScratchFolderTest;

// SYSTEM and Administrators have full control; Everyone may read, list and traverse; all three
// entries pass to files and sub-folders.
void expectRestrictedDacl(PACL dacl, bool readBackUnderWine = false) {
    ASSERT_NE(dacl, nullptr);
    ASSERT_EQ(dacl->AceCount, 3);
    struct Expected {
        WELL_KNOWN_SID_TYPE sid;
        DWORD mask;
    } expected[] = {{WinLocalSystemSid, FILE_ALL_ACCESS},
                    {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
                    {WinWorldSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
    const DWORD writeRights = FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* raw = nullptr;
        ASSERT_TRUE(GetAce(dacl, i, &raw));
        auto* ace = static_cast<ACCESS_ALLOWED_ACE*>(raw);
        EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
        EXPECT_EQ(ace->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
                  OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
        EXPECT_EQ(ace->Mask, expected[i].mask) << "entry " << i;
        EXPECT_EQ(ace->Mask & writeRights, i < 2 ? writeRights : 0u) << "entry " << i;
        BYTE sid[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof sid;
        ASSERT_TRUE(CreateWellKnownSid(expected[i].sid, nullptr, sid, &size));
        if (i == 1 && readBackUnderWine)
            continue; // Wine reads the Administrators entry of a file back as its own user
        EXPECT_TRUE(EqualSid(&ace->SidStart, sid)) << "entry " << i;
    }
}

// The DACL stored on a folder.
struct StoredDacl {
    UniqueLocalMemory descriptor;
    PACL dacl = nullptr;
};
StoredDacl storedDacl(const std::wstring& path) {
    StoredDacl stored;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    EXPECT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                    nullptr, nullptr, &stored.dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS))
        << "path " << wideToUtf8(path);
    stored.descriptor.reset(descriptor);
    return stored;
}

TEST(FolderSecurity, OnlySystemAndAdministratorsWriteEveryoneReads) {
    for (const wchar_t* sddl : {restrictedFolderSddl, repairedFolderSddl}) {
        FolderSecurity security(sddl);
        ASSERT_TRUE(security.valid());
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ASSERT_TRUE(GetSecurityDescriptorControl(security.descriptor(), &control, &revision));
        EXPECT_TRUE(control & SE_DACL_PROTECTED)
            << "ProgramData's own entries must not be inherited";
        BOOL present = FALSE, defaulted = FALSE;
        PACL dacl = nullptr;
        ASSERT_TRUE(GetSecurityDescriptorDacl(security.descriptor(), &present, &dacl, &defaulted));
        ASSERT_TRUE(present);
        expectRestrictedDacl(dacl);
    }
    FolderSecurity repaired(repairedFolderSddl);
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    ASSERT_TRUE(GetSecurityDescriptorOwner(repaired.descriptor(), &owner, &defaulted));
    EXPECT_TRUE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
}

TEST_F(DirectoryTest, RestrictedFolderKeepsExactlyItsEntries) {
    FolderSecurity security(restrictedFolderSddl);
    ASSERT_NE(security.attributes(), nullptr);
    ASSERT_TRUE(makeDirectory("restricted", security.attributes()));
    const StoredDacl stored = storedDacl(L"restricted");
    expectRestrictedDacl(stored.dacl, runningUnderWine()); // nothing inherited from the parent
}

TEST(FolderSecurity, TextThatIsNoDescriptorKeepsItsError) {
    FolderSecurity security(L"D:(nonsense)");
    EXPECT_FALSE(security.valid());
    EXPECT_EQ(security.attributes(), nullptr);
    EXPECT_NE(security.error(), 0u);
}

// ---- the decision, from a folder's attributes and security descriptor

const wchar_t* const serviceAccount = L"S-1-5-21-1-2-3-1000";
const wchar_t* const otherUser = L"S-1-5-21-1-2-3-1001";

TrustedAccounts systemAdministratorsAndService() {
    return TrustedAccounts({wellKnownSid(WinLocalSystemSid),
                            wellKnownSid(WinBuiltinAdministratorsSid),
                            sidFromText(serviceAccount)});
}

using Action = FolderVerdict::Action;
const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
const DWORD junction = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

struct JudgeCase {
    const char* name;
    DWORD attributes;
    const wchar_t* sddl;
    Action action;
    FolderFault fault;
};
void PrintTo(const JudgeCase& c, std::ostream* os) {
    *os << c.name;
}
class JudgeFolderTest : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeFolderTest, Decides) {
    const JudgeCase& c = GetParam();
    FolderSecurity security(c.sddl);
    ASSERT_TRUE(security.valid()) << wideToUtf8(c.sddl);
    const FolderVerdict verdict =
        judgeFolder(c.attributes, security.descriptor(), systemAdministratorsAndService());
    EXPECT_EQ(static_cast<int>(verdict.action), static_cast<int>(c.action));
    EXPECT_EQ(static_cast<int>(verdict.fault), static_cast<int>(c.fault));
}

#define RESTRICTED L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)"
#define OTHER_USER L"S-1-5-21-1-2-3-1001"
const JudgeCase judgeCases[] = {
    {"OwnedByAdministrators", folder, L"O:BA" RESTRICTED, Action::Accept, FolderFault::None},
    {"OwnedBySystem", folder, L"O:SY" RESTRICTED, Action::Accept, FolderFault::None},
    {"OwnedByTheServiceAccount", folder, L"O:S-1-5-21-1-2-3-1000" RESTRICTED, Action::Accept,
     FolderFault::None},
    {"EveryoneMayOnlyRead", folder, L"O:BAD:(A;OICI;0x1200a9;;;WD)(A;OICI;0x1200a9;;;BU)",
     Action::Accept, FolderFault::None},
    {"EmptyDaclLetsNobodyIn", folder, L"O:BAD:", Action::Accept, FolderFault::None},
    {"CreatorOwnerForNewEntries", folder, L"O:BAD:(A;OICI;FA;;;SY)(A;OICIIO;GA;;;CO)",
     Action::Accept, FolderFault::None},
    {"DenialGrantsNothing", folder, L"O:BAD:(D;OICI;FA;;;BU)(A;OICI;FA;;;SY)", Action::Accept,
     FolderFault::None},
    {"OwnedByAnotherUser", folder, L"O:" OTHER_USER RESTRICTED, Action::Repair,
     FolderFault::ForeignOwner},
    {"NoOwner", folder, RESTRICTED, Action::Repair, FolderFault::ForeignOwner},
    {"UsersMayCreateEntries", folder,
     L"O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)"
     L"(A;CI;0x116;;;BU)",
     Action::Repair, FolderFault::WritableByOthers},
    {"EveryoneFullControl", folder, L"O:BAD:(A;OICI;FA;;;WD)", Action::Repair,
     FolderFault::WritableByOthers},
    {"AnotherUserMayChangeTheDacl", folder, L"O:BAD:(A;;WD;;;" OTHER_USER L")", Action::Repair,
     FolderFault::WritableByOthers},
    {"NewEntriesWritableByUsers", folder, L"O:BAD:(A;OICIIO;0x2;;;BU)", Action::Repair,
     FolderFault::WritableByOthers},
    {"Junction", junction, L"O:BA" RESTRICTED, Action::Refuse, FolderFault::ReparsePoint},
    {"LinkToAFile", FILE_ATTRIBUTE_REPARSE_POINT, L"O:BA" RESTRICTED, Action::Refuse,
     FolderFault::ReparsePoint},
    {"FileNamedLikeTheFolder", FILE_ATTRIBUTE_ARCHIVE, L"O:BA" RESTRICTED, Action::Refuse,
     FolderFault::NotAFolder},
};
INSTANTIATE_TEST_SUITE_P(Folders, JudgeFolderTest, testing::ValuesIn(judgeCases), caseName);

TEST(JudgeFolder, NullDaclLetsEveryoneDoEverything) {
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    std::vector<BYTE> administrators = wellKnownSid(WinBuiltinAdministratorsSid);
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators.data(), FALSE));
    const FolderVerdict verdict =
        judgeFolder(folder, &descriptor, systemAdministratorsAndService());
    EXPECT_EQ(static_cast<int>(verdict.action), static_cast<int>(Action::Repair));
    EXPECT_EQ(static_cast<int>(verdict.fault), static_cast<int>(FolderFault::WritableByOthers));
}

// ---- one level on the file system, in a scratch folder of the Wine prefix

class SecureFolderTest : public ScratchFolderTest {
protected:
    std::wstring path(const wchar_t* name) const { return root_ + L"\\" + name; }
    // The DACL is set after the folder is made: Wine would narrow it by the process's umask.
    void makeFolder(const wchar_t* name, const wchar_t* sddl) {
        FolderSecurity security(sddl);
        ASSERT_TRUE(CreateDirectoryW(path(name).c_str(), nullptr));
        ASSERT_TRUE(
            SetFileSecurityW(path(name).c_str(), DACL_SECURITY_INFORMATION, security.descriptor()));
    }
    void makeFile(const wchar_t* name, const char* content) {
        FILE* file = _wfopen(path(name).c_str(), L"wb");
        ASSERT_NE(file, nullptr);
        fputs(content, file);
        fclose(file);
    }
    FolderCheck check(const wchar_t* name, const TrustedAccounts* entryOwners = nullptr) {
        return secureFolder(path(name), fresh_, repaired_, trusted_, entryOwners);
    }
    FolderSecurity fresh_{restrictedFolderSddl};
    FolderSecurity repaired_{repairedFolderSddl};
    TrustedAccounts trusted_ = TrustedAccounts::forThisProcess().value();
    TrustedAccounts nobodyWeKnow_{{sidFromText(otherUser)}};
};

TEST_F(SecureFolderTest, MakesAMissingFolderRestricted) {
    const FolderCheck result = check(L"new");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Accepted) << wideToUtf8(result.reason);
    expectRestrictedDacl(storedDacl(path(L"new")).dacl, runningUnderWine());
}

TEST_F(SecureFolderTest, UsesASoundFolderAsItIsWithoutLookingInside) {
    makeFolder(L"sound", restrictedFolderSddl);
    makeFile(L"sound\\Rendak.exe", "");
    EXPECT_EQ(check(L"sound", &nobodyWeKnow_).outcome, FolderCheck::Outcome::Accepted);
}

TEST_F(SecureFolderTest, PutsRightAFolderOthersMayChange) {
    makeFolder(L"open", L"D:(A;OICI;FA;;;WD)");
    ASSERT_TRUE(othersMayWrite(storedDacl(path(L"open")).descriptor.get(), trusted_))
        << "the test needs a folder everyone may change";
    const FolderCheck result = check(L"open", &trusted_);
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Repaired);
    EXPECT_EQ(result.reason, folderFaultText(FolderFault::WritableByOthers));
    EXPECT_FALSE(othersMayWrite(storedDacl(path(L"open")).descriptor.get(), trusted_));
}

TEST_F(SecureFolderTest, RefusesAFileNamedLikeTheFolderAndLeavesIt) {
    makeFile(L"1.0", "kept");
    const FolderCheck result = check(L"1.0");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason, L"it is not a folder");
    EXPECT_EQ(result.error, DWORD(ERROR_DIRECTORY));
    FILE* file = _wfopen(path(L"1.0").c_str(), L"rb");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    fread(text, 1, sizeof text - 1, file);
    fclose(file);
    EXPECT_STREQ(text, "kept");
}

TEST_F(SecureFolderTest, RefusesAFolderWhoseOwnerCannotBeMadeTrusted) {
    makeFolder(L"foreign", restrictedFolderSddl);
    const FolderCheck result =
        secureFolder(path(L"foreign"), fresh_, repaired_, nobodyWeKnow_, nullptr);
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason.rfind(folderFaultText(FolderFault::ForeignOwner) + L", and ", 0), 0u)
        << wideToUtf8(result.reason);
}

TEST_F(SecureFolderTest, RefusesAFolderPutRightThatHoldsAnotherAccountsEntry) {
    makeFolder(L"open", L"D:(A;OICI;FA;;;WD)");
    makeFile(L"open\\Rendak.exe", "planted");
    const FolderCheck result = check(L"open", &nobodyWeKnow_);
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason, folderFaultText(FolderFault::WritableByOthers) +
                                 L", and it holds \"Rendak.exe\", which another account owns");
    EXPECT_EQ(result.error, DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(SecureFolderTest, UsesAFolderPutRightWhoseEntriesAreTrusted) {
    makeFolder(L"open", L"D:(A;OICI;FA;;;WD)");
    makeFile(L"open\\watchdog_worker.txt", "1700000000");
    EXPECT_EQ(check(L"open", &trusted_).outcome, FolderCheck::Outcome::Repaired);
}

TEST_F(SecureFolderTest, FindsNoForeignEntryInAnEmptyFolder) {
    makeFolder(L"empty", restrictedFolderSddl);
    const ForeignEntry entry = findForeignEntry(path(L"empty"), nobodyWeKnow_);
    EXPECT_EQ(entry.name, L"");
    EXPECT_EQ(entry.error, 0u);
}

// ---- all levels, with the scratch folder as the common application data folder

using DataFolderTest = SecureFolderTest;

TEST_F(DataFolderTest, MakesTheFourLevelsRestricted) {
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    ASSERT_TRUE(setup.usable()) << wideToUtf8(setup.refusal);
    EXPECT_EQ(setup.path, root_ + L"\\Corvane\\Rendak\\1.0");
    EXPECT_TRUE(setup.notes.empty());
    for (const wchar_t* level :
         {L"Corvane", L"Corvane\\Rendak", L"Corvane\\Rendak\\1.0", L"Corvane\\Rendak\\1.0\\log"})
        expectRestrictedDacl(storedDacl(path(level)).dacl, runningUnderWine());
}

TEST_F(DataFolderTest, StopsAtTheFirstLevelRefused) {
    makeFolder(L"Corvane", restrictedFolderSddl);
    makeFolder(L"Corvane\\Rendak", restrictedFolderSddl);
    makeFile(L"Corvane\\Rendak\\1.0", "");
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    EXPECT_EQ(setup.refusal, L"Folder " + root_ +
                                 L"\\Corvane\\Rendak\\1.0 refused: it is not a folder. The "
                                 L"service does not start.");
    EXPECT_EQ(setup.error, DWORD(ERROR_DIRECTORY));
    EXPECT_EQ(GetFileAttributesW(path(L"Corvane\\Rendak\\1.0\\log").c_str()),
              INVALID_FILE_ATTRIBUTES);
}

TEST_F(DataFolderTest, NotesEachFolderPutRight) {
    makeFolder(L"Corvane", L"D:(A;OICI;FA;;;WD)");
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    ASSERT_TRUE(setup.usable()) << wideToUtf8(setup.refusal);
    ASSERT_EQ(setup.notes.size(), 1u);
    EXPECT_EQ(setup.notes[0], L"Folder " + root_ + L"\\Corvane put right (" +
                                  folderFaultText(FolderFault::WritableByOthers) +
                                  L"): owner Administrators, only SYSTEM and the Administrators "
                                  L"may change it");
}

// Without the descriptor no level can be made or put right safely: nothing is made, and the
// service reports why instead of running in whatever folder it finds.
TEST_F(DataFolderTest, ADescriptorThatCannotBeBuiltIsReportedAndNothingIsMade) {
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_, L"D:(nonsense)");
    EXPECT_FALSE(setup.usable());
    ASSERT_NE(setup.error, 0u);
    EXPECT_EQ(setup.refusal, L"ConvertStringSecurityDescriptorToSecurityDescriptor failed with " +
                                 std::to_wstring(setup.error));
    EXPECT_EQ(GetFileAttributesW(path(L"Corvane").c_str()), INVALID_FILE_ATTRIBUTES);
}

} // namespace
