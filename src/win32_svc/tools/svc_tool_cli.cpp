/*
 * Splits the process command line, checks that it holds exactly a command word and a service name,
 * matches the word against the tool's command table and calls that command's run function with the
 * name and the message sink. A wrong count or an unknown word prints the usage text; a name that
 * is too long is refused without it.
 */
#include "svc_tool_cli.h"

#include "win32_handles.h"

#include <shellapi.h>

std::vector<std::wstring> splitCommandLine(const wchar_t* commandLine) {
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(commandLine, &count);
    if (split == nullptr)
        return {};
    // The strings are copied into the vector while owner still holds the array they point into.
    UniqueLocalMemory owner(reinterpret_cast<HLOCAL>(split));
    return std::vector<std::wstring>(split, split + count);
}

int matchCommand(const std::wstring& word, const std::vector<const wchar_t*>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        // A length of -1 compares up to the terminating null, and TRUE makes the ordinal
        // comparison ignore case, so "STOP" matches "stop".
        if (CompareStringOrdinal(word.c_str(), -1, names[i], -1, TRUE) == CSTR_EQUAL)
            return static_cast<int>(i);
    }
    return -1;
}

namespace {

void printUsage(const ToolDefinition& tool, const MessageSink& print) {
    print(L"Description:\n");
    print(formatText(L"\t%ls\n\n", tool.purpose));
    print(L"Usage:\n");
    print(formatText(L"\t%ls [command] [service_name]\n\n", tool.usageName));
    print(L"\t[command]\n");
    for (const ToolCommand& command : tool.commands)
        print(formatText(L"\t  %ls\n", command.word));
}

} // namespace

void runTool(const ToolDefinition& tool, const std::vector<std::wstring>& arguments,
             const MessageSink& print) {
    print(L"\n");
    // Program name, command word, service name; "tool stop" alone gives two and is refused here.
    if (arguments.size() != 3) {
        print(tool.argumentCountError);
        printUsage(tool, print);
        return;
    }
    // Cut before matching, so a 13-character word is matched, and reported as unknown, by its
    // first 10 characters.
    const std::wstring commandWord = arguments[1].substr(0, kCommandWordLength);
    const std::wstring& serviceName = arguments[2];
    std::vector<const wchar_t*> words;
    for (const ToolCommand& command : tool.commands)
        words.push_back(command.word);
    const int match = matchCommand(commandWord, words);
    if (match < 0) {
        print(formatText(L"Unknown command (%ls)\n\n", commandWord.c_str()));
        printUsage(tool, print);
        return;
    }
    // A cut name could name another service, and "delete" would then act on that one. Checked
    // once the command is known, so a mistyped command still gets the usage text.
    if (serviceName.size() > kServiceNameLength) {
        print(formatText(L"Service name too long (%d characters, at most %d)\n",
                         static_cast<int>(serviceName.size()),
                         static_cast<int>(kServiceNameLength)));
        return;
    }
    // match is non-negative here, and words was built from commands in the same order, so it
    // indexes the matching command.
    tool.commands[static_cast<size_t>(match)].run(serviceName, print);
}

// Failures show only in the printed text, never in the exit code.
int runToolFromCommandLine(const ToolDefinition& tool) {
    runTool(tool, splitCommandLine(GetCommandLineW()), writeToStdout);
    return 0;
}
