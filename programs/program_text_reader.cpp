// Reading program text. The whole text is read into drafts first and the set is built only
// when all of it has read, reusing the set's storage as a binary load does; on an error the
// set stays as it was and the report says where and what was expected.
#include "programs/program_text.h"

#include "fighter/fighter.h"
#include "programs/program_codec.h"
#include "programs/program_set.h"
#include "programs/program_text_lexer.h"
#include "programs/program_text_suggest.h"
#include "programs/program_text_words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__) && defined(__linux__)
#define BRAWLINO_TEXT_WIDE 1
#include <immintrin.h>
#endif

namespace {

using namespace program_text;

constexpr size_t kMaxCount = kProgramFileMaxCount;
/// Some editors begin UTF-8 files with it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kKindList = "attack, back, block, up, down or reset";
constexpr const char* kOutOfMemory = "too large to read: out of memory";

/// One program as read, before the set is built. Only what the set needs and the checks of
/// later lines: the drafts' cells and lists lie back to back in line order, and what only a
/// message needs (a line's number, an earlier line) is found again from `at`.
struct Draft {
    uint32_t cellCount = 0;
    int32_t parent = 0;  ///< tree form: the parent's draft; flat form: as written
    /// Flat form: as written; tree form: 1 + the place of the descendant marked '*', 0 for none.
    int32_t shown = 0;
    int32_t number = 0;     ///< numbered tree form: the program's number
    uint32_t children = 0;  ///< tree form: descendants so far; flat form: the list's length
    uint32_t at = 0;        ///< offset in the text of the line's first token
};
static_assert(sizeof(Draft) == 24);

/// A list of plain values (the drafts, the open lines) whose adding only zeroes the value
/// where it goes and whose shortening only moves its end: growing the storage is kept apart,
/// where a vector carries it in every add and the compiler leaves the add out of line.
template <class T>
class PlainList {
public:
    PlainList() = default;
    PlainList(const PlainList&) = delete;
    PlainList& operator=(const PlainList&) = delete;
    ~PlainList()
    {
        if (m_data != nullptr)
            std::allocator<T>().deallocate(m_data, m_room);
    }

    void reserve(size_t room)
    {
        if (room > m_room)
            Move(room);
    }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T& operator[](size_t k) { return m_data[k]; }
    const T& operator[](size_t k) const { return m_data[k]; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& back() { return m_data[m_size - 1]; }
    T& emplace_back()
    {
        if (m_size == m_room) [[unlikely]]
            Move(std::max<size_t>(16, 2 * m_room));
        return *std::construct_at(m_data + m_size++);
    }
    void push_back(const T& value) { emplace_back() = value; }
    /// The value that emplace_back would add, zeroed, not yet counted: written while it may
    /// still be dropped, then counted by Add.
    T& Next()
    {
        if (m_size == m_room) [[unlikely]]
            Move(std::max<size_t>(16, 2 * m_room));
        return *std::construct_at(m_data + m_size);
    }
    void Add() { ++m_size; }
    void pop_back() { --m_size; }
    /// Keeps the first `size` values (at most as many as there are).
    void Shorten(size_t size) { m_size = size; }

private:
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    [[gnu::noinline]] void Move(size_t room)
    {
        T* const data = std::allocator<T>().allocate(room);
        if (m_size != 0)
            std::memcpy(static_cast<void*>(data), m_data, m_size * sizeof(T));
        if (m_data != nullptr)
            std::allocator<T>().deallocate(m_data, m_room);
        m_data = data;
        m_room = room;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_room = 0;
};

#if defined(BRAWLINO_TEXT_WIDE)
/// The quick line's masks of 64 bytes at `s` in two halves of 32, for code compiled for AVX2
/// only: each bit one byte, name bytes (from '-' to 0x7F), commas, spaces.
[[gnu::target("avx2")]] inline void WideMasks(const char* s, uint64_t& name, uint64_t& comma,
                                              uint64_t& space)
{
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    const __m256i commas = _mm256_set1_epi8(',');
    const __m256i spaces = _mm256_set1_epi8(' ');
    const auto mask = [](int lowBits, int highBits) {
        return static_cast<uint32_t>(lowBits) | uint64_t{static_cast<uint32_t>(highBits)} << 32;
    };
    name = mask(_mm256_movemask_epi8(_mm256_cmpgt_epi8(low, commas)),
                _mm256_movemask_epi8(_mm256_cmpgt_epi8(high, commas)));
    comma = mask(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, commas)),
                 _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, commas)));
    space = mask(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, spaces)),
                 _mm256_movemask_epi8(_mm256_cmpeq_epi8(high, spaces)));
}
#endif

class Reader final : private TextLexer {
public:
    explicit Reader(std::string_view text) : TextLexer(text) {}

    /// Reads the whole text and then replaces the set's programs; false (and the set as it
    /// was) with the report saying why when the text does not read. kWide: inlined into code
    /// compiled for AVX2 and BMI (ReadWide).
    template <bool kWide>
    bool Read(CProgramSet& set);

    ProgramTextReport m_report;

private:
    // A text of only blank lines and comments stays Undecided, and Check refuses it like an empty
    // tree.
    enum class Form { Undecided, Tree, Flat };

    /// A program line whose descendants may still follow.
    struct Open {
        std::string_view indent;
        int32_t draft = 0;
        bool plain = false;  ///< indented by spaces alone
    };

