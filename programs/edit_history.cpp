// The undo history: steps as operations that trade content with the set.
#include "programs/edit_history.h"

#include "programs/program_set.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>

namespace history {

// With removed = {2, 5}, u = 7 has two removed indices below it and becomes 5. u should be a kept
// index: a removed one gives the place of the next kept one.
int32_t RenumberOut(const std::vector<int32_t>& removed, int32_t u)
{
    const auto below = std::lower_bound(removed.begin(), removed.end(), u) - removed.begin();
    return static_cast<int32_t>(static_cast<int64_t>(u) - below);
}

int32_t RenumberIn(const std::vector<int32_t>& removed, int32_t v)
{
    // removed[i] - i kept indices lie below removed[i]; those at most v lie below v's place.
    int64_t lo = 0;
    // The binary search needs `removed` strictly ascending, so that removed[i] - i never falls.
    // With {2, 5} these values are 2 and 4: v = 2 passes one of them and becomes 3, v = 4 passes
    // both and becomes 6.
    auto hi = static_cast<int64_t>(removed.size());
    while (lo < hi) {
        const int64_t mid = (lo + hi) / 2;
        if (static_cast<int64_t>(removed[static_cast<size_t>(mid)]) - mid <= v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<int32_t>(static_cast<int64_t>(v) + lo);
}

namespace {

size_t ProgramBytes(const CellList& cells, const EntryList& descendants)
{
    // Capacity, not size: spare room counts against the budget too.
    return cells.capacity() * sizeof(ProgramCell) + descendants.capacity() * sizeof(int32_t);
}

size_t ProgramsBytes(const std::vector<CProgram>& programs)
{
    size_t bytes = programs.capacity() * sizeof(CProgram);
    for (const CProgram& p : programs)
        bytes += ProgramBytes(p.m_cells, p.m_descendants);
    return bytes;
}

/// How many programs the set holds after the operation, or -1 when it does not fit a set
/// of `size` programs.
int64_t SizeAfter(const Op& op, int64_t size)
{
    if (const auto* swap = std::get_if<SwapOp>(&op))
        return swap->index >= 0 && swap->index < size ? size : -1;
    // from == size is valid and means a plain append. With 5 programs, from 3 and 4 held, the set
    // ends up with 7 and the operation with 2.
    if (const auto* tail = std::get_if<TailOp>(&op))
        return tail->from >= 0 && tail->from <= size
                   ? tail->from + static_cast<int64_t>(tail->other.size())
                   : -1;
    const auto& splice = std::get<SpliceOp>(op);
    const auto count = static_cast<int64_t>(splice.indices.size());
    // Only the first and last index are range-checked here and below, which is enough because the
    // indices ascend.
    if (splice.indices.empty() || splice.indices.front() < 0)
        return -1;
    if (!splice.out)
        return splice.indices.back() < size ? size - count : -1;
    // Putting back is checked against the size it leads to: {2, 5} fits a set of 4, since 5 < 6.
    return static_cast<int64_t>(splice.held.size()) == count && splice.indices.back() < size + count
               ? size + count
               : -1;
}

// Checks nothing itself; Toggle must have passed the operation through SizeAfter first.
void Apply(Op& op, CProgramSet& set)
{
    if (auto* swap = std::get_if<SwapOp>(&op)) {
        set.SwapProgram(swap->index, swap->other);
        return;
    }
    if (auto* tail = std::get_if<TailOp>(&op)) {
        set.SwapTail(tail->from, tail->other);
        return;
    }
    auto& splice = std::get<SpliceOp>(op);
    if (splice.out)
        set.PutBack(splice.indices, splice.held);
    else
        set.TakeOut(splice.indices, splice.held);
    // Flipping the flag makes the next Apply of this splice go the other way, as the swaps do by
    // trading content.
    splice.out = !splice.out;
}

}  // namespace

size_t StepBytes(const Step& step)
{
    // sizeof(Op) already covers the program object inside a SwapOp, so only its arrays are added
    // below.
    size_t bytes = sizeof(Step) + step.ops.capacity() * sizeof(Op);
    for (const Op& op : step.ops) {
        if (const auto* swap = std::get_if<SwapOp>(&op))
            bytes += ProgramBytes(swap->other.m_cells, swap->other.m_descendants);
        else if (const auto* tail = std::get_if<TailOp>(&op))
            bytes += ProgramsBytes(tail->other);
        else if (const auto* splice = std::get_if<SpliceOp>(&op))
            bytes += splice->indices.capacity() * sizeof(int32_t) + ProgramsBytes(splice->held);
    }
    return bytes;
}

}  // namespace history

void CEditHistory::Push(history::Step step)
{
    while (m_steps.size() > m_nDone) {
        m_nBytes -= m_steps.back().bytes;
        m_steps.pop_back();
    }
    // Measured before the move below empties the step.
    step.bytes = history::StepBytes(step);
    m_nBytes += step.bytes;
    m_steps.push_back(std::move(step));
    ++m_nDone;
    Trim();
}

void CEditHistory::Clear()
{
    m_steps.clear();
    m_nDone = 0;
    m_nBytes = 0;
    m_nForgotten = 0;
}

void CEditHistory::Trim()
{
    // The newest step stays even when it alone exceeds kMaxBytes, so the last edit can still be
    // undone.
    while (m_steps.size() > 1 && (m_steps.size() > kMaxSteps || m_nBytes > kMaxBytes)) {
        m_nBytes -= m_steps.front().bytes;
        m_steps.pop_front();
        ++m_nForgotten;
        // The cursor counts from the front, so it shifts down with each done step dropped there.
        if (m_nDone > 0)
            --m_nDone;
    }
}

bool CEditHistory::Toggle(CProgramSet& set, history::Step& step, bool forward)
{
    // Every operation is checked against the set's size as the ones before leave it, so a
    // set changed behind the editor's back is never read or written out of range.
    int64_t size = static_cast<int64_t>(set.Programs().size());
    // Two passes make the step all or nothing: a misfit in the last operation is found before the
    // first one touches the set. Undo runs the operations backwards, because each one's indices
    // refer to the set as the earlier ones left it.
    const size_t n = step.ops.size();
    for (size_t k = 0; k < n; ++k) {
        size = history::SizeAfter(step.ops[forward ? k : n - 1 - k], size);
        if (size < 0)
            return false;
    }
    for (size_t k = 0; k < n; ++k)
        history::Apply(step.ops[forward ? k : n - 1 - k], set);
    // The trade changes what the step holds, so its old share leaves the total before it is
    // measured again. `step` must be an element of m_steps for the total to stay right.
    m_nBytes -= step.bytes;
    step.bytes = history::StepBytes(step);
    m_nBytes += step.bytes;
    return true;
}

bool CEditHistory::Undo(CProgramSet& set, EditorSelection& selection)
{
    if (!CanUndo())
        return false;
    history::Step& step = m_steps[m_nDone - 1];
    if (!Toggle(set, step, false)) {
        // This destroys the step that `step` refers to, so nothing may read it afterwards. The
        // selection keeps its value.
        Clear();
        return false;
    }
    --m_nDone;
    selection = step.before;
    return true;
}

bool CEditHistory::Redo(CProgramSet& set, EditorSelection& selection)
{
    if (!CanRedo())
        return false;
    // The cursor is both the number of done steps and the index of the oldest undone one.
    history::Step& step = m_steps[m_nDone];
    if (!Toggle(set, step, true)) {
        Clear();
        return false;
    }
    ++m_nDone;
    selection = step.after;
    return true;
}
