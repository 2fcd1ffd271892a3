// The table of the words program text knows.
#include "programs/program_text_words.h"

#include "fighter/fighter.h"
#include "fighter/move_kind.h"
#include "programs/program_text.h"

#include <cstdlib>

namespace program_text {

Names::Names()
{
    m_slots.fill(-1);
    for (int32_t i = 0; i < kBodyParts; ++i)
        Add({BodyPartName(i), Word::Part, i});
    for (int32_t i = MK_ATTACK; i < MK_IF; ++i)
        Add({MoveKindName(i), Word::Kind, i});
    Add({MoveKindName(MK_IF), Word::If, MK_IF});
    Add({"cell", Word::Cell, 0});
    Add({"flat", Word::Flat, 0});
    Add({"parent", Word::Parent, 0});
    Add({"shown", Word::Shown, 0});
    Add({"descendants", Word::Descendants, 0});
}

void Names::Add(NameEntry entry)
{
    for (size_t i = 0; i < entry.name.size(); ++i)
        entry.lower[i / 8] |= uint64_t{static_cast<uint8_t>(entry.name[i])} << (8 * (i % 8));
    const int slot = Slot(entry.name.data(), entry.name.size());
    if (slot < 0 || m_slots[static_cast<size_t>(slot)] >= 0)
        std::abort();  // a name that the table cannot tell apart: a fault in this file
    m_slots[static_cast<size_t>(slot)] = static_cast<int8_t>(m_count);
    m_entries[m_count++] = entry;
}

const Names& TextNames()
{
    static const Names names;
    return names;
}

}  // namespace program_text
