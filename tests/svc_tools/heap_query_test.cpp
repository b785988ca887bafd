// Probe-then-allocate, as "query" and "dacl" read variable-size records.
#include "heap_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A call that wants `size` bytes and fills them with 0x5A, or fails as scripted.
struct ScriptedCall {
    DWORD size = 24;
    DWORD probeError = ERROR_INSUFFICIENT_BUFFER;
    DWORD fillError = 0;
    bool probeSucceeds = false;
    std::vector<DWORD> offeredSizes;

    BOOL operator()(void* buffer, DWORD offered, DWORD* needed) {
        offeredSizes.push_back(offered);
        EXPECT_NE(buffer, nullptr);
        if (offeredSizes.size() == 1) {
            if (probeSucceeds)
                return TRUE;
            *needed = size;
            SetLastError(probeError);
            return FALSE;
        }
        if (fillError != 0) {
            SetLastError(fillError);
            return FALSE;
        }
        std::memset(buffer, 0x5A, offered);
        return TRUE;
    }
};

TEST(HeapQuery, AllocatesWhatTheProbeAsksForAndFillsIt) {
    ScriptedCall call;
    UniqueHeapMemory buffer;
    DWORD error = 0;

    EXPECT_EQ(queryIntoHeap(std::ref(call), buffer, error), HeapQuery::Filled);
    EXPECT_EQ(call.offeredSizes, (std::vector<DWORD>{0, 24}));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(HeapSize(GetProcessHeap(), 0, buffer.get()), SIZE_T{24});
    EXPECT_EQ(static_cast<BYTE*>(buffer.get())[23], 0x5A);
}

TEST(HeapQuery, ProbeFailingOtherwiseThanShortBufferIsTheFailure) {
    ScriptedCall call;
    call.probeError = ERROR_ACCESS_DENIED;
    UniqueHeapMemory buffer;
    DWORD error = 0;

    EXPECT_EQ(queryIntoHeap(std::ref(call), buffer, error), HeapQuery::CallFailed);
    EXPECT_EQ(error, DWORD{ERROR_ACCESS_DENIED});
    EXPECT_EQ(call.offeredSizes.size(), 1u);
    EXPECT_FALSE(buffer);
}

TEST(HeapQuery, FillingCallFailureKeepsItsCode) {
    ScriptedCall call;
    call.fillError = ERROR_INVALID_HANDLE;
    UniqueHeapMemory buffer;
    DWORD error = 0;

    EXPECT_EQ(queryIntoHeap(std::ref(call), buffer, error), HeapQuery::CallFailed);
    EXPECT_EQ(error, DWORD{ERROR_INVALID_HANDLE});
}

// A record read from an empty block would overrun it.
TEST(HeapQuery, ProbeThatSucceedsWithNoRoomIsRefused) {
    ScriptedCall call;
    call.probeSucceeds = true;
    UniqueHeapMemory buffer;
    DWORD error = 0;

    EXPECT_EQ(queryIntoHeap(std::ref(call), buffer, error), HeapQuery::CallFailed);
    EXPECT_EQ(error, DWORD{ERROR_INVALID_DATA});
    EXPECT_FALSE(buffer);
}

} // namespace
