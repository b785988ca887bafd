// event_message_probe <source> <event id, hex> <string>...: prints what the Event Viewer shows for
// an event of the source: the message of the id in the source's EventMessageFile (read from the
// registry, expanded), with the strings inserted. Exit 1, the reason on stderr, when there is none.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Prints the failing call and its error code to stderr; 1 is the exit code for every failure after
// the usage check.
int failWith(const char* what, DWORD error) {
    fprintf(stderr, "%s failed (%lu)\n", what, static_cast<unsigned long>(error));
    return 1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    // Without a source and an event id, the usage goes to stderr and the exit code is 2, kept
    // apart from the failures' 1.
    if (argc < 3) {
        fprintf(stderr, "usage: event_message_probe <source> <event id, hex> <string>...\n");
        return 2;
    }
    const std::wstring key =
        std::wstring(L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\") + argv[1];
    wchar_t stored[1024] = {};
    // RegGetValueW takes the buffer size in bytes, hence sizeof rather than the element count.
    DWORD size = sizeof stored;
    LONG error =
        RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"EventMessageFile",
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, stored, &size);
    if (error != ERROR_SUCCESS)
        return failWith("RegGetValue EventMessageFile", static_cast<DWORD>(error));
    wchar_t messageFile[1024] = {};
    if (ExpandEnvironmentStringsW(stored, messageFile, 1024) == 0)
        return failWith("ExpandEnvironmentStrings", GetLastError());

    // Loaded as a data file, only the message table is read from the module and none of its code
    // runs.
    HMODULE module = LoadLibraryExW(messageFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return failWith("LoadLibraryEx", GetLastError());

    // Each string after the id fills an insert in order (%1, %2, ...), passed as an array of
    // pointers.
    std::vector<DWORD_PTR> strings;
    for (int i = 3; i < argc; ++i)
        strings.push_back(reinterpret_cast<DWORD_PTR>(argv[i]));
    wchar_t* text = nullptr;
    // The id is read as hexadecimal; text with no hex digits gives 0.
    const DWORD id = static_cast<DWORD>(wcstoul(argv[2], nullptr, 16));
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_ALLOCATE_BUFFER |
                           FORMAT_MESSAGE_ARGUMENT_ARRAY,
                       module, id, 0, reinterpret_cast<wchar_t*>(&text), 0,
                       reinterpret_cast<va_list*>(strings.data()));
    if (length == 0)
        return failWith("FormatMessage", GetLastError());

    // The first call measures the UTF-8 size and the second fills the buffer; since the length is
    // given, no terminator is counted or written.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    std::vector<char> utf8(static_cast<size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(), bytes, nullptr,
                        nullptr);
    fwrite(utf8.data(), 1, utf8.size(), stdout);
    LocalFree(text);
    FreeLibrary(module);
    return 0;
}
