/*
 * Turns the arguments into Options in a single pass. Options are matched exactly, each path option
 * takes the next argument, and the one argument that is not an option is the scenario.
 */
#include "command_line.h"

const char* const usageText =
    "Usage: tillo_run [--library PATH] [--settings FILE] SCENARIO\n"
    "Replays a recorded driver session (SCENARIO, JSON Lines) against a tillo10 library and\n"
    "compares every result with the recording.\n"
    "  --library PATH   the library to load (default: ours, beside this program)\n"
    "  --settings FILE  the driver's settings text (UTF-8) to pass to libtillo_set_settings\n"
    "Exit codes: 0 everything matched, 1 something diverged, 2 the scenario could not run.\n";

std::optional<Options> parseCommandLine(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    bool haveScenario = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help returns at once, so the arguments after it are never checked.
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            return options;
        }
        if (argument == "--library" || argument == "--settings") {
            // An empty argument after the option counts as a missing path.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                error = argument + " needs a path";
                return std::nullopt;
            }
            std::string& target = argument == "--library" ? options.library : options.settings;
            // Empty paths are rejected above, so an empty target always means the option has not
            // been given yet.
            if (!target.empty()) {
                error = argument + " given twice";
                return std::nullopt;
            }
            target = arguments[++i];
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (haveScenario) {
            error = "one scenario at a time (" + options.scenario + ", " + argument + ")";
            return std::nullopt;
        } else {
            options.scenario = argument;
            haveScenario = true;
        }
    }
    // An empty argument takes the scenario branch and sets haveScenario, so the name is checked as
    // well.
    if (!haveScenario || options.scenario.empty()) {
        error = "no scenario given";
        return std::nullopt;
    }
    return options;
}
