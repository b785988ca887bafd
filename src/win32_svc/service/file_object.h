// What the folder checks ask of an open file object, shared by the service and the installer's
// helper: its own attributes and its owner and DACL, and the stamp that names what is moved aside.
#pragma once

#include <windows.h>

#include <string>

#include "win32_handles.h"

// The object's own attributes. The path is asked as well: some file systems (Wine's among them)
// show a link as a reparse point only there.
bool objectAttributes(HANDLE object, const std::wstring& path, DWORD& attributes);

// Owner and DACL of an open object; empty with `error` set when they cannot be read.
UniqueLocalMemory readOwnerAndDacl(HANDLE object, DWORD& error);

// "YYYYMMDD-hhmmss" of the UTC time: a clock change never repeats a stamp soon.
std::wstring utcStamp();