    bool Fail(size_t offset, std::string message) override;
    bool Line(size_t begin);
    template <bool kWide>
    bool QuickTreeLine(size_t begin);
    bool TreeLine(std::string_view indent, size_t& p, Token& t);
    bool TreeNumber(size_t& p, Token& t, int32_t parent, int32_t previous, int64_t& number);
    /// The draft of the `place`-th descendant of `parent` read so far.
    int32_t Descendant(int32_t parent, int32_t place) const;
    bool FlatLine(size_t& p, Token& t);
    bool Attribute(size_t& p, Token& t, Draft& draft, uint8_t& seen);
    bool Integer(const Token& t, int64_t lo, int64_t hi, const char* what, int64_t& value);
    bool Cells(size_t& p, Token& t, bool atLeastOne, Draft& draft);
    bool Element(size_t& p, Token& t, size_t programBegin);
    bool RawCell(size_t& p, Token& t, ProgramCell& cell);
    bool NoKind(const Token& t, std::string_view after);
    bool NotAPart(size_t p, const Token& t, const char* expected);
    /// Checks that the text is UTF-8 up to `end` from where it is known to be; false (and the
    /// report saying where) when it is not. The pieces checked begin after a newline, so
    /// that piece by piece finds the same first bad byte as the whole text at once.
    bool WellFormedTo(size_t end);
    bool Check();
    bool Build(CProgramSet& set);

    std::string_view Text(const Token& t) const { return m_text.substr(t.begin, t.end - t.begin); }
    std::string Describe(const Token& t) const;
    static bool Is(const Token& t, char punct) { return t.type == Tok::Punct && t.punct == punct; }
    /// The line of text offset `at`, as the reading counted it.
    std::string LineAt(size_t at) const
    {
        const auto before = m_text.substr(0, at);
        return std::to_string(1 + std::count(before.begin(), before.end(), '\n'));
    }
    std::string LineOf(int32_t draft) const
    {
        return LineAt(m_drafts[static_cast<size_t>(draft)].at);
    }

    /// The text before it is UTF-8: checked before a line goes to the general reading, and
    /// past a quick line that holds nothing but ASCII up to its newline.
    size_t m_wellFormed = 0;
    Form m_form = Form::Undecided;
    bool m_flatRoot = false;  ///< the flat form's program 0 has been read

    PlainList<Draft> m_drafts;  ///< in line order; [0] is the root
    /// The cells of all programs back to back, then, once every line has read, the
    /// descendant lists: the storage the built set keeps and its programs borrow, so that no
    /// program's list is copied. Written only as values are read (its bytes begin cells and
    /// entries where they are assigned).
    class CellPool {
    public:
        /// Room for `cells` cells and `entries` entries after them, the first `keep` cells
        /// kept; false when it cannot be had (the pool is then as it was).
        bool MakeRoom(size_t cells, size_t entries, size_t keep)
        {
            const size_t bytes = cells * sizeof(ProgramCell) + entries * sizeof(int32_t);
            if (bytes <= m_bytes.Size() && m_data != nullptr)
                return true;
            ProgramPool larger;
            if (!larger.MakeRoom(bytes))
                return false;
            if (keep != 0)
                std::memcpy(larger.Data(), m_data, keep * sizeof(ProgramCell));
            m_bytes = std::move(larger);
            m_data = reinterpret_cast<ProgramCell*>(m_bytes.Data());
            return true;
        }
        ProgramCell* get() const { return m_data; }
        /// Where the entries go after `cells` cells.
        int32_t* Entries(size_t cells) const { return reinterpret_cast<int32_t*>(m_data + cells); }
        ProgramPool Take()
        {
            m_data = nullptr;
            return std::move(m_bytes);
        }

    private:
        static_assert(sizeof(ProgramCell) % alignof(int32_t) == 0);
        ProgramPool m_bytes;
        ProgramCell* m_data = nullptr;
    };
    CellPool m_cells;  ///< the first m_cellCount are the cells read
    size_t m_cellCount = 0;
    size_t m_cellRoom = 0;
    size_t m_entryRoom = 0;  ///< entries the pool holds after m_cellRoom cells
    std::vector<int32_t> m_descendants;

    // The tree form.
    PlainList<Open> m_open;
    std::string_view m_topIndent;
    bool m_numbered = false;
    int32_t m_highest = 0;                ///< the highest program number so far
    std::vector<uint64_t> m_numberTaken;  ///< by number, a bit each: given to a line already
    bool Taken(size_t number) const
    {
        return (m_numberTaken[number / 64] >> (number % 64) & 1) != 0;
    }
    void Take(size_t number) { m_numberTaken[number / 64] |= uint64_t{1} << (number % 64); }
};

