// The .brawl text form: the writer, and a reader that says where a hand-written text is wrong.
#include "programs/program_text.h"

#include "fighter/fighter.h"
#include "programs/program_file.h"
#include "programs/program_set.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr std::array<std::string_view, kBodyParts> kPartNames{
    "trunk",      "neck",       "head",       "front-upper-arm", "front-forearm",
    "front-hand", "rear-upper-arm", "rear-forearm", "rear-hand", "front-thigh",
    "front-shin", "front-foot", "rear-thigh", "rear-shin",       "rear-foot"};
constexpr std::array<std::string_view, kMoveKinds> kKindNames{"attack", "back", "block", "up",
                                                              "down",   "reset", "if"};
constexpr const char* kKindList = "attack, back, block, up, down or reset";
constexpr size_t kMaxCount = kProgramFileMaxCount;
/// Some editors begin UTF-8 files with it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// ---- writing -------------------------------------------------------------------------------

bool IsPartCell(const ProgramCell& c)
{
    return c.kind == MK_NONE && c.part >= 0 && c.part < kBodyParts && c.reserved == 0;
}

bool IsKindCell(const ProgramCell& c)
{
    return c.part == -1 && c.kind >= MK_ATTACK && c.kind <= MK_RETURN && c.reserved == 0;
}

bool IsMarker(const ProgramCell& c)
{
    return c.part == -1 && c.kind == MK_IF && c.reserved == 0;
}

