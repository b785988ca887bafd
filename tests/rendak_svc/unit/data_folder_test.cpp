// The data folder and its levels: their security when made, what is done with folders and entries
// that exist, the handles held on the levels, and the current directory checked against them.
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

// SYSTEM and Administrators have full control; Everyone may read, list and traverse; all three
// entries pass to files and sub-folders.
void expectRestrictedDacl(PACL dacl, bool readBackUnderWine = false) {
    // Checks the three entries in this exact order with the exact masks, each carrying both
    // inheritance flags. readBackUnderWine skips only the SID comparison of the Administrators
    // entry.
    ASSERT_NE(dacl, nullptr);
    ASSERT_EQ(dacl->AceCount, 3);
    struct Expected {
        WELL_KNOWN_SID_TYPE sid;
        DWORD mask;
    } expected[] = {{WinLocalSystemSid, FILE_ALL_ACCESS},
                    {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
                    {WinWorldSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}};
    // Rights that let a holder change contents, delete or rewrite the DACL: the first two entries
    // must hold all of them, the Everyone entry none.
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

// The owner and DACL stored on a file or folder.
struct StoredSecurity {
    // dacl points into the memory descriptor owns, so it is valid only while that StoredSecurity
    // is alive; storedSecurity(...).dacl used within one expression keeps the temporary until the
    // expression ends.
    UniqueLocalMemory descriptor;
    PACL dacl = nullptr;
};
StoredSecurity storedSecurity(const std::wstring& path) {
    StoredSecurity stored;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // On failure the EXPECT reports the path and dacl stays null, which expectRestrictedDacl then
    // stops at.
    EXPECT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                                    nullptr, &stored.dacl, nullptr, &descriptor),
              DWORD(ERROR_SUCCESS))
        << "path " << wideToUtf8(path);
    stored.descriptor.reset(descriptor);
    return stored;
}

bool exists(const std::wstring& path) {
    // True for files and folders alike; any failure to read attributes gives false.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(FolderSecurity, OnlySystemAndAdministratorsWriteEveryoneReads) {
    // The descriptor must be protected so the parent's entries are not merged in, and must carry a
    // DACL of the restricted shape.
    FolderSecurity security(restrictedFolderSddl);
    ASSERT_TRUE(security.valid());
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ASSERT_TRUE(GetSecurityDescriptorControl(security.descriptor(), &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "ProgramData's own entries must not be inherited";
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    ASSERT_TRUE(GetSecurityDescriptorDacl(security.descriptor(), &present, &dacl, &defaulted));
    ASSERT_TRUE(present);
    expectRestrictedDacl(dacl);
}

using DirectoryTest = ScratchFolderTest;

TEST_F(DirectoryTest, RestrictedFolderKeepsExactlyItsEntries) {
    FolderSecurity security(restrictedFolderSddl);
    ASSERT_NE(security.attributes(), nullptr);
    // Made inside the scratch folder, the stored DACL must still have exactly the three entries.
    ASSERT_TRUE(makeDirectory("restricted", security.attributes()));
    expectRestrictedDacl(storedSecurity(L"restricted").dacl,
                         runningUnderWine()); // nothing inherited from the parent
}

TEST(FolderSecurity, TextThatIsNoDescriptorKeepsItsError) {
    // Text that cannot be converted leaves the object invalid, with no attributes to pass to a
    // directory call, and keeps the conversion error.
    FolderSecurity security(L"D:(nonsense)");
    EXPECT_FALSE(security.valid());
    EXPECT_EQ(security.attributes(), nullptr);
    EXPECT_NE(security.error(), 0u);
}

// ---- the decisions, from attributes, link count and security descriptor

const wchar_t* const serviceAccount = L"S-1-5-21-1-2-3-1000";
const wchar_t* const otherUser = L"S-1-5-21-1-2-3-1001";

// The set the decision tests trust: SYSTEM, Administrators and the scripted service account.
TrustedAccounts systemAdministratorsAndService() {
    return TrustedAccounts({wellKnownSid(WinLocalSystemSid),
                            wellKnownSid(WinBuiltinAdministratorsSid),
                            sidFromText(serviceAccount)});
}

using Action = FolderVerdict::Action;
// Attribute values as the judges see them: a reparse point with the directory bit is a junction,
// without it a link to a file; plain files carry only the archive bit.
const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
const DWORD junction = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
const DWORD file = FILE_ATTRIBUTE_ARCHIVE;
const DWORD fileLink = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;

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
    // Enums are compared as ints so a mismatch prints as a number.
    EXPECT_EQ(static_cast<int>(verdict.action), static_cast<int>(c.action));
    EXPECT_EQ(static_cast<int>(verdict.fault), static_cast<int>(c.fault));
}

// The restricted folder DACL as text, protected and without an owner, so each case prefixes the
// owner it needs.
#define RESTRICTED L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)"
#define OTHER_USER L"S-1-5-21-1-2-3-1001"
// Accept needs a trusted owner and no right to change granted outside the trusted set; deny
// entries and the inherit-only CREATOR OWNER entry do not count against it, while an inherit-only
// entry for Users does. A foreign or missing owner, or write rights for others, move the folder
// aside. A reparse point or a non-folder is refused outright, and a junction is refused even with
// a foreign owner, so that check comes first.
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
    {"OwnedByAnotherUser", folder, L"O:" OTHER_USER RESTRICTED, Action::MoveAside,
     FolderFault::ForeignOwner},
    {"NoOwner", folder, RESTRICTED, Action::MoveAside, FolderFault::ForeignOwner},
    {"UsersMayCreateEntries", folder,
     L"O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;0x1200a9;;;BU)"
     L"(A;CI;0x116;;;BU)",
     Action::MoveAside, FolderFault::WritableByOthers},
    {"EveryoneFullControl", folder, L"O:BAD:(A;OICI;FA;;;WD)", Action::MoveAside,
     FolderFault::WritableByOthers},
    {"AnotherUserMayChangeTheDacl", folder, L"O:BAD:(A;;WD;;;" OTHER_USER L")", Action::MoveAside,
     FolderFault::WritableByOthers},
    {"NewEntriesWritableByUsers", folder, L"O:BAD:(A;OICIIO;0x2;;;BU)", Action::MoveAside,
     FolderFault::WritableByOthers},
    {"Junction", junction, L"O:BA" RESTRICTED, Action::Refuse, FolderFault::ReparsePoint},
    {"JunctionOfAnotherUser", junction, L"O:" OTHER_USER RESTRICTED, Action::Refuse,
     FolderFault::ReparsePoint},
    {"LinkToAFile", FILE_ATTRIBUTE_REPARSE_POINT, L"O:BA" RESTRICTED, Action::Refuse,
     FolderFault::ReparsePoint},
    {"FileNamedLikeTheFolder", file, L"O:BA" RESTRICTED, Action::Refuse, FolderFault::NotAFolder},
};
INSTANTIATE_TEST_SUITE_P(Folders, JudgeFolderTest, testing::ValuesIn(judgeCases), caseName);

