/*
 * Converts between the C interface's zero-terminated wide texts and QString, and copies texts and
 * byte arrays into caller buffers. The copy helpers return the full length whatever the buffer
 * size, so a caller can first pass a null buffer or size 0 to learn the length.
 */
#include "api/api_support.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tillo10 {

namespace {

bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

} // namespace

QString fromWide(const wchar_t* text) {
    QString result;
    if (!text)
        return result;
    for (const wchar_t* at = text; *at; ++at) {
        const auto unit = static_cast<char32_t>(*at);
        char32_t code = unit;
        // UTF-16 (Windows): a high surrogate followed by a low one is one character.
        if (sizeof(wchar_t) == 2 && isHighSurrogate(unit) &&
            isLowSurrogate(static_cast<char32_t>(at[1]))) {
            // Example: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Skipping
            // the low unit keeps it from being read again as a lone surrogate.
            code = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char32_t>(at[1]) - 0xDC00);
            ++at;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit) || unit > 0x10FFFF) {
            // Reached for a lone surrogate, or, with a 32-bit wchar_t, for any surrogate value or
            // a code above 0x10FFFF.
            code = 0xFFFD;
        }
        if (code >= 0x10000) {
            result += QChar(QChar::highSurrogate(code));
            result += QChar(QChar::lowSurrogate(code));
        } else {
            result += QChar(static_cast<char16_t>(code));
        }
    }
    return result;
}

int copyText(const QString& text, wchar_t* buffer, int size) {
    const std::wstring wide = text.toStdWString();
    if (buffer && size > 0) {
        // Example: with wchar_t units, "hello" and size 4 copies "hel" plus a zero and returns 6.
        // A result above size means the text was cut.
        const size_t count = std::min(wide.size(), static_cast<size_t>(size) - 1);
        std::copy_n(wide.data(), count, buffer);
        buffer[count] = L'\0';
    }
    return static_cast<int>(wide.size() + 1);
}

int copyBytes(const QByteArray& bytes, unsigned char* buffer, int size) {
    if (buffer && size > 0)
        std::memcpy(buffer, bytes.constData(), std::min(bytes.size(), size));
    // Nothing marks a cut copy; the caller compares the returned size with its buffer size.
    return bytes.size();
}

} // namespace tillo10
