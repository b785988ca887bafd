// tillo_run's command line: [--library PATH] [--settings FILE] SCENARIO.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct Options {
    std::string library;  // empty: ours, beside the program
    std::string settings; // empty: the library's defaults
    std::string scenario;
    bool help = false;
};

extern const char* const usageText;

// `arguments` without the program's name; nullopt with `error` set when they make no command.
std::optional<Options> parseCommandLine(const std::vector<std::string>& arguments, std::string& error);
