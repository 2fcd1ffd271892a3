#pragma once

// The undo history of one program set: each step keeps only what it changed, as operations
// that swap the set's content with what they hold, so the same operation undoes and redoes.
// Programs hold only what a program file keeps, so a step holds nothing of a bout's flow.

#include "programs/program.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <variant>
#include <vector>

class CProgramSet;

/// The selection of a player's editor: a program and one of its cells.
struct EditorSelection {
    int32_t program = 1;
    int32_t cell = 0;

    friend bool operator==(const EditorSelection&, const EditorSelection&) = default;
};

namespace history {

/// One program, traded with the set's.
struct SwapOp {
    int32_t index = 0;
    CProgram other;
};

/// The programs from `from` to the end, traded with `other` (appended programs going and
/// coming back, or the tail a load cut off).
struct TailOp {
    int32_t from = 0;
    std::vector<CProgram> other;
};

/// Programs taken out of the middle of the set (`indices`, ascending, in the numbering
/// with them in), every entry and parent of the others renumbered around them; or, while
/// `held` has them, put back at their places with the others renumbered back.
struct SpliceOp {
    std::vector<int32_t> indices;
    std::vector<CProgram> held;  ///< in the order of `indices`, while out of the set
    bool out = false;
};

using Op = std::variant<SwapOp, TailOp, SpliceOp>;

/// One undo step: its operations in the order that redoes it, and the selections.
struct Step {
    std::vector<Op> ops;
    EditorSelection before;
    EditorSelection after;
    size_t bytes = 0;  ///< what the step holds, for the history's budget
};

/// The entry renumbering of a splice: after taking out the sorted `removed` indices, entry
/// u becomes u minus the removed indices below it; back again, v is the v-th kept index.
int32_t RenumberOut(const std::vector<int32_t>& removed, int32_t u);
int32_t RenumberIn(const std::vector<int32_t>& removed, int32_t v);

/// What a step holds, in bytes (its operations' arrays included).
size_t StepBytes(const Step& step);

}  // namespace history

/// The steps of one set, newest last: those up to the cursor are done (undoable), the rest
/// undone (redoable). At most kMaxSteps steps and about kMaxBytes bytes are kept; older
/// steps are forgotten first, the newest always stays.
class CEditHistory {
public:
    static constexpr size_t kMaxSteps = 1000;
    static constexpr size_t kMaxBytes = size_t{64} << 20;

    /// Adds a step that the set has just gone through; the redoable steps are dropped.
    void Push(history::Step step);
    void Clear();

    bool CanUndo() const { return m_nDone > 0; }
    bool CanRedo() const { return m_nDone < m_steps.size(); }
    size_t UndoCount() const { return m_nDone; }
    size_t RedoCount() const { return m_steps.size() - m_nDone; }

    /// Takes the set back through the newest done step; the selection to restore, or false
    /// when there is none, or when the set no longer fits the step (it was changed behind
    /// the editor's back), in which case the history is cleared and the set left alone.
    bool Undo(CProgramSet& set, EditorSelection& selection);
    /// Takes the set forward through the oldest undone step, likewise.
    bool Redo(CProgramSet& set, EditorSelection& selection);

    /// Bytes the steps hold.
    size_t Bytes() const { return m_nBytes; }
    /// Steps forgotten at the old end since the history was made or cleared.
    size_t Forgotten() const { return m_nForgotten; }

private:
    bool Toggle(CProgramSet& set, history::Step& step, bool forward);
    void Trim();

    std::deque<history::Step> m_steps;
    size_t m_nDone = 0;
    size_t m_nBytes = 0;
    size_t m_nForgotten = 0;
};
