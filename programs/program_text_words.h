#pragma once

// The words program text knows (body parts, kinds, IF and the flat form's attributes) and the
// classes of its characters, as the reader's lexer looks them up.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace program_text {

enum class Word : uint8_t { Unknown, Part, Kind, If, Cell, Flat, Parent, Shown, Descendants };

/// The words of a line of moves, each after the one before: a part after the line's start,
/// its IF or a kind; a kind after its part; IF after the start or a kind; a comma only after
/// a kind. Bit w: a word w may come next; bit 8 + w: it may come after a comma. Descendants
/// (8, bit 8 or 16) never does.
constexpr uint32_t FollowsAfter(Word word)
{
    constexpr auto bit = [](Word next, bool comma) {
        return uint32_t{1} << (static_cast<unsigned>(next) + (comma ? 8 : 0));
    };
    switch (word) {
    case Word::Unknown:  // the line's start
        return bit(Word::Part, false) | bit(Word::If, false);
    case Word::Part:
        return bit(Word::Kind, false);
    case Word::If:
        return bit(Word::Part, false);
    case Word::Kind:
        return bit(Word::Part, false) | bit(Word::If, false) | bit(Word::Part, true) |
               bit(Word::If, true);
    default:
        return 0;
    }
}

struct NameEntry {
    /// The cell the word makes in a line of moves: a part's (value, none) or a kind's or
    /// IF's (-1, value), its reserved byte 0, laid out as a cell's first 9 bytes, so that the
    /// reader neither chooses nor builds it but copies it.
    int32_t cellPart = -1;
    int32_t cellKind = -1;
    uint8_t cellReserved = 0;
    Word word = Word::Unknown;
    uint16_t follows = 0;  ///< FollowsAfter(word)
    int32_t value = 0;
    uint64_t lower[2] = {0, 0};  ///< the name's bytes, little-endian, zero after its end
};
static_assert(sizeof(NameEntry) == 32);  // a table place is found with a shift
static_assert(offsetof(NameEntry, cellKind) == 4 && offsetof(NameEntry, cellReserved) == 8);

#if defined(__SSE2__)
/// A bit for each of the 16 bytes in `v` that is a name character: letters, digits, '-' and
/// '_', as kNameChar holds them.
[[gnu::always_inline]] inline uint32_t NameMask(__m128i v)
{
    // Letters lowered, then moved to the bottom of the signed range: one comparison each.
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(-'a' - 128))),
                       _mm_set1_epi8(static_cast<char>(-128 + 26)));
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-'0' - 128))),
                       _mm_set1_epi8(static_cast<char>(-128 + 10)));
    const __m128i mark =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('-')), _mm_cmpeq_epi8(v, _mm_set1_epi8('_')));
    return static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(letter, digit), mark)));
}

/// How many of the 16 bytes in `v` are name characters before the first that is not (16 when
/// all are).
[[gnu::always_inline]] inline size_t NameRun(__m128i v)
{
    return static_cast<size_t>(std::countr_one(NameMask(v)));
}
#endif

/// Every word the reader knows, in any letter case: its lowered bytes hash to the one place
/// in a table that may hold it.
class Names {
public:
    Names();

#if defined(__SSE2__) && defined(__x86_64__)
    /// The entry for the word of `size` bytes (at most 64) at the start of `v`, or null.
    [[gnu::always_inline]] const NameEntry* FindIn(__m128i v, size_t size) const
    {
        // No test of the size: no key of fewer than two bytes or of 16 and more equals an
        // entry or an empty place.
        const __m128i key =
            _mm_and_si128(_mm_or_si128(v, _mm_set1_epi8(0x20)),
                          _mm_load_si128(reinterpret_cast<const __m128i*>(m_prefix[size].data())));
        const auto key0 = static_cast<uint64_t>(_mm_cvtsi128_si64(key));
        const auto key1 = static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(key, key)));
        const NameEntry& entry = m_table[Hash(key0, key1)];
        return key0 == entry.lower[0] && key1 == entry.lower[1] ? &entry : nullptr;
    }
#endif

    /// The entry for the word text[0, size), or null. With `wide`, 16 bytes from `text` may
    /// be read whatever the word's size.
    [[gnu::always_inline]] const NameEntry* Find(const char* text, size_t size, bool wide) const
    {
        if (size < 2 || size > kLongest)
            return nullptr;
        uint64_t key0 = 0;
        uint64_t key1 = 0;
        if (wide && std::endian::native == std::endian::little) {
            // Two loads, the bytes past the word masked off, letters lowered all at once, so
            // that nothing waits for a byte at a time.
            uint64_t word[2];
            std::memcpy(word, text, sizeof word);
            const uint64_t mask0 = size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1;
            const uint64_t mask1 = size <= 8 ? 0 : (uint64_t{1} << (8 * (size - 8))) - 1;
            constexpr uint64_t kLower = 0x2020202020202020ull;
            key0 = (word[0] | kLower) & mask0;
            key1 = (word[1] | kLower) & mask1;
        } else {
            for (size_t i = 0; i < size; ++i)
                (i < 8 ? key0 : key1) |= uint64_t{Lower(text[i])} << (8 * (i % 8));
        }
        const NameEntry& entry = m_table[Hash(key0, key1)];
        return key0 == entry.lower[0] && key1 == entry.lower[1] ? &entry : nullptr;
    }

private:
    static constexpr size_t kLongest = 15;

    // OR-ing 0x20 lowers letters; names hold nothing else that it changes, and nothing it
    // makes of another character is a letter.
    static uint8_t Lower(char c)
    {
        return static_cast<uint8_t>(static_cast<uint8_t>(c) | 0x20u);
    }

    void Add(std::string_view name, Word word, int32_t value);
    /// Picks the multiplier under which no two names share a hash.
    void MakeHash();
    size_t Hash(uint64_t key0, uint64_t key1) const
    {
        return static_cast<size_t>(((key0 + key1) * m_multiplier) >> 56);
    }

    std::array<NameEntry, 32> m_entries{};
    size_t m_count = 0;
    uint64_t m_multiplier = 1;
    /// By hash; an empty place holds all ones, which no key equals (a key is zero after its
    /// end, and its bytes are lowered ASCII).
    std::array<NameEntry, 256> m_table{};
    /// m_prefix[n]: n bytes of 0xFF (all 16 from 16 on), then zeros. Kept beside the table so
    /// that one register reaches both.
    alignas(16) std::array<std::array<uint8_t, 16>, 65> m_prefix{};
};

/// The one table of names, made on first use.
const Names& TextNames();

enum CharClass : uint8_t { kOther, kSpace, kLetter, kDigit, kNameMark, kPunct };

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
    table[' '] = kSpace;
    table['\t'] = kSpace;
    table['\r'] = kSpace;
    return table;
}();

constexpr std::array<bool, 256> kNameChar = [] {
    std::array<bool, 256> table{};
    for (size_t c = 0; c < 256; ++c)
        table[c] = kClass[c] == kLetter || kClass[c] == kDigit || kClass[c] == kNameMark;
    return table;
}();

}  // namespace program_text
