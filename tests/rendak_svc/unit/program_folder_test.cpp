// The program folder and the bridge script that LocalSystem runs: the decision from built
// descriptors, and the held handles on the file system.
#include <windows.h>

#include <gtest/gtest.h>
#include <sddl.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "program_folder.h"
#include "text_convert.h"
#include "test_support.h"
#include "win32_handles.h"

namespace {

// This SID is trusted together with SYSTEM and the Administrators. OTHER_USER differs from it only
// in its last part and is not trusted.
const wchar_t* const serviceAccount = L"S-1-5-21-1-2-3-1000";

TrustedAccounts systemAdministratorsAndService() {
    return TrustedAccounts({wellKnownSid(WinLocalSystemSid),
                            wellKnownSid(WinBuiltinAdministratorsSid),
                            sidFromText(serviceAccount)});
}

// On a parse failure this returns an empty holder, which Decides asserts against before judging.
UniqueLocalMemory descriptorFromText(const wchar_t* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr))
        return UniqueLocalMemory();
    return UniqueLocalMemory(descriptor);
}

// These attribute sets mirror what the file system reports. A junction is a directory with the
// reparse bit, a file link is an archive file with it, and readOnlyFile has no archive bit.
const DWORD folder = FILE_ATTRIBUTE_DIRECTORY;
const DWORD file = FILE_ATTRIBUTE_ARCHIVE;
const DWORD readOnlyFile = FILE_ATTRIBUTE_READONLY;
const DWORD junction = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
const DWORD fileLink = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_REPARSE_POINT;

struct ProgramCase {
    const char* name;
    ProgramObject kind;
    DWORD attributes;
    // links is the object's hard-link count.
    DWORD links;
    // The descriptor text holds the owner (O:) and the DACL (D:) that are judged.
    const wchar_t* sddl;
    FolderFault fault;
};
// With this, gtest prints a case by its name instead of dumping its bytes.
void PrintTo(const ProgramCase& c, std::ostream* os) {
    *os << c.name;
}
class JudgeProgramObjectTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(JudgeProgramObjectTest, Decides) {
    const ProgramCase& c = GetParam();
    const UniqueLocalMemory descriptor = descriptorFromText(c.sddl);
    ASSERT_TRUE(descriptor) << wideToUtf8(c.sddl);
    EXPECT_EQ(static_cast<int>(judgeProgramObject(c.kind, c.attributes, c.links, descriptor.get(),
                                                  systemAdministratorsAndService())),
              static_cast<int>(c.fault));
}

// Program Files as installed: SYSTEM and the Administrators change it, users read and run.
#define INSTALLED L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)"
#define OTHER_USER L"S-1-5-21-1-2-3-1001"
using K = ProgramObject;
using F = FolderFault;
// An owner outside the trusted accounts, or no owner at all, gives ForeignOwner. A missing DACL,
// or an allow entry letting an untrusted account write, append, delete, change the DACL or write
// new files through inheritance, gives WritableByOthers. Deny entries grant nothing. A link count
// of 0 is treated like 2.
const ProgramCase programCases[] = {
    {"FolderOwnedByAdministrators", K::Folder, folder, 1, L"O:BA" INSTALLED, F::None},
    {"FolderOwnedBySystem", K::Folder, folder, 1, L"O:SY" INSTALLED, F::None},
    {"FolderOwnedByTheServiceAccount", K::Folder, folder, 1,
     L"O:"
     L"S-1-5-21-1-2-3-1000" INSTALLED,
     F::None},
    {"FolderOwnedByAnotherUser", K::Folder, folder, 1, L"O:" OTHER_USER INSTALLED, F::ForeignOwner},
    {"FolderWithoutOwner", K::Folder, folder, 1, INSTALLED, F::ForeignOwner},
    {"FolderUsersMayAddFiles", K::Folder, folder, 1, L"O:BAD:(A;OICI;FA;;;SY)(A;CI;0x116;;;BU)",
     F::WritableByOthers},
    {"FolderEveryoneFullControl", K::Folder, folder, 1, L"O:BAD:(A;OICI;FA;;;WD)",
     F::WritableByOthers},
    {"FolderAnotherUserMayChangeTheDacl", K::Folder, folder, 1, L"O:BAD:(A;;WD;;;" OTHER_USER L")",
     F::WritableByOthers},
    {"FolderNewFilesWritableByUsers", K::Folder, folder, 1, L"O:BAD:(A;OICIIO;0x2;;;BU)",
     F::WritableByOthers},
    {"FolderDenialGrantsNothing", K::Folder, folder, 1, L"O:BAD:(D;OICI;FA;;;BU)(A;OICI;FA;;;SY)",
     F::None},
    {"FolderIsAJunction", K::Folder, junction, 1, L"O:BA" INSTALLED, F::ReparsePoint},
    {"FolderIsAFile", K::Folder, file, 1, L"O:BA" INSTALLED, F::NotAFolder},
    {"ScriptAsInstalled", K::Script, file, 1, L"O:BA" INSTALLED, F::None},
    {"ScriptReadOnly", K::Script, readOnlyFile, 1, L"O:SY" INSTALLED, F::None},
    {"ScriptOwnedByAnotherUser", K::Script, file, 1, L"O:" OTHER_USER INSTALLED, F::ForeignOwner},
    {"ScriptUsersMayWrite", K::Script, file, 1, L"O:BAD:(A;;FA;;;SY)(A;;0x12019f;;;BU)",
     F::WritableByOthers},
    {"ScriptUsersMayAppend", K::Script, file, 1, L"O:BAD:(A;;FA;;;SY)(A;;0x4;;;BU)",
     F::WritableByOthers},
    {"ScriptUsersMayDelete", K::Script, file, 1, L"O:BAD:(A;;FA;;;SY)(A;;SD;;;BU)",
     F::WritableByOthers},
    {"ScriptWithoutDacl", K::Script, file, 1, L"O:BA", F::WritableByOthers},
    {"ScriptIsASymbolicLink", K::Script, fileLink, 1, L"O:BA" INSTALLED, F::ReparsePoint},
    {"ScriptIsAFolder", K::Script, folder, 1, L"O:BA" INSTALLED, F::NotAFile},
    {"ScriptHasASecondName", K::Script, file, 2, L"O:BA" INSTALLED, F::MoreThanOneLink},
    {"ScriptLinkCountUnknown", K::Script, file, 0, L"O:BA" INSTALLED, F::MoreThanOneLink},
};
INSTANTIATE_TEST_SUITE_P(Objects, JudgeProgramObjectTest, testing::ValuesIn(programCases),
                         caseName);

