// The editor: the pane's selection rules on the set's editing operations, recorded as undo
// steps that keep only what changed.
#include "programs/program_editor.h"

#include "programs/program_clip.h"
#include "programs/program_codec.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

/// Every program's parent, shown position and entries: what a deletion renumbers.
struct Skeleton {
    std::vector<int32_t> parent;
    std::vector<int32_t> shown;
    std::vector<size_t> first;  ///< program i's entries are entries[first[i] .. first[i + 1])
    std::vector<int32_t> entries;

    // Lays all entry lists end to end without the cells. Lists of 2, 0 and 3 entries give first =
    // 0, 2, 2, 5.
    explicit Skeleton(const CProgramSet& set)
    {
        const size_t n = set.Programs().size();
        parent.reserve(n);
        shown.reserve(n);
        first.reserve(n + 1);
        for (const CProgram& p : set.Programs()) {
            parent.push_back(p.m_nParent);
            shown.push_back(p.m_nShownPos);
            first.push_back(entries.size());
            entries.insert(entries.end(), p.m_descendants.begin(), p.m_descendants.end());
        }
        // The closing offset gives the last program an end, so Entries needs no special case for
        // it.
        first.push_back(entries.size());
    }

    // Needs i below the number of programs; equal offsets give an empty list.
    std::vector<int32_t> Entries(size_t i) const
    {
        return {entries.begin() + static_cast<std::ptrdiff_t>(first[i]),
                entries.begin() + static_cast<std::ptrdiff_t>(first[i + 1])};
    }
};

/// The step of a deletion that `removed` reports, on a set that held `before`.
std::vector<history::Op> DeletionOps(const Skeleton& before, CProgramSet::RemovedPrograms removed,
                                     const std::vector<CProgram>& programs)
{
    // Which of the programs before went, by their numbers then.
    std::vector<int32_t> alive(before.parent.size());
    // alive[k] is the old number of the program now numbered k. Each removal reports its number at
    // that moment, so of programs 0 to 4, removals at 2 and again at 2 are old programs 2 and 3.
    std::iota(alive.begin(), alive.end(), 0);
    std::vector<std::pair<int32_t, CProgram>> gone;
    gone.reserve(removed.size());
    for (auto& [at, program] : removed) {
        const auto pos = static_cast<size_t>(at);
        if (pos >= alive.size())
            continue;  // never: each removal names a program there at that moment
        // The old number must be looked up before the erase shifts the later ones down.
        gone.emplace_back(alive[pos], std::move(program));
        alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(pos));
    }
    // Removals may come in any order, but the binary search in isOut needs rising numbers.
    std::sort(gone.begin(), gone.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // The programs that went come back as they were before (a deletion renumbers some of
    // them on their way out).
    history::SpliceOp splice;
    splice.out = true;
    for (auto& [index, program] : gone) {
        const auto i = static_cast<size_t>(index);
        // Only the cells are taken from the removed program; the skeleton holds none.
        program.m_descendants = before.Entries(i);
        program.m_nParent = before.parent[i];
        program.m_nShownPos = before.shown[i];
        splice.indices.push_back(index);
        splice.held.push_back(std::move(program));
    }
    // Refers into splice, so every use of out, also through isOut, must come before splice is
    // moved into ops.
    const std::vector<int32_t>& out = splice.indices;

    // The kept programs: where renumbering alone does not turn the old into the new (the
    // parent, whose entry went, and entries a damaged set had pointing at programs that
    // went), the difference is kept on either side of the renumbering.
    std::vector<history::Op> beforeSwaps;
    // These swaps use the numbers after the deletion (j), those in beforeSwaps the numbers before
    // it (i).
    std::vector<history::Op> afterSwaps;
    const auto isOut = [&out](int32_t u) { return std::binary_search(out.begin(), out.end(), u); };
    for (size_t j = 0; j < alive.size(); ++j) {
        const auto i = static_cast<size_t>(alive[j]);
        const CProgram& now = programs[j];
        const size_t count = before.first[i + 1] - before.first[i];
        const int32_t* entries = before.entries.data() + before.first[i];
        // False once the old parent or an entry names a program that went: renumbering back cannot
        // recover such a number.
        bool reversible = !isOut(before.parent[i]);
        // True while the program now is just its old self with the numbers renumbered. The length
        // is compared here because the loop below indexes the new list by the old count.
        bool renumbered = now.m_nShownPos == before.shown[i] &&
                          now.m_nParent == history::RenumberOut(out, before.parent[i]) &&
                          now.m_descendants.size() == count;
        for (size_t k = 0; k < count; ++k) {
            reversible = reversible && !isOut(entries[k]);
            // The test of renumbered comes first and stops the access when the new list has
            // another length, such as the parent's, which lost an entry.
            renumbered =
                renumbered && now.m_descendants[k] == history::RenumberOut(out, entries[k]);
        }
        // Keeps the program as it was under its old number. Its cells are taken from the present
        // program, as a deletion is taken to leave the cells of kept programs alone.
        if (!reversible)
            beforeSwaps.emplace_back(history::SwapOp{
                static_cast<int32_t>(i),
                {now.m_cells, before.Entries(i), before.shown[i], before.parent[i]}});
        if (!renumbered) {
            // What renumbering alone makes of the old program, including entries for programs that
            // went. The swap then stands between this and the program as the deletion left it.
            CProgram then{
                now.m_cells, {}, before.shown[i], history::RenumberOut(out, before.parent[i])};
            for (size_t k = 0; k < count; ++k)
                then.m_descendants.push_back(history::RenumberOut(out, entries[k]));
            afterSwaps.emplace_back(history::SwapOp{static_cast<int32_t>(j), std::move(then)});
        }
    }
    // The order follows the numbering: swaps by old number, then the splice that renumbers, then
    // swaps by new number. An op on the wrong side of the splice would name another program.
    std::vector<history::Op> ops = std::move(beforeSwaps);
    ops.emplace_back(std::move(splice));
    for (history::Op& op : afterSwaps)
        ops.push_back(std::move(op));
    return ops;
}

}  // namespace

