/*
 * Makes the service host's choices without touching the SCM: the start mode from the arguments,
 * the quoted binary path and the failure actions.
 */
#include "service_entry.h"

bool equalsIgnoringAsciiCase(const char* a, const char* b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *a && *b; ++a, ++b)
        if (lower(*a) != lower(*b))
            return false;
    // Equal only when both strings end together: "INSTALL" matches "install", "installer" does
    // not.
    return *a == *b;
}

EntryMode entryMode(int argc, const char* const* argv, bool stdoutIsCharacterDevice) {
    if (argc > 1 && equalsIgnoringAsciiCase(argv[1], "install"))
        return EntryMode::Install;
    return stdoutIsCharacterDevice ? EntryMode::Usage : EntryMode::Dispatch;
}

std::wstring quotedBinaryPath(const std::wstring& programPath) {
    return L"\"" + programPath + L"\"";
}

void fillRecoverySettings(RecoverySettings& settings) {
    for (SC_ACTION& action : settings.actions)
        action = SC_ACTION{SC_ACTION_RESTART, restartDelayMs};
    settings.failureActions = SERVICE_FAILURE_ACTIONSW{};
    settings.failureActions.dwResetPeriod = failureResetSeconds;
    settings.failureActions.lpRebootMsg = nullptr;
    settings.failureActions.lpCommand = nullptr;
    settings.failureActions.cActions = static_cast<DWORD>(settings.actions.size());
    // lpsaActions points into settings itself, so the settings must stay where they are while
    // failureActions is in use.
    settings.failureActions.lpsaActions = settings.actions.data();
}
