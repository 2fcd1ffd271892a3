// The table of the words program text knows.
#include "programs/program_text_words.h"

#include "fighter/fighter.h"
#include "fighter/move_kind.h"
#include "programs/program_text.h"

#include <cstdlib>

namespace program_text {

Names::Names()
{
    for (int32_t i = 0; i < kBodyParts; ++i)
        Add(BodyPartName(i), Word::Part, i);
    for (int32_t i = MK_ATTACK; i < MK_IF; ++i)
        Add(MoveKindName(i), Word::Kind, i);
    Add(MoveKindName(MK_IF), Word::If, MK_IF);
    Add("cell", Word::Cell, 0);
    Add("flat", Word::Flat, 0);
    Add("parent", Word::Parent, 0);
    Add("shown", Word::Shown, 0);
    Add("descendants", Word::Descendants, 0);
    MakeHash();
    for (size_t n = 0; n < m_prefix.size(); ++n) {
        for (size_t i = 0; i < n && i < 16; ++i)
            m_prefix[n][i] = 0xFF;
    }
}

void Names::MakeHash()
{
    // Odd multipliers from a fixed sequence (SplitMix64) until the names spread without a
    // clash; with a few dozen names in 256 places the first few tries do.
    NameEntry empty;
    empty.lower[0] = ~uint64_t{0};
    empty.lower[1] = ~uint64_t{0};
    uint64_t state = 0;
    const auto next = [&state] {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    for (int attempt = 0; attempt < 100000; ++attempt) {
        m_multiplier = next() | 1;
        m_table.fill(empty);
        bool clash = false;
        for (size_t i = 0; i < m_count && !clash; ++i) {
            NameEntry& place = m_table[Hash(m_entries[i].lower[0], m_entries[i].lower[1])];
            clash = place.word != Word::Unknown;
            place = m_entries[i];
        }
        if (!clash)
            return;
    }
    std::abort();  // no spread found: a fault in this file
}

void Names::Add(std::string_view name, Word word, int32_t value)
{
    if (name.size() < 2 || name.size() > kLongest)
        std::abort();  // a name that Find cannot look up: a fault in this file
    NameEntry entry;
    for (size_t i = 0; i < name.size(); ++i)
        entry.lower[i / 8] |= uint64_t{static_cast<uint8_t>(name[i])} << (8 * (i % 8));
    entry.value = value;
    if (word == Word::Part)
        entry.cellPart = value;
    entry.cellKind = word == Word::Part ? MK_NONE : value;
    entry.word = word;
    entry.follows = static_cast<uint16_t>(FollowsAfter(word));
    m_entries[m_count++] = entry;
}

const Names& TextNames()
{
    static const Names names;
    return names;
}

}  // namespace program_text
