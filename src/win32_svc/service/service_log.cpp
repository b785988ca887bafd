#include "service_log.h"

#include <aclapi.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>

std::string timeText(const char* pattern, std::time_t when) {
    std::tm local{};
    if (localtime_s(&local, &when) != 0)
        return std::string();
    char text[80];
    const size_t length = std::strftime(text, sizeof text, pattern, &local);
    return std::string(text, length);
}

std::string timeText(const char* pattern) {
    return timeText(pattern, std::time(nullptr));
}

std::string logFileName(const std::string& startTime, const std::string& role) {
    std::string name = "log//" + startTime + "_" + role + ".log";
    if (name.size() > maxLogFileNameLength)
        name.resize(maxLogFileNameLength);
    return name;
}

namespace {

// Appending only: whatever the file held stays as it was. READ_CONTROL to judge an existing file.
const DWORD logAccess = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE;

UniqueFileHandle openLog(const std::wstring& name, DWORD disposition) {
    return UniqueFileHandle(
        CreateFileW(name.c_str(), logAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

LogFile refusedLog(std::wstring reason, DWORD error) {
    return {LogFile::Outcome::Refused, UniqueFileHandle(), std::move(reason), error};
}

std::wstring withError(const std::wstring& text, DWORD error) {
    return text + L" (error " + std::to_wstring(error) + L")";
}

} // namespace

LogFile openLogFile(const std::wstring& name, const TrustedAccounts& trusted) {
    UniqueFileHandle log = openLog(name, CREATE_NEW);
    if (log)
        return {LogFile::Outcome::Created, std::move(log), std::wstring(), ERROR_SUCCESS};
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        return refusedLog(withError(L"it cannot be made", error), error);

    log = openLog(name, OPEN_EXISTING);
    if (!log) {
        error = GetLastError();
        return refusedLog(withError(L"it exists and cannot be opened", error), error);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(log.get(), &information)) {
        error = GetLastError();
        return refusedLog(withError(L"it exists and cannot be examined", error), error);
    }
    // Some file systems (Wine's among them) show a link as a reparse point only by its path.
    DWORD attributes = information.dwFileAttributes;
    const DWORD byPath = GetFileAttributesW(name.c_str());
    if (byPath != INVALID_FILE_ATTRIBUTES)
        attributes |= byPath & FILE_ATTRIBUTE_REPARSE_POINT;
    PSECURITY_DESCRIPTOR raw = nullptr;
    error = GetSecurityInfo(log.get(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, nullptr, nullptr, &raw);
    if (error != ERROR_SUCCESS)
        return refusedLog(withError(L"it exists and its owner and access cannot be read", error),
                          error);
    const UniqueLocalMemory security(raw);
    const FolderFault fault =
        judgeEntry(attributes, information.nNumberOfLinks, security.get(), trusted);
    if (fault != FolderFault::None)
        return refusedLog(L"it exists, and " + folderFaultText(fault), ERROR_ACCESS_DENIED);
    return {LogFile::Outcome::Appended, std::move(log), std::wstring(), ERROR_SUCCESS};
}

bool redirectStdoutTo(UniqueFileHandle log) {
    fflush(stdout);
    // A service's standard output has no descriptor, and the C runtime will not reopen such a
    // stream: the log becomes descriptor 1, and the stream is pointed at that descriptor.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(log.get()),
                                   _O_WRONLY | _O_APPEND | _O_TEXT | _O_NOINHERIT);
    if (fd < 0)
        return false;
    log.release(); // the descriptor owns it now
    if (fd != 1) {
        const int duplicated = _dup2(fd, 1);
        _close(fd);
        if (duplicated != 0)
            return false;
    }
    stdout->_file = 1;
    clearerr(stdout);
    // Programs the service starts must not hold the log open.
    SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(1)), HANDLE_FLAG_INHERIT, 0);
    return true;
}