void AppendInt(std::string& out, int64_t value)
{
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

/// Whole elements as words, anything else cell by cell in the raw form.
void WriteCells(const std::vector<ProgramCell>& cells, std::string& out)
{
    const size_t n = cells.size();
    for (size_t i = 0; i < n;) {
        if (i > 0)
            out += ", ";
        if (i + 2 < n && IsMarker(cells[i]) && IsPartCell(cells[i + 1]) && IsKindCell(cells[i + 2])) {
            out += "if ";
            out += kPartNames[static_cast<size_t>(cells[i + 1].part)];
            out += ' ';
            out += kKindNames[static_cast<size_t>(cells[i + 2].kind)];
            i += 3;
        } else if (i + 1 < n && IsPartCell(cells[i]) && IsKindCell(cells[i + 1])) {
            out += kPartNames[static_cast<size_t>(cells[i].part)];
            out += ' ';
            out += kKindNames[static_cast<size_t>(cells[i + 1].kind)];
            i += 2;
        } else {
            out += "cell(";
            AppendInt(out, cells[i].part);
            out += ", ";
            AppendInt(out, cells[i].kind);
            if (cells[i].reserved != 0) {
                out += ", ";
                AppendInt(out, cells[i].reserved);
            }
            out += ')';
            ++i;
        }
    }
}

/// The programs in the order of their lines, with their depths, when the set is a tree as
/// the editor keeps it and shallow enough to indent; false when it must be written flat.
/// The cells may be anything but none: raw cells are written in either form.
bool TreeOrder(const CProgramSet& set, std::vector<int32_t>& order, std::vector<uint32_t>& depth)
{
    const std::vector<CProgram>& programs = set.m_programs;
    const size_t n = programs.size();
    if (n < 2)
        return false;
    const CProgram& root = programs[0];
    if (!root.m_cells.empty() || root.m_nParent != 0 || root.m_descendants.empty())
        return false;
    // A child names its lister as parent and lists are strictly increasing, so a program is
    // listed at most once; the parent coming first makes every listed program reachable.
    std::vector<uint8_t> listed(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const CProgram& p = programs[i];
        if (i > 0 && (p.m_cells.empty() || p.m_nParent < 0 || static_cast<size_t>(p.m_nParent) >= i))
            return false;
        int32_t previous = 0;
        for (const int32_t d : p.m_descendants) {
            if (d <= previous || static_cast<size_t>(d) >= n ||
                programs[static_cast<size_t>(d)].m_nParent != static_cast<int32_t>(i))
                return false;
            previous = d;
            listed[static_cast<size_t>(d)] = 1;
        }
        if (p.m_nShownPos != 0 &&
            (p.m_nShownPos < 0 || static_cast<size_t>(p.m_nShownPos) >= p.m_descendants.size()))
            return false;
    }
    if (std::find(listed.begin() + 1, listed.end(), uint8_t{0}) != listed.end())
        return false;

    order.clear();
    depth.clear();
    order.reserve(n - 1);
    depth.reserve(n - 1);
    std::vector<std::pair<int32_t, size_t>> stack{{0, 0}};  // program, next descendant
    while (!stack.empty()) {
        auto& [program, next] = stack.back();
        const std::vector<int32_t>& list = programs[static_cast<size_t>(program)].m_descendants;
        if (next == list.size()) {
            stack.pop_back();
            continue;
        }
        const int32_t child = list[next++];
        if (stack.size() > kProgramTextMaxIndentDepth)
            return false;
        order.push_back(child);
        depth.push_back(static_cast<uint32_t>(stack.size() - 1));
        stack.emplace_back(child, 0);
    }
    return true;
}

void WriteTree(const CProgramSet& set, const std::vector<int32_t>& order,
               const std::vector<uint32_t>& depth, std::string& out)
{
    bool numbered = false;
    for (size_t k = 0; k < order.size(); ++k)
        numbered = numbered || order[k] != static_cast<int32_t>(k + 1);

    out += "# Brawlino program set\n";
    for (size_t k = 0; k < order.size(); ++k) {
        const CProgram& p = set.m_programs[static_cast<size_t>(order[k])];
        out.append(2 * size_t{depth[k]}, ' ');
        if (numbered) {
            AppendInt(out, order[k]);
            out += ": ";
        }
        const CProgram& parent = set.m_programs[static_cast<size_t>(p.m_nParent)];
        if (parent.m_nShownPos > 0 && parent.m_descendants[static_cast<size_t>(parent.m_nShownPos)] == order[k])
            out += "* ";
        WriteCells(p.m_cells, out);
        out += '\n';
    }
}

void WriteFlat(const CProgramSet& set, std::string& out)
{
    out += "# Brawlino program set, program by program: it is not a tree the editor makes\n";
    out += "flat\n";
    for (size_t i = 0; i < set.m_programs.size(); ++i) {
        const CProgram& p = set.m_programs[i];
        AppendInt(out, static_cast<int64_t>(i));
        out += ':';
        if (p.m_nParent != 0) {
            out += " parent=";
            AppendInt(out, p.m_nParent);
        }
        if (p.m_nShownPos != 0) {
            out += " shown=";
            AppendInt(out, p.m_nShownPos);
        }
        if (!p.m_descendants.empty()) {
            out += " descendants=[";
            for (size_t j = 0; j < p.m_descendants.size(); ++j) {
                if (j > 0)
                    out += ", ";
                AppendInt(out, p.m_descendants[j]);
            }
            out += ']';
        }
        if (!p.m_cells.empty()) {
            out += ' ';
            WriteCells(p.m_cells, out);
        }
        out += '\n';
    }
}

// ---- reading: words ------------------------------------------------------------------------

enum class Word : uint8_t { Unknown, Part, Kind, If, Cell, Flat, Parent, Shown, Descendants };

struct NameEntry {
    std::string_view name;
    Word word;
    int32_t value;
};

/// Every word the reader knows, looked up by a small hash of the word in lower case.
class Names {
public:
    Names()
    {
        for (size_t i = 0; i < kPartNames.size(); ++i)
            Add({kPartNames[i], Word::Part, static_cast<int32_t>(i)});
        for (size_t i = 0; i < MK_IF; ++i)
            Add({kKindNames[i], Word::Kind, static_cast<int32_t>(i)});
        Add({"if", Word::If, MK_IF});
        Add({"cell", Word::Cell, 0});
        Add({"flat", Word::Flat, 0});
        Add({"parent", Word::Parent, 0});
        Add({"shown", Word::Shown, 0});
        Add({"descendants", Word::Descendants, 0});
    }

    /// The entry for the word (any letter case), or null.
    const NameEntry* Find(const char* text, size_t size, uint32_t hash) const
    {
        for (uint32_t slot = hash & kMask;; slot = (slot + 1) & kMask) {
            const int8_t index = m_slots[slot];
            if (index < 0)
                return nullptr;
            const NameEntry& entry = m_entries[static_cast<size_t>(index)];
            if (entry.name.size() == size && SameLower(text, entry.name))
                return &entry;
        }
    }

    /// The hash that Find expects, of a byte already in lower case, folded in one at a time.
    static uint32_t Step(uint32_t hash, uint8_t lower) { return (hash ^ lower) * 16777619u; }
    static constexpr uint32_t kSeed = 2166136261u;

private:
    static constexpr uint32_t kMask = 127;

    // Name characters are letters, digits, '-' and '_'; OR-ing 0x20 lowers the letters and
    // leaves the others as they are or moves them off every name's characters.
    static bool SameLower(const char* text, std::string_view name)
    {
        for (size_t i = 0; i < name.size(); ++i) {
            if ((static_cast<uint8_t>(text[i]) | 0x20) != static_cast<uint8_t>(name[i]))
                return false;
        }
        return true;
    }

    void Add(const NameEntry& entry)
    {
        uint32_t hash = kSeed;
        for (const char c : entry.name)
            hash = Step(hash, static_cast<uint8_t>(c));
        uint32_t slot = hash & kMask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & kMask;
        m_slots[slot] = static_cast<int8_t>(m_entries.size());
        m_entries.push_back(entry);
    }

    std::vector<NameEntry> m_entries;
    std::array<int8_t, kMask + 1> m_slots = [] {
        std::array<int8_t, kMask + 1> slots{};
        slots.fill(-1);
        return slots;
    }();
};

const Names& TheNames()
{
    static const Names names;
    return names;
}

enum CharClass : uint8_t { kOther, kSpace, kLetter, kDigit, kNameMark, kPunct, kHash };

constexpr std::array<uint8_t, 256> kClass = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0x21; c < 0x7F; ++c)
        table[static_cast<size_t>(c)] = kPunct;
    for (int c = 'a'; c <= 'z'; ++c)
        table[static_cast<size_t>(c)] = kLetter;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[static_cast<size_t>(c)] = kLetter;
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<size_t>(c)] = kDigit;
    table['-'] = kNameMark;
    table['_'] = kNameMark;
    table['#'] = kHash;
    table[' '] = kSpace;
    table['\t'] = kSpace;
    table['\r'] = kSpace;
    return table;
}();

