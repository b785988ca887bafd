// tillo_run: replays a recorded driver session against a tillo10 library and reports every call
// whose result differs from the recording. Exit code 0 when all matched, 1 when something
// diverged, 2 when the scenario could not run (the reason on standard error).
#include "command_line.h"
#include "system.h"

#include "driver_library.h"
#include "replay.h"
#include "scenario_format.h"
#include "wide_text.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace {

// Runs one replay in a fixed order: parse the command line, load the library, make a driver
// handle, pass the settings file and then LibraryPath, read and parse the scenario, and open the
// connection when the recording began with one. It then replays, prints each divergence and a
// tally, and closes. A failure before or during the replay ends with exitCannotRun and a line on
// standard error. After the replay, only the failed count picks the exit code.
constexpr int exitMatched = 0;
constexpr int exitDiverged = 1;
constexpr int exitCannotRun = 2;

// One line on a stream as UTF-8 bytes.
void writeLine(std::FILE* stream, const std::string& text) {
    // Written with fwrite, so the bytes go out exactly as given.
    const std::string line = text + '\n';
    std::fwrite(line.data(), 1, line.size(), stream);
}

int cannotRun(const std::string& message) {
    writeLine(stderr, "tillo_run: " + message);
    return exitCannotRun;
}

// A driver handle, destroyed (which closes its connection) with the object.
class Handle {
public:
    // If create fails, the handle stays null; run checks get() before using it.
    explicit Handle(const scenario::DriverFunctions& functions) : driver(functions) {
        driver.create(&handle);
    }
    // Destroys only a handle that was actually created.
    ~Handle() {
        if (handle)
            driver.destroy(&handle);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    libtillo_handle get() const { return handle; }

private:
    // Refers to the function table the DriverLibrary owns. In run the library is declared before
    // the Handle, so the handle is destroyed first while destroy is still callable.
    const scenario::DriverFunctions& driver;
    libtillo_handle handle = nullptr;
};

// The settings file (UTF-8) passed to the library as it is; "LibraryPath" then names the
// library's folder, as a caller of the library does.
std::optional<std::string> configure(const scenario::DriverFunctions& driver, libtillo_handle handle,
                                     const Options& options, const std::string& libraryPath) {
    if (!options.settings.empty()) {
        std::string text;
        if (!readWholeFile(options.settings, text))
            return "cannot read the settings file " + options.settings;
        // Drops a UTF-8 byte order mark so the library receives only the settings text.
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            text.erase(0, 3);
        if (driver.setSettings(handle, scenario::fromUtf8(text).c_str()) < 0)
            return "the library refused the settings in " + options.settings + ": " +
                   scenario::driverError(driver, handle);
    }
    // Set whether or not a settings file was given. The setting is written and then applied, and a
    // failure of either step stops the run.
    const std::wstring folder = scenario::fromUtf8(folderOf(libraryPath));
    if (driver.setSingleSetting(handle, L"LibraryPath", folder.c_str()) < 0 ||
        driver.applySingleSettings(handle) < 0)
        return "the library refused the setting LibraryPath: " + scenario::driverError(driver, handle);
    return std::nullopt;
}

int run(const Options& options) {
    const std::string libraryPath =
        options.library.empty() ? programFolder() + ourLibraryName : options.library;
    std::unique_ptr<scenario::DriverLibrary> library;
    try {
        library = std::make_unique<scenario::DriverLibrary>(libraryPath);
    } catch (const scenario::LoadError& error) {
        return cannotRun(error.what());
    }
    const scenario::DriverFunctions& driver = library->functions();
    Handle handle(driver);
    if (!handle.get())
        return cannotRun("the library made no driver handle");
    if (const auto error = configure(driver, handle.get(), options, libraryPath))
        return cannotRun(*error);

    std::string text;
    if (!readWholeFile(options.scenario, text))
        return cannotRun("cannot read the scenario " + options.scenario);
    scenario::Scenario recorded;
    try {
        std::istringstream in(text);
        recorded = scenario::readScenario(in);
    } catch (const scenario::FormatError& error) {
        // Parse errors name the scenario file and the line the reader reports.
        writeLine(stderr, options.scenario + ":" + std::to_string(error.line()) + ": " + error.what());
        return exitCannotRun;
    }

    // Opened before the replay only when the recording's header says the session began with an
    // open connection. If at() throws, main reports it as a run that could not happen.
    if (recorded.header.opened && driver.methods.at("open")(handle.get()) < 0)
        return cannotRun("cannot open the connection the recording began with: " +
                         scenario::driverError(driver, handle.get()));

    const scenario::ReplayResult result = scenario::replay(recorded, driver, handle.get());
    for (const scenario::Divergence& divergence : result.divergences)
        writeLine(stdout, scenario::divergenceLine(divergence));
    writeLine(stdout, std::to_string(result.passed) + " passed, " + std::to_string(result.failed) +
                          " failed");
    // Flushed so the report is complete before the connection is closed.
    std::fflush(stdout);
    // Closed only when the library says the connection is open.
    if (driver.isOpened(handle.get()))
        driver.methods.at("close")(handle.get());
    return result.failed == 0 ? exitMatched : exitDiverged;
}

} // namespace

int main(int argc, char** argv) {
    useUtf8Console();
    std::string error;
    const std::optional<Options> options = parseCommandLine(utf8Arguments(argc, argv), error);
    if (!options) {
        writeLine(stderr, "tillo_run: " + error);
        std::fputs(usageText, stderr);
        return exitCannotRun;
    }
    if (options->help) {
        std::fputs(usageText, stdout);
        return exitMatched;
    }
    try {
        // Any std::exception escaping the run, including one from the replay, ends with
        // exitCannotRun and its message.
        return run(*options);
    } catch (const std::exception& failure) {
        return cannotRun(failure.what());
    }
}
