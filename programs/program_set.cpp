// The default program set and the editing operations.
#include "programs/program_set.h"

#include "programs/edit_history.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

bool IsCellOf(const CProgram& program, int32_t cell)
{
    // Unsigned, so a negative index counts as past the end.
    return static_cast<uint32_t>(cell) < program.m_cells.size();
}

/// Removes up to `count` cells from `pos` on, never past the end.
void EraseCells(CellList& cells, int32_t pos, size_t count)
{
    const auto first = static_cast<size_t>(pos);
    const size_t last = std::min(cells.size(), first + count);
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(first),
                cells.begin() + static_cast<std::ptrdiff_t>(last));
}

/// Which programs of a set are left while a deletion takes them out one at a time, and what
/// every index reads meanwhile, without moving a program until the end: taking each out of
/// the vector and renumbering every entry at once would cost the set's size per program.
/// Programs are named by their number before the deletion: the one numbered `o` is now at
/// Rank(o), the `c`-th one left is Select(c), and an entry that read `v` reads Renumbered(v),
/// as if every program taken out had lowered the entries above it by one as it went.
class Remaining {
public:
    explicit Remaining(size_t n) : m_tree(n + 1), m_left(n, true), m_count(n)
    {
        for (size_t i = 1; i <= n; ++i) {
            ++m_tree[i];
            if (const size_t up = i + (i & (~i + 1)); up <= n)
                m_tree[up] += m_tree[i];
        }
        while (m_top * 2 <= n)
            m_top *= 2;
    }

    size_t Count() const { return m_count; }
    bool IsLeft(size_t o) const { return m_left[o]; }
    /// Programs left below number `o` (at most the set's size).
    size_t Rank(size_t o) const
    {
        size_t sum = 0;
        for (size_t i = o; i > 0; i &= i - 1)
            sum += m_tree[i];
        return sum;
    }
    /// The number of the program left at index `c` (below Count()).
    size_t Select(size_t c) const
    {
        size_t at = 0;
        for (size_t step = m_top; step > 0; step /= 2) {
            if (at + step < m_tree.size() && m_tree[at + step] <= c) {
                at += step;
                c -= m_tree[at];
            }
        }
        return at;
    }
    void Remove(size_t o)
    {
        m_left[o] = false;
        --m_count;
        for (size_t i = o + 1; i < m_tree.size(); i += i & (~i + 1))
            --m_tree[i];
    }
    int32_t Renumbered(int32_t v) const
    {
        if (v <= 0)
            return v;
        const size_t below = std::min(static_cast<size_t>(v), m_left.size());
        return v - static_cast<int32_t>(below - Rank(below));
    }

private:
    std::vector<size_t> m_tree;  ///< Fenwick sums of the programs left
    std::vector<bool> m_left;
    size_t m_count;
    size_t m_top = 1;
};

}  // namespace

CProgramSet::CProgramSet()
{
    m_programs.emplace_back();  // the root
    for (int i = 0; i < 3; ++i)
        AddDescendant(0, MK_ATTACK, 0);
    for (int32_t parent : {1, 1, 2, 2, 3})
        AddDescendant(parent, MK_ATTACK, 0);
}

void CProgramSet::InsertMove(int32_t program, int32_t cell, int32_t kind, int32_t part)
{
    m_nEdits.Bump();
    if (!IsProgram(program))
        return;
    CellList& cells = m_programs[program].m_cells;
    const auto n = static_cast<int64_t>(cells.size());
    int64_t pos = static_cast<uint32_t>(cell);
    if (IsCellOf(m_programs[program], cell)) {
        const int32_t k = cells[cell].kind;
        pos = cell + (k == MK_NONE ? 2 : k == MK_IF ? 3 : 1);
    }
    if (pos > n)
        pos = n;
    const auto at = cells.begin() + pos;
    if (kind == MK_IF)
        cells.insert(at, {ProgramCell{-1, MK_IF, 0}, ProgramCell{part, -1, 0},
                          ProgramCell{-1, MK_ATTACK, 0}});
    else
        cells.insert(at, {ProgramCell{part, -1, 0}, ProgramCell{-1, kind, 0}});
}