TEST(JudgeFolder, NullDaclLetsEveryoneDoEverything) {
    // A present but null DACL grants every access to everyone; even with Administrators as owner,
    // the folder must be moved aside.
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    std::vector<BYTE> administrators = wellKnownSid(WinBuiltinAdministratorsSid);
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators.data(), FALSE));
    const FolderVerdict verdict =
        judgeFolder(folder, &descriptor, systemAdministratorsAndService());
    EXPECT_EQ(static_cast<int>(verdict.action), static_cast<int>(Action::MoveAside));
    EXPECT_EQ(static_cast<int>(verdict.fault), static_cast<int>(FolderFault::WritableByOthers));
}

// An entry of the data folder or the log folder, or an existing log file.
struct EntryCase {
    // links is the link count the file system reports for the entry.
    const char* name;
    DWORD attributes;
    DWORD links;
    const wchar_t* sddl;
    FolderFault fault;
};
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}
class JudgeEntryTest : public testing::TestWithParam<EntryCase> {};

TEST_P(JudgeEntryTest, Decides) {
    const EntryCase& c = GetParam();
    FolderSecurity security(c.sddl);
    ASSERT_TRUE(security.valid()) << wideToUtf8(c.sddl);
    // judgeEntry returns only a fault, with no action to take.
    EXPECT_EQ(static_cast<int>(judgeEntry(c.attributes, c.links, security.descriptor(),
                                          systemAdministratorsAndService())),
              static_cast<int>(c.fault));
}

