// Tokens of program text: what Next leaves to a call, and the UTF-8 check.
#include "programs/program_text_lexer.h"

#include <cstdio>
#include <cstring>

namespace program_text {

/// Offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t FirstBadUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII 64 bytes at a time, then 32, then eight.
#if defined(__SSE2__)
        while (i + 64 <= n) {
            // ORing the four vectors keeps a top bit set if it is set in any of the 64 bytes, and
            // only non-ASCII bytes have one. On a hit `i` stays put, so the smaller steps below
            // close in on the byte.
            const auto* at = reinterpret_cast<const __m128i*>(s + i);
            const __m128i any =
                _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                             _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
            if (_mm_movemask_epi8(any) != 0)
                break;
            i += 64;
        }
        // The vector loop can end exactly at the end of the text, and `s[i]` below would then read
        // past it.
        if (i == n)
            break;
#endif
        if (i + 32 <= n) {
            uint64_t words[4];
            std::memcpy(words, s + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) == 0) {
                i += 32;
                continue;
            }
        }
        if (i + 8 <= n) {
            uint64_t word = 0;
            std::memcpy(&word, s + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t min = 0;
        // 0xC0 and 0xC1 could only begin overlong forms and 0xF5 upward only codes beyond
        // 0x10FFFF; 0x80 to 0xBF are continuation bytes without a lead.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            min = 0x10000;
        } else {
            return i;
        }
        // A sequence cut off by the end of the text is reported at its lead byte, like every other
        // failure here.
        if (n - i < length)
            return i;
        // The shift leaves the lead byte's payload: masks 0x1F, 0x0F and 0x07 for lengths 2, 3 and
        // 4. E2 82 AC goes 0x2, 0x82, 0x20AC.
        uint32_t code = c & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (s[i + k] & 0x3Fu);
        }
        // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below `min` 0x800,
        // F4 90 80 80 to 0x110000, and ED A0 80 to the surrogate 0xD800.
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

/// Numbers, signs, and characters that the form does not use.
bool TextLexer::NextOther(size_t& p, Token& t)
{
    const char* s = m_text.data();
    const auto c = static_cast<uint8_t>(s[p]);
    const uint8_t cls = kClass[c];
    if (cls == kDigit || cls == kNameMark || cls == kPunct) {
        // A '-' is a sign only when a digit follows directly; otherwise it falls through to a
        // Punct token.
        size_t q = c == '-' ? p + 1 : p;
        if (q < m_lineEnd && kClass[static_cast<uint8_t>(s[q])] == kDigit) {
            int64_t value = 0;
            bool overflow = false;
            for (; q < m_lineEnd && kClass[static_cast<uint8_t>(s[q])] == kDigit; ++q) {
                value = value * 10 + (s[q] - '0');
                // Clamping at 2^40 keeps the next `value * 10 + 9` well inside 64 bits, while the
                // loop still consumes the remaining digits so that the token spans the whole
                // number.
                if (value > (int64_t{1} << 40)) {
                    overflow = true;
                    value = int64_t{1} << 40;
                }
            }
            t.SetHead(Tok::Int, 0, Word::Unknown, overflow);
            t.number = c == '-' ? -value : value;
            t.end = q;
            p = q;
            return true;
        }
        t.SetHead(Tok::Punct, static_cast<char>(c), Word::Unknown, false);
        t.end = p + 1;
        ++p;
        return true;
    }
    if (c < 0x80) {
        char text[64];
        std::snprintf(text, sizeof text, "unexpected control character (byte 0x%02X)", c);
        return Fail(p, text);
    }
    // Take the continuation bytes along, so the message quotes the whole character rather than a
    // broken piece of it.
    size_t q = p + 1;
    while (q < m_lineEnd && (static_cast<uint8_t>(s[q]) & 0xC0) == 0x80)
        ++q;
    return Fail(p, "unexpected character '" + std::string(m_text.substr(p, q - p)) + "'");
}

}  // namespace program_text