// Stores both numbers unchecked, so code that uses the selection has to test it.
void CProgramEditor::Select(int32_t program, int32_t cell)
{
    m_selection = {program, cell};
}

// Selects the cell and makes the program its parent's current one. If that changes the parent's
// shown position, the earlier state waits in m_unfolded until Record puts it in front of the next
// step; a click makes no step of its own.
EditResult CProgramEditor::Click(int32_t program, int32_t cell)
{
    Select(program, cell);
    const int32_t parent = m_set.ParentOf(program);
    if (!m_set.IsProgram(parent))
        return Result(false, ViewUpdate::Repaint);
    const CProgram& owner = m_set.Program(parent);
    // Copied before MarkCurrent, because owner refers to the live program and shows the new
    // position afterwards.
    const int32_t shown = owner.m_nShownPos;
    m_set.MarkCurrent(parent, program);
    // Only the first change of a parent since the last step counts. If clicks take its position
    // from 0 to 2 and then to 1, the state kept has 0.
    const bool first =
        std::none_of(m_unfolded.begin(), m_unfolded.end(),
                     [parent](const auto& unfolded) { return unfolded.first == parent; });
    if (owner.m_nShownPos != shown && first) {
        CProgram before = owner;
        before.m_nShownPos = shown;
        m_unfolded.emplace_back(parent, std::move(before));
    }
    return Result(false, ViewUpdate::Repaint);
}

// The waiting unfoldings go too, or the next step would start with swaps that belong to the
// dropped history.
void CProgramEditor::ClearHistory()
{
    m_history.Clear();
    m_unfolded.clear();
}

// Pushes one step made of the waiting unfoldings and then ops. The selection after the edit is
// read from m_selection, so a caller must have moved it already and pass the earlier one as
// before.
void CProgramEditor::Record(std::vector<history::Op> ops, const EditorSelection& before)
{
    history::Step step;
    // The branches clicks unfolded since the last step came first.
    for (auto& [index, program] : m_unfolded)
        step.ops.emplace_back(history::SwapOp{index, std::move(program)});
    m_unfolded.clear();
    for (history::Op& op : ops)
        step.ops.push_back(std::move(op));
    step.before = before;
    step.after = m_selection;
    m_history.Push(std::move(step));
}

// Runs an edit that touches just this one program and records it as a swap with a full copy taken
// beforehand. An edit that leaves the program equal makes no step and returns false, though it may
// have moved the selection.
template <class Edit>
bool CProgramEditor::EditInPlace(int32_t program, Edit&& edit)
{
    // Taken before edit runs, since the edits may move the selection.
    const EditorSelection before = m_selection;
    if (!m_set.IsProgram(program)) {
        // Without such a program the edit still runs, for what it does to the selection, but there
        // is nothing to compare or record.
        edit();
        return false;
    }
    CProgram old = m_set.Program(program);
    edit();
    if (old == m_set.Program(program))
        return false;
    std::vector<history::Op> ops;
    ops.emplace_back(history::SwapOp{program, std::move(old)});
    Record(std::move(ops), before);
    return true;
}