// The restricted entries without inheritance flags or protection; cases append any extra entry
// after them.
#define INHERITED L"D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1200a9;;;WD)"
// A link count above 1 is a fault only for files. A reparse point is reported before the link
// count and before a foreign owner.
const EntryCase entryCases[] = {
    {"PlainFileOfSystem", file, 1, L"O:SY" INHERITED, FolderFault::None},
    {"PlainFileOfTheServiceAccount", file, 1, L"O:S-1-5-21-1-2-3-1000" INHERITED,
     FolderFault::None},
    {"SubFolder", folder, 1, L"O:BA" INHERITED, FolderFault::None},
    // A folder's link count (Wine gives 2 and more) says nothing about names elsewhere.
    {"SubFolderWithSubFolders", folder, 4, L"O:BA" INHERITED, FolderFault::None},
    {"FileWithASecondName", file, 2, L"O:SY" INHERITED, FolderFault::MoreThanOneLink},
    {"FileWithManyNames", file, 7, L"O:SY" INHERITED, FolderFault::MoreThanOneLink},
    {"SymbolicLinkToAFile", fileLink, 1, L"O:SY" INHERITED, FolderFault::ReparsePoint},
    {"JunctionOfAnotherUser", junction, 1, L"O:" OTHER_USER INHERITED, FolderFault::ReparsePoint},
    {"LinkWithTwoNames", fileLink, 2, L"O:SY" INHERITED, FolderFault::ReparsePoint},
    {"FileOfAnotherUser", file, 1, L"O:" OTHER_USER INHERITED, FolderFault::ForeignOwner},
    {"FileEveryoneMayChange", file, 1, L"O:SY" INHERITED L"(A;;FA;;;WD)",
     FolderFault::WritableByOthers},
    {"FileAnotherUserMayAppendTo", file, 1, L"O:SY" INHERITED L"(A;;0x4;;;" OTHER_USER L")",
     FolderFault::WritableByOthers},
    {"FolderUsersMayAddTo", folder, 1, L"O:BA" INHERITED L"(A;;0x2;;;BU)",
     FolderFault::WritableByOthers},
};
INSTANTIATE_TEST_SUITE_P(Entries, JudgeEntryTest, testing::ValuesIn(entryCases), caseName);

// ---- the sequence that puts a new folder in the place of one that is not trusted, through fake
// file-system steps: Wine shows neither a user who keeps the old folder open nor one who makes a
// new one in the moment between

struct FakeSteps {
    // Every rename and create, logged in order.
    std::vector<std::wstring> calls;
    std::vector<DWORD> renameResults; // one per call; ERROR_SUCCESS beyond the list
    DWORD createResult = ERROR_SUCCESS;

    // The lambdas capture this, so the FakeSteps must outlive the steps returned. The rename
    // result is looked up by the index of the logged call, which equals the rename attempt only
    // while no create has been logged.
    ReplacementSteps steps() {
        return {[this](const std::wstring& from, const std::wstring& to) -> DWORD {
                    calls.push_back(L"rename " + from + L" -> " + to);
                    const size_t index = calls.size() - 1;
                    return index < renameResults.size() ? renameResults[index] : ERROR_SUCCESS;
                },
                [this](const std::wstring& path) -> DWORD {
                    calls.push_back(L"create " + path);
                    return createResult;
                }};
    }
};

const std::wstring replacedLevel = L"C:\\ProgramData\\Corvane";
const std::wstring replaceStamp = L"20261213-111524";

// The aside name is the level's own path with .untrusted-, the stamp and the attempt number
// appended, so it stays in the same parent folder.
TEST(ReplaceFolder, AsideNameIsInTheSameParent) {
    EXPECT_EQ(asideName(replacedLevel, replaceStamp, 3),
              L"C:\\ProgramData\\Corvane.untrusted-20261213-111524-3");
}

TEST(ReplaceFolder, MovesAsideThenMakesTheFolderAnew) {
    // The first attempt uses number 1; a rename that succeeds is followed by one create at the
    // original name.
    FakeSteps fake;
    const Replacement result = replaceFolder(replacedLevel, replaceStamp, fake.steps());
    EXPECT_TRUE(result.done()) << wideToUtf8(result.failure);
    EXPECT_EQ(result.aside, asideName(replacedLevel, replaceStamp, 1));
    EXPECT_EQ(fake.calls, (std::vector<std::wstring>{L"rename " + replacedLevel + L" -> " +
                                                         asideName(replacedLevel, replaceStamp, 1),
                                                     L"create " + replacedLevel}));
}

TEST(ReplaceFolder, TakesTheFirstFreeAsideName) {
    FakeSteps fake;
    // Traced: attempt 1 gets ERROR_ALREADY_EXISTS, attempt 2 ERROR_FILE_EXISTS, attempt 3 falls
    // beyond the list and succeeds, then the create: four calls, aside name number 3. Both errors
    // count as a name already taken.
    fake.renameResults = {ERROR_ALREADY_EXISTS, ERROR_FILE_EXISTS}; // names made beforehand
    const Replacement result = replaceFolder(replacedLevel, replaceStamp, fake.steps());
    EXPECT_TRUE(result.done()) << wideToUtf8(result.failure);
    EXPECT_EQ(result.aside, asideName(replacedLevel, replaceStamp, 3));
    ASSERT_EQ(fake.calls.size(), 4u);
    EXPECT_EQ(fake.calls[3], L"create " + replacedLevel);
}

