#include "service_log.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdio>

#include "text_convert.h"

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