bool Reader::Fail(size_t offset, std::string message)
{
    offset = std::min(offset, m_text.size());
    // Line and column are counted from the start of the text, so callers need to know only an
    // offset. This costs a pass over the text, but reading stops at the first error.
    uint32_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (m_text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // A byte order mark is invisible in an editor, so it does not count towards the columns of the
    // first line.
    if (lineStart == 0 && m_text.substr(0, 3) == kByteOrderMark)
        lineStart = std::min<size_t>(3, offset);
    uint32_t column = 1;
    for (size_t i = lineStart; i < offset; ++i) {
        // UTF-8 continuation bytes are not counted, which makes the column a number of characters
        // and not of bytes.
        if ((static_cast<uint8_t>(m_text[i]) & 0xC0) != 0x80)
            ++column;
    }
    m_report.ok = false;
    m_report.line = line;
    m_report.column = column;
    m_report.message = std::move(message);
    return false;
}

std::string Reader::Describe(const Token& t) const
{
    // Built by appending: GCC 12 warns falsely about some concatenations of literals.
    std::string text;
    switch (t.type) {
    case Tok::End:
        text = "the end of the line";
        return text;
    case Tok::Int:
        text = "the number ";
        text += Shown(Text(t));
        return text;
    case Tok::Punct:
        text = "'";
        text += t.punct;
        text += '\'';
        return text;
    case Tok::Name:
        break;
    }
    text = t.word == Word::Part ? "the body part '" : t.word == Word::Kind ? "the kind '" : "'";
    text += Shown(Text(t));
    text += '\'';
    return text;
}

template <bool kWide>
[[gnu::always_inline]] inline bool Reader::Read(CProgramSet& set)
{
    if (m_text.size() > kProgramTextMaxBytes)
        return Fail(0, "too long for program text (more than 256 MiB)");
    // Room for what a text of this size most likely holds, so that the pools seldom move.
    const size_t lines = std::min(kMaxCount, m_text.size() / 32 + 1);
    m_drafts.reserve(lines);
    m_cellRoom = std::clamp<size_t>(m_text.size() / 8, 64, size_t{1} << 20);
    m_entryRoom = lines;  // a tree's lines make as many entries
    if (!m_cells.MakeRoom(m_cellRoom, m_entryRoom, 0))
        return WellFormedTo(m_text.size()) && Fail(0, kOutOfMemory);
    m_drafts.emplace_back();  // the root
    size_t begin = m_text.substr(0, 3) == kByteOrderMark ? 3 : 0;
    // Lines before here end in a newline with 32 bytes after it.
    size_t quickEnd = m_text.size() > 32 ? m_text.size() - 32 : 0;
    while (quickEnd > 0 && m_text[quickEnd - 1] != '\n')
        --quickEnd;
    while (begin < m_text.size()) {
        // The common tree line first; the general reading takes any other and every mistake.
        if (m_form == Form::Tree && begin < quickEnd && QuickTreeLine<kWide>(begin)) {
            begin = m_lineEnd + 1;
            continue;
        }
        const void* newline = std::memchr(m_text.data() + begin, '\n', m_text.size() - begin);
        m_lineEnd = newline != nullptr
                        ? static_cast<size_t>(static_cast<const char*>(newline) - m_text.data())
                        : m_text.size();
        if (!WellFormedTo(std::min(m_lineEnd + 1, m_text.size())))
            return false;
        if (!Line(begin)) {
            (void)WellFormedTo(m_text.size());  // a bad byte anywhere is told first
            return false;
        }
        begin = m_lineEnd + 1;
    }
    return WellFormedTo(m_text.size()) && Check() && Build(set);
}

bool Reader::WellFormedTo(size_t end)
{
    if (m_wellFormed >= end)
        return true;
    const size_t from = m_wellFormed;
    const size_t at = FirstBadUtf8(m_text.substr(from, end - from));
    if (at == std::string_view::npos) {
        m_wellFormed = end;
        return true;
    }
    const size_t bad = from + at;
    char text[128];
    const auto byte = static_cast<uint8_t>(m_text[bad]);
    if (bad == 0 && byte == kProgramFileMagic)
        std::snprintf(text, sizeof text,
                      "not program text but a binary program file (first byte 0x%02X)", byte);
    else
        std::snprintf(text, sizeof text, "not UTF-8 text (byte 0x%02X)", byte);
    m_report = ProgramTextReport{};  // as if nothing had been read
    return Fail(bad, text);
}

bool Reader::Line(size_t begin)
{
    size_t p = begin;
    // Spaces eight at a time: a tree's lines are indented by up to twenty and more.
    while (p + 8 <= m_lineEnd) {
        uint64_t word = 0;
        std::memcpy(&word, m_text.data() + p, sizeof word);
        const uint64_t other = word ^ 0x2020202020202020ull;
        if (other != 0) {
            if constexpr (std::endian::native == std::endian::little)
                p += static_cast<size_t>(std::countr_zero(other)) / 8;
            break;
        }
        p += 8;
    }
    while (p < m_lineEnd && (m_text[p] == ' ' || m_text[p] == '\t'))
        ++p;
    const std::string_view indent = m_text.substr(begin, p - begin);
    Token t;
    if (!Next(p, t))
        return false;
    if (t.type == Tok::End)
        return true;  // blank or a comment
    const bool flatWord = t.type == Tok::Name && t.word == Word::Flat;
    if (m_form == Form::Undecided) {
        m_form = flatWord ? Form::Flat : Form::Tree;
        if (flatWord) {
            m_report.raw = true;
            if (!Next(p, t))
                return false;
            return t.type == Tok::End ||
                   Fail(t.begin, "expected the end of the line after 'flat', found " + Describe(t));
        }
    } else if (flatWord) {
        return Fail(t.begin, "'flat' can only be the first line");
    }
    return m_form == Form::Tree ? TreeLine(indent, p, t) : FlatLine(p, t);
}

bool Reader::TreeLine(std::string_view indent, size_t& p, Token& t)
{
    const size_t lineStart = t.begin;
    const auto extends = [](std::string_view longer, std::string_view shorter) {
        return longer.size() > shorter.size() && longer.substr(0, shorter.size()) == shorter;
    };
    // The parent: the nearest open line that this one is indented under; the line before it
    // among the parent's descendants, if any, is the open line of the same indentation.
    int32_t parent = 0;
    int32_t previous = 0;  ///< that line's number
    bool dedented = false;
    for (;;) {
        if (m_open.empty()) {
            if (m_drafts.size() == 1) {
                m_topIndent = indent;
                break;
            }
            return Fail(lineStart, "indented less than the first program (line " + LineOf(1) + ")");
        }
        const Open& top = m_open.back();
        if (indent == top.indent) {
            previous = m_drafts[static_cast<size_t>(top.draft)].number;
            m_open.pop_back();
            parent = m_open.empty() ? 0 : m_open.back().draft;
            break;
        }
        if (extends(indent, top.indent)) {
            if (dedented)
                return Fail(lineStart, "the indentation does not line up with any program above");
            parent = top.draft;
            break;
        }
        if (extends(top.indent, indent)) {
            m_open.pop_back();
            dedented = true;
            continue;
        }
        return Fail(lineStart, "the indentation mixes tabs and spaces differently from line " +
                                   LineOf(top.draft));
    }
    if (m_drafts.size() == kMaxCount)
        return Fail(lineStart,
                    "too many programs: a set holds at most 65535 (the root and 65534 lines)");
    const auto self = static_cast<int32_t>(m_drafts.size());
    // Written in place: a draft filled on the stack and copied in as a whole stalls the copy's
    // wide loads on the narrow stores just made. A line that does not read ends the reading,
    // so a draft left half written is never used.
    Draft& draft = m_drafts.emplace_back();
    draft.parent = parent;
    draft.at = static_cast<uint32_t>(t.begin);

    if (t.type == Tok::Int && self == 1) {
        m_numbered = true;
        m_numberTaken.assign(kMaxCount / 64 + 1, 0);
    }
    if (m_numbered) {
        int64_t number = 0;
        if (!TreeNumber(p, t, parent, previous, number))
            return false;
        draft.number = static_cast<int32_t>(number);
        m_highest = std::max(m_highest, draft.number);
    } else if (t.type == Tok::Int) {
        Token after;
        size_t q = p;
        if (Next(q, after) && Is(after, ':'))
            return Fail(
                t.begin,
                "a program number, but the lines above have none: number every line or none");
    }

    // The mark of the shown descendant.
    if (Is(t, '*')) {
        Draft& above = m_drafts[static_cast<size_t>(parent)];
        if (above.shown != 0)
            return Fail(t.begin, "a second '*' among the descendants of " +
                                     (parent == 0 ? std::string("the root")
                                                  : "the program on line " + LineOf(parent)) +
                                     ": only one is shown (the first is on line " +
                                     LineOf(Descendant(parent, above.shown - 1)) + ")");
        above.shown = static_cast<int32_t>(above.children) + 1;
        if (!Next(p, t))
            return false;
    }

    if (!Cells(p, t, true, draft))
        return false;
    ++m_drafts[static_cast<size_t>(parent)].children;
    m_open.push_back({indent, self, indent.find('\t') == std::string_view::npos});
    return true;
}

/// A tree line as the writer writes it, read without tokens: spaces before it, its number
/// and ':' when the lines are numbered, an optional '*', then moves and IFs in words. False
/// with nothing changed when the line holds anything else or does not read; Line then reads
/// it (again) from its beginning. The line must end in a newline that has 32 bytes of text
/// after it; its end is found on the way (m_lineEnd, set when it reads).
template <bool kWide>
[[gnu::always_inline]] inline bool Reader::QuickTreeLine(size_t begin)
{
    const char* const s = m_text.data();
    // Every scan below stops at the newline, which is no blank, digit or name character.
    const auto blank = [s](size_t& q) {
        while (kClass[static_cast<uint8_t>(s[q])] == kSpace)
            ++q;
    };
    size_t p = begin;
#if defined(__SSE2__)
    // 32 bytes at a time: a tree's lines are indented by up to twenty spaces and more.
    for (;;) {
        const __m128i space = _mm_set1_epi8(' ');
        const auto spaces =
            static_cast<uint32_t>(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p)), space))) |
            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + 16)), space)))
                << 16;
        const auto run = static_cast<size_t>(std::countr_one(spaces));
        p += run;
        if (run < 32)
            break;
    }
