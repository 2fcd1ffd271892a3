#pragma once

// The tokens of program text, one line at a time: names looked up as they are read,
// integers, punctuation; and the check that the text is UTF-8 at all.

#include "programs/program_text_words.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class CProgramSet;
struct ProgramTextReport;

namespace program_text {

/// Offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t FirstBadUtf8(std::string_view text);

/// ReadProgramText with the code for every processor, where ReadProgramText takes the code
/// compiled for AVX2 and BMI on a processor that has them: for the tests that both read alike.
ProgramTextReport ReadBaseline(std::string_view text, CProgramSet& set);

enum class Tok : uint8_t { End, Name, Int, Punct };

struct Token {
    Tok type = Tok::End;
    char punct = 0;
    Word word = Word::Unknown;
    bool overflow = false;  ///< an integer beyond 40 bits
    int32_t value = 0;      ///< the part or kind of a name
    int64_t number = 0;     ///< the value of an integer
    size_t begin = 0;       ///< offsets in the text
    size_t end = 0;

    /// Sets the four one-byte fields with one store. The compiler tests two of them with one
    /// load, which stalls for many cycles when the bytes were stored one by one just before.
    void SetHead(Tok newType, char newPunct, Word newWord, bool newOverflow)
    {
        const uint32_t head = uint32_t{static_cast<uint8_t>(newType)} |
                              uint32_t{static_cast<uint8_t>(newPunct)} << 8 |
                              uint32_t{static_cast<uint8_t>(newWord)} << 16 |
                              uint32_t{static_cast<uint8_t>(newOverflow)} << 24;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(static_cast<void*>(this), &head, sizeof head);
        } else {
            type = newType;
            punct = newPunct;
            word = newWord;
            overflow = newOverflow;
        }
    }
};
static_assert(std::is_trivially_copyable_v<Token> && offsetof(Token, type) == 0 &&
              offsetof(Token, punct) == 1 && offsetof(Token, word) == 2 &&
              offsetof(Token, overflow) == 3);

/// Splits the current line [.., m_lineEnd) of the text into tokens. A character that program
/// text never holds is reported through Fail, which the reader implements.
class TextLexer {
public:
    explicit TextLexer(std::string_view text) : m_text(text) {}
    virtual ~TextLexer() = default;
    TextLexer(const TextLexer&) = delete;
    TextLexer& operator=(const TextLexer&) = delete;

    /// The next token of the current line from `p` on; false (through Fail) on a character
    /// that program text never holds.
    bool Next(size_t& p, Token& t);

protected:
    /// Reports a mistake at `offset`; returns false.
    virtual bool Fail(size_t offset, std::string message) = 0;

    std::string_view m_text;
    size_t m_lineEnd = 0;
    const Names& m_names = TextNames();

private:
    bool NextOther(size_t& p, Token& t);
};

/// What begins at a byte of a line where a name is expected: the word the reader knows there
/// (null when it is none or no name begins there), and the spaces and commas after it.
struct NameAt {
    const NameEntry* entry = nullptr;
    uint32_t next = 0;    ///< offset of the first byte after the spaces and commas, at most 16
    uint32_t commas = 0;  ///< a bit for each comma among them
};

/// Reads up to 16 bytes from `s`: the word there and the spaces and commas after it, where the
/// quick line is read word by word (all but x86-64). The caller goes on from `next` when that
/// is 16.
[[gnu::always_inline]] inline NameAt ScanName(const Names& names, const char* s)
{
    NameAt at;
    // The word ends at the first byte below '-' (every blank, comma, line end and '#' is) or
    // above 0x7F. Other bytes that no name holds may come before it: then it is none of the
    // words, which all are names.
    uint32_t size = 0;
    while (size < 16 && static_cast<uint8_t>(s[size]) >= '-' &&
           static_cast<uint8_t>(s[size]) < 0x80)
        ++size;
    at.entry = names.Find(s, size, true);
    at.next = size;
    for (; at.next < 16 && (s[at.next] == ' ' || s[at.next] == ','); ++at.next) {
        if (s[at.next] == ',')
            at.commas = at.commas << 1 | 1;
    }
    return at;
}

/// The next token of the current line; End at the line's end or at a comment.
[[gnu::always_inline]] inline bool TextLexer::Next(size_t& p, Token& t)
{
    const char* s = m_text.data();
    while (p < m_lineEnd && kClass[static_cast<uint8_t>(s[p])] == kSpace)
        ++p;
    t.begin = p;
    if (p == m_lineEnd || s[p] == '#') {
        t.SetHead(Tok::End, 0, Word::Unknown, false);
        t.end = p;
        return true;
    }
    if (s[p] == ',') {
        t.SetHead(Tok::Punct, ',', Word::Unknown, false);
        t.end = ++p;
        return true;
    }
    if (kClass[static_cast<uint8_t>(s[p])] != kLetter)
        return NextOther(p, t);
    size_t q = p + 1;
    bool scanned = false;
#if defined(__SSE2__)
    // Sixteen bytes classified at once: the loop below mispredicts at every name's end.
    if (p + 16 <= m_text.size()) {
        const size_t run = NameRun(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p)));
        q = std::min(p + run, m_lineEnd);
        scanned = run < 16;  // else longer than any name: the loop goes on
    }
#endif
    if (!scanned) {
        while (q < m_lineEnd && kNameChar[static_cast<uint8_t>(s[q])])
            ++q;
    }
    t.end = q;
    const NameEntry* entry = m_names.Find(s + p, q - p, p + 16 <= m_text.size());
    t.SetHead(Tok::Name, 0, entry != nullptr ? entry->word : Word::Unknown, false);
    t.value = entry != nullptr ? entry->value : 0;
    p = q;
    return true;
}

}  // namespace program_text
