// Shared steps of the C entry points: wide texts in and out, the handle's lock, and the wall that
// keeps every exception inside the library.
#pragma once

#include "driver/handle.h"

#include <QString>

#include <exception>
#include <new>

namespace tillo10 {

// A zero-terminated wide text; what is no character (a lone surrogate, a code above 0x10FFFF)
// becomes U+FFFD. Null gives an empty text.
QString fromWide(const wchar_t* text);

// Copies what fits of `text` into buffer, always zero-terminated when size > 0; returns the
// length needed in characters including the terminating zero.
int copyText(const QString& text, wchar_t* buffer, int size);

// Copies what fits; returns the length of the whole byte array.
int copyBytes(const QByteArray& bytes, unsigned char* buffer, int size);

// Runs `body`; an exception becomes `fallback` (the C interface never throws).
template <class Result, class Body> Result guarded(Result fallback, Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return fallback;
    }
}

template <class Body> void guarded(Body body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

// Runs `body(device)` with the handle's lock held, so that one thread at a time uses a handle;
// a null handle gives `fallback`.
template <class Result, class Body>
Result withHandle(libtillo_handle handle, Result fallback, Body body) noexcept {
    if (!handle)
        return fallback;
    return guarded(fallback, [&] {
        std::lock_guard<std::recursive_mutex> lock(handle->mutex);
        return body(*handle);
    });
}

template <class Body> void withHandle(libtillo_handle handle, Body body) noexcept {
    if (!handle)
        return;
    guarded([&] {
        std::lock_guard<std::recursive_mutex> lock(handle->mutex);
        body(*handle);
    });
}

} // namespace tillo10