#else
    while (s[p] == ' ')
        ++p;
#endif
    const size_t indent = p - begin;

    // The parent, as TreeLine finds it, for indentations of spaces alone.
    size_t kept = m_open.size();
    int32_t parent = 0;
    int32_t previous = 0;  // the number of the line before among the parent's descendants
    for (bool dedented = false;;) {
        if (kept == 0)
            return false;
        const Open& top = m_open[kept - 1];
        if (!top.plain)
            return false;
        if (indent == top.indent.size()) {
            previous = m_drafts[static_cast<size_t>(top.draft)].number;
            --kept;
            parent = kept == 0 ? 0 : m_open[kept - 1].draft;
            break;
        }
        if (indent > top.indent.size()) {
            if (dedented)
                return false;
            parent = top.draft;
            break;
        }
        --kept;
        dedented = true;
    }
    if (m_drafts.size() == kMaxCount)
        return false;
    // The line's draft is written as the line is read, and counted only if it reads: the
    // values wait there, not in registers that the words want.
    Draft& draft = m_drafts.Next();
    draft.parent = parent;
    draft.at = static_cast<uint32_t>(p);
    const Draft& above = m_drafts[static_cast<size_t>(parent)];

    if (m_numbered) {
        uint32_t value = 0;
        size_t q = p;
        if constexpr (std::endian::native == std::endian::little) {
            // Eight bytes at once: a loop over the digits mispredicts at the number's end.
            uint64_t bytes = 0;
            std::memcpy(&bytes, s + p, sizeof bytes);
            const uint64_t offset = bytes ^ 0x3030303030303030ull;  // a digit's high half 0
            const uint64_t other =
                (offset | (offset + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull;
            const auto digits = static_cast<size_t>(std::countr_zero(other)) / 8;
            if (digits == 0 || digits > 5)
                return false;
            // The digits moved to the top bytes, then paired up: 8 digits to 4 to 2 to 1.
            uint64_t v = (bytes & 0x0F0F0F0F0F0F0F0Full) << (8 * (8 - digits));
            v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
            v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
            v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFull;
            value = static_cast<uint32_t>(v);
            q += digits;
        } else {
            for (; q - p < 5 && kClass[static_cast<uint8_t>(s[q])] == kDigit; ++q)
                value = value * 10 + static_cast<uint32_t>(s[q] - '0');
        }
        if (q == p || value == 0 || value >= kMaxCount || Taken(value))
            return false;
        const auto number = static_cast<int32_t>(value);
        if (number <= above.number || number <= previous)
            return false;
        draft.number = number;
        blank(q);
        if (s[q] != ':')
            return false;
        p = q + 1;
        blank(p);
    }
    const bool shown = s[p] == '*';
    if (shown) {
        if (above.shown != 0)
            return false;
        ++p;
        blank(p);
    }

    // The elements, written after the cells read so far: only a line that reads counts them.
    // The grammar holds when each word may follow the one before (as FollowsAfter says) and
    // the last is a kind; between the words of an element there are blanks only, after a
    // kind one comma at most. So no state is carried from word to word but what the word
    // before allows, and the cell a word makes comes with its entry.
    ProgramCell* const cells = m_cells.get();
    size_t count = m_cellCount;
    uint32_t follows = FollowsAfter(Word::Unknown);  // what the word before allows
    const size_t limit = std::min(m_cellRoom, m_cellCount + kMaxCount);  // the pool, the program
#if defined(__SSE2__) && defined(__x86_64__)
    // 64 bytes at a time, the words, commas and the line's end found first from masks, so
    // that each word is only looked up and none waits for the scan of the one before it. A
    // window without the line's end takes the words before its last word start; the next
    // window begins there.
    uint64_t commaFirst = 0;  // a comma before the first word of this window
    for (;;) {
        // A window holds 32 words at most, and each reads 16 bytes from its start and
        // writes 16 from its cell's: the last one's 4 beyond its cell land in a cell still
        // within the limit.
        if (p + 80 > m_text.size() || limit - count < 33)
            return false;
        uint64_t name = 0;  // a name runs over bytes from '-' to 0x7F
        uint64_t comma = 0;
        uint64_t space = 0;
#if defined(BRAWLINO_TEXT_WIDE)
        if constexpr (kWide)
            WideMasks(s + p, name, comma, space);
        else
#endif
            for (unsigned at = 0; at < 64; at += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + p + at));
                const auto bits = [](__m128i m) {
                    return static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(m)));
                };
                name |= bits(_mm_cmpgt_epi8(v, _mm_set1_epi8(','))) << at;
                comma |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))) << at;
                space |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))) << at;
            }
        if ((name & 1) == 0)
            return false;
        uint64_t starts = name & ~(name << 1);
        uint64_t stops = ~name & (name << 1);  // the byte after each word
        // The first byte after each comma and the spaces after it: a comma there is a second
        // in one gap, the line's end there a comma at the end.
        const uint64_t afterComma = ((space + (comma << 1)) & ~space) | commaFirst;
        const uint64_t other = ~(name | comma | space);
        unsigned end = 0;
        uint64_t wrong = 0;
        if (other != 0) {
            end = static_cast<unsigned>(std::countr_zero(other));
            const char c = s[p + end];
            if (c != '\n' && c != '#' && (c != '\r' || s[p + end + 1] != '\n'))
                return false;  // a tab, a CR inside the line, a character that is no name's
            const uint64_t line = (uint64_t{1} << end) - 1;
            starts &= line;
            wrong = afterComma & ((comma & line) | uint64_t{1} << end);
        } else {
            if (starts <= 1)
                return false;  // a word or a gap longer than any line's
            end = 63 - static_cast<unsigned>(std::countl_zero(starts));
            starts ^= uint64_t{1} << end;
            wrong = afterComma & comma & ((uint64_t{1} << end) - 1);
            commaFirst = afterComma >> end & 1;
        }
        if (wrong != 0)
            return false;
        const char* const base = s + p;
        const uint64_t gaps = ~name;  // each word ends at the first after its start
        ProgramCell* out = cells + count;
        do {
            // Neither is zero here: every word ends within the window.
            const auto first = static_cast<unsigned>(__builtin_ctzll(starts));
            starts &= starts - 1;
            // With BMI the shift needs no moves, and no stops are carried from word to word.
            unsigned size = 0;
            if constexpr (kWide) {
                size = static_cast<unsigned>(__builtin_ctzll(gaps >> first));
            } else {
                size = static_cast<unsigned>(__builtin_ctzll(stops)) - first;
                stops &= stops - 1;
            }
            const NameEntry* const entry = m_names.FindIn(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + first)), size);
            if (entry == nullptr)
                return false;
            const auto commaBefore = static_cast<unsigned>(afterComma >> first) & 1u;
            if ((follows >> (static_cast<unsigned>(entry->word) + commaBefore * 8) & 1) == 0)
                return false;
            follows = entry->follows;
            if constexpr (kWide) {
                // The entry's first 16 bytes: the cell, then what lands in its padding and in
                // the next cell, which the next word writes over or no cell counts. (Without
                // AVX the compiler keeps fewer of the loop's values in registers this way.)
                static_assert(offsetof(ProgramCell, kind) == 4 &&
                              offsetof(ProgramCell, reserved) == 8 && sizeof(ProgramCell) == 12);
                std::memcpy(static_cast<void*>(out++), entry, 16);
            } else {
                *out++ = {entry->cellPart, entry->cellKind, 0};
            }
        } while (starts != 0);
        count = static_cast<size_t>(out - cells);
        p += end;
        if (other != 0)
            break;
    }
    if (follows != FollowsAfter(Word::Kind))
        return false;
    m_lineEnd =
        s[p] == '\n' ? p
        : s[p] == '\r'
            ? p + 1
            : static_cast<size_t>(
                  static_cast<const char*>(std::memchr(s + p, '\n', m_text.size() - p)) - s);