// failure is the exact text appended to the fault; error is the code kept with it.
struct ReplaceFailureCase {
    const char* name;
    std::vector<DWORD> renameResults;
    DWORD createResult;
    size_t calls; // steps taken before giving up
    std::wstring failure;
    DWORD error;
};
void PrintTo(const ReplaceFailureCase& c, std::ostream* os) {
    *os << c.name;
}
class ReplaceFolderFailureTest : public testing::TestWithParam<ReplaceFailureCase> {};

// Each failure is a refusal: the old folder is never used, and nothing is made while the old one
// still stands at the name.
TEST_P(ReplaceFolderFailureTest, Refuses) {
    const ReplaceFailureCase& c = GetParam();
    FakeSteps fake;
    fake.renameResults = c.renameResults;
    fake.createResult = c.createResult;
    const Replacement result = replaceFolder(replacedLevel, replaceStamp, fake.steps());
    EXPECT_FALSE(result.done());
    EXPECT_EQ(result.failure, c.failure);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(fake.calls.size(), c.calls);
    // The last call being a create must go with a non-empty aside name: a failed rename leaves
    // aside empty, a failed create keeps it.
    const bool created = !fake.calls.empty() && fake.calls.back().rfind(L"create ", 0) == 0;
    EXPECT_EQ(created, !result.aside.empty());
}

// Errors other than a taken name stop after the first rename, with no other name tried; only after
// maxAsideNames taken names does the search give up. Once the rename succeeds, a create that finds
// the name taken, as when another folder appeared in the moment between, or that fails otherwise,
// ends in refusal with the aside name kept in the text.
const ReplaceFailureCase replaceFailureCases[] = {
    {"HeldOpenByItsMaker",
     {ERROR_SHARING_VIOLATION},
     ERROR_SUCCESS,
     1,
     L", and it cannot be moved aside (error 32)",
     ERROR_SHARING_VIOLATION},
    {"RenameDenied",
     {ERROR_ACCESS_DENIED},
     ERROR_SUCCESS,
     1,
     L", and it cannot be moved aside (error 5)",
     ERROR_ACCESS_DENIED},
    {"EveryAsideNameTaken", std::vector<DWORD>(maxAsideNames, ERROR_ALREADY_EXISTS), ERROR_SUCCESS,
     size_t(maxAsideNames), L", and no free name was found to move it aside to",
     ERROR_ALREADY_EXISTS},
    {"AnotherFolderTakesTheNameFirst",
     {},
     ERROR_ALREADY_EXISTS,
     2,
     L", and once it was moved aside to " + asideName(replacedLevel, replaceStamp, 1) +
         L" another folder took its name before the service could make its own",
     ERROR_ALREADY_EXISTS},
    {"NewFolderCannotBeMade",
     {},
     ERROR_DISK_FULL,
     2,
     L", and once it was moved aside to " + asideName(replacedLevel, replaceStamp, 1) +
         L" no new one could be made (error 112)",
     ERROR_DISK_FULL},
};
INSTANTIATE_TEST_SUITE_P(Failures, ReplaceFolderFailureTest, testing::ValuesIn(replaceFailureCases),
                         caseName);

// ---- one level on the file system, in a scratch folder of the Wine prefix

class SecureFolderTest : public ScratchFolderTest {
protected:
    // The DACL is set after the folder is made: Wine would narrow it by the process's umask.
    void makeFolder(const wchar_t* name, const wchar_t* sddl) {
        FolderSecurity security(sddl);
        ASSERT_TRUE(CreateDirectoryW(path(name).c_str(), nullptr));
        ASSERT_TRUE(
            SetFileSecurityW(path(name).c_str(), DACL_SECURITY_INFORMATION, security.descriptor()));
    }
    FolderCheck check(const wchar_t* name, EntryCheck entries = {true, nullptr}) {
        // entries says whether the level's entries are checked and names an inner level to pass
        // over, as the tests below use it. The fixed stamp makes aside names predictable.
        return secureFolder(path(name), fresh_, trusted_, entries, stamp_, fileSystemSteps(fresh_));
    }
    FolderSecurity fresh_{restrictedFolderSddl};
    // value() throws if the accounts of this process cannot be read, failing every test of the
    // fixture at construction.
    TrustedAccounts trusted_ = TrustedAccounts::forThisProcess().value();
    // A set holding only otherUser, so a folder this process owns is foreign to it.
    TrustedAccounts nobodyWeKnow_{{sidFromText(otherUser)}};
    const std::wstring stamp_ = L"20261213-111524";
};

