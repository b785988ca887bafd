// Stands in for the application the bridge script starts ("Rendak.exe"): it only stays alive,
// for the given number of seconds (default 120) so that a failed test leaves nothing for long.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 120;
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
