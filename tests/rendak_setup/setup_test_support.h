// What the setup tests share: accounts, descriptors and a collected printout.
#pragma once

#include <windows.h>

#include <sddl.h>

#include <string>
#include <vector>

#include "folder_trust.h"
#include "setup_output.h"
#include "text_convert.h"
#include "win32_handles.h"

// Account SIDs as SDDL text; sidFromText turns them into binary where a test needs one.
const wchar_t* const installingAdministrator = L"S-1-5-21-1-2-3-500";
const wchar_t* const cashier = L"S-1-5-21-1-2-3-1001";

// The accounts trusted by the tests: LocalSystem, the built-in Administrators group and the
// installing administrator's SID.
inline TrustedAccounts systemAdministratorsAndInstaller() {
    return TrustedAccounts({wellKnownSid(WinLocalSystemSid),
                            wellKnownSid(WinBuiltinAdministratorsSid),
                            sidFromText(installingAdministrator)});
}

// Converts SDDL text to a self-relative descriptor; on failure it returns an empty holder, which
// callers can test for null. On success the API leaves the memory to the caller, and it is handed
// to UniqueLocalMemory.
inline UniqueLocalMemory descriptorFromText(const std::wstring& sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return UniqueLocalMemory();
    return UniqueLocalMemory(descriptor);
}

// Collects the lines the code under test prints, in order.
struct Printout {
    std::vector<std::wstring> lines;
    SetupPrinter printer() {
        // The lambda captures this, so the Printout must outlive every use of the printer it
        // returns.
        return [this](const std::wstring& line) { lines.push_back(line); };
    }
    // Joins the lines as UTF-8 with "\n" after each, so the single line "x" becomes "x\n"; with no
    // lines it returns an empty string.
    std::string text() const {
        std::string all;
        for (const std::wstring& line : lines)
            all += wideToUtf8(line) + "\n";
        return all;
    }
};
