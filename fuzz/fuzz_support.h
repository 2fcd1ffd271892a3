#pragma once

// What the fuzz targets share: a stop that names the fault, the checks of a set's
// invariants, and the program view's walks through the core.

#include "fighter/fighter.h"
#include "programs/program_invariants.h"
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
    if (a.Programs().size() != b.Programs().size())
        return false;
    for (size_t i = 0; i < a.Programs().size(); ++i) {
        const CProgram& p = a.Programs()[i];
        const CProgram& q = b.Programs()[i];
        if (p.m_cells != q.m_cells || p.m_descendants != q.m_descendants ||
            p.m_nShownPos != q.m_nShownPos || p.m_nParent != q.m_nParent)
            return false;
    }
    return true;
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
            const auto n =
                static_cast<int32_t>(m_set.Programs()[static_cast<size_t>(program)].m_cells.size());
            for (int32_t j = 0; j < n; ++j)
                (void)layout::LookOfCell(m_set, program, j, style, m_probe.selProgram,
                                         m_probe.selCell);
        }
        void Line(layout::Point from, layout::Point to) override
        {
            (void)layout::LinePixels(from, to);
        }

    private:
        const CProgramSet& m_set;
        const ViewProbe& m_probe;
    } painter(set, probe);
    layout::RowRects rows;
    layout::DrawTrees(set, kCell, painter, rows);

    int32_t width = 0;
    (void)layout::MeasureTrees(set, kCell, width);

    layout::Point points[2] = {probe.free, {}};
    if (set.IsProgram(probe.rowProgram)) {
        const RowRect& r = rows[static_cast<size_t>(probe.rowProgram)];
        points[1] = {r.left / 2 + r.right / 2, r.top / 2 + r.bottom / 2};
    }
    for (const layout::Point at : points) {
        int32_t program = 0;
        int32_t cell = 0;
        if (!layout::HitTest(set, rows, at, kCell, program, cell))
            continue;
        if (!set.IsProgram(program) || cell < 0 ||
            static_cast<size_t>(cell) >=
                set.Programs()[static_cast<size_t>(program)].m_cells.size())
            Fail("a click on a row named a cell that does not exist");
    }
}

}  // namespace fuzz
