// The command line both tools share: splitting, argument count, cuts, case and the messages
// that come before any command runs.
#include "svc_tool_cli.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::wstring>;

// --- splitting
// ------------------------------------------------------------------------------------

struct SplitCase {
    // Becomes the test's name suffix through the lambda given to INSTANTIATE_TEST_SUITE_P, so
    // gtest allows only letters, digits and underscores here.
    const char* name;
    const wchar_t* commandLine;
    Arguments arguments;
};

class SplitCommandLine : public testing::TestWithParam<SplitCase> {};

// The rows show the rules being checked: quotes keep blanks inside one argument, a pair of quotes
// with nothing between them still yields an empty argument, and a backslash before a quote yields
// a literal quote, so a\"b becomes a"b.
TEST_P(SplitCommandLine, FollowsTheSystemsArgumentRules) {
    EXPECT_EQ(splitCommandLine(GetParam().commandLine), GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, SplitCommandLine,
    testing::Values(
        SplitCase{"Plain", L"tool.exe start Rendak-svc", {L"tool.exe", L"start", L"Rendak-svc"}},
        SplitCase{"QuotedPathsAndNames",
                  L"\"C:\\Program Files\\Rendak\\tool.exe\" stop \"My Service\"",
                  {L"C:\\Program Files\\Rendak\\tool.exe", L"stop", L"My Service"}},
        SplitCase{"ExtraBlanks", L"tool.exe   query \t svc  ", {L"tool.exe", L"query", L"svc"}},
        SplitCase{"EmptyQuotedName", L"tool.exe start \"\"", {L"tool.exe", L"start", L""}},
        SplitCase{"EscapedQuote", L"tool.exe start a\\\"b", {L"tool.exe", L"start", L"a\"b"}},
        SplitCase{"Cyrillic", L"tool.exe start Сервис", {L"tool.exe", L"start", L"Сервис"}},
        SplitCase{"TwoArguments", L"tool.exe start", {L"tool.exe", L"start"}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// --- runTool
// --------------------------------------------------------------------------------------

struct RecordedRun {
    // -1 stands for "no command ran"; the refused rows expect it unchanged.
    int command = -1;
    std::wstring serviceName;
};
// State shared between record and the RunTool test, which resets it before each run so that a
// refused row cannot see what an earlier row recorded.
RecordedRun lastRun;

// Each Index makes a separate function, so lastRun.command shows which entry of testTool was
// picked; printing "ran" puts the command's own output after the blank line runTool prints.
template <int Index> void record(const std::wstring& serviceName, const MessageSink& print) {
    lastRun = RecordedRun{Index, serviceName};
    print(L"ran\n");
}

// The command entries take the indices 0, 1 and 2 in this order, matching record<0>, record<1> and
// record<2> and the order of the usage text.
const ToolDefinition testTool{
    L"ERROR: count\n\n",
    L"svctest",
    L"Tool that tests.",
    {{L"start", record<0>}, {L"dacl", record<1>}, {L"stop", record<2>}},
};

// The usage text lists the commands in the order they are matched.
const std::wstring kUsage = L"Description:\n\tTool that tests.\n\nUsage:\n"
                            L"\tsvctest [command] [service_name]\n\n"
                            L"\t[command]\n\t  start\n\t  dacl\n\t  stop\n";
// The leading newline is the blank line printed before anything else; the tool's own count message
// and then the usage follow it.
const std::wstring kCountError = L"\nERROR: count\n\n" + kUsage;

// The word is shown in parentheses as runTool received it, already cut to ten characters by the
// caller's choice of argument, followed by the usage.
std::wstring unknown(const std::wstring& word) {
    return L"\nUnknown command (" + word + L")\n\n" + kUsage;
}

struct RunCase {
    const char* name;
    Arguments arguments;
    std::wstring output; // everything printed, in order
    int command;         // index of the command run, -1 for none
    std::wstring serviceName;
};

class RunTool : public testing::TestWithParam<RunCase> {};

TEST_P(RunTool, PrintsTheBlankLineThenRunsOrRefuses) {
    const RunCase& row = GetParam();
    // Reset first: runTool leaves lastRun alone when it refuses, so a stale value would make a
    // refused row look as if it had run a command.
    lastRun = RecordedRun{};
    std::wstring output;

    // The sink appends every piece in order, so output holds the full text, and one comparison
    // checks both the order and the content.
    runTool(testTool, row.arguments, [&](const std::wstring& text) { output += text; });

    EXPECT_EQ(output, row.output);
    EXPECT_EQ(lastRun.command, row.command);
    EXPECT_EQ(lastRun.serviceName, row.serviceName);
}

// Eighty characters is the longest name passed on; with eighty-one, only the length message is
// printed, with no usage.
const std::wstring k80(80, L'n');
const std::wstring k81(81, L'n');

// The rows fix the order of the checks: argument count first, then the command word, matched whole
// and without regard to case, then the service name length, as the last row shows with an unknown
// word and an overlong name together.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RunTool,
    testing::Values(
        RunCase{"ProgramNameOnly", {L"t"}, kCountError, -1, L""},
        RunCase{"NothingAtAll", {}, kCountError, -1, L""},
        RunCase{"CommandWithoutService", {L"t", L"start"}, kCountError, -1, L""},
        RunCase{"ThreeWords", {L"t", L"start", L"svc", L"x"}, kCountError, -1, L""},
        RunCase{"LowerCase", {L"t", L"start", L"svc"}, L"\nran\n", 0, L"svc"},
        RunCase{"UpperCase", {L"t", L"START", L"svc"}, L"\nran\n", 0, L"svc"},
        RunCase{"MixedCase", {L"t", L"Start", L"svc"}, L"\nran\n", 0, L"svc"},
        RunCase{"SecondWord", {L"t", L"DaCl", L"svc"}, L"\nran\n", 1, L"svc"},
        RunCase{"ThirdWord", {L"t", L"stop", L"svc"}, L"\nran\n", 2, L"svc"},
        RunCase{"ServiceNameKeepsItsCase",
                {L"t", L"stop", L"Rendak-SVC"},
                L"\nran\n",
                2,
                L"Rendak-SVC"},
        RunCase{"UnknownWord", {L"t", L"begin", L"svc"}, unknown(L"begin"), -1, L""},
        RunCase{"KnownWordWithMore", {L"t", L"starts", L"svc"}, unknown(L"starts"), -1, L""},
        RunCase{"EmptyWord", {L"t", L"", L"svc"}, unknown(L""), -1, L""},
        RunCase{"WordOfTenIsShownWhole",
                {L"t", L"abcdefghij", L"svc"},
                unknown(L"abcdefghij"),
                -1,
                L""},
        RunCase{"LongWordIsCutToTen",
                {L"t", L"startstopdacl", L"svc"},
                unknown(L"startstopd"),
                -1,
                L""},
        RunCase{"KnownWordAfterTheCutIsStillUnknown",
                {L"t", L"stop      x", L"svc"},
                unknown(L"stop      "),
                -1,
                L""},
        RunCase{"CyrillicWordIsShown", {L"t", L"пуск", L"svc"}, unknown(L"пуск"), -1, L""},
        RunCase{"NameOfEightyIsPassedWhole", {L"t", L"start", k80}, L"\nran\n", 0, k80},
        RunCase{"NameOfEightyOneIsRefused",
                {L"t", L"start", k81},
                L"\nService name too long (81 characters, at most 80)\n",
                -1,
                L""},
        RunCase{"UnknownWordComesBeforeTheNameLength",
                {L"t", L"begin", k81},
                unknown(L"begin"),
                -1,
                L""}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

} // namespace