TEST_F(SecureFolderTest, MakesAMissingFolderRestrictedAndHoldsIt) {
    // A level that does not exist is made with the restricted descriptor and comes back held.
    const FolderCheck result = check(L"new");
    ASSERT_EQ(result.outcome, FolderCheck::Outcome::Made) << wideToUtf8(result.reason);
    EXPECT_TRUE(result.folder);
    expectRestrictedDacl(storedSecurity(path(L"new")).dacl, runningUnderWine());
}

TEST_F(SecureFolderTest, UsesASoundFolderWithTrustedEntriesAsItIs) {
    makeFolder(L"sound", restrictedFolderSddl);
    makeFile(L"sound\\watchdog_worker.txt", "1700000000");
    // A sound folder is accepted without touching what it holds.
    const FolderCheck result = check(L"sound");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Accepted) << wideToUtf8(result.reason);
    EXPECT_TRUE(result.folder);
    EXPECT_EQ(fileText(L"sound\\watchdog_worker.txt"), "1700000000");
}

// The folder someone else could change keeps what it holds, under another name; the level is a new,
// empty folder that only SYSTEM and the Administrators may change.
TEST_F(SecureFolderTest, MovesAsideAFolderOthersMayChangeAndMakesItAnew) {
    makeFolder(L"open", L"D:(A;OICI;FA;;;WD)");
    // Asserts the starting folder really is writable by others, or the test would prove nothing.
    ASSERT_TRUE(othersMayWrite(storedSecurity(path(L"open")).descriptor.get(), trusted_))
        << "the test needs a folder everyone may change";
    // The planted file must go with the old folder to the aside name and not remain at the level.
    makeFile(L"open\\Rendak.exe", "planted");
    const FolderCheck result = check(L"open");
    ASSERT_EQ(result.outcome, FolderCheck::Outcome::Replaced) << wideToUtf8(result.reason);
    EXPECT_TRUE(result.folder);
    EXPECT_EQ(result.reason, folderFaultText(FolderFault::WritableByOthers));
    EXPECT_EQ(result.aside, asideName(path(L"open"), stamp_, 1));
    EXPECT_EQ(fileText(L"open.untrusted-20261213-111524-1\\Rendak.exe"), "planted");
    EXPECT_FALSE(exists(path(L"open\\Rendak.exe")));
    expectRestrictedDacl(storedSecurity(path(L"open")).dacl, runningUnderWine());
}

TEST_F(SecureFolderTest, RefusesAFolderItsMakerKeepsFromBeingMoved) {
    makeFolder(L"open", L"D:(A;OICI;FA;;;WD)");
    // The user's handle lets nobody delete or rename the folder.
    UniqueFileHandle held(CreateFileW(path(L"open").c_str(), FILE_LIST_DIRECTORY,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(held);
    // The rename fails with a sharing violation, so the folder is refused, no handle is returned
    // and the error is kept.
    const FolderCheck result = check(L"open");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_FALSE(result.folder);
    EXPECT_EQ(result.reason, folderFaultText(FolderFault::WritableByOthers) +
                                 L", and it cannot be moved aside (error 32)");
    EXPECT_EQ(result.error, DWORD(ERROR_SHARING_VIOLATION));
}

// Under Wine every folder is owned by the test's own user: a trusted set without that user makes
// the new folder as foreign as the old one.
TEST_F(SecureFolderTest, RefusesWhenTheFolderMadeInItsPlaceIsNotSoundEither) {
    makeFolder(L"foreign", restrictedFolderSddl);
    // Entries are not checked; the old folder and the one made in its place are both owned outside
    // the trusted set, so the reason names the fault twice and the old folder stays at its aside
    // name.
    const FolderCheck result = secureFolder(path(L"foreign"), fresh_, nobodyWeKnow_,
                                            {false, nullptr}, stamp_, fileSystemSteps(fresh_));
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason, folderFaultText(FolderFault::ForeignOwner) +
                                 L", and the folder made in its place: " +
                                 folderFaultText(FolderFault::ForeignOwner));
    EXPECT_TRUE(exists(asideName(path(L"foreign"), stamp_, 1)));
}

TEST_F(SecureFolderTest, RefusesAFileNamedLikeTheFolderAndLeavesIt) {
    // A file at the level's name is refused with ERROR_DIRECTORY and left where and as it is,
    // never moved aside.
    makeFile(L"1.0", "kept");
    const FolderCheck result = check(L"1.0");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason, L"it is not a folder");
    EXPECT_EQ(result.error, DWORD(ERROR_DIRECTORY));
    EXPECT_EQ(fileText(L"1.0"), "kept");
}