void CProgramSet::AddDescendant(int32_t parent, int32_t kind, int32_t part)
{
    m_nEdits.Bump();
    if (!IsProgram(parent))
        return;
    const auto index = static_cast<int32_t>(m_programs.size());
    m_programs[parent].m_descendants.push_back(index);
    CProgram& added = m_programs.emplace_back();
    added.m_nParent = parent;
    InsertMove(index, 0, kind, part);
}

void CProgramSet::DeleteMove(int32_t program, int32_t cell)
{
    m_nEdits.Bump();
    if (!IsProgram(program))
        return;
    CellList& cells = m_programs[program].m_cells;
    if (cells.size() < 4 || !IsCellOf(m_programs[program], cell))
        return;
    if (cells[cell].kind == MK_IF) {
        EraseCells(cells, cell, 3);
        return;
    }
    int32_t pos = cell;
    if (cells[cell].part == -1 && pos > 0)  // a kind cell belongs to the part cell before it
        --pos;
    EraseCells(cells, pos, 2);
    if (pos > 0 && cells[pos - 1].kind == MK_IF)
        EraseCells(cells, pos - 1, 1);
}

void CProgramSet::DeleteProgram(int32_t program, RemovedPrograms* removed)
{
    m_nEdits.Bump();
    if (!IsProgram(program) || program == 0 || m_programs.size() <= 1)
        return;
    const int32_t parent = m_programs[program].m_nParent;
    if (parent == 0 && m_programs[0].m_descendants.size() <= 1)
        return;  // the last top-level program stays
    const size_t siblings = IsProgram(parent) ? m_programs[parent].m_descendants.size() : 0;

    DeleteSubtree(program, removed);

    // The subtree's own entry in its parent kept its number, and comes before any later
    // sibling that the renumbering brought down to the same value.
    if (!IsProgram(parent))
        return;
    CProgram& owner = m_programs[parent];
    const size_t n = std::min(siblings, owner.m_descendants.size());
    const auto end = owner.m_descendants.begin() + static_cast<std::ptrdiff_t>(n);
    const auto found = std::find(owner.m_descendants.begin(), end, program);
    if (found != end)
        owner.m_descendants.erase(found);
    owner.m_nShownPos = 0;
}

void CProgramSet::DeleteSubtree(int32_t program, RemovedPrograms* removed)
{
    m_nEdits.Bump();
    // Depth first, descendants before their program, each entry read afresh as every removal
    // renumbers the entries above it (a program taken out lowers by one every entry that reads
    // more than its index, its own entries left as they read then). Indices read as the set
    // shrinks, but programs move only once, at the end. Kept iterative, and bounded for
    // damaged sets: a program already being deleted further up is not entered again (a
    // program listing itself or a cycle), and no more programs are entered than the set held.
    // Neither bound is ever reached on a well-formed set, where every descendant has a higher
    // index than its parent.
    struct Frame {
        int32_t program;
        size_t next;
        size_t count;  // descendants when the frame was entered
    };
    if (!IsProgram(program))
        return;
    const size_t n = m_programs.size();
    Remaining left(n);
    const auto isProgram = [&left](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < left.Count();
    };
    const auto at = [&](int32_t index) -> CProgram& {
        return m_programs[left.Select(static_cast<size_t>(index))];
    };
    size_t budget = n;
    std::vector<bool> onStack(n);  // by index as it reads at the time; the set only shrinks
    std::vector<Frame> stack;
    auto enter = [&](int32_t r) {
        --budget;
        onStack[static_cast<size_t>(r)] = true;
        stack.push_back({r, 0, at(r).m_descendants.size()});
    };
    enter(program);
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.count) {
            const size_t i = top.next++;
            if (!isProgram(top.program))
                continue;
            const EntryList& list = at(top.program).m_descendants;
            if (i >= list.size())
                continue;
            const int32_t d = left.Renumbered(list[i]);
            if (d != 0 && isProgram(d) && budget > 0 && !onStack[static_cast<size_t>(d)])
                enter(d);  // invalidates top
            continue;
        }
        const int32_t r = top.program;
        stack.pop_back();
        onStack[static_cast<size_t>(r)] = false;
        if (!isProgram(r))
            continue;
        const size_t o = left.Select(static_cast<size_t>(r));
        if (removed != nullptr) {
            CProgram& gone = m_programs[o];
            for (int32_t& d : gone.m_descendants)
                d = left.Renumbered(d);
            gone.m_nParent = left.Renumbered(gone.m_nParent);
            gone.Own();
            removed->emplace_back(r, std::move(gone));
        }
        left.Remove(o);
    }
    if (left.Count() == n)
        return;
    // The programs left close up, their entries reading as the removals left them.
    size_t kept = 0;
    for (size_t o = 0; o < n; ++o) {
        if (!left.IsLeft(o))
            continue;
        if (kept != o)
            m_programs[kept] = std::move(m_programs[o]);
        CProgram& p = m_programs[kept++];
        for (int32_t& d : p.m_descendants)
            d = left.Renumbered(d);
        p.m_nParent = left.Renumbered(p.m_nParent);
    }
    m_programs.erase(m_programs.begin() + static_cast<std::ptrdiff_t>(kept), m_programs.end());
}

