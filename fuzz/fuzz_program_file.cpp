// Any bytes as a program file, then everything the game does with the set it leaves:
// a bounded bout, edits with arbitrary indices, the view's walks, and a save/load round trip.
#include "app/bout.h"
#include "app/game_world.h"
#include "fighter/speed.h"
#include "programs/program_file.h"
#include "programs/program_layout.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace {

class SilentDisplay : public IBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override {}
    void SetScores(int32_t, int32_t, int32_t, int32_t) override {}
    void SetStartImage(bool) override {}
    void RepaintPane() override {}
    void SetStatusText(const std::string&) override {}
    void PlayHitSound() override {}
};

/// Deterministic choices drawn from the input itself.
class Choices {
public:
    explicit Choices(std::span<const uint8_t> bytes) : m_state(0x9E3779B97F4A7C15ull)
    {
        for (uint8_t b : bytes)
            m_state = (m_state ^ b) * 0x100000001B3ull;
    }
    int32_t Next(int32_t lo, int32_t hi)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
        return static_cast<int32_t>(lo + static_cast<int64_t>((m_state >> 33) % span));
    }

private:
    uint64_t m_state;
};

void Edit(CProgramSet& set, Choices& c)
{
    const auto n = static_cast<int32_t>(set.m_programs.size());
    const int32_t program = c.Next(-2, n + 1);
    const int32_t cell = c.Next(-2, 10);
    switch (c.Next(0, 7)) {
    case 0: set.InsertMove(program, cell, c.Next(0, 6), c.Next(0, 14)); break;
    case 1: set.AddDescendant(program, c.Next(0, 6), c.Next(0, 14)); break;
    case 2: set.DeleteMove(program, cell); break;
    case 3: set.DeleteProgram(program); break;
    case 4: set.SetKindAt(program, cell, c.Next(0, 6)); break;
    case 5: set.SetPartAt(program, cell, c.Next(0, 14)); break;
    case 6: set.MarkCurrent(set.ParentOf(program), program); break;
    default: set.DeleteSubtree(program); break;
    }
}

void ViewWalks(CProgramSet& set, Choices& c)
{
    constexpr int32_t kCell = 30;
    layout::PlaceRows(set, kCell);
    int32_t width = 0;
    const int32_t height = layout::MeasureTrees(set, kCell, width);
    for (int i = 0; i < 8; ++i) {
        int32_t program = 0;
        int32_t cell = 0;
        layout::HitTest(set, {c.Next(-10, width + 10), c.Next(-10, height + 10)}, kCell, program, cell);
    }
}

bool SameStoredFields(const CProgramSet& a, const CProgramSet& b)
{
    if (a.m_programs.size() != b.m_programs.size())
        return false;
    for (size_t i = 0; i < a.m_programs.size(); ++i) {
        const CProgram& p = a.m_programs[i];
        const CProgram& q = b.m_programs[i];
        if (p.m_cells != q.m_cells || p.m_descendants != q.m_descendants ||
            p.m_nShownPos != q.m_nShownPos || p.m_nParent != q.m_nParent)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    GameWorld world;
    world.PlaceFighters();
    if (!DecodeProgramSet(bytes, world.m_set1).ok() && world.m_set1.m_programs.empty())
        return 0;
    // Player 2 keeps the default set.

    // The saved image of what was loaded reads back the same.
    if (const auto image = EncodeProgramSet(world.m_set1)) {
        CProgramSet again;
        if (!DecodeProgramSet(*image, again).ok() || !SameStoredFields(world.m_set1, again))
            __builtin_trap();
    }

    g_nSpeed = 0;
    SilentDisplay display;
    {
        CBout bout(world, display);
        bout.SetTickLimit(50);
        bout.RunHere();
    }

    Choices choices(bytes);
    for (int i = 0; i < 32; ++i) {
        Edit(world.m_set1, choices);
        ViewWalks(world.m_set1, choices);
    }
    return 0;
}
