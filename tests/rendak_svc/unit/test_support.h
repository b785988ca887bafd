// What the unit tests of Rendak-svc share: row names for test tables and a scratch folder.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Names the rows of a parameterised table by their `name` field.
inline const auto caseName = [](const auto& info) { return std::string(info.param.name); };

inline bool runningUnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// A fresh folder in the temporary folder, made the current directory for the test and removed
// with everything in it afterwards.
class ScratchFolderTest : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        static int serial = 0;
        root_ = std::wstring(temp) + L"rendak-unit-" + std::to_wstring(GetCurrentProcessId()) +
                L"-" + std::to_wstring(++serial);
        CreateDirectoryW(root_.c_str(), nullptr);
        GetCurrentDirectoryW(MAX_PATH, saved_);
        SetCurrentDirectoryW(root_.c_str());
    }
    void TearDown() override {
        SetCurrentDirectoryW(saved_);
        std::wstring command = L"cmd.exe /c rmdir /s /q \"" + root_ + L"\"";
        _wsystem(command.c_str());
    }
    // `name` is relative to the scratch folder.
    std::wstring path(const wchar_t* name) const { return root_ + L"\\" + name; }
    void makeFile(const wchar_t* name, const char* content) {
        FILE* stream = _wfopen(path(name).c_str(), L"wb");
        ASSERT_NE(stream, nullptr);
        fputs(content, stream);
        fclose(stream);
    }
    // The first bytes of a file, or "(missing)".
    std::string fileText(const wchar_t* name) const {
        FILE* stream = _wfopen(path(name).c_str(), L"rb");
        if (!stream)
            return "(missing)";
        char text[100] = {};
        const size_t length = fread(text, 1, sizeof text - 1, stream);
        fclose(stream);
        return std::string(text, length);
    }

    std::wstring root_;
    wchar_t saved_[MAX_PATH]{};
};