#else
    const auto ends = [s](size_t q) { return s[q] == '\n' || s[q] == '#'; };
    uint32_t commas = 0;  // a bit for each comma after the word before
    do {
        if (count == limit)
            return false;
        const NameAt name = ScanName(m_names, s + p);
        if (name.entry == nullptr)
            return false;
        const auto comma = static_cast<unsigned>(commas != 0);
        if ((follows >> (static_cast<unsigned>(name.entry->word) + comma * 8) & 1) == 0)
            return false;
        follows = name.entry->follows;
        p += name.next;
        commas = name.commas;
        if (name.next == 16 || kClass[static_cast<uint8_t>(s[p])] == kSpace) {  // a tab, a CR
            for (;; ++p) {
                if (s[p] == ',')
                    commas = commas << 1 | 1;
                else if (kClass[static_cast<uint8_t>(s[p])] != kSpace)
                    break;
            }
        }
        if ((commas & (commas - 1)) != 0)
            return false;
        cells[count++] = {name.entry->cellPart, name.entry->cellKind, 0};
    } while (!ends(p));
    if (follows != FollowsAfter(Word::Kind) || commas != 0)
        return false;
    m_lineEnd =
        s[p] == '\n'
            ? p
            : static_cast<size_t>(
                  static_cast<const char*>(std::memchr(s + p, '\n', m_text.size() - p)) - s);
