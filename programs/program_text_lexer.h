#pragma once

// The tokens of program text, one line at a time: names looked up as they are read,
// integers, punctuation; and the check that the text is UTF-8 at all.

#include "programs/program_text_words.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace program_text {

/// Offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t FirstBadUtf8(std::string_view text);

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
};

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

/// The next token of the current line; End at the line's end or at a comment.
[[gnu::always_inline]] inline bool TextLexer::Next(size_t& p, Token& t)
{
    const char* s = m_text.data();
    while (p < m_lineEnd && kClass[static_cast<uint8_t>(s[p])] == kSpace)
        ++p;
    t.begin = p;
    if (p == m_lineEnd || s[p] == '#') {
        t.type = Tok::End;
        t.end = p;
        return true;
    }
    if (s[p] == ',') {
        t.type = Tok::Punct;
        t.punct = ',';
        t.end = ++p;
        return true;
    }
    if (kClass[static_cast<uint8_t>(s[p])] != kLetter)
        return NextOther(p, t);
    size_t q = p + 1;
    while (q < m_lineEnd && kNameChar[static_cast<uint8_t>(s[q])])
        ++q;
    t.type = Tok::Name;
    t.end = q;
    const NameEntry* entry = m_names.Find(s + p, q - p, p + 16 <= m_text.size());
    t.word = entry != nullptr ? entry->word : Word::Unknown;
    t.value = entry != nullptr ? entry->value : 0;
    p = q;
    return true;
}

}  // namespace program_text