// While the level is held, it cannot be renamed or replaced; once released, it can.
TEST_F(SecureFolderTest, HeldLevelCannotBeRenamed) {
    FolderCheck result = check(L"held");
    ASSERT_EQ(result.outcome, FolderCheck::Outcome::Made) << wideToUtf8(result.reason);
    // A known value first, so the error read next can only come from this MoveFileExW.
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(MoveFileExW(path(L"held").c_str(), path(L"swapped").c_str(), 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // Releasing the handle held in the result is what lets the rename succeed.
    result.folder.reset();
    EXPECT_TRUE(MoveFileExW(path(L"held").c_str(), path(L"swapped").c_str(), 0));
}

// A sound folder that exists is used only when nothing in it can be changed by others or leads
// elsewhere.
TEST_F(SecureFolderTest, RefusesASoundFolderHoldingAFileWithASecondName) {
    makeFolder(L"sound", restrictedFolderSddl);
    makeFile(L"elsewhere.txt", "the user's");
    // Gives the outside file a second name inside the sound folder; the folder is refused rather
    // than replaced, and the file outside keeps its content.
    ASSERT_TRUE(CreateHardLinkW(path(L"sound\\watchdog_worker.txt").c_str(),
                                path(L"elsewhere.txt").c_str(), nullptr));
    const FolderCheck result = check(L"sound");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason, L"\"watchdog_worker.txt\" in it cannot be trusted: " +
                                 folderFaultText(FolderFault::MoreThanOneLink));
    EXPECT_EQ(result.error, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(fileText(L"elsewhere.txt"), "the user's");
}

TEST_F(SecureFolderTest, RefusesASoundFolderHoldingAFileOthersMayChange) {
    makeFolder(L"sound", restrictedFolderSddl);
    makeFile(L"sound\\Rendak.exe", "");
    FolderSecurity everyone(L"D:(A;;FA;;;WD)");
    // Gives a file inside the sound folder a DACL letting Everyone do everything.
    ASSERT_TRUE(SetFileSecurityW(path(L"sound\\Rendak.exe").c_str(), DACL_SECURITY_INFORMATION,
                                 everyone.descriptor()));
    const FolderCheck result = check(L"sound");
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    EXPECT_EQ(result.reason, L"\"Rendak.exe\" in it cannot be trusted: " +
                                 folderFaultText(FolderFault::WritableByOthers));
}

// The log folder is a level of its own, and what was moved aside from it is never used.
TEST_F(SecureFolderTest, PassesOverTheInnerLevelAndWhatWasMovedAsideFromIt) {
    makeFolder(L"sound", restrictedFolderSddl);
    makeFolder(L"sound\\log", L"D:(A;OICI;FA;;;WD)");
    makeFolder(L"sound\\log.untrusted-20261213-111524-1", L"D:(A;OICI;FA;;;WD)");
    // Named as the inner level, log and the folder moved aside from it are both passed over.
    EXPECT_EQ(check(L"sound", {true, L"log"}).outcome, FolderCheck::Outcome::Accepted);
    const FolderCheck result = check(L"sound", {true, nullptr});
    EXPECT_EQ(result.outcome, FolderCheck::Outcome::Refused);
    // Either open folder may be reported, so only the fault part of the reason is matched.
    EXPECT_NE(result.reason.find(L"\" in it cannot be trusted: " +
                                 folderFaultText(FolderFault::WritableByOthers)),
              std::wstring::npos)
        << wideToUtf8(result.reason);
}

TEST_F(SecureFolderTest, LeavesTheEntriesOfAnOuterLevelAlone) {
    makeFolder(L"outer", restrictedFolderSddl);
    makeFolder(L"outer\\anything", L"D:(A;OICI;FA;;;WD)");
    // With entry checks off, a sub-folder everyone may change does not affect the verdict.
    EXPECT_EQ(check(L"outer", {false, nullptr}).outcome, FolderCheck::Outcome::Accepted);
}

TEST_F(SecureFolderTest, FindsNoUntrustedEntryInAnEmptyFolder) {
    makeFolder(L"empty", restrictedFolderSddl);
    // Even against a trusted set holding nobody, an empty folder yields no entry and no error, so
    // the folder itself and its parent are not judged as entries.
    const UntrustedEntry entry = findUntrustedEntry(path(L"empty"), nobodyWeKnow_);
    EXPECT_EQ(entry.name, L"");
    EXPECT_EQ(entry.error, 0u);
}

// ---- all levels, with the scratch folder as the common application data folder

using DataFolderTest = SecureFolderTest;

TEST_F(DataFolderTest, MakesTheFourLevelsRestrictedAndHoldsThem) {
    // Under the given root, prepareDataFolder makes Corvane\Rendak\1.0 and its log folder and
    // keeps a handle for each.
    DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    ASSERT_TRUE(setup.usable()) << wideToUtf8(setup.refusal);
    EXPECT_EQ(setup.path, root_ + L"\\Corvane\\Rendak\\1.0");
    EXPECT_TRUE(setup.notes.empty());
    const wchar_t* levels[] = {L"Corvane", L"Corvane\\Rendak", L"Corvane\\Rendak\\1.0",
                               L"Corvane\\Rendak\\1.0\\log"};
    ASSERT_EQ(setup.levels.size(), 4u);
    for (const wchar_t* level : levels) {
        expectRestrictedDacl(storedSecurity(path(level)).dacl, runningUnderWine());
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(MoveFileExW(path(level).c_str(), (path(level) + L"-swapped").c_str(), 0))
            << wideToUtf8(level);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION)) << wideToUtf8(level);
    }
    // Clearing the levels drops every handle, after which even the outermost level can be renamed.
    setup.levels.clear();
    EXPECT_TRUE(MoveFileExW(path(L"Corvane").c_str(), path(L"Corvane-swapped").c_str(), 0));
}