#endif
    // Every byte before a newline that ends the elements was read above as ASCII.
    if (m_wellFormed == begin && s[p] == '\n')
        m_wellFormed = p + 1;

    m_open.Shorten(kept);
    const auto self = static_cast<int32_t>(m_drafts.size());
    draft.cellCount = static_cast<uint32_t>(count - m_cellCount);
    m_drafts.Add();
    m_cellCount = count;
    if (m_numbered) {
        m_highest = std::max(m_highest, draft.number);
        Take(static_cast<size_t>(draft.number));
    }
    Draft& up = m_drafts[static_cast<size_t>(parent)];
    if (shown)
        up.shown = static_cast<int32_t>(up.children) + 1;
    ++up.children;
    // Field by field: an Open made whole on the stack is copied with loads that wait for
    // its narrow stores.
    Open& open = m_open.emplace_back();
    open.indent = std::string_view(s + begin, indent);
    open.draft = self;
    open.plain = true;
    return true;
}

bool Reader::TreeNumber(size_t& p, Token& t, int32_t parent, int32_t previous, int64_t& number)
{
    if (t.type != Tok::Int)
        return Fail(t.begin,
                    "expected a program number as on the lines above ('4: trunk attack'), found " +
                        Describe(t));
    if (!Integer(t, 1, static_cast<int64_t>(kMaxCount) - 1, "a program number", number))
        return false;
    // The messages are made only when they are needed: this runs for every line.
    const auto name = [number] { return "program " + std::to_string(number); };
    const Draft& above = m_drafts[static_cast<size_t>(parent)];
    const auto parentName = [&] {
        return parent == 0 ? std::string("the root") : "program " + std::to_string(above.number);
    };
    if (Taken(static_cast<size_t>(number))) {
        // The first line with the number: later ones were refused.
        const auto first = std::find_if(m_drafts.begin(), m_drafts.end(),
                                        [&](const Draft& d) { return d.number == number; });
        return Fail(t.begin, name() + " is numbered already on line " + LineAt(first->at));
    }
    if (number <= above.number)
        return Fail(t.begin, name() + " is a descendant of " + parentName() +
                                 ", so its number must be higher");
    if (previous > 0 && number <= previous)
        return Fail(t.begin, name() + " comes after program " + std::to_string(previous) +
                                 " among the descendants of " + parentName() +
                                 ", so its number must be higher");
    Take(static_cast<size_t>(number));
    if (!Next(p, t))
        return false;
    if (!Is(t, ':'))
        return Fail(t.begin, "expected ':' after the program number, found " + Describe(t));
    return Next(p, t);
}

int32_t Reader::Descendant(int32_t parent, int32_t place) const
{
    for (size_t k = static_cast<size_t>(parent) + 1; k < m_drafts.size(); ++k) {
        if (m_drafts[k].parent == parent && place-- == 0)
            return static_cast<int32_t>(k);
    }
    return parent;  // not reached: the place was counted among the descendants
}

bool Reader::Integer(const Token& t, int64_t lo, int64_t hi, const char* what, int64_t& value)
{
    if (t.type != Tok::Int)
        return Fail(t.begin, std::string("expected ") + what + ", found " + Describe(t));
    // `value` is written only on success; a caller's variable keeps its old content after an
    // error.
    if (t.overflow || t.number < lo || t.number > hi)
        return Fail(t.begin, std::string(what) + " runs from " + std::to_string(lo) + " to " +
                                 std::to_string(hi) + ", found " + Shown(Text(t)));
    value = t.number;
    return true;
}

bool Reader::FlatLine(size_t& p, Token& t)
{
    const bool rootGiven = m_flatRoot;
    const size_t expected = rootGiven ? m_drafts.size() : 0;
    if (expected == kMaxCount)
        return Fail(t.begin, "too many programs: a set holds at most 65535");
    if (t.type != Tok::Int || t.overflow || t.number != static_cast<int64_t>(expected))
        return Fail(t.begin, "expected program " + std::to_string(expected) +
                                 " (the flat form numbers its programs in order from 0), found " +
                                 Describe(t));
    if (!Next(p, t))
        return false;
    if (!Is(t, ':'))
        return Fail(t.begin, "expected ':' after the program number, found " + Describe(t));
    if (!Next(p, t))
        return false;
    Draft draft;
    draft.at = static_cast<uint32_t>(t.begin);
    uint8_t seen = 0;
    while (t.type == Tok::Name &&
           (t.word == Word::Parent || t.word == Word::Shown || t.word == Word::Descendants)) {
        if (!Attribute(p, t, draft, seen))
            return false;
    }
    if (!Cells(p, t, false, draft))
        return false;
    if (rootGiven)
        m_drafts.push_back(draft);
    else
        m_drafts[0] = draft;
    m_flatRoot = true;
    return true;
}

bool Reader::Attribute(size_t& p, Token& t, Draft& draft, uint8_t& seen)
{
    const Word word = t.word;
    const uint8_t bit = word == Word::Parent ? 1 : word == Word::Shown ? 2 : 4;
    const Token attribute = t;
    if ((seen & bit) != 0)
        return Fail(t.begin, "'" + Lower(Text(attribute)) + "' is given twice");
    seen |= bit;
    if (!Next(p, t))
        return false;
    if (!Is(t, '='))
        return Fail(t.begin,
                    "expected '=' after '" + Lower(Text(attribute)) + "', found " + Describe(t));
    if (!Next(p, t))
        return false;
    int64_t value = 0;
    if (word != Word::Descendants) {
        if (!Integer(t, INT32_MIN, INT32_MAX, "a number", value))
            return false;
        (word == Word::Parent ? draft.parent : draft.shown) = static_cast<int32_t>(value);
        return Next(p, t);
    }
    if (!Is(t, '['))
        return Fail(t.begin, "expected '[' after 'descendants=', found " + Describe(t));
    if (!Next(p, t))
        return false;
    if (Is(t, ']'))
        return Next(p, t);
    for (;;) {
        if (draft.children == kMaxCount)
            return Fail(t.begin, "too many descendants: a program has at most 65535");
        if (!Integer(t, INT32_MIN, INT32_MAX, "a program number", value))
            return false;
        m_descendants.push_back(static_cast<int32_t>(value));
        ++draft.children;
        if (!Next(p, t))
            return false;
        if (Is(t, ']'))
            return Next(p, t);
        if (!Is(t, ','))
            return Fail(t.begin,
                        "expected ',' or ']' in the list of descendants, found " + Describe(t));
        if (!Next(p, t))
            return false;
    }
}

