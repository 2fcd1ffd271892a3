#pragma once

// What the fuzz targets share: a stop that names the fault, the checks of a set's
// invariants, and the program view's walks through the core.

#include "fighter/fighter.h"
#include "programs/program_layout.h"
#include "programs/program_set.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace fuzz {

/// A broken promise: say which and stop, so that the fuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    __builtin_trap();
}

/// The fields that a program file keeps.
inline bool SameStoredFields(const CProgramSet& a, const CProgramSet& b)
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

/// A program's cells as the editor makes them: one or more elements, each a move (part cell,
/// kind cell 0..5) or an IF (marker, part cell, state cell 0..5).
inline bool ElementsWellFormed(const std::vector<ProgramCell>& cells)
{
    const auto isPart = [](const ProgramCell& c) {
        return c.kind == MK_NONE && c.part >= 0 && c.part < kBodyParts;
    };
    const auto isKind = [](const ProgramCell& c) {
        return c.part == -1 && c.kind >= MK_ATTACK && c.kind <= MK_RETURN;
    };
    if (cells.empty())
        return false;
    const size_t n = cells.size();
    for (size_t i = 0; i < n;) {
        if (cells[i].part == -1 && cells[i].kind == MK_IF) {
            if (i + 2 >= n || !isPart(cells[i + 1]) || !isKind(cells[i + 2]))
                return false;
            i += 3;
        } else {
            if (i + 1 >= n || !isPart(cells[i]) || !isKind(cells[i + 1]))
                return false;
            i += 2;
        }
    }
    return true;
}

/// The first invariant of an edited set that does not hold, or null when all hold: the root
/// without cells over at least one top-level program; every other program with elements,
/// after its parent, listed exactly once and only by its parent, in increasing order; every
/// shown position 0 or within its list.
inline const char* BreachOfInvariants(const CProgramSet& set)
{
    const std::vector<CProgram>& programs = set.m_programs;
    if (programs.empty())
        return "no root";
    if (!programs[0].m_cells.empty() || programs[0].m_nParent != 0)
        return "the root has cells or a parent";
    if (programs[0].m_descendants.empty())
        return "no top-level program";
    std::vector<int32_t> listed(programs.size(), 0);
    for (size_t i = 0; i < programs.size(); ++i) {
        const CProgram& p = programs[i];
        int32_t previous = 0;
        for (const int32_t d : p.m_descendants) {
            if (!set.IsProgram(d) || d == 0)
                return "a descendant entry outside the set or naming the root";
            if (d <= previous)
                return "descendants out of increasing order";
            previous = d;
            if (programs[static_cast<size_t>(d)].m_nParent != static_cast<int32_t>(i))
                return "a descendant whose parent is another program";
            ++listed[static_cast<size_t>(d)];
        }
        const auto count = static_cast<int32_t>(p.m_descendants.size());
        if (p.m_nShownPos != 0 && (p.m_nShownPos < 0 || p.m_nShownPos >= count))
            return "a shown position outside its list";
        if (i == 0)
            continue;
        if (p.m_nParent < 0 || p.m_nParent >= static_cast<int32_t>(i))
            return "a parent that does not come before its program";
        if (!ElementsWellFormed(p.m_cells))
            return "a program whose cells are not whole elements";
    }
    for (size_t i = 1; i < listed.size(); ++i) {
        if (listed[i] != 1)
            return "a program not listed exactly once";
    }
    return nullptr;
}

/// Where the view would click and what it would select.
struct ViewProbe {
    int32_t selProgram = -1;
    int32_t selCell = -1;
    int32_t rowProgram = 0;  ///< a click goes to the middle of this program's row
    layout::Point free;      ///< and one anywhere
};

/// The program view's work through the core: draw every row with the look of every cell,
/// measure, and click; a click on a row must name an existing cell of that row's program.
inline void ViewWalks(CProgramSet& set, const ViewProbe& probe)
{
    constexpr int32_t kCell = 30;
    class Painter : public layout::TreeVisitor {
    public:
        Painter(const CProgramSet& s, const ViewProbe& p) : m_set(s), m_probe(p) {}
        void Row(int32_t program, layout::Point, layout::RowStyle style) override
        {
            if (!m_set.IsProgram(program))
                Fail("a row for a program outside the set");
            const auto n = static_cast<int32_t>(m_set.m_programs[static_cast<size_t>(program)].m_cells.size());
            for (int32_t j = 0; j < n; ++j)
                (void)layout::LookOfCell(m_set, program, j, style, m_probe.selProgram, m_probe.selCell);
        }
        void Line(layout::Point from, layout::Point to) override { (void)layout::LinePixels(from, to); }

    private:
        const CProgramSet& m_set;
        const ViewProbe& m_probe;
    } painter(set, probe);
    layout::DrawTrees(set, kCell, painter);

    int32_t width = 0;
    (void)layout::MeasureTrees(set, kCell, width);

    layout::Point points[2] = {probe.free, {}};
    if (set.IsProgram(probe.rowProgram)) {
        const RowRect& r = set.m_programs[static_cast<size_t>(probe.rowProgram)].m_rcRow;
        points[1] = {r.left / 2 + r.right / 2, r.top / 2 + r.bottom / 2};
    }
    for (const layout::Point at : points) {
        int32_t program = 0;
        int32_t cell = 0;
        if (!layout::HitTest(set, at, kCell, program, cell))
            continue;
        if (!set.IsProgram(program) || cell < 0 ||
            static_cast<size_t>(cell) >= set.m_programs[static_cast<size_t>(program)].m_cells.size())
            Fail("a click on a row named a cell that does not exist");
    }
}

}  // namespace fuzz
