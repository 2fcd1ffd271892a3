#pragma once

// The words program text knows (body parts, kinds, IF and the flat form's attributes) and the
// classes of its characters, as the reader's lexer looks them up.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace program_text {

enum class Word : uint8_t { Unknown, Part, Kind, If, Cell, Flat, Parent, Shown, Descendants };

struct NameEntry {
    std::string_view name;
    Word word = Word::Unknown;
    int32_t value = 0;
    uint64_t lower[2] = {0, 0};  ///< the name's bytes, little-endian, zero after its end
};

/// Every word the reader knows, in any letter case. Its lowered bytes hash to the one
/// candidate to compare with; where fewer than 16 bytes may be read, its length and first and
/// last letters find it (no two names share all three).
class Names {
public:
    Names();

    /// The entry for the word text[0, size), or null. With `wide`, 16 bytes from `text` may
    /// be read whatever the word's size.
    [[gnu::always_inline]] const NameEntry* Find(const char* text, size_t size, bool wide) const
    {
        if (wide && std::endian::native == std::endian::little) {
            // Two loads, the bytes past the word masked off, letters lowered all at once; the
            // one candidate hashed from them, so that nothing waits for a table of slots.
            if (size < 2 || size > kLongest)
                return nullptr;
            uint64_t word[2];
            std::memcpy(word, text, sizeof word);
            const uint64_t mask0 = size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1;
            const uint64_t mask1 = size <= 8 ? 0 : (uint64_t{1} << (8 * (size - 8))) - 1;
            constexpr uint64_t kLower = 0x2020202020202020ull;
            const uint64_t key0 = (word[0] | kLower) & mask0;
            const uint64_t key1 = (word[1] | kLower) & mask1;
            const int8_t index = m_hashed[Hash(key0, key1)];
            if (index < 0)
                return nullptr;
            const NameEntry& entry = m_entries[static_cast<size_t>(index)];
            return key0 == entry.lower[0] && key1 == entry.lower[1] ? &entry : nullptr;
        }
        const int slot = Slot(text, size);
        if (slot < 0 || m_slots[static_cast<size_t>(slot)] < 0)
            return nullptr;
        const NameEntry& entry = m_entries[static_cast<size_t>(m_slots[static_cast<size_t>(slot)])];
        for (size_t i = 1; i + 1 < size; ++i) {
            if (Lower(text[i]) != static_cast<uint8_t>(entry.name[i]))
                return nullptr;
        }
        return &entry;
    }

private:
    static constexpr size_t kLongest = 15;

    // OR-ing 0x20 lowers letters; names hold nothing else that it changes.
    static uint32_t Lower(char c) { return static_cast<uint8_t>(c) | 0x20u; }
    /// The slot for a word of this length and these first and last letters; -1 when no name
    /// could be such a word.
    [[gnu::always_inline]] static int Slot(const char* text, size_t size)
    {
        if (size < 2 || size > kLongest)
            return -1;
        const uint32_t first = Lower(text[0]) - 'a';
        const uint32_t last = Lower(text[size - 1]) - 'a';
        if (first >= 26 || last >= 26)
            return -1;
        return static_cast<int>((size * 26 + first) * 26 + last);
    }

    void Add(NameEntry entry);
    /// Picks the multipliers under which no two names share a hash.
    void MakeHash();
    size_t Hash(uint64_t key0, uint64_t key1) const
    {
        return static_cast<size_t>(((key0 * m_multiplier0) ^ (key1 * m_multiplier1)) >> 56);
    }

    std::array<NameEntry, 32> m_entries{};
    size_t m_count = 0;
    std::array<int8_t, (kLongest + 1) * 26 * 26> m_slots{};
    uint64_t m_multiplier0 = 1;
    uint64_t m_multiplier1 = 1;
    std::array<int8_t, 256> m_hashed{};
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
