#include "data_folder_and_log.h"

#include <cstdio>
#include <optional>

#include "common_app_data.h"
#include "data_folder.h"
#include "folder_trust.h"
#include "service_log.h"
#include "service_status.h"
#include "text_convert.h"

namespace {

const char* const processRole = "svc";

LogSetup refusedStart(std::wstring eventText, DWORD error) {
    return {LogSetup::Outcome::Refused, std::move(eventText), error, {}};
}

} // namespace

LogSetup setUpDataFolderAndLog(const TrustedAccounts& trusted) {
    const std::optional<std::wstring> base = commonApplicationDataFolder();
    if (!base)
        return {LogSetup::Outcome::NoDataFolder, std::wstring(), 0, {}};
    // The bridge script runs as LocalSystem with the data folder as its current directory, and the
    // log and heartbeat files live there: a folder someone else controls is never used.
    DataFolderSetup folder = prepareDataFolder(*base, trusted);
    if (!folder.usable())
        return refusedStart(folder.refusal, folder.error);
    if (!SetCurrentDirectoryW(folder.path.c_str())) {
        const DWORD error = GetLastError();
        return refusedStart(L"SetCurrentDirectory failed with " + std::to_wstring(error), error);
    }
    // The current directory is found by its name: it must be the folder whose handle was judged.
    const CurrentDirectoryCheck current = currentDirectoryIs(folder.dataFolder());
    if (current.error != ERROR_SUCCESS)
        return refusedStart(L"The current directory cannot be compared with the data folder " +
                                folder.path + L" (error " + std::to_wstring(current.error) +
                                L"). The service does not start.",
                            current.error);
    if (!current.same)
        return refusedStart(L"The current directory is not the data folder " + folder.path +
                                L" that was checked. The service does not start.",
                            ERROR_ACCESS_DENIED);

    const std::wstring logName =
        utf8ToWide(logFileName(timeText("%Y-%m-%d_%H-%M-%S"), processRole)).value_or(L"");
    LogFile log = openLogFile(logName, trusted);
    if (log.outcome == LogFile::Outcome::Refused)
        reportErrorText(L"Log file " + logName + L" in " + folder.path + L" refused: " +
                        log.reason + L". The service runs without a log.");
    else
        redirectStdoutTo(std::move(log.handle));
    for (const std::wstring& note : folder.notes)
        printf("%s\n", wideToUtf8(note).c_str());
    return {LogSetup::Outcome::Ready, std::wstring(), 0, std::move(folder.levels)};
}