TEST_F(DataFolderTest, StopsAtTheFirstLevelRefused) {
    makeFolder(L"Corvane", restrictedFolderSddl);
    makeFolder(L"Corvane\\Rendak", restrictedFolderSddl);
    // The third level is a file, so preparation stops there: the refusal gives the full path and
    // reason, no level handles are kept, and the log level is never made.
    makeFile(L"Corvane\\Rendak\\1.0", "");
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    EXPECT_EQ(setup.refusal, L"Folder " + root_ +
                                 L"\\Corvane\\Rendak\\1.0 refused: it is not a folder. The "
                                 L"service does not start.");
    EXPECT_EQ(setup.error, DWORD(ERROR_DIRECTORY));
    EXPECT_TRUE(setup.levels.empty());
    EXPECT_FALSE(exists(path(L"Corvane\\Rendak\\1.0\\log")));
}

TEST_F(DataFolderTest, NotesEachFolderMovedAside) {
    // Only the outer level is moved aside; the note names old and aside paths, the fault and who
    // may change the new folder. The stamp here comes from the clock, so only the text before and
    // after it is checked, and the other levels are still made.
    makeFolder(L"Corvane", L"D:(A;OICI;FA;;;WD)");
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    ASSERT_TRUE(setup.usable()) << wideToUtf8(setup.refusal);
    ASSERT_EQ(setup.notes.size(), 1u);
    const std::wstring prefix =
        L"Folder " + root_ + L"\\Corvane moved aside to " + root_ + L"\\Corvane.untrusted-";
    const std::wstring suffix = L"-1 (" + folderFaultText(FolderFault::WritableByOthers) +
                                L") and made anew: only SYSTEM and the Administrators may "
                                L"change it";
    EXPECT_EQ(setup.notes[0].rfind(prefix, 0), 0u) << wideToUtf8(setup.notes[0]);
    ASSERT_GT(setup.notes[0].size(), suffix.size());
    EXPECT_EQ(setup.notes[0].substr(setup.notes[0].size() - suffix.size()), suffix)
        << wideToUtf8(setup.notes[0]);
    EXPECT_EQ(setup.levels.size(), 4u);
}

// The user makes his own folder in the moment between the move and the making: the service refuses
// to start rather than use it.
TEST_F(DataFolderTest, RefusesAFolderMadeByAnotherInTheMomentBetween) {
    makeFolder(L"Corvane", L"D:(A;OICI;FA;;;WD)");
    FolderSecurity fresh(restrictedFolderSddl);
    ReplacementSteps steps = fileSystemSteps(fresh);
    // The real create is copied out first; the wrapper makes a plain folder at the name and then
    // calls it, so the real create finds the name taken. The lambda holds create by reference,
    // which stays valid while this test runs.
    const auto create = steps.create;
    steps.create = [&create](const std::wstring& level) {
        CreateDirectoryW(level.c_str(), nullptr); // the user's
        return create(level);
    };
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_, restrictedFolderSddl, &steps);
    EXPECT_FALSE(setup.usable());
    EXPECT_EQ(setup.error, DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_NE(setup.refusal.find(L" another folder took its name before the service could make "
                                 L"its own. The service does not start."),
              std::wstring::npos)
        << wideToUtf8(setup.refusal);
    // Preparation stops at the first level, so the second is never made.
    EXPECT_FALSE(exists(path(L"Corvane\\Rendak")));
}

