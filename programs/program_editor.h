#pragma once

#include "programs/edit_history.h"
#include "programs/program_set.h"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

/// What a view showing the set has to do after a command.
enum class ViewUpdate {
    None,     ///< nothing changed that it shows
    Repaint,  ///< repaint
    Refresh,  ///< re-measure (the extents may have changed, with the cells or the branch shown),
              ///< then repaint
};

/// What a command did.
struct EditResult {
    bool changed = false;  ///< the set's stored content changed (one undo step, or undone)
    ViewUpdate update = ViewUpdate::None;
    EditorSelection selection;  ///< the selection afterwards
};

enum class PasteStatus {
    Pasted,
    NoProgram,  ///< the clipboard holds no whole program
    NoPlace,    ///< the selected program's parent is not in the set
    TooMany,    ///< the set or the parent's list would pass 65,535 entries
};

struct PasteResult {
    PasteStatus status = PasteStatus::Pasted;
    EditResult edit;
};

/// One player's editor: the selection (a program and a cell) and every edit command on the
/// player's set, with the selection rules of the program pane, and the undo history. Each
/// command that changes the set is one undo step; one that changes nothing records nothing.
/// Undo and Redo restore the programs and the selection; the bout's cursor and its flow
/// choices are the bout's and are left as they are. Safe on damaged sets: every walk is
/// bounded and every index checked.
///
/// The editor does not lock: callers hold the game lock around every command, as around
/// any other change of a set the bout may be stepping.
class CProgramEditor {
public:
    explicit CProgramEditor(CProgramSet& set) : m_set(set) {}
    CProgramEditor(const CProgramEditor&) = delete;
    CProgramEditor& operator=(const CProgramEditor&) = delete;

    CProgramSet& Set() const { return m_set; }
    const EditorSelection& Selection() const { return m_selection; }

    /// Selects a program and a cell; the set is not touched.
    void Select(int32_t program, int32_t cell);
    /// A click on a cell in the view: selects it and unfolds the program's branch. Unfolding
    /// is no step of its own: the next step that changes the set takes it along, so undoing
    /// that step folds the branches back as they were after the step before.
    EditResult Click(int32_t program, int32_t cell);

    // The edit commands; `kind` is a move kind 0..6, `part` a body part 0..14.
    /// A new program with one element, after the selected program's siblings; nothing
    /// when the selected program does not exist.
    EditResult AddProgram(int32_t kind, int32_t part);
    /// A new element after the one holding the selected cell; the selection moves on by the
    /// new element's size (2, or 3 for an IF), also when the set refused it.
    EditResult AddMove(int32_t kind, int32_t part);
    /// A new program with one element, appended to the selected program's descendants.
    EditResult AddDescendantProgram(int32_t kind, int32_t part);
    /// Removes the element holding the selected cell (never a program's last); a selection
    /// left past the program's end moves to its new last cell.
    EditResult DeleteSelectedMove();
    /// Removes the selected program with everything under it; the selection keeps its
    /// numbers although the set renumbers.
    EditResult DeleteSelectedProgram();
    /// The kind buttons: the selection moves to the cell the set names.
    EditResult SetCellKind(int32_t kind);
    /// The body part of the selected element (the arena's double click).
    EditResult SetCellBodyPart(int32_t part);

    /// The selected program with its descendants as a program file's image; nothing when
    /// no program other than the root is selected or the copy would not fit a file.
    std::optional<std::vector<uint8_t>> CopyProgram() const;
    /// Adds the program (and descendants) of a copy as a new descendant of the selected
    /// program's parent (top-level when the selection names no program); one undo step.
    /// Refused, changing nothing, when the image holds no program or the set or the
    /// parent's list would pass 65,535 programs.
    PasteResult PasteProgram(std::span<const uint8_t> image);

    /// Replaces the set's programs with `content`'s, as a load does (the bout's cursor
    /// stays), and starts a new history whose one step undoes the replacement.
    EditResult Replace(const CProgramSet& content);
    /// Forgets every step: the set was replaced in a way that is not to be undone.
    void ClearHistory();

    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    EditResult Undo();
    EditResult Redo();
    const CEditHistory& History() const { return m_history; }
    /// The programs whose shown position clicks changed since the last step, as they were
    /// before: the next step takes them along. Undo and Redo forget them.
    const std::vector<std::pair<int32_t, CProgram>>& Unfolded() const { return m_unfolded; }

private:
    EditResult Result(bool changed, ViewUpdate update) const
    {
        return {changed, update, m_selection};
    }
    /// Records the change of one program that `edit` may make.
    template <class Edit>
    bool EditInPlace(int32_t program, Edit&& edit);
    /// Adds a descendant under `parent`, recorded.
    bool AddUnder(int32_t parent, int32_t kind, int32_t part);
    void Record(std::vector<history::Op> ops, const EditorSelection& before);

    CProgramSet& m_set;
    EditorSelection m_selection;
    CEditHistory m_history;
    /// Programs whose shown position clicks changed since the last step, as they were before.
    std::vector<std::pair<int32_t, CProgram>> m_unfolded;
};
