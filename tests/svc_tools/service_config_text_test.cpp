// The lines "query" prints for a service's configuration: which appear, in which order, how.
#include "service_config_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One row gives the fields put into QUERY_SERVICE_CONFIGW, the description passed beside them, and
// the text expected after the heading, type, path and account lines.
struct ConfigCase {
    const char* name;
    DWORD type;
    DWORD startType;
    DWORD errorControl;
    const wchar_t* group;
    DWORD tag;
    const wchar_t* dependencies; // null-separated, ended by an empty name
    const wchar_t* description;
    std::wstring lines;      // after the six fixed ones
    std::wstring fixedLines; // the type lines, when a row checks their format
};

class ConfigText : public testing::TestWithParam<ConfigCase> {};

// Every row expects the heading, then the three type lines, then binary path and account, and only
// then its optional lines.
const std::wstring kHeading = L"Rendak-svc configuration: \n";
const std::wstring kOwnProcessDemand = L"  Type: 0x10\n  Start Type: 0x3\n  Error Control: 0x1\n";
const std::wstring kPathAndAccount =
    L"  Binary path: C:\\Program Files\\Rendak Test\\Rendak-svc.exe\n  Account: LocalSystem\n";

TEST_P(ConfigText, ShowsTheFixedLinesAndOnlyTheOptionalOnesThatHoldSomething) {
    const ConfigCase& row = GetParam();
    // These are writable arrays because the config's string fields are non-const pointers.
    wchar_t path[] = L"C:\\Program Files\\Rendak Test\\Rendak-svc.exe";
    wchar_t account[] = L"LocalSystem";
    wchar_t displayName[] = L"Rendak display";
    QUERY_SERVICE_CONFIGW config{};
    config.dwServiceType = row.type;
    config.dwStartType = row.startType;
    config.dwErrorControl = row.errorControl;
    config.lpBinaryPathName = path;
    config.lpLoadOrderGroup = const_cast<wchar_t*>(row.group);
    config.dwTagId = row.tag;
    config.lpDependencies = const_cast<wchar_t*>(row.dependencies);
    config.lpServiceStartName = account;
    config.lpDisplayName = displayName; // never shown

    // An empty fixedLines means the row uses type 0x10, start type 3 and error control 1, which
    // kOwnProcessDemand spells out.
    const std::wstring fixed = row.fixedLines.empty() ? kOwnProcessDemand : row.fixedLines;
    // The optional lines come in this order: description, load order group, tag, dependencies. A
    // null or empty group, dependency list or description, and a zero tag, each leave out their
    // line.
    EXPECT_EQ(serviceConfigText(L"Rendak-svc", config, row.description),
              kHeading + fixed + kPathAndAccount + row.lines);
}

// The group-and-tag row passes the list "A\0B\0" but expects "Dependencies: A", so only the first
// name of the null-separated list is shown. A list that is just "\0" counts as empty, the same as
// null.
INSTANTIATE_TEST_SUITE_P(
    Configurations, ConfigText,
    testing::Values(
        ConfigCase{"InstalledOnly", 0x10, 3, 1, L"", 0, L"\0", nullptr, L"", L""},
        ConfigCase{"NullFieldsAreEmpty", 0x10, 3, 1, nullptr, 0, nullptr, nullptr, L"", L""},
        ConfigCase{"Described", 0x10, 3, 1, L"", 0, L"\0", L"Corvane Pelmar service",
                   L"  Description: Corvane Pelmar service\n", L""},
        ConfigCase{"EmptyDescriptionIsLeftOut", 0x10, 3, 1, L"", 0, L"\0", L"", L"", L""},
        ConfigCase{"GroupTagAndFirstOfTwoDependencies", 0x10, 3, 1, L"Rendak group", 7, L"A\0B\0",
                   L"Corvane Pelmar service",
                   L"  Description: Corvane Pelmar service\n  Load order group: Rendak group\n"
                   L"  Tag ID: 7\n  Dependencies: A\n",
                   L""},
        ConfigCase{"HexIsLowerCaseWithoutLeadingZeros", 0x110, 4, 0, L"", 0, L"\0", nullptr, L"",
                   L"  Type: 0x110\n  Start Type: 0x4\n  Error Control: 0x0\n"},
        ConfigCase{"LargeValuesInHex", 0xabc, 2, 0xff, L"", 0, L"\0", nullptr, L"",
                   L"  Type: 0xabc\n  Start Type: 0x2\n  Error Control: 0xff\n"}),
    [](const testing::TestParamInfo<ConfigCase>& info) { return std::string(info.param.name); });

} // namespace
