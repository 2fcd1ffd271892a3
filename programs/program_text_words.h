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

/// Every word the reader knows, in any letter case: its lowered bytes hash to the one
/// candidate to compare with.
class Names {
public:
    Names();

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
        const int8_t index = m_hashed[Hash(key0, key1)];
        if (index < 0)
            return nullptr;
        const NameEntry& entry = m_entries[static_cast<size_t>(index)];
        return key0 == entry.lower[0] && key1 == entry.lower[1] ? &entry : nullptr;
    }

private:
    static constexpr size_t kLongest = 15;

    // OR-ing 0x20 lowers letters; names hold nothing else that it changes, and nothing it
    // makes of another character is a letter.
    static uint8_t Lower(char c) { return static_cast<uint8_t>(static_cast<uint8_t>(c) | 0x20u); }

    void Add(NameEntry entry);
    /// Picks the multipliers under which no two names share a hash.
    void MakeHash();
    size_t Hash(uint64_t key0, uint64_t key1) const
    {
        return static_cast<size_t>(((key0 * m_multiplier0) ^ (key1 * m_multiplier1)) >> 56);
    }

    std::array<NameEntry, 32> m_entries{};
    size_t m_count = 0;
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
