/*
 * Converts between wchar_t text and UTF-8 one code point at a time. toUtf8 joins UTF-16 surrogate
 * pairs when wchar_t is two bytes wide, then appendUtf8 encodes each code point. fromUtf8 decodes
 * each UTF-8 sequence, and appendWide writes one wchar_t, or a surrogate pair on two-byte
 * platforms. Both append helpers turn surrogates and codes above U+10FFFF into U+FFFD.
 */
#include "wide_text.h"

namespace scenario {
namespace {

constexpr char32_t replacement = 0xFFFD;

bool isSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t code) {
    if (code > 0x10FFFF || isSurrogate(code))
        code = replacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // For example, U+0416 gives 0xC0|0x10 = 0xD0 and 0x80|0x16 = 0x96.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void appendWide(std::wstring& out, char32_t code) {
    if (code > 0x10FFFF || isSurrogate(code))
        code = replacement;
    // With if constexpr, this branch is compiled away where wchar_t holds a whole code point.
    if constexpr (sizeof(wchar_t) == 2) {
        if (code >= 0x10000) {
            code -= 0x10000;
            // For example, U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D and then 0xDE00.
            out += static_cast<wchar_t>(0xD800 + (code >> 10));
            out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(code);
}

} // namespace

std::string toUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = static_cast<char32_t>(text[i]);
        if constexpr (sizeof(wchar_t) == 2) {
            // A high surrogate without a following low one, or a lone low surrogate, goes to
            // appendUtf8 unchanged and comes out as U+FFFD.
            const bool pairs = code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() &&
                               text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (pairs) {
                code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<char32_t>(text[i + 1]) - 0xDC00);
                ++i;
            }
        }
        appendUtf8(out, code);
    }
    return out;
}

std::wstring fromUtf8(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // `least` is the smallest code that this sequence length may carry. For example, C0 80
            // decodes to 0, which is below 0x80, so it is rejected as overlong.
            extra = 1, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            appendWide(out, replacement);
            ++i;
            continue;
        }
        size_t next = i + 1;
        bool whole = true;
        for (int k = 0; k < extra; ++k, ++next) {
            // On a bad byte, `next` stops at that byte, so it is decoded afresh as a lead on the
            // next pass.
            if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
        }
        // A cut or overlong sequence is one replacement; decoding goes on after what it took.
        appendWide(out, whole && code >= least ? code : replacement);
        i = next;
    }
    return out;
}

} // namespace scenario
