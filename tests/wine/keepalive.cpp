// Keeps a Wine session alive for the tests: Wine ends every service once the last ordinary
// process of a session exits. Usage: keepalive <seconds> <alive file> <ready file>
// Creates the alive file, then the ready file, and returns once the alive file is removed or the
// time limit has passed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool createFile(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: keepalive <seconds> <alive file> <ready file>\n");
        return 2;
    }
    const ULONGLONG limitMs = _wtoi(argv[1]) * 1000ULL;
    if (!createFile(argv[2]) || !createFile(argv[3])) {
        fprintf(stderr, "keepalive: cannot create its files (%lu)\n", GetLastError());
        return 1;
    }
    const ULONGLONG start = GetTickCount64();
    while (GetFileAttributesW(argv[2]) != INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount64() - start > limitMs) {
            fprintf(stderr, "keepalive: time limit reached\n");
            return 3;
        }
        Sleep(100);
    }
    return 0;
}
