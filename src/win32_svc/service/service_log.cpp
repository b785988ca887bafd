#include "service_log.h"

#include <fcntl.h>
#include <io.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cstdio>
#include <vector>

#include "data_folder.h"
#include "text_convert.h"

namespace {

const char* const processRole = "svc";

std::wstring currentDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return std::wstring();
    std::vector<wchar_t> buffer(size);
    const DWORD length = GetCurrentDirectoryW(size, buffer.data());
    return length > 0 && length < size ? std::wstring(buffer.data(), length) : std::wstring();
}

} // namespace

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

LongDirectoryPath longDirectoryPath(const std::string& utf8Path,
                                    const std::wstring& currentDirectory) {
    std::wstring text = L"\\\\?\\";
    if (utf8Path.find(':') == std::string::npos) {
        text += currentDirectory;
        if (text.back() != L'\\') // a root directory already ends with its separator
            text += L'\\';
    } else if (utf8Path.size() <= 3) {
        return {LongDirectoryPath::Kind::DriveRoot, std::wstring()};
    }
    const std::optional<std::wstring> wide = utf8ToWide(utf8Path);
    if (!wide)
        return {LongDirectoryPath::Kind::BadText, std::wstring()};
    text += *wide;
    for (wchar_t& c : text)
        if (c == L'/')
            c = L'\\';
    return {LongDirectoryPath::Kind::Create, text};
}

bool makeDirectory(const std::string& utf8Path, SECURITY_ATTRIBUTES* security) {
    if (utf8Path.empty())
        return true;
    const std::optional<std::wstring> wide = utf8ToWide(utf8Path);
    if (!wide) {
        printf("MBTWC4 error=%i\n", static_cast<int>(GetLastError()));
        return false;
    }
    if (CreateDirectoryW(wide->c_str(), security))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_BAD_PATHNAME ||
        error == ERROR_ACCESS_DENIED)
        return false;
    return makeDirectoryLong(utf8Path, security);
}

bool makeDirectoryLong(const std::string& utf8Path, SECURITY_ATTRIBUTES* security) {
    const LongDirectoryPath path = longDirectoryPath(utf8Path, currentDirectory());
    if (path.kind == LongDirectoryPath::Kind::DriveRoot)
        return true;
    if (path.kind == LongDirectoryPath::Kind::BadText) {
        printf("MBTWC3 error=%i\n", static_cast<int>(GetLastError()));
        return false;
    }
    if (CreateDirectoryW(path.text.c_str(), security))
        return true;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS) {
        printf("crdL2(%s) failed with %i\n", wideToUtf8(path.text).c_str(),
               static_cast<int>(error));
        fflush(stdout);
    }
    return false;
}

std::optional<std::wstring> commonApplicationDataFolder() {
    wchar_t folder[MAX_PATH];
    if (FAILED(
            SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::nullopt;
    return std::wstring(folder);
}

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

bool redirectStdoutToFile(const std::string& fileName) {
    const std::optional<std::wstring> wideName = utf8ToWide(fileName);
    if (!wideName)
        return false;
    fflush(stdout);
    // A service's standard output has no descriptor, and the C runtime will not reopen such a
    // stream: give it descriptor 1 on the log file first, then reopen the stream on the same file.
    const int fd =
        _wopen(wideName->c_str(), _O_WRONLY | _O_CREAT | _O_APPEND | _O_TEXT | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
    if (fd < 0)
        return false;
    if (fd != 1) {
        _dup2(fd, 1);
        _close(fd);
    }
    stdout->_file = 1;
    if (!_wfreopen(wideName->c_str(), L"a", stdout))
        return false;
    // Programs the service starts must not hold the log open.
    SetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout))),
                         HANDLE_FLAG_INHERIT, 0);
    return true;
}