bool CProgramEditor::AddUnder(int32_t parent, int32_t kind, int32_t part)
{
    if (!m_set.IsProgram(parent))
        return false;
    // The new program gets the next free number. In a set of 7 it becomes 7, and the empty tail
    // from 7 on records that nothing was there before.
    const auto n = static_cast<int32_t>(m_set.Programs().size());
    CProgram old = m_set.Program(parent);
    m_set.AddDescendant(parent, kind, part);
    std::vector<history::Op> ops;
    ops.emplace_back(history::SwapOp{parent, std::move(old)});
    ops.emplace_back(history::TailOp{n, {}});
    Record(std::move(ops), m_selection);
    return true;
}

// Adds a sibling: the new program goes under the parent of the selected one, and the selection
// stays where it is.
EditResult CProgramEditor::AddProgram(int32_t kind, int32_t part)
{
    if (!m_set.IsProgram(m_selection.program))
        return Result(false, ViewUpdate::None);
    const bool changed = AddUnder(m_set.ParentOf(m_selection.program), kind, part);
    return Result(changed, ViewUpdate::Refresh);
}

EditResult CProgramEditor::AddMove(int32_t kind, int32_t part)
{
    const int32_t program = m_selection.program;
    const bool changed = EditInPlace(program, [&] {
        // The insertion needs the old cell, so the selection moves only afterwards: from cell 4 to
        // 7 for MK_IF, to 6 for any other kind.
        m_set.InsertMove(program, m_selection.cell, kind, part);
        // The element's first cell after this one's, wherever the set put it (or refused).
        m_selection.cell += kind == MK_IF ? 3 : 2;
    });
    return Result(changed, ViewUpdate::Refresh);
}

// Unlike AddProgram, this adds below the selected program itself.
EditResult CProgramEditor::AddDescendantProgram(int32_t kind, int32_t part)
{
    const bool changed = AddUnder(m_selection.program, kind, part);
    return Result(changed, ViewUpdate::Refresh);
}

EditResult CProgramEditor::DeleteSelectedMove()
{
    const int32_t program = m_selection.program;
    const bool changed = EditInPlace(program, [&] {
        m_set.DeleteMove(program, m_selection.cell);
        // Deleting the last element leaves the selection past the end: pull it back.
        if (m_set.IsProgram(program)) {
            // With 4 cells left, a selection at 4 goes back to 3. With none left it keeps its
            // number.
            const auto n = static_cast<int32_t>(m_set.Program(program).m_cells.size());
            if (n > 0 && m_selection.cell >= n)
                m_selection.cell = n - 1;
        }
    });
    return Result(changed, ViewUpdate::Refresh);
}

EditResult CProgramEditor::DeleteSelectedProgram()
{
    const int32_t program = m_selection.program;
    // The root, program 0, cannot be deleted.
    if (program == 0 || !m_set.IsProgram(program))
        return Result(false, ViewUpdate::Refresh);
    // Must be taken before the deletion, which renumbers parents and entries.
    const Skeleton before(m_set);
    CProgramSet::RemovedPrograms removed;
    m_set.DeleteProgram(program, &removed);
    if (removed.empty())
        return Result(false, ViewUpdate::Refresh);
    Record(DeletionOps(before, std::move(removed), m_set.Programs()), m_selection);
    return Result(true, ViewUpdate::Refresh);
}

EditResult CProgramEditor::SetCellKind(int32_t kind)
{
    const int32_t program = m_selection.program;
    // The set decides which cell is selected after the change, so the edit stores the number it
    // returns; an undo restores the one before.
    const bool changed = EditInPlace(
        program, [&] { m_selection.cell = m_set.SetKindAt(program, m_selection.cell, kind); });
    return Result(changed, ViewUpdate::Refresh);
}

EditResult CProgramEditor::SetCellBodyPart(int32_t part)
{
    const int32_t program = m_selection.program;
    const bool changed =
        EditInPlace(program, [&] { m_set.SetPartAt(program, m_selection.cell, part); });
    return Result(changed, ViewUpdate::Repaint);
}