// Two texts are checked word for word, and the rest only to differ from the "?" fallback.
TEST(JudgeProgramObject, EveryFaultHasItsText) {
    EXPECT_EQ(folderFaultText(FolderFault::ReparsePoint), L"it is a junction or a symbolic link");
    EXPECT_EQ(folderFaultText(FolderFault::NotAFile), L"it is not a file");
    for (FolderFault fault : {FolderFault::NotAFolder, FolderFault::MoreThanOneLink,
                              FolderFault::ForeignOwner, FolderFault::WritableByOthers})
        EXPECT_NE(folderFaultText(fault), L"?") << static_cast<int>(fault);
}

// ---- on the file system: the folder and the script stay as judged while they are held. Wine
// reports the files of the prefix as the test's own user's, which the trusted accounts include.

class CheckBridgeTest : public ScratchFolderTest {
protected:
    // Each test gets a one-line script in the scratch folder, and the trusted accounts are read
    // from this process.
    void SetUp() override {
        ScratchFolderTest::SetUp();
        FILE* script = _wfopen((root_ + L"\\Rendak-from-svc.bat").c_str(), L"w");
        ASSERT_NE(script, nullptr);
        fputs("@echo off\n", script);
        fclose(script);
        const std::optional<TrustedAccounts> own = TrustedAccounts::forThisProcess();
        ASSERT_TRUE(own);
        trusted_.emplace(*own);
    }
    // This is optional so it can be filled only after forThisProcess is known to have succeeded.
    std::optional<TrustedAccounts> trusted_;
};

TEST_F(CheckBridgeTest, HeldScriptCannotBeWrittenRenamedOrDeleted) {
    const std::wstring script = root_ + L"\\Rendak-from-svc.bat";
    // checkBridge opens the folder and the script and keeps both handles in the result while it
    // lives.
    CheckedBridge bridge = checkBridge(root_, *trusted_);
    ASSERT_TRUE(bridge.usable()) << wideToUtf8(bridge.refusal);
    EXPECT_EQ(bridge.scriptPath, script);

    // The last error is preset, so the check below passes only if CreateFileW itself sets a
    // sharing violation.
    SetLastError(0xdeadbeef);
    // The writer allows every kind of sharing, so a refusal can only come from the held handle
    // denying write access.
    UniqueFileHandle writer(CreateFileW(script.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(writer) << "opened for writing while held";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // While they are held, the script cannot be renamed or deleted, and its folder cannot be
    // renamed.
    EXPECT_FALSE(MoveFileW(script.c_str(), (root_ + L"\\moved.bat").c_str()));
    EXPECT_FALSE(DeleteFileW(script.c_str()));
    EXPECT_FALSE(MoveFileW(root_.c_str(), (root_ + L"-moved").c_str())) << "folder renamed";

    // cmd.exe only reads it, and may.
    UniqueFileHandle reader(CreateFileW(script.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(reader);
    reader.reset();

    // Replacing the bridge with an empty one closes its handles, after which deleting the script
    // succeeds.
    bridge = CheckedBridge();
    EXPECT_TRUE(DeleteFileW(script.c_str())) << "released after the start";
}

TEST_F(CheckBridgeTest, ScriptOpenForWritingElsewhereIsRefused) {
    const std::wstring script = root_ + L"\\Rendak-from-svc.bat";
    // The writer stays open during the check, so checkBridge cannot take its own handle on the
    // script.
    UniqueFileHandle writer(CreateFileW(script.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    const CheckedBridge bridge = checkBridge(root_, *trusted_);
    EXPECT_FALSE(bridge.usable());
    EXPECT_EQ(bridge.error, DWORD(ERROR_SHARING_VIOLATION));
    // Error 32 in the refusal text is ERROR_SHARING_VIOLATION, the same code stored in
    // bridge.error.
    EXPECT_EQ(bridge.refusal, L"Bridge script " + script +
                                  L" refused: it cannot be opened (error 32). The service does "
                                  L"not start.");
    EXPECT_FALSE(bridge.folder) << "nothing stays held after a refusal";
}

TEST_F(CheckBridgeTest, MissingFolderIsRefused) {
    // The missing subfolder cannot be opened, which gives error 2 in both the code and the text.
    const CheckedBridge bridge = checkBridge(root_ + L"\\missing", *trusted_);
    EXPECT_FALSE(bridge.usable());
    EXPECT_EQ(bridge.error, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(bridge.refusal, L"Program folder " + root_ +
                                  L"\\missing refused: it cannot be opened (error 2). The service "
                                  L"does not start.");
}

} // namespace