int32_t CProgramSet::SetKindAt(int32_t program, int32_t cell, int32_t kind)
{
    m_nEdits.Bump();
    if (!IsProgram(program) || !IsCellOf(m_programs[program], cell))
        return cell;
    CellList& cells = m_programs[program].m_cells;
    const int32_t k0 = cells[cell].kind;
    if (kind == k0)
        return cell;

    int32_t cur = cell;
    if (k0 == MK_NONE) {
        cur = cell + 1;  // a part cell takes the kind of its element's next cell
        if (!IsCellOf(m_programs[program], cur) || cells[cur].kind == MK_NONE)
            return cur;
    }
    if (kind == MK_IF && cur > 1 && cells[cur - 2].kind == MK_IF)
        return cur;  // an IF cannot test for an IF

    if (cells[cur].kind == MK_IF) {
        // The IF becomes a move of its body part: drop the marker, keep part and state.
        if (static_cast<size_t>(cur) + 2 >= cells.size())
            return cur;  // an IF cut short by the end of the cells stays as it is
        cells.erase(cells.begin() + cur);
        ++cur;
    }
    if (kind == MK_IF) {
        if (cur == 0)
            return cur;  // a kind cell without its part cell before it
        --cur;
        cells.insert(cells.begin() + cur, ProgramCell{-1, -1, 0});
    }
    cells[cur].kind = kind;
    return cur;
}

void CProgramSet::SetPartAt(int32_t program, int32_t cell, int32_t part)
{
    m_nEdits.Bump();
    if (!IsProgram(program) || !IsCellOf(m_programs[program], cell))
        return;
    CellList& cells = m_programs[program].m_cells;
    if (cells[cell].part != -1)
        cells[cell].part = part;
    else if (cell > 0 && cells[cell - 1].part != -1)
        cells[cell - 1].part = part;
}

void CProgramSet::MarkCurrent(int32_t parent, int32_t program)
{
    m_nEdits.Bump();
    Unfold(parent, program);
}

void CProgramSet::Unfold(int32_t parent, int32_t program)
{
    if (!IsProgram(parent))
        return;
    CProgram& owner = m_programs[parent];
    for (size_t i = 0; i < owner.m_descendants.size(); ++i) {
        if (owner.m_descendants[i] == program)
            owner.m_nShownPos = static_cast<int32_t>(i);
    }
}

