// Probe-then-allocate for Win32 calls that return variable-size records.
#pragma once

#include "win32_handles.h"

enum class HeapQuery { Filled, CallFailed, OutOfMemory };

// call(buffer, size, &needed) is made once with no room; when it fails with
// ERROR_INSUFFICIENT_BUFFER, a zero-filled block of the size it asked for is allocated and the
// call made again into it. error receives the call's last-error code when it fails.
template <typename Call>
HeapQuery queryIntoHeap(Call call, UniqueHeapMemory& buffer, DWORD& error) {
    alignas(8) BYTE noRoom[8] = {}; // some calls want a valid pointer even with size 0
    DWORD needed = 0;
    if (call(noRoom, 0, &needed)) {
        // Every record these calls return has a fixed part: success with no room is bogus, and
        // reading a record from an empty block would overrun it.
        error = ERROR_INVALID_DATA;
        return HeapQuery::CallFailed;
    }
    error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER)
        return HeapQuery::CallFailed;
    buffer = allocateZeroed(needed);
    if (!buffer)
        return HeapQuery::OutOfMemory;
    if (!call(buffer.get(), needed, &needed)) {
        error = GetLastError();
        return HeapQuery::CallFailed;
    }
    return HeapQuery::Filled;
}