std::optional<std::vector<uint8_t>> CProgramEditor::CopyProgram() const
{
    return CopySubtree(m_set, m_selection.program);
}

// Pastes the copy beside the selected program, or under the root when the selection names no
// program. All checks come before the first change, so a refused paste leaves the set and the
// history as they were.
PasteResult CProgramEditor::PasteProgram(std::span<const uint8_t> image)
{
    std::optional<CProgramSet> copy = ReadSubtree(image);
    if (!copy)
        return {PasteStatus::NoProgram, Result(false, ViewUpdate::None)};
    const int32_t parent =
        m_set.IsProgram(m_selection.program) ? m_set.ParentOf(m_selection.program) : 0;
    if (!m_set.IsProgram(parent))
        return {PasteStatus::NoPlace, Result(false, ViewUpdate::None)};
    // The copy's own root is not pasted, so it does not count.
    const size_t count = copy->Programs().size() - 1;
    const size_t n = m_set.Programs().size();
    // Keeps the set within a program file's 16-bit counts: with 65530 programs a copy of 5 still
    // fits, one of 6 does not. The parent's list grows by one entry, however large the copy.
    if (n + count > kProgramFileMaxCount ||
        m_set.Program(parent).m_descendants.size() + 1 > kProgramFileMaxCount)
        return {PasteStatus::TooMany, Result(false, ViewUpdate::None)};

    // The pasted programs follow the existing ones, so one tail from here covers them all.
    const auto first = static_cast<int32_t>(n);
    CProgram old = m_set.Program(parent);
    m_set.AddCopy(parent, *copy);
    std::vector<history::Op> ops;
    ops.emplace_back(history::SwapOp{parent, std::move(old)});
    ops.emplace_back(history::TailOp{first, {}});
    Record(std::move(ops), m_selection);
    return {PasteStatus::Pasted, Result(true, ViewUpdate::Refresh)};
}

// Drops the earlier history, then records the change as a single step that can be undone. Programs
// that are equal at the same number are not stored.
EditResult CProgramEditor::Replace(const CProgramSet& content)
{
    ClearHistory();
    const std::vector<CProgram>& to = m_set.Programs();
    const std::vector<CProgram>& from = content.Programs();
    const size_t common = std::min(to.size(), from.size());
    std::vector<history::Op> ops;
    for (size_t i = 0; i < common; ++i) {
        if (from[i] == to[i])
            continue;
        CProgram other = from[i];
        // The swap leaves the set's former program in other, which is just what the op has to
        // keep.
        m_set.SwapProgram(static_cast<int32_t>(i), other);
        ops.emplace_back(history::SwapOp{static_cast<int32_t>(i), std::move(other)});
    }
    if (to.size() != from.size()) {
        // Covers the numbers only one side has. Going from 5 programs to 3, an empty tail from 3
        // goes in and the former programs 3 and 4 come out.
        history::TailOp tail{static_cast<int32_t>(common), {}};
        tail.other.assign(from.begin() + static_cast<std::ptrdiff_t>(common), from.end());
        m_set.SwapTail(tail.from, tail.other);
        ops.emplace_back(std::move(tail));
    }
    // Equal content makes no step, but the earlier history is already gone.
    if (ops.empty())
        return Result(false, ViewUpdate::Refresh);
    Record(std::move(ops), m_selection);
    return Result(true, ViewUpdate::Refresh);
}

EditResult CProgramEditor::Undo()
{
    // Tested before m_unfolded is cleared, so an undo with nothing to do keeps the waiting
    // unfoldings for the next step.
    if (!m_history.CanUndo())
        return Result(false, ViewUpdate::None);
    // Unfolding since the last step stays as it is: it belongs to no step.
    m_unfolded.clear();
    // A local, so that a failed undo leaves the present selection alone.
    EditorSelection selection;
    if (!m_history.Undo(m_set, selection))
        return Result(false, ViewUpdate::None);
    m_selection = selection;
    return Result(true, ViewUpdate::Refresh);
}

EditResult CProgramEditor::Redo()
{
    if (!m_history.CanRedo())
        return Result(false, ViewUpdate::None);
    // As in Undo, unfoldings since the last step are kept on screen but dropped from the record.
    m_unfolded.clear();
    EditorSelection selection;
    if (!m_history.Redo(m_set, selection))
        return Result(false, ViewUpdate::None);
    m_selection = selection;
    return Result(true, ViewUpdate::Refresh);
}
