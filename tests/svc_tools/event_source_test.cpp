// The event source's registration: the key and its values, which key "delete" may remove, and
// both steps against the registry (Wine's, under HKEY_LOCAL_MACHINE as on Windows).
#include "event_source_registration.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A path with a blank in it, used as the message file and, once quoted, as the service's binary
// path.
const std::wstring kProgram = L"C:\\Program Files\\Rendak\\Rendak-svc.exe";

// The source name is appended under the Application log's key.
TEST(EventSourceKeyPath, IsTheSourcesKeyOfTheApplicationLog) {
    EXPECT_EQ(eventSourceKeyPath(L"Rendak-svc"),
              L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\Rendak-svc");
}

// An empty name, or one with a backslash, gives an empty path, so no name can step out of its own
// key or into a subkey.
TEST(EventSourceKeyPath, NoneForANameThatWouldReachAnotherKey) {
    EXPECT_EQ(eventSourceKeyPath(L""), L"");
    EXPECT_EQ(eventSourceKeyPath(L"..\\System"), L"");
    EXPECT_EQ(eventSourceKeyPath(L"Rendak-svc\\Sub"), L"");
}

struct MessageFileCase {
    const char* name;
    const wchar_t* programPath;
    // The value expected from eventMessageFileValue.
    const wchar_t* value; // empty: refused
};

class EventMessageFile : public testing::TestWithParam<MessageFileCase> {};

TEST_P(EventMessageFile, NamesTheProgramItselfOrNothing) {
    // eventMessageFileValue returns the program path unchanged when the registry value can name
    // it, and an empty string otherwise.
    EXPECT_EQ(eventMessageFileValue(GetParam().programPath), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, EventMessageFile,
    testing::Values(MessageFileCase{"PathWithBlanksAsItIs",
                                    L"C:\\Program Files\\Rendak\\Rendak-svc.exe",
                                    L"C:\\Program Files\\Rendak\\Rendak-svc.exe"},
                    MessageFileCase{"Cyrillic", L"C:\\Программы\\Rendak-svc.exe",
                                    L"C:\\Программы\\Rendak-svc.exe"},
                    // the value is a list split at ';'
                    MessageFileCase{"SemicolonRefused", L"C:\\a;b\\Rendak-svc.exe", L""},
                    // and expanded: %x% would be read as a variable
                    MessageFileCase{"PercentRefused", L"C:\\100%\\Rendak-svc.exe", L""},
                    MessageFileCase{"EmptyRefused", L"", L""}),
    [](const testing::TestParamInfo<MessageFileCase>& info) {
        return std::string(info.param.name);
    });

struct OwnSourceCase {
    const char* name;
    const wchar_t* messageFile;
    const wchar_t* binaryPath;
    // The expected answer of isOwnEventSource.
    bool own;
};

class OwnEventSource : public testing::TestWithParam<OwnSourceCase> {};

// The message file must match the program named by the binary path: quotes and trailing arguments
// are set aside and letter case is ignored, but the whole path must match, the message file must
// hold a single entry, and an empty side gives false.
TEST_P(OwnEventSource, OnlyWhenTheMessageFileIsTheServicesProgram) {
    EXPECT_EQ(isOwnEventSource(GetParam().messageFile, GetParam().binaryPath), GetParam().own);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, OwnEventSource,
    testing::Values(OwnSourceCase{"QuotedBinaryPath", L"C:\\Program Files\\Rendak\\Rendak-svc.exe",
                                  L"\"C:\\Program Files\\Rendak\\Rendak-svc.exe\"", true},
                    OwnSourceCase{"QuotedWithArguments", L"C:\\Rendak\\Rendak-svc.exe",
                                  L"\"C:\\Rendak\\Rendak-svc.exe\" -x", true},
                    OwnSourceCase{"UnquotedBinaryPath", L"C:\\Rendak\\Rendak-svc.exe",
                                  L"C:\\Rendak\\Rendak-svc.exe", true},
                    OwnSourceCase{"LetterCaseAside", L"c:\\rendak\\RENDAK-SVC.EXE",
                                  L"\"C:\\Rendak\\Rendak-svc.exe\"", true},
                    OwnSourceCase{"AnotherProgramsSource", L"C:\\Other\\messages.dll",
                                  L"\"C:\\Rendak\\Rendak-svc.exe\"", false},
                    OwnSourceCase{"SameNameElsewhere", L"C:\\Old\\Rendak-svc.exe",
                                  L"\"C:\\Rendak\\Rendak-svc.exe\"", false},
                    OwnSourceCase{"AListThatAlsoNamesTheProgram",
                                  L"C:\\Rendak\\Rendak-svc.exe;C:\\Other\\messages.dll",
                                  L"\"C:\\Rendak\\Rendak-svc.exe\"", false},
                    // unexpanded text matches only unexpanded text: nothing is guessed
                    OwnSourceCase{"VariableNotExpanded", L"%SystemRoot%\\System32\\svc.exe",
                                  L"C:\\Windows\\System32\\svc.exe", false},
                    OwnSourceCase{"UnbalancedQuote", L"C:\\Rendak\\Rendak-svc.exe",
                                  L"\"C:\\Rendak\\Rendak-svc.exe", false},
                    OwnSourceCase{"NoMessageFile", L"", L"\"C:\\Rendak\\Rendak-svc.exe\"", false},
                    OwnSourceCase{"NoBinaryPath", L"C:\\Rendak\\Rendak-svc.exe", L"", false}),
    [](const testing::TestParamInfo<OwnSourceCase>& info) { return std::string(info.param.name); });

// ---- against the registry

class EventSourceInRegistry : public testing::Test {
protected:
    // The process id in the name keeps concurrent test runs from using the same key.
    const std::wstring source = L"Rendak-svc-unit-test-" + std::to_wstring(GetCurrentProcessId());
    // Members are initialised in declaration order, so source must stay declared above keyPath,
    // which is computed from it.
    const std::wstring keyPath = eventSourceKeyPath(source);

    // The key is deleted whatever the test left behind; if there is none, the failed call is
    // ignored.
    void TearDown() override { RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath.c_str()); }

    bool keyExists() const {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // A source that another program registered under the same name; with no message file when
    // messageFile is empty.
    void registerForeignSource(const std::wstring& messageFile) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Passing an empty messageFile leaves the key with no EventMessageFile value at all, a
        // second kind of foreign source.
        if (!messageFile.empty())
            RegSetValueExW(key, L"EventMessageFile", 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(messageFile.c_str()),
                           static_cast<DWORD>((messageFile.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

TEST_F(EventSourceInRegistry, RegistrationWritesTheMessageFileAndTheTypes) {
    // registerEventSource returns a RegistryFailure that tests false when every step succeeded.
    ASSERT_FALSE(registerEventSource(source, kProgram));

    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof value;
    DWORD type = 0;
    // RRF_NOEXPAND returns the value as written, so its stored type can be checked too.
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, keyPath.c_str(), L"EventMessageFile",
                           RRF_RT_ANY | RRF_NOEXPAND, &type, value, &size),
              ERROR_SUCCESS);
    // The value is stored as REG_EXPAND_SZ, so a reader expands any variables in it before loading
    // the file.
    EXPECT_EQ(type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(std::wstring(value), kProgram);

    DWORD types = 0;
    size = sizeof types;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, keyPath.c_str(), L"TypesSupported", RRF_RT_REG_DWORD,
                           nullptr, &types, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(types, 7u); // error, warning, information
}

TEST_F(EventSourceInRegistry, RegistrationRefusesAPathTheValueCannotName) {
    // A path that eventMessageFileValue refuses fails before any registry call: failedCall stays
    // null, the error is ERROR_INVALID_NAME, and no key is created.
    const RegistryFailure failure = registerEventSource(source, L"C:\\a;b\\Rendak-svc.exe");
    EXPECT_EQ(failure.error, ERROR_INVALID_NAME);
    EXPECT_EQ(failure.failedCall, nullptr);
    EXPECT_FALSE(keyExists());
}

TEST_F(EventSourceInRegistry, TheServicesOwnSourceIsRemovedOnce) {
    ASSERT_FALSE(registerEventSource(source, kProgram));
    RegistryFailure failure;

    // The binary path is passed quoted; the first removal reports Removed and the second, with the
    // key gone, reports Absent.
    EXPECT_EQ(removeOwnEventSource(source, L"\"" + kProgram + L"\"", failure),
              EventSourceRemoval::Removed);
    EXPECT_FALSE(keyExists());
    EXPECT_EQ(removeOwnEventSource(source, L"\"" + kProgram + L"\"", failure),
              EventSourceRemoval::Absent);
    // Neither removal sets a failure.
    EXPECT_FALSE(failure);
}

TEST_F(EventSourceInRegistry, AnotherProgramsSourceOfTheSameNameStays) {
    // Another program's message file and a missing message file must both count as NotOwn; the key
    // is deleted at the start of each pass so each pass starts with no key.
    for (const wchar_t* messageFile : {L"C:\\Other\\messages.dll", L""}) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath.c_str());
        registerForeignSource(messageFile);
        RegistryFailure failure;

        EXPECT_EQ(removeOwnEventSource(source, L"\"" + kProgram + L"\"", failure),
                  EventSourceRemoval::NotOwn)
            << "message file " << testing::PrintToString(std::wstring(messageFile));
        // A source that is not the service's own must survive the removal untouched.
        EXPECT_TRUE(keyExists());
        EXPECT_FALSE(failure);
    }
}

} // namespace
