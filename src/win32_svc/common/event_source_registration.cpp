/*
 * Builds, writes and deletes the key that registers a service as an event source of the
 * Application log. The string helpers check names and decide ownership without touching the
 * registry. registerEventSource and removeOwnEventSource run those helpers first, so an unusable
 * name is refused before any registry call. Each opened key goes into a UniqueRegistryKey, so
 * every return closes it. Removal reads EventMessageFile and deletes the key only when that value
 * names the program of the service's binary path.
 */
#include "event_source_registration.h"

#include <vector>

#include "win32_handles.h"

namespace {

// Null marks "no key", so a holder left at null closes nothing.
struct RegistryKeyTraits {
    static HKEY invalid() { return nullptr; }
    static void close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = UniqueHandle<HKEY, RegistryKeyTraits>;

// Each source of the Application log is a subkey of this path, below HKEY_LOCAL_MACHINE.
const wchar_t* const applicationLogKey =
    L"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";

// Reads a string value as stored (an expandable one is not expanded); ERROR_INVALID_DATA when
// the value is no string.
LONG readStringValue(HKEY key, const wchar_t* name, std::wstring& value) {
    DWORD type = 0;
    DWORD size = 0;
    // With a null buffer, this call fills in only the type and the byte size.
    LONG error = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
    if (error != ERROR_SUCCESS)
        return error;
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return ERROR_INVALID_DATA;
    // The size is in bytes, and a stored string may lack its terminator. For example, 10 bytes
    // gives 5 characters, plus one zeroed slot, for 6 in all.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0'); // room for a missing terminator
    // The size from the first call serves as the capacity. If the value grew between the two
    // calls, this call fails and its error is returned.
    error =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (error != ERROR_SUCCESS)
        return error;
    // The copy stops at the first null, so anything after an embedded null is dropped.
    value.assign(text.data());
    return ERROR_SUCCESS;
}

} // namespace

std::wstring eventSourceKeyPath(const std::wstring& sourceName) {
    // A name such as "a\b" would address a key below another source's key.
    if (sourceName.empty() || sourceName.find(L'\\') != std::wstring::npos)
        return {};
    return std::wstring(applicationLogKey) + L"\\" + sourceName;
}

std::wstring eventMessageFileValue(const std::wstring& programPath) {
    // The value is stored as REG_EXPAND_SZ and read as a list, so ';' or '%' would change which
    // file it names.
    if (programPath.empty() || programPath.find_first_of(L";%") != std::wstring::npos)
        return {};
    return programPath;
}

std::wstring programOfBinaryPath(const std::wstring& binaryPath) {
    // An unquoted path comes back whole, arguments included.
    if (binaryPath.empty() || binaryPath.front() != L'"')
        return binaryPath;
    const size_t close = binaryPath.find(L'"', 1);
    if (close == std::wstring::npos)
        return {}; // an unbalanced quote names no program
    // For "C:\p\a.exe" -x (quoted), the closing quote is at 11, so this returns the 10 characters
    // C:\p\a.exe.
    return binaryPath.substr(1, close - 1);
}

bool isOwnEventSource(const std::wstring& messageFile, const std::wstring& serviceBinaryPath) {
    const std::wstring program = programOfBinaryPath(serviceBinaryPath);
    if (messageFile.empty() || program.empty())
        return false;
    // The lengths are passed explicitly, and TRUE makes the comparison ignore case.
    return CompareStringOrdinal(messageFile.c_str(), static_cast<int>(messageFile.size()),
                                program.c_str(), static_cast<int>(program.size()),
                                TRUE) == CSTR_EQUAL;
}

RegistryFailure registerEventSource(const std::wstring& sourceName,
                                    const std::wstring& programPath) {
    const std::wstring keyPath = eventSourceKeyPath(sourceName);
    const std::wstring messageFile = eventMessageFileValue(programPath);
    // A null call name with ERROR_INVALID_NAME tells the caller that no registry call was made.
    if (keyPath.empty() || messageFile.empty())
        return RegistryFailure{nullptr, ERROR_INVALID_NAME};

    HKEY created = nullptr;
    // This creates the key or opens an existing one; either way both values below are overwritten.
    // Only value-writing access is requested.
    LONG error =
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, &created, nullptr);
    if (error != ERROR_SUCCESS)
        return RegistryFailure{L"RegCreateKeyEx", error};
    UniqueRegistryKey key(created);

    // The byte count includes the terminator: 10 characters give 22 bytes.
    const DWORD messageFileBytes = static_cast<DWORD>((messageFile.size() + 1) * sizeof(wchar_t));
    error = RegSetValueExW(key.get(), L"EventMessageFile", 0, REG_EXPAND_SZ,
                           reinterpret_cast<const BYTE*>(messageFile.c_str()), messageFileBytes);
    if (error != ERROR_SUCCESS)
        return RegistryFailure{L"RegSetValueEx", error};
    const DWORD types = kEventTypesSupported;
    error = RegSetValueExW(key.get(), L"TypesSupported", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&types), sizeof types);
    if (error != ERROR_SUCCESS)
        return RegistryFailure{L"RegSetValueEx", error};
    return {};
}

EventSourceRemoval removeOwnEventSource(const std::wstring& sourceName,
                                        const std::wstring& serviceBinaryPath,
                                        RegistryFailure& failure) {
    // The failure is cleared first, so it is filled only when the result is Failed.
    failure = {};
    const std::wstring keyPath = eventSourceKeyPath(sourceName);
    if (keyPath.empty())
        return EventSourceRemoval::Absent; // no service name reaches such a key

    HKEY opened = nullptr;
    LONG error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE, &opened);
    // A missing key means there is nothing to remove.
    if (error == ERROR_FILE_NOT_FOUND)
        return EventSourceRemoval::Absent;
    if (error != ERROR_SUCCESS) {
        failure = RegistryFailure{L"RegOpenKeyEx", error};
        return EventSourceRemoval::Failed;
    }
    UniqueRegistryKey key(opened);

    std::wstring messageFile;
    error = readStringValue(key.get(), L"EventMessageFile", messageFile);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_INVALID_DATA)
        return EventSourceRemoval::NotOwn; // a source without a message file of ours
    if (error != ERROR_SUCCESS) {
        failure = RegistryFailure{L"RegQueryValueEx", error};
        return EventSourceRemoval::Failed;
    }
    if (!isOwnEventSource(messageFile, serviceBinaryPath))
        return EventSourceRemoval::NotOwn;

    // The query handle is closed first, because the key is deleted by its path.
    key.reset();
    error = RegDeleteKeyW(HKEY_LOCAL_MACHINE, keyPath.c_str());
    // If the key vanished between the read and the delete, the result is reported as Absent.
    if (error == ERROR_FILE_NOT_FOUND)
        return EventSourceRemoval::Absent;
    if (error != ERROR_SUCCESS) {
        failure = RegistryFailure{L"RegDeleteKey", error};
        return EventSourceRemoval::Failed;
    }
    return EventSourceRemoval::Removed;
}
