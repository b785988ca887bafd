// A second process on a register, for the sharing tests:
//   tillo10_peer <register file> print <prefix> <count>   prints "<prefix> 1" .. "<prefix> count"
//   tillo10_peer <register file> clock <y> <m> <d> <h> <min> <s>
//   tillo10_peer <register file> json <task>               prints the register's answer (UTF-8)
// Exits with 0 when every call succeeded, else prints the driver's error and exits with 1.
#include "tillo10/libtillo10.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::wstring widen(const char* text) {
    return std::wstring(text, text + std::strlen(text)); // ASCII arguments only
}

int fail(libtillo_handle handle, const char* what) {
    std::vector<wchar_t> buffer(1024, L'\0');
    libtillo_error_description(handle, buffer.data(), static_cast<int>(buffer.size()));
    std::fprintf(stderr, "%s failed: [%d] %s\n", what, libtillo_error_code(handle),
                 QString::fromWCharArray(buffer.data()).toUtf8().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    const std::wstring settings = L"{\"StateFile\": \"" + widen(argv[1]) + L"\"}";
    if (libtillo_set_settings(handle, settings.c_str()) != 0)
        return fail(handle, "settings");
    if (libtillo_open(handle) != 0)
        return fail(handle, "open");
    const std::string action = argv[2];
    if (action == "print" && argc == 5) {
        const int count = std::atoi(argv[4]);
        for (int i = 1; i <= count; ++i) {
            const std::wstring line = widen(argv[3]) + L" " + std::to_wstring(i);
            libtillo_set_param_str(handle, 65536, line.c_str());
            if (libtillo_print_text(handle) != 0)
                return fail(handle, "print_text");
        }
    } else if (action == "clock" && argc == 9) {
        libtillo_set_param_datetime(handle, 65590, std::atoi(argv[3]), std::atoi(argv[4]),
                                    std::atoi(argv[5]), std::atoi(argv[6]), std::atoi(argv[7]),
                                    std::atoi(argv[8]));
        if (libtillo_write_date_time(handle) != 0)
            return fail(handle, "write_date_time");
    } else if (action == "json" && argc == 4) {
        libtillo_set_param_str(handle, 65645, widen(argv[3]).c_str());
        if (libtillo_process_json(handle) != 0)
            return fail(handle, "process_json");
        std::vector<wchar_t> answer(65536, L'\0');
        libtillo_get_param_str(handle, 65645, answer.data(), static_cast<int>(answer.size()));
        std::fputs(QString::fromWCharArray(answer.data()).toUtf8().constData(), stdout);
    } else {
        return 2;
    }
    libtillo_destroy(&handle);
    return 0;
}