bool Reader::Cells(size_t& p, Token& t, bool atLeastOne, Draft& draft)
{
    const size_t begin = m_cellCount;
    bool first = true;
    while (t.type != Tok::End) {
        if (!first && Is(t, ',')) {
            if (!Next(p, t))
                return false;
            if (t.type == Tok::End)
                return Fail(t.begin, "expected a move after ','");
        }
        if (!Element(p, t, begin))
            return false;
        first = false;
    }
    if (first && atLeastOne)
        return Fail(t.begin, "expected the program's moves, e.g. 'trunk attack'");
    draft.cellCount = static_cast<uint32_t>(m_cellCount - begin);
    return true;
}

/// One element: a move, an IF or a raw cell.
bool Reader::Element(size_t& p, Token& t, size_t programBegin)
{
    const size_t begin = t.begin;
    // Room for three more cells in the pool, and within the program's limit.
    if (m_cellCount + 3 > m_cellRoom) [[unlikely]] {
        if (!m_cells.MakeRoom(2 * m_cellRoom, m_entryRoom, m_cellCount))
            return Fail(begin, kOutOfMemory);
        m_cellRoom *= 2;
    }
    const auto room = [&](size_t cells) {
        return m_cellCount - programBegin + cells <= kMaxCount ||
               Fail(begin, "too many cells: a program has at most 65535");
    };
    ProgramCell* const cells = m_cells.get();
    if (t.type != Tok::Name)
        return NotAPart(p, t, "a body part or 'if'");
    switch (t.word) {
    case Word::Part: {
        const int32_t part = t.value;
        const std::string_view partText = Text(t);
        if (!Next(p, t))
            return false;
        if (t.type != Tok::Name || t.word != Word::Kind)
            return NoKind(t, partText);
        if (!room(2))
            return false;
        cells[m_cellCount++] = {part, MK_NONE, 0};
        cells[m_cellCount++] = {-1, t.value, 0};
        return Next(p, t);
    }
    case Word::If: {
        if (!Next(p, t))
            return false;
        if (t.type == Tok::End)
            return Fail(t.begin,
                        "an IF without a condition: expected a body part and a kind after '" +
                            std::string(m_text.substr(begin, 2)) + "', e.g. 'if head block'");
        if (t.type != Tok::Name || t.word != Word::Part)
            return NotAPart(p, t, "a body part after 'if' (an IF reads 'if head block')");
        const int32_t part = t.value;
        const std::string_view condition = m_text.substr(begin, t.end - begin);
        if (!Next(p, t))
            return false;
        if (t.type == Tok::End)
            return Fail(t.begin, "an IF without a condition: expected a kind after '" +
                                     std::string(condition) + "' (" + kKindList + ")");
        if (t.type == Tok::Name && t.word == Word::If)
            return Fail(t.begin, std::string("an IF cannot test for 'if': expected ") + kKindList);
        if (t.type != Tok::Name || t.word != Word::Kind)
            return NoKind(t, condition);
        if (!room(3))
            return false;
        cells[m_cellCount++] = {-1, MK_IF, 0};
        cells[m_cellCount++] = {part, MK_NONE, 0};
        cells[m_cellCount++] = {-1, t.value, 0};
        return Next(p, t);
    }
    case Word::Cell: {
        ProgramCell cell;
        if (!RawCell(p, t, cell) || !room(1))
            return false;
        cells[m_cellCount++] = cell;
        m_report.raw = true;
        return Next(p, t);
    }
    case Word::Kind:
        return Fail(t.begin, "expected a body part before the kind '" + std::string(Text(t)) +
                                 "': a move reads 'trunk " + Lower(Text(t)) + "'");
    case Word::Parent:
    case Word::Shown:
    case Word::Descendants:
        return Fail(t.begin, m_form == Form::Flat
                                 ? "'" + Lower(Text(t)) + "=' comes right after the program number"
                                 : "'" + Lower(Text(t)) +
                                       "=' belongs to the flat form (after a line 'flat')");
    default:
        return NotAPart(p, t, "a body part or 'if'");
    }
}

/// cell(part, kind) or cell(part, kind, reserved); `t` ends on the closing parenthesis.
bool Reader::RawCell(size_t& p, Token& t, ProgramCell& cell)
{
    if (!Next(p, t))
        return false;
    if (!Is(t, '('))
        return Fail(t.begin,
                    "expected '(' after 'cell', as in 'cell(-1, 9)', found " + Describe(t));
    // The third value stays 0 when the text leaves out the reserved byte.
    int64_t values[3] = {0, 0, 0};
    for (size_t count = 0;;) {
        if (!Next(p, t))
            return false;
        const bool ok = count == 2
                            ? Integer(t, 0, 255, "a reserved byte", values[count])
                            : Integer(t, INT32_MIN, INT32_MAX, "a cell value", values[count]);
        if (!ok)
            return false;
        ++count;
        if (!Next(p, t))
            return false;
        // Two values are enough to close the cell. After the third, a comma is refused below, so
        // `count` cannot run past the array.
        if (Is(t, ')') && count >= 2)
            break;
        if (!Is(t, ',') || count == 3)
            return Fail(t.begin, std::string(count >= 2 ? "expected ')'" : "expected ','") +
                                     " in the raw cell, found " + Describe(t));
    }
    cell = {static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
            static_cast<uint8_t>(values[2])};
    return true;
}

