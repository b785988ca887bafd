// Holds a file open as a running program holds its image: others may read it but not write it.
//   hold_file <file> <ready file> <release file>
// Writes the ready file once the file is held, and lets go when the release file appears (at the
// latest after 60 s, so that a failed test leaves nothing behind).
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4)
        return 1;
    HANDLE held = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        fwprintf(stderr, L"cannot open %ls (%lu)\n", argv[1], GetLastError());
        return 2;
    }
    if (FILE* ready = _wfopen(argv[2], L"w")) {
        fputs("held\n", ready);
        fclose(ready);
    }
    for (int i = 0; i < 600 && GetFileAttributesW(argv[3]) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(100);
    CloseHandle(held);
    return 0;
}
