#include "data_folder_and_log.h"

#include <cstdio>
#include <optional>

#include "data_folder.h"
#include "folder_trust.h"
#include "service_log.h"
#include "text_convert.h"

namespace {

const char* const processRole = "svc";

} // namespace

LogSetup setUpDataFolderAndLog() {
    const std::optional<std::wstring> base = commonApplicationDataFolder();
    if (!base)
        return {LogSetup::Outcome::NoDataFolder, std::wstring(), 0};
    // The bridge script runs as LocalSystem with the data folder as its current directory, and the
    // log and heartbeat files live there: a folder someone else controls is never used.
    const std::optional<TrustedAccounts> trusted = TrustedAccounts::forThisProcess();
    if (!trusted) {
        const DWORD error = GetLastError();
        return {LogSetup::Outcome::Refused,
                L"The service's own account cannot be read (error " + std::to_wstring(error) +
                    L"). The service does not start.",
                error};
    }
    const DataFolderSetup folder = prepareDataFolder(*base, *trusted);
    if (!folder.usable())
        return {LogSetup::Outcome::Refused, folder.refusal, folder.error};
    if (!SetCurrentDirectoryW(folder.path.c_str())) {
        const DWORD error = GetLastError();
        return {LogSetup::Outcome::Refused,
                L"SetCurrentDirectory failed with " + std::to_wstring(error), error};
    }
    redirectStdoutToFile(logFileName(timeText("%Y-%m-%d_%H-%M-%S"), processRole));
    for (const std::wstring& note : folder.notes)
        printf("%s\n", wideToUtf8(note).c_str());
    return {LogSetup::Outcome::Ready, std::wstring(), 0};
}
