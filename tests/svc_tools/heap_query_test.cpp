// Probe-then-allocate, as "query" and "dacl" read variable-size records.
#include "heap_query.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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

struct FailureCase {
    const char* name;
    DWORD probeError;   // the probe's code, when it fails
    bool probeSucceeds; // the probe claims success with no room
    DWORD fillError;    // the second call's code, nonzero when it fails
    DWORD error;        // the code handed back
    size_t calls;       // how often the call was made
    bool bufferKept;    // whether a block stays allocated
};

class HeapQueryFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(HeapQueryFailure, FailsWithTheCodeOfWhatWentWrong) {
    const FailureCase& row = GetParam();
    ScriptedCall call;
    call.probeError = row.probeError;
    call.probeSucceeds = row.probeSucceeds;
    call.fillError = row.fillError;
    UniqueHeapMemory buffer;
    DWORD error = 0;

    EXPECT_EQ(queryIntoHeap(std::ref(call), buffer, error), HeapQuery::CallFailed);
    EXPECT_EQ(error, row.error);
    EXPECT_EQ(call.offeredSizes.size(), row.calls);
    EXPECT_EQ(static_cast<bool>(buffer), row.bufferKept);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, HeapQueryFailure,
    testing::Values(FailureCase{"ProbeFailingOtherwiseThanShortBuffer", ERROR_ACCESS_DENIED, false,
                                0, ERROR_ACCESS_DENIED, 1, false},
                    FailureCase{"FillingCallFails", ERROR_INSUFFICIENT_BUFFER, false,
                                ERROR_INVALID_HANDLE, ERROR_INVALID_HANDLE, 2, true},
                    // A record read from an empty block would overrun it.
                    FailureCase{"ProbeThatSucceedsWithNoRoom", 0, true, 0, ERROR_INVALID_DATA, 1,
                                false}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

} // namespace
