// RAII holders for the Win32 handles the service programs use. Each holder is tied to its close
// function; NULL-invalid and INVALID_HANDLE_VALUE-invalid handles are distinct types.
#pragma once

#include <windows.h>

#include <utility>

template <typename T, typename Traits> class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T value) : value_(value) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Traits::invalid(); }
    T release() { return std::exchange(value_, Traits::invalid()); }
    void reset(T value = Traits::invalid()) {
        if (value_ != Traits::invalid())
            Traits::close(value_);
        value_ = value;
    }

private:
    T value_ = Traits::invalid();
};

struct KernelHandleTraits {
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct FileHandleTraits { // CreateFile, CreateToolhelp32Snapshot: INVALID_HANDLE_VALUE on failure
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { CloseHandle(h); }
};
struct FindHandleTraits { // FindFirstFile: INVALID_HANDLE_VALUE on failure, closed by FindClose
    static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) { FindClose(h); }
};
struct ServiceHandleTraits {
    static SC_HANDLE invalid() { return nullptr; }
    static void close(SC_HANDLE h) { CloseServiceHandle(h); }
};
struct EventSourceTraits {
    static HANDLE invalid() { return nullptr; }
    static void close(HANDLE h) { DeregisterEventSource(h); }
};
struct LocalMemoryTraits {
    static HLOCAL invalid() { return nullptr; }
    static void close(HLOCAL p) { LocalFree(p); }
};

struct HeapMemoryTraits { // HeapAlloc on the process heap
    static void* invalid() { return nullptr; }
    static void close(void* p) { HeapFree(GetProcessHeap(), 0, p); }
};

using UniqueKernelHandle = UniqueHandle<HANDLE, KernelHandleTraits>;
using UniqueFileHandle = UniqueHandle<HANDLE, FileHandleTraits>;
using UniqueFindHandle = UniqueHandle<HANDLE, FindHandleTraits>;
using UniqueServiceHandle = UniqueHandle<SC_HANDLE, ServiceHandleTraits>;
using UniqueEventSource = UniqueHandle<HANDLE, EventSourceTraits>;
using UniqueLocalMemory = UniqueHandle<HLOCAL, LocalMemoryTraits>;
using UniqueHeapMemory = UniqueHandle<void*, HeapMemoryTraits>;

// A zero-filled block of the process heap; empty (false) when it cannot be had.
inline UniqueHeapMemory allocateZeroed(SIZE_T bytes) {
    return UniqueHeapMemory(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes));
}