TEST_F(DataFolderTest, RefusesALogFolderHoldingALinkedFile) {
    // A first run makes all levels; its setup is a temporary destroyed at the end of this
    // statement. The second run then finds the log level holding a file with a second name outside
    // it.
    ASSERT_TRUE(prepareDataFolder(root_, trusted_).usable());
    makeFile(L"elsewhere.log", "");
    ASSERT_TRUE(
        CreateHardLinkW(path(L"Corvane\\Rendak\\1.0\\log\\2026-12-13_11-15-24_svc.log").c_str(),
                        path(L"elsewhere.log").c_str(), nullptr));
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_);
    EXPECT_EQ(setup.refusal, L"Folder " + root_ +
                                 L"\\Corvane\\Rendak\\1.0\\log refused: "
                                 L"\"2026-12-13_11-15-24_svc.log\" in it cannot be trusted: " +
                                 folderFaultText(FolderFault::MoreThanOneLink) +
                                 L". The service does not start.");
}

// Without the descriptor no level can be made safely: nothing is made, and the service reports
// why instead of running in whatever folder it finds.
TEST_F(DataFolderTest, ADescriptorThatCannotBeBuiltIsReportedAndNothingIsMade) {
    // With descriptor text that cannot be converted, the refusal names the conversion call and its
    // error, and no level is made.
    const DataFolderSetup setup = prepareDataFolder(root_, trusted_, L"D:(nonsense)");
    EXPECT_FALSE(setup.usable());
    ASSERT_NE(setup.error, 0u);
    EXPECT_EQ(setup.refusal, L"ConvertStringSecurityDescriptorToSecurityDescriptor failed with " +
                                 std::to_wstring(setup.error));
    EXPECT_FALSE(exists(path(L"Corvane")));
}

// ---- the current directory against the held data folder

TEST(SameFileObject, NeedsTheSameVolumeAndFileId) {
    // Only the volume serial and the two halves of the file index are compared.
    BY_HANDLE_FILE_INFORMATION a{};
    a.dwVolumeSerialNumber = 0x43000000;
    a.nFileIndexHigh = 1;
    a.nFileIndexLow = 0xa744a8;
    BY_HANDLE_FILE_INFORMATION b = a;
    b.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY; // what else differs does not count
    EXPECT_TRUE(sameFileObject(a, b));
    // Each of the three fields, changed by one in turn through a pointer to member, must alone
    // make the two differ.
    for (DWORD BY_HANDLE_FILE_INFORMATION::*field :
         {&BY_HANDLE_FILE_INFORMATION::dwVolumeSerialNumber,
          &BY_HANDLE_FILE_INFORMATION::nFileIndexHigh,
          &BY_HANDLE_FILE_INFORMATION::nFileIndexLow}) {
        BY_HANDLE_FILE_INFORMATION other = a;
        other.*field += 1;
        EXPECT_FALSE(sameFileObject(a, other));
    }
}

TEST_F(SecureFolderTest, CurrentDirectoryIsTheHeldFolderNotOneOfTheSameName) {
    // First the held folder itself is current and must compare the same.
    FolderCheck checked = check(L"data");
    ASSERT_TRUE(checked.folder);
    ASSERT_TRUE(SetCurrentDirectoryW(path(L"data").c_str()));
    CurrentDirectoryCheck current = currentDirectoryIs(checked.folder.get());
    EXPECT_EQ(current.error, 0u);
    EXPECT_TRUE(current.same);

    // The folder checked went elsewhere, and another of the same name became current.
    checked.folder.reset();
    ASSERT_TRUE(SetCurrentDirectoryW(root_.c_str()));
    ASSERT_TRUE(MoveFileExW(path(L"data").c_str(), path(L"data-moved").c_str(), 0));
    ASSERT_TRUE(CreateDirectoryW(path(L"data").c_str(), nullptr));
    // The moved folder is opened anew, so the handle names it while a different folder of the old
    // name becomes current.
    const UniqueFileHandle moved = openFolderLevel(path(L"data-moved"));
    ASSERT_TRUE(moved);
    ASSERT_TRUE(SetCurrentDirectoryW(path(L"data").c_str()));
    current = currentDirectoryIs(moved.get());
    EXPECT_EQ(current.error, 0u);
    EXPECT_FALSE(current.same);
    // Leaves the scratch sub-folder so it is no longer the process's current directory once the
    // test ends.
    SetCurrentDirectoryW(root_.c_str());
}

} // namespace
