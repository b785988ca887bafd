// Median time of one typical operation as tillo_t runs it: ten setters, one method, three
// result reads through the growing-buffer routine. The register lives in a temporary folder.
#include "tillo10/emulator.h"
#include "tillo10/libtillo10.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The reading routine of the application: a first buffer of 128, grown once when too small.
std::wstring readString(libtillo_handle handle, int id) {
    std::vector<wchar_t> buffer(128, L'\0');
    const int needed = libtillo_get_param_str(handle, id, buffer.data(), 128);
    if (needed > 128) {
        buffer.assign(static_cast<size_t>(needed), L'\0');
        libtillo_get_param_str(handle, id, buffer.data(), needed);
    }
    return buffer.data();
}

void operation(libtillo_handle handle) {
    libtillo_set_param_int(handle, 65587, 0);
    libtillo_set_param_int(handle, 65545, 1);
    libtillo_set_param_int(handle, 65564, 0);
    libtillo_set_param_int(handle, 65569, 1);
    libtillo_set_param_int(handle, 65615, 0);
    libtillo_set_param_int(handle, 65616, 0);
    libtillo_set_param_double(handle, 65613, 123.45);
    libtillo_set_param_bool(handle, 65721, 1);
    libtillo_set_param_str(handle, 1021, L"Кассир Иванов И.И.");
    libtillo_set_param_datetime(handle, 1012, 2024, 3, 5, 7, 8, 9);
    libtillo_query_data(handle);
    readString(handle, 65603);
    readString(handle, 65559);
    readString(handle, 65604);
}

} // namespace

int main() {
    QTemporaryDir folder;
    libtillo_handle handle = nullptr;
    libtillo_create(&handle);
    const std::wstring settings =
        L"{\"StateFile\": \"" + (folder.path() + QStringLiteral("/state.json")).toStdWString() +
        L"\", \"LogFile\": \"" + (folder.path() + QStringLiteral("/bench.log")).toStdWString() +
        L"\"}";
    libtillo_set_settings(handle, settings.c_str());
    if (libtillo_open(handle) != 0) {
        std::fprintf(stderr, "the emulated register did not open\n");
        return 1;
    }

    constexpr int rounds = 20000;
    std::vector<double> micros;
    micros.reserve(rounds);
    for (int i = 0; i < rounds; ++i) {
        if (i % 1000 == 0)
            tillo10::emulator::clearJournal(); // keep the journal small, outside the timing
        const auto start = std::chrono::steady_clock::now();
        operation(handle);
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("tillo10 typical operation (10 setters, libtillo_query_data, 3 string reads): "
                "median %.2f us, p90 %.2f us, %d rounds\n",
                micros[micros.size() / 2], micros[micros.size() * 9 / 10], rounds);
    libtillo_destroy(&handle);
    return 0;
}
