// The command line both administration tools share: `<tool> <command> <service name>`, split from
// the process's UTF-16 command line, the command word matched without regard to case.
#pragma once

#include "svc_tool_output.h"

#include <string>
#include <vector>

constexpr size_t kCommandWordLength = 10; // the command word is cut to this many characters
constexpr size_t kServiceNameLength = 80; // longer service names are refused, never cut

// The system's standard argument splitting; the program name is the first element. An empty
// list when the command line cannot be split.
std::vector<std::wstring> splitCommandLine(const wchar_t* commandLine);

// Index of the first name equal to word without regard to case, or -1.
int matchCommand(const std::wstring& word, const std::vector<const wchar_t*>& names);

struct ToolCommand {
    const wchar_t* word;
    void (*run)(const std::wstring& serviceName, const MessageSink& print);
};

struct ToolDefinition {
    const wchar_t* argumentCountError; // the tools differ in the blank or tab after "ERROR:"
    const wchar_t* usageName;          // what the usage text calls the tool
    const wchar_t* purpose;            // the usage text's one-line description
    std::vector<ToolCommand> commands; // matched, and listed in the usage text, in this order
};

// Prints the leading blank line, checks the arguments and runs the matching command, or prints
// the argument error with the usage text.
void runTool(const ToolDefinition& tool, const std::vector<std::wstring>& arguments,
             const MessageSink& print);

// The whole run of a tool: its arguments from the process's command line, its messages to
// standard output. Returns the exit code, which is 0 whatever happened.
int runToolFromCommandLine(const ToolDefinition& tool);