size_t EditDistance(std::string_view a, std::string_view b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

std::string Lower(std::string_view word)
{
    std::string lower(word);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

/// The candidate a person most likely meant by `word`, or empty when none is close: one
/// that has the word as one of its hyphenated pieces ("arm", "thigh"), else the nearest by
/// edit distance if that is at most half the word's length.
std::string_view Nearest(std::string_view word, const std::vector<std::string_view>& candidates)
{
    const std::string lower = Lower(word);
    for (const std::string_view c : candidates) {
        size_t start = 0;
        while (start <= c.size()) {
            size_t end = c.find('-', start);
            if (end == std::string_view::npos)
                end = c.size();
            if (c.substr(start, end - start) == lower)
                return c;
            start = end + 1;
        }
    }
    std::string_view best;
    size_t bestDistance = lower.size() / 2 + 1;
    for (const std::string_view c : candidates) {
        const size_t d = EditDistance(lower, c);
        if (d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

std::vector<std::string_view> PartCandidates()
{
    return {kPartNames.begin(), kPartNames.end()};
}

std::vector<std::string_view> KindCandidates()
{
    return {kKindNames.begin(), kKindNames.begin() + MK_IF};
}

// ---- reading: the text ---------------------------------------------------------------------

enum class Tok : uint8_t { End, Name, Int, Punct };

struct Token {
    Tok type = Tok::End;
    char punct = 0;
    Word word = Word::Unknown;
    bool overflow = false;  ///< an integer beyond 32 bits
    int64_t value = 0;      ///< the part or kind of a name; the value of an integer
    size_t begin = 0;       ///< offsets in the text
    size_t end = 0;
};

/// Offset of the first byte that is not part of well-formed UTF-8, or npos.
size_t FirstBadUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const uint8_t*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time.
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
        if (n - i < length)
            return i;
        uint32_t code = c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return i;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return i;
        i += length;
    }
    return std::string_view::npos;
}

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    /// The programs of the text, or false with the report saying why not.
    bool Read(std::vector<CProgram>& programs);

    ProgramTextReport m_report;

private:
    enum class Form { Undecided, Tree, Flat };

    /// A program line whose descendants may still follow.
    struct Open {
        std::string_view indent;
        int32_t program = 0;  ///< in line order
    };

    bool Fail(size_t offset, std::string message);
    bool Next(size_t& p, Token& t);
    bool Line(size_t begin);
    bool TreeLine(std::string_view indent, size_t& p, Token& t);
    bool FlatLine(size_t& p, Token& t);
    bool Attribute(size_t& p, Token& t, CProgram& program, uint8_t& seen);
    bool Integer(const Token& t, int64_t lo, int64_t hi, const char* what, int64_t& value);
    bool Cells(size_t& p, Token& t, bool atLeastOne, std::vector<ProgramCell>& cells);
    bool Element(size_t& p, Token& t);
    bool KindAfter(size_t& p, Token& t, std::string_view after, int32_t& kind);
    bool NotAPart(const Token& t, const char* expected);
    bool Finish(std::vector<CProgram>& programs);

    std::string_view Text(const Token& t) const { return m_text.substr(t.begin, t.end - t.begin); }
    std::string Describe(const Token& t) const;
    bool Is(const Token& t, char punct) const { return t.type == Tok::Punct && t.punct == punct; }

    std::string_view m_text;
    size_t m_lineEnd = 0;
    uint32_t m_lineNumber = 0;
    Form m_form = Form::Undecided;

    // Both forms.
    std::vector<CProgram> m_programs;     ///< in line order; [0] is the root
    std::vector<ProgramCell> m_cells;     ///< the line being read
    std::vector<uint32_t> m_lineOf;       ///< the text line of each program

    // The tree form.
    std::vector<Open> m_open;
    std::string_view m_topIndent;
    bool m_numbered = false;
    std::vector<int32_t> m_number;        ///< each program's number, when numbered
    std::vector<size_t> m_numberAt;       ///< offset of that number in the text
    std::vector<uint32_t> m_lineOfNumber; ///< by number: the line that has it, 0 = none yet
    std::vector<uint32_t> m_childCount;
    std::vector<int32_t> m_lastChild;     ///< in line order, -1 = none yet
    std::vector<uint32_t> m_shownLine;    ///< the line of the descendant marked '*', 0 = none
};

bool Reader::Fail(size_t offset, std::string message)
{
    offset = std::min(offset, m_text.size());
    uint32_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i) {
        if (m_text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    if (lineStart == 0 && m_text.substr(0, 3) == kByteOrderMark)
        lineStart = std::min<size_t>(3, offset);
    uint32_t column = 1;
    for (size_t i = lineStart; i < offset; ++i) {
        if ((static_cast<uint8_t>(m_text[i]) & 0xC0) != 0x80)
            ++column;
    }
    m_report.ok = false;
    m_report.line = line;
    m_report.column = column;
    m_report.message = std::move(message);
    return false;
}

/// The next token of the current line; End at the line's end or a comment.
bool Reader::Next(size_t& p, Token& t)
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
    const uint8_t c = static_cast<uint8_t>(s[p]);
    switch (kClass[c]) {
    case kLetter: {
        uint32_t hash = Names::kSeed;
        size_t q = p;
        while (q < m_lineEnd) {
            const uint8_t d = static_cast<uint8_t>(s[q]);
            const uint8_t cls = kClass[d];
            if (cls != kLetter && cls != kDigit && cls != kNameMark)
                break;
            hash = Names::Step(hash, d | 0x20);
            ++q;
        }
        t.type = Tok::Name;
        t.end = q;
        const NameEntry* entry = TheNames().Find(s + p, q - p, hash);
        t.word = entry != nullptr ? entry->word : Word::Unknown;
        t.value = entry != nullptr ? entry->value : 0;
        p = q;
        return true;
    }
    case kDigit:
    case kNameMark:
    case kPunct: {
        const bool negative = c == '-';
        size_t q = negative ? p + 1 : p;
        if (q < m_lineEnd && kClass[static_cast<uint8_t>(s[q])] == kDigit) {
            int64_t value = 0;
            bool overflow = false;
            while (q < m_lineEnd && kClass[static_cast<uint8_t>(s[q])] == kDigit) {
                value = value * 10 + (s[q] - '0');
                if (value > (int64_t{1} << 40)) {
                    overflow = true;
                    value = int64_t{1} << 40;
                }
                ++q;
            }
            t.type = Tok::Int;
            t.value = negative ? -value : value;
            t.overflow = overflow;
            t.end = q;
            p = q;
            return true;
        }
        t.type = Tok::Punct;
        t.punct = static_cast<char>(c);
        t.end = p + 1;
        ++p;
        return true;
    }
    default:
        break;
    }
    // A character outside the words and signs of the form (outside a comment).
    if (c < 0x80) {
        char text[64];
        std::snprintf(text, sizeof text, "unexpected control character (byte 0x%02X)", c);
        return Fail(p, text);
    }
    size_t q = p + 1;
    while (q < m_lineEnd && (static_cast<uint8_t>(s[q]) & 0xC0) == 0x80)
        ++q;
    return Fail(p, "unexpected character '" + std::string(m_text.substr(p, q - p)) + "'");
}

std::string Reader::Describe(const Token& t) const
{
    switch (t.type) {
    case Tok::End:
        return "the end of the line";
    case Tok::Int:
        return "the number " + std::string(Text(t));
    case Tok::Punct:
        return "'" + std::string(1, t.punct) + "'";
    case Tok::Name:
        break;
    }
    const std::string text(Text(t));
    switch (t.word) {
    case Word::Part:
        return "the body part '" + text + "'";
    case Word::Kind:
        return "the kind '" + text + "'";
    default:
        return "'" + text + "'";
    }
}

bool Reader::Read(std::vector<CProgram>& programs)
{
    if (m_text.size() > kProgramTextMaxBytes)
        return Fail(0, "too long for program text (more than 256 MiB)");
    if (const size_t bad = FirstBadUtf8(m_text); bad != std::string_view::npos) {
        char text[128];
        const auto byte = static_cast<uint8_t>(m_text[bad]);
        if (bad == 0 && byte == kProgramFileMagic)
            std::snprintf(text, sizeof text,
                          "not program text but a binary program file (first byte 0x%02X)", byte);
        else
            std::snprintf(text, sizeof text, "not UTF-8 text (byte 0x%02X)", byte);
        return Fail(bad, text);
    }
    m_programs.emplace_back();  // the root
    m_lineOf.push_back(0);
    m_childCount.push_back(0);
    m_lastChild.push_back(-1);
    m_shownLine.push_back(0);
    size_t begin = 0;
    if (m_text.substr(0, 3) == kByteOrderMark)
        begin = 3;
    while (begin < m_text.size()) {
        const void* newline = std::memchr(m_text.data() + begin, '\n', m_text.size() - begin);
        m_lineEnd = newline != nullptr
            ? static_cast<size_t>(static_cast<const char*>(newline) - m_text.data())
            : m_text.size();
        ++m_lineNumber;
        if (!Line(begin))
            return false;
        begin = m_lineEnd + 1;
    }
    return Finish(programs);
}

bool Reader::Line(size_t begin)
{
    size_t p = begin;
    while (p < m_lineEnd && (m_text[p] == ' ' || m_text[p] == '\t'))
        ++p;
    const std::string_view indent = m_text.substr(begin, p - begin);
    Token t;
    if (!Next(p, t))
        return false;
    if (t.type == Tok::End)
        return true;  // blank or a comment
    if (m_form == Form::Undecided) {
        if (t.type == Tok::Name && t.word == Word::Flat) {
            m_form = Form::Flat;
            if (!Next(p, t))
                return false;
            return t.type == Tok::End || Fail(t.begin, "expected the end of the line after 'flat', found " + Describe(t));
        }
        m_form = Form::Tree;
    } else if (t.type == Tok::Name && t.word == Word::Flat) {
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
    // The parent: the nearest open line that this one is indented under.
    int32_t parent = 0;
    bool dedented = false;
    for (;;) {
        if (m_open.empty()) {
            if (m_programs.size() == 1) {
                m_topIndent = indent;
                break;
            }
            return Fail(lineStart, "indented less than the first program (line " +
                                       std::to_string(m_lineOf[1]) + ")");
        }
        const Open& top = m_open.back();
        if (indent == top.indent) {
            m_open.pop_back();
            parent = m_open.empty() ? 0 : m_open.back().program;
            break;
        }
        if (extends(indent, top.indent)) {
            if (dedented)
                return Fail(lineStart, "the indentation does not line up with any program above");
            parent = top.program;
            break;
        }
        if (extends(top.indent, indent)) {
            m_open.pop_back();
            dedented = true;
            continue;
        }
        return Fail(lineStart, "the indentation mixes tabs and spaces differently from line " +
                                   std::to_string(m_lineOf[static_cast<size_t>(top.program)]));
    }
    const auto parentIndex = static_cast<size_t>(parent);
    if (m_programs.size() == kMaxCount)
        return Fail(lineStart, "too many programs: a set holds at most 65535 (the root and 65534 lines)");
    const auto self = static_cast<int32_t>(m_programs.size());

    // Its number, when the lines are numbered.
    if (t.type == Tok::Int && !m_numbered && self == 1) {
        m_numbered = true;
        m_lineOfNumber.assign(kMaxCount + 1, 0);
        m_number.assign(1, 0);
        m_numberAt.assign(1, 0);
    }
    if (m_numbered) {
        if (t.type != Tok::Int)
            return Fail(t.begin, "expected a program number as on the lines above ('4: trunk attack'), found " + Describe(t));
        int64_t number = 0;
        if (!Integer(t, 1, static_cast<int64_t>(kMaxCount) - 1, "a program number", number))
            return false;
        const auto n = static_cast<size_t>(number);
        if (m_lineOfNumber[n] != 0)
            return Fail(t.begin, "program " + std::to_string(number) + " is numbered already on line " +
                                     std::to_string(m_lineOfNumber[n]));
        const int32_t parentNumber = parent == 0 ? 0 : m_number[parentIndex];
        if (number <= parentNumber)
            return Fail(t.begin, "program " + std::to_string(number) + " is a descendant of program " +
                                     std::to_string(parentNumber) + ", so its number must be higher");
        if (const int32_t last = m_lastChild[parentIndex]; last > 0 && number <= m_number[static_cast<size_t>(last)])
            return Fail(t.begin, "program " + std::to_string(number) + " comes after program " +
                                     std::to_string(m_number[static_cast<size_t>(last)]) +
                                     " among the descendants of " +
                                     (parent == 0 ? std::string("the root") : "program " + std::to_string(parentNumber)) +
                                     ", so its number must be higher");
        m_lineOfNumber[n] = m_lineNumber;
        m_number.push_back(static_cast<int32_t>(number));
        m_numberAt.push_back(t.begin);
        if (!Next(p, t))
            return false;
        if (!Is(t, ':'))
            return Fail(t.begin, "expected ':' after the program number, found " + Describe(t));
        if (!Next(p, t))
            return false;
    } else if (t.type == Tok::Int) {
        // A number where the lines above have none.
        Token after;
        size_t q = p;
        if (Next(q, after) && Is(after, ':'))
            return Fail(t.begin, "a program number, but the lines above have none: number every line or none");
    }

    // The mark of the shown descendant.
    if (Is(t, '*')) {
        if (m_shownLine[parentIndex] != 0)
            return Fail(t.begin, "a second '*' among the descendants of " +
                                     (parent == 0 ? std::string("the root") : "the program on line " + std::to_string(m_lineOf[parentIndex])) +
                                     ": only one is shown (the first is on line " +
                                     std::to_string(m_shownLine[parentIndex]) + ")");
        m_shownLine[parentIndex] = m_lineNumber;
        m_programs[parentIndex].m_nShownPos = static_cast<int32_t>(m_childCount[parentIndex]);
        if (!Next(p, t))
            return false;
    }

    if (!Cells(p, t, true, m_cells))
        return false;
    CProgram& program = m_programs.emplace_back();
    program.m_cells.assign(m_cells.begin(), m_cells.end());
    program.m_nParent = parent;
    m_lineOf.push_back(m_lineNumber);
    m_childCount.push_back(0);
    m_lastChild.push_back(-1);
    m_shownLine.push_back(0);
    ++m_childCount[parentIndex];
    m_lastChild[parentIndex] = self;
    m_open.push_back({indent, self});
    return true;
}

bool Reader::Integer(const Token& t, int64_t lo, int64_t hi, const char* what, int64_t& value)
{
    if (t.type != Tok::Int)
        return Fail(t.begin, std::string("expected ") + what + ", found " + Describe(t));
    if (t.overflow || t.value < lo || t.value > hi)
        return Fail(t.begin, std::string(what) + " runs from " + std::to_string(lo) + " to " +
                                 std::to_string(hi) + ", found " + std::string(Text(t)));
    value = t.value;
    return true;
}

bool Reader::FlatLine(size_t& p, Token& t)
{
    const size_t self = m_programs.size() - 1;  // the root stands in until line 0 comes
    const bool first = m_lineOf[0] == 0;
    const size_t expected = first ? 0 : self + 1;
    if (expected == kMaxCount)
        return Fail(t.begin, "too many programs: a set holds at most 65535");
    if (t.type != Tok::Int || t.overflow || t.value != static_cast<int64_t>(expected))
        return Fail(t.begin, "expected program " + std::to_string(expected) +
                                 " (the flat form numbers its programs in order from 0), found " + Describe(t));
    if (!Next(p, t))
        return false;
    if (!Is(t, ':'))
        return Fail(t.begin, "expected ':' after the program number, found " + Describe(t));
    if (!Next(p, t))
        return false;
    CProgram& program = first ? m_programs[0] : m_programs.emplace_back();
    if (first)
        m_lineOf[0] = m_lineNumber;
    else
        m_lineOf.push_back(m_lineNumber);
    uint8_t seen = 0;
    while (t.type == Tok::Name &&
           (t.word == Word::Parent || t.word == Word::Shown || t.word == Word::Descendants)) {
        if (!Attribute(p, t, program, seen))
            return false;
    }
    if (!Cells(p, t, false, m_cells))
        return false;
    program.m_cells.assign(m_cells.begin(), m_cells.end());
    return true;
}

bool Reader::Attribute(size_t& p, Token& t, CProgram& program, uint8_t& seen)
{
    const Word word = t.word;
    const uint8_t bit = word == Word::Parent ? 1 : word == Word::Shown ? 2 : 4;
    const std::string name = Lower(Text(t));
    if ((seen & bit) != 0)
        return Fail(t.begin, "'" + name + "' is given twice");
    seen |= bit;
    if (!Next(p, t))
        return false;
    if (!Is(t, '='))
        return Fail(t.begin, "expected '=' after '" + name + "', found " + Describe(t));
    if (!Next(p, t))
        return false;
    constexpr int64_t kMin = INT32_MIN;
    constexpr int64_t kMax = INT32_MAX;
    int64_t value = 0;
    if (word != Word::Descendants) {
        if (!Integer(t, kMin, kMax, "a number", value))
            return false;
        (word == Word::Parent ? program.m_nParent : program.m_nShownPos) = static_cast<int32_t>(value);
        return Next(p, t);
    }
    if (!Is(t, '['))
        return Fail(t.begin, "expected '[' after 'descendants=', found " + Describe(t));
    if (!Next(p, t))
        return false;
    if (Is(t, ']'))
        return Next(p, t);
    for (;;) {
        if (program.m_descendants.size() == kMaxCount)
            return Fail(t.begin, "too many descendants: a program has at most 65535");
        if (!Integer(t, kMin, kMax, "a program number", value))
            return false;
        program.m_descendants.push_back(static_cast<int32_t>(value));
        if (!Next(p, t))
            return false;
        if (Is(t, ']'))
            return Next(p, t);
        if (!Is(t, ','))
            return Fail(t.begin, "expected ',' or ']' in the list of descendants, found " + Describe(t));
        if (!Next(p, t))
            return false;
    }
}

bool Reader::Cells(size_t& p, Token& t, bool atLeastOne, std::vector<ProgramCell>& cells)
{
    cells.clear();
    bool first = true;
    while (t.type != Tok::End) {
        if (!first && Is(t, ',')) {
            if (!Next(p, t))
                return false;
            if (t.type == Tok::End)
                return Fail(t.begin, "expected a move after ','");
        }
        if (!Element(p, t))
            return false;
        first = false;
    }
    if (first && atLeastOne)
        return Fail(t.begin, "expected the program's moves, e.g. 'trunk attack'");
    return true;
}

bool Reader::NotAPart(const Token& t, const char* expected)
{
    if (t.type == Tok::Name && t.word == Word::Unknown) {
        const std::string_view word = Text(t);
        // "front upper arm" for "front-upper-arm".
        size_t q = t.end;
        std::string joined(word);
        for (int more = 0; more < 2; ++more) {
            Token next;
            if (!Next(q, next) || next.type != Tok::Name)
                break;
            joined += '-';
            joined += Text(next);
            const std::string lower = Lower(joined);
            if (std::find(kPartNames.begin(), kPartNames.end(), lower) != kPartNames.end())
                return Fail(t.begin, "body part names are joined with hyphens: write '" + lower + "'");
        }
        const std::string_view nearest = Nearest(word, PartCandidates());
        if (!nearest.empty())
            return Fail(t.begin, "unknown body part '" + std::string(word) + "'; did you mean '" +
                                     std::string(nearest) + "'?");
    }
    return Fail(t.begin, std::string("expected ") + expected + ", found " + Describe(t));
}

bool Reader::KindAfter(size_t& p, Token& t, std::string_view after, int32_t& kind)
{
    if (!Next(p, t))
        return false;
    if (t.type == Tok::Name && t.word == Word::Kind) {
        kind = static_cast<int32_t>(t.value);
        return Next(p, t);
    }
    if (t.type == Tok::Name && t.word == Word::Unknown) {
        const std::string_view nearest = Nearest(Text(t), KindCandidates());
        if (!nearest.empty())
            return Fail(t.begin, "unknown kind '" + std::string(Text(t)) + "'; did you mean '" +
                                     std::string(nearest) + "'?");
    }
    return Fail(t.begin, "expected a kind after '" + std::string(after) + "' (" + kKindList +
                             "), found " + Describe(t));
}

bool Reader::Element(size_t& p, Token& t)
{
    const size_t begin = t.begin;
    const auto room = [&](size_t cells) {
        return m_cells.size() + cells <= kMaxCount ||
               Fail(begin, "too many cells: a program has at most 65535");
    };
    if (t.type == Tok::Name) {
        switch (t.word) {
        case Word::Part: {
            const auto part = static_cast<int32_t>(t.value);
            int32_t kind = 0;
            if (!KindAfter(p, t, Text(t), kind) || !room(2))
                return false;
            m_cells.push_back({part, MK_NONE, 0});
            m_cells.push_back({-1, kind, 0});
            return true;
        }
        case Word::If: {
            const std::string_view ifWord = Text(t);
            if (!Next(p, t))
                return false;
            if (t.type == Tok::End)
                return Fail(t.begin, "an IF without a condition: expected a body part and a kind after '" +
                                         std::string(ifWord) + "', e.g. 'if head block'");
            if (t.type != Tok::Name || t.word != Word::Part)
                return NotAPart(t, "a body part after 'if' (an IF reads 'if head block')");
            const auto part = static_cast<int32_t>(t.value);
            const std::string_view after = m_text.substr(begin, t.end - begin);
            if (!Next(p, t))
                return false;
            if (t.type == Tok::End)
                return Fail(t.begin, "an IF without a condition: expected a kind after '" +
                                         std::string(after) + "' (" + kKindList + ")");
            if (t.type == Tok::Name && t.word == Word::If)
                return Fail(t.begin, "an IF cannot test for 'if': expected " + std::string(kKindList));
            // Back up one token so that KindAfter reads it.
            p = t.begin;
            int32_t kind = 0;
            if (!KindAfter(p, t, after, kind) || !room(3))
                return false;
            m_cells.push_back({-1, MK_IF, 0});
            m_cells.push_back({part, MK_NONE, 0});
            m_cells.push_back({-1, kind, 0});
            return true;
        }
        case Word::Cell: {
            int64_t values[3] = {0, 0, 0};
            if (!Next(p, t))
                return false;
            if (!Is(t, '('))
                return Fail(t.begin, "expected '(' after 'cell', as in 'cell(-1, 9)', found " + Describe(t));
            size_t count = 0;
            for (;;) {
                if (!Next(p, t))
                    return false;
                if (count == 2 ? !Integer(t, 0, 255, "a reserved byte", values[count])
                               : !Integer(t, INT32_MIN, INT32_MAX, "a cell value", values[count]))
                    return false;
                ++count;
                if (!Next(p, t))
                    return false;
                if (Is(t, ')') && count >= 2)
                    break;
                if (!Is(t, ',') || count == 3)
                    return Fail(t.begin, std::string(count >= 2 ? "expected ')'" : "expected ','") +
                                             " in the raw cell, found " + Describe(t));
            }
            if (!room(1))
                return false;
            m_cells.push_back({static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                               static_cast<uint8_t>(values[2])});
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
                                     : "'" + Lower(Text(t)) + "=' belongs to the flat form (after a line 'flat')");
        default:
            break;
        }
    }
    return NotAPart(t, "a body part or 'if'");
}

bool Reader::Finish(std::vector<CProgram>& programs)
{
    if (m_form == Form::Flat) {
        m_report.raw = true;
        if (m_lineOf[0] == 0)
            m_programs.clear();  // "flat" alone: the empty set
        programs = std::move(m_programs);
        return true;
    }
    const size_t n = m_programs.size();
    if (n == 1)
        return Fail(m_text.size(), "no programs: a set needs at least one, e.g. 'trunk attack'");
    if (m_numbered) {
        for (size_t k = 1; k < n; ++k) {
            if (static_cast<size_t>(m_number[k]) >= n)
                return Fail(m_numberAt[k], "program " + std::to_string(m_number[k]) + ", but there are only " +
                                               std::to_string(n - 1) + " programs: number them 1 to " +
                                               std::to_string(n - 1));
        }
    }
    // Descendant lists in line order, each allocated once.
    for (size_t k = 1; k < n; ++k)
        m_programs[static_cast<size_t>(m_programs[k].m_nParent)].m_descendants.reserve(m_childCount[static_cast<size_t>(m_programs[k].m_nParent)]);
    for (size_t k = 1; k < n; ++k)
        m_programs[static_cast<size_t>(m_programs[k].m_nParent)].m_descendants.push_back(static_cast<int32_t>(k));
    if (!m_numbered) {
        programs = std::move(m_programs);
        return true;
    }
    m_number[0] = 0;
    std::vector<CProgram> numbered(n);
    for (size_t k = 0; k < n; ++k) {
        CProgram& p = m_programs[k];
        p.m_nParent = m_number[static_cast<size_t>(p.m_nParent)];
        for (int32_t& d : p.m_descendants)
            d = m_number[static_cast<size_t>(d)];
        numbered[static_cast<size_t>(m_number[k])] = std::move(p);
    }
    programs = std::move(numbered);
    return true;
}

}  // namespace

std::string_view BodyPartName(int32_t part)
{
    return part >= 0 && part < kBodyParts ? kPartNames[static_cast<size_t>(part)] : std::string_view();
}

std::string_view MoveKindName(int32_t kind)
{
    return kind >= 0 && kind < kMoveKinds ? kKindNames[static_cast<size_t>(kind)] : std::string_view();
}

std::optional<std::string> WriteProgramText(const CProgramSet& set)
{
    if (!FitsProgramFile(set))
        return std::nullopt;
    size_t cells = 0;
    for (const CProgram& p : set.m_programs)
        cells += p.m_cells.size();
    std::string out;
    out.reserve(64 + 12 * set.m_programs.size() + 9 * cells);
    std::vector<int32_t> order;
    std::vector<uint32_t> depth;
    if (TreeOrder(set, order, depth))
        WriteTree(set, order, depth, out);
    else
        WriteFlat(set, out);
    return out;
}

ProgramTextReport ReadProgramText(std::string_view text, CProgramSet& set)
{
    Reader reader(text);
    std::vector<CProgram> programs;
    if (reader.Read(programs))
        set.m_programs = std::move(programs);
    return reader.m_report;
}

std::string DescribeProgramTextReport(const std::string& fileName, const ProgramTextReport& report)
{
    if (report.ok)
        return {};
    return fileName + ":" + std::to_string(report.line) + ":" + std::to_string(report.column) + ": " +
           report.message;
}