void CProgramSet::AddCopy(int32_t parent, const CProgramSet& copy)
{
    m_nEdits.Bump();
    if (!IsProgram(parent) || copy.m_programs.size() < 2)
        return;
    // The copy's program c becomes program n + c - 1; its top hangs under the parent.
    const auto first = static_cast<int32_t>(m_programs.size());
    m_programs.reserve(m_programs.size() + copy.m_programs.size() - 1);
    for (size_t c = 1; c < copy.m_programs.size(); ++c) {
        CProgram& p = m_programs.emplace_back(copy.m_programs[c]);
        for (int32_t& d : p.m_descendants)
            d += first - 1;
        p.m_nParent = c == 1 ? parent : p.m_nParent + first - 1;
    }
    m_programs[static_cast<size_t>(parent)].m_descendants.push_back(first);
}

void CProgramSet::Assign(std::vector<CProgram> programs)
{
    m_nEdits.Bump();
    m_programs = std::move(programs);
    m_pool.Reset();  // programs from outside have storage of their own
}

std::vector<CProgram> CProgramSet::TakePrograms()
{
    m_nEdits.Bump();
    std::vector<CProgram> programs = std::move(m_programs);
    m_programs.clear();
    for (CProgram& program : programs)
        program.Own();
    m_pool.Reset();
    return programs;
}

void CProgramSet::SwapProgram(int32_t index, CProgram& other)
{
    m_nEdits.Bump();
    CProgram& mine = m_programs[static_cast<size_t>(index)];
    mine.Own();
    std::swap(mine, other);
}

void CProgramSet::SwapTail(int32_t from, std::vector<CProgram>& other)
{
    m_nEdits.Bump();
    const auto at = m_programs.begin() + from;
    std::vector<CProgram> cut(std::make_move_iterator(at),
                              std::make_move_iterator(m_programs.end()));
    for (CProgram& program : cut)
        program.Own();
    m_programs.erase(at, m_programs.end());
    m_programs.insert(m_programs.end(), std::make_move_iterator(other.begin()),
                      std::make_move_iterator(other.end()));
    other = std::move(cut);
}

namespace {

void Renumber(std::vector<CProgram>& programs, const std::vector<int32_t>& removed, bool out)
{
    const auto map = [&](int32_t v) {
        return out ? history::RenumberOut(removed, v) : history::RenumberIn(removed, v);
    };
    for (CProgram& p : programs) {
        for (int32_t& d : p.m_descendants)
            d = map(d);
        p.m_nParent = map(p.m_nParent);
    }
}

}  // namespace

void CProgramSet::TakeOut(const std::vector<int32_t>& indices, std::vector<CProgram>& held)
{
    m_nEdits.Bump();
    // The kept programs close up, then their entries are renumbered.
    std::vector<CProgram> kept;
    kept.reserve(m_programs.size() - indices.size());
    held.reserve(indices.size());
    size_t next = 0;
    for (size_t i = 0; i < m_programs.size(); ++i) {
        if (next < indices.size() && static_cast<size_t>(indices[next]) == i) {
            m_programs[i].Own();
            held.push_back(std::move(m_programs[i]));
            ++next;
        } else {
            kept.push_back(std::move(m_programs[i]));
        }
    }
    Renumber(kept, indices, true);
    m_programs = std::move(kept);
}

void CProgramSet::PutBack(const std::vector<int32_t>& indices, std::vector<CProgram>& held)
{
    m_nEdits.Bump();
    // The kept programs are renumbered back, then the held ones slot in between.
    Renumber(m_programs, indices, false);
    const size_t total = m_programs.size() + indices.size();
    std::vector<CProgram> merged;
    merged.reserve(total);
    size_t next = 0;
    size_t kept = 0;
    for (size_t i = 0; i < total; ++i) {
        if (next < indices.size() && static_cast<size_t>(indices[next]) == i)
            merged.push_back(std::move(held[next++]));
        else
            merged.push_back(std::move(m_programs[kept++]));
    }
    held.clear();
    held.shrink_to_fit();
    m_programs = std::move(merged);
}