bool Reader::NoKind(const Token& t, std::string_view after)
{
    if (t.type == Tok::Name && t.word == Word::Unknown) {
        // The search leaves out "if", which cannot stand as the kind of a move.
        const std::string_view nearest = Nearest(Text(t), MoveKindName, MK_ATTACK, MK_RETURN);
        if (!nearest.empty())
            return Fail(t.begin, "unknown kind '" + Shown(Text(t)) + "'; did you mean '" +
                                     std::string(nearest) + "'?");
    }
    return Fail(t.begin, "expected a kind after '" + std::string(after) + "' (" + kKindList +
                             "), found " + Describe(t));
}

bool Reader::NotAPart(size_t p, const Token& t, const char* expected)
{
    if (t.type == Tok::Name && t.word == Word::Unknown) {
        // "front upper arm" for "front-upper-arm".
        std::string joined(Text(t));
        for (int more = 0; more < 2; ++more) {
            Token next;
            if (!Next(p, next) || next.type != Tok::Name ||
                joined.size() + next.end - next.begin > 15)
                break;
            joined += '-';
            joined += Text(next);
            const std::string lower = Lower(joined);
            const NameEntry* entry = m_names.Find(lower.data(), lower.size(), false);
            if (entry != nullptr && entry->word == Word::Part)
                return Fail(t.begin,
                            "body part names are joined with hyphens: write '" + lower + "'");
        }
        const std::string_view nearest = Nearest(Text(t), BodyPartName, 0, kBodyParts - 1);
        if (!nearest.empty())
            return Fail(t.begin, "unknown body part '" + Shown(Text(t)) + "'; did you mean '" +
                                     std::string(nearest) + "'?");
    }
    return Fail(t.begin, std::string("expected ") + expected + ", found " + Describe(t));
}

/// What can only be checked once every line has been read.
bool Reader::Check()
{
    if (m_form == Form::Flat)
        return true;
    const size_t n = m_drafts.size();
    if (n == 1)
        return Fail(m_text.size(), "no programs: a set needs at least one, e.g. 'trunk attack'");
    if (m_numbered && static_cast<size_t>(m_highest) >= n) {  // the first such line's message
        for (size_t k = 1; k < n; ++k) {
            const Draft& d = m_drafts[k];
            if (static_cast<size_t>(d.number) >= n)
                return Fail(d.at, "program " + std::to_string(d.number) + ", but there are only " +
                                      std::to_string(n - 1) + " programs: number them 1 to " +
                                      std::to_string(n - 1));
        }
    }
    return true;
}

/// The set from the drafts. Its programs borrow their lists from the reader's pool, which
/// the set then keeps in place of its own; the programs already there are reused.
[[gnu::always_inline]] inline bool Reader::Build(CProgramSet& set)
{
    const bool flat = m_form == Form::Flat;
    const size_t n = flat && !m_flatRoot ? 0 : m_drafts.size();  // "flat" alone: empty
    const size_t entryCount = flat ? m_descendants.size() : n == 0 ? 0 : n - 1;
    if (!m_cells.MakeRoom(m_cellRoom, entryCount, m_cellCount))
        return Fail(m_text.size(), kOutOfMemory);
    ProgramCell* const cells = m_cells.get();
    int32_t* const entries = m_cells.Entries(m_cellCount);
    if (flat && entryCount != 0)
        std::memcpy(entries, m_descendants.data(), entryCount * sizeof(int32_t));
    const auto number = [this](size_t k) {
        return static_cast<size_t>(m_numbered ? m_drafts[k].number : static_cast<int32_t>(k));
    };
    ProgramSetBuilder builder(set);
    std::vector<CProgram>& programs = builder.Programs();
    programs.resize(n);
    // Cells and lists lie in line order, each draft's after the one before.
    uint32_t cellBegin = 0;
    uint32_t entryBegin = 0;
    for (size_t k = 0; k < n; ++k) {
        Draft& d = m_drafts[k];
        CProgram& p = programs[number(k)];
        p.m_cells.Borrow(cells + cellBegin, d.cellCount);
        cellBegin += d.cellCount;
        p.m_descendants.Borrow(entries + entryBegin, d.children);
        if (flat) {
            p.m_nParent = d.parent;
            p.m_nShownPos = d.shown;
            entryBegin += d.children;
        } else {
            // A line's parent comes before it, and its children count has become where its
            // next descendant goes.
            const uint32_t children = d.children;
            d.children = entryBegin;
            entryBegin += children;
            const auto parent = static_cast<size_t>(d.parent);
            p.m_nParent = static_cast<int32_t>(number(parent));
            if (k != 0)
                entries[m_drafts[parent].children++] = static_cast<int32_t>(number(k));
            p.m_nShownPos = d.shown == 0 ? 0 : d.shown - 1;
        }
    }
    builder.Keep(m_cells.Take());
    return true;
}

#if defined(BRAWLINO_TEXT_WIDE)
/// The same reading compiled once more for processors with AVX2 and BMI: three-operand vector
/// instructions, shifts and bit scans that need no moves around them, and masks made 32 bytes
/// at a time.
[[gnu::target("avx2,bmi,bmi2,popcnt")]] ProgramTextReport ReadWide(std::string_view text,
                                                                   CProgramSet& set)
{
    Reader reader(text);
    (void)reader.Read<true>(set);
    return reader.m_report;
}
#endif

}  // namespace

// The reading is inlined whole into this and into ReadWide: a part compiled apart would be
// called.
ProgramTextReport program_text::ReadBaseline(std::string_view text, CProgramSet& set)
{
    Reader reader(text);
    (void)reader.Read<false>(set);
    return reader.m_report;
}

ProgramTextReport ReadProgramText(std::string_view text, CProgramSet& set)
{
#if defined(BRAWLINO_TEXT_WIDE)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                             __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
    if (wide)
        return ReadWide(text, set);
#endif
    return program_text::ReadBaseline(text, set);
}
