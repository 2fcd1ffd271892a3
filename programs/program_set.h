#pragma once

#include "fighter/move_hooks.h"
#include "fighter/move_kernels.h"
#include "programs/program.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CFighter;

/// Counts the edits and loads of a set, so that a bout's recording notices them without
/// comparing whole sets. Not part of a set's value: sets compare equal whatever their counts,
/// and assigning a whole set counts as one more change of the target.
class EditCount {
public:
    EditCount() = default;
    EditCount(const EditCount& other) noexcept : m_value(other.m_value) {}
    EditCount& operator=(const EditCount&) noexcept
    {
        ++m_value;
        return *this;
    }
    void Bump() { ++m_value; }
    uint64_t Value() const { return m_value; }
    friend bool operator==(const EditCount&, const EditCount&) { return true; }

private:
    uint64_t m_value = 0;
};

/// What one step of a bout did.
struct StepResult {
    bool played = false;  ///< a move was played
    int32_t part = 0;     ///< the move's body part and kind, when played
    int32_t kind = 0;
    int32_t hit = -1;  ///< the move's hit code: -1, or the struck opponent part
};

/// One player's programs: a tree of programs under the invisible root (program 0).
/// Plain data: copies are deep. No operation throws; a request that does not fit leaves
/// the set unchanged. Every index read from the set is range-checked, so sets loaded from
/// damaged files are safe for every operation.
///
/// The programs change only through the members below, and each of them counts the change
/// (EditCount), so a bout's recording and a network session hear of every edit, load, paste,
/// undo and redo. The flow writes only the display fields and the shown position, which no
/// bout reads.
class CProgramSet {
public:
    /// The default program set: nine programs, each one body Attack.
    CProgramSet();
    CProgramSet(const CProgramSet&) = default;
    CProgramSet& operator=(const CProgramSet&) = default;
    CProgramSet(CProgramSet&&) noexcept = default;
    CProgramSet& operator=(CProgramSet&&) noexcept = default;
    virtual ~CProgramSet() { m_programs.clear(); }  // before the pool they may point into

    // Reading.
    const std::vector<CProgram>& Programs() const { return m_programs; }
    /// Program `index`, which must exist (IsProgram).
    const CProgram& Program(int32_t index) const { return m_programs[static_cast<size_t>(index)]; }
    bool IsProgram(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_programs.size();
    }
    /// How many changes the set has been through; moves with every change of its programs.
    uint64_t Edits() const { return m_nEdits.Value(); }

    // Editing.
    void AddDescendant(int32_t parent, int32_t kind, int32_t part);
    void InsertMove(int32_t program, int32_t cell, int32_t kind, int32_t part);
    void DeleteMove(int32_t program, int32_t cell);
    /// Each program taken out by a deletion, with its index at the moment it went.
    using RemovedPrograms = std::vector<std::pair<int32_t, CProgram>>;
    /// Removes the program with everything under it; `removed`, when given, receives each
    /// program taken out, in the order they went.
    void DeleteProgram(int32_t program, RemovedPrograms* removed = nullptr);
    void DeleteSubtree(int32_t program, RemovedPrograms* removed = nullptr);
    /// Returns the cell that the editor selects afterwards.
    int32_t SetKindAt(int32_t program, int32_t cell, int32_t kind);
    void SetPartAt(int32_t program, int32_t cell, int32_t part);
    /// Unfolds `program` in its parent's list (the view shows it).
    void MarkCurrent(int32_t parent, int32_t program);
    /// Appends the programs of `copy` other than its root (a copied subtree, its program 1 on
    /// top) with their entries renumbered, the top one as the last descendant of `parent`,
    /// which must exist.
    void AddCopy(int32_t parent, const CProgramSet& copy);

    // Whole programs, for loads, the undo history and builders of sets. A program that leaves
    /// the set has storage of its own, out of the set's pool.
    /// Replaces every program.
    void Assign(std::vector<CProgram> programs);
    /// Takes every program out, leaving the set empty, so that a builder can reuse their
    /// storage before it assigns the set anew.
    std::vector<CProgram> TakePrograms();
    /// Trades program `index` (which must exist) with `other`.
    void SwapProgram(int32_t index, CProgram& other);
    /// Trades the programs from `from` (at most the count) to the end with `other`.
    void SwapTail(int32_t from, std::vector<CProgram>& other);
    /// Takes the programs at the ascending `indices` out into `held`, renumbering every entry
    /// and parent of the others as history::RenumberOut does. The indices must exist.
    void TakeOut(const std::vector<int32_t>& indices, std::vector<CProgram>& held);
    /// Puts the `held` programs back at the ascending `indices` (numbered with them in),
    /// renumbering the others back; `held` is left empty.
    void PutBack(const std::vector<int32_t>& indices, std::vector<CProgram>& held);

    // One step of a bout: passes holding IFs and plays at most one move.
    StepResult ExecuteCell(ProgramCursor& cursor, CFighter& self, CFighter& opponent,
                           MoveHooks& hooks = MoveHooks::Plain(),
                           const MoveKernels& kernels = {}) const;

    // The flow between programs; the choices are the bout's, kept beside the set.
    void ClearChoices(ProgramFlow& flow, int32_t program) const;
    bool ChooseDescendant(ProgramFlow& flow, int32_t& program, const CFighter& opponent) const;
    bool NextDescendant(ProgramFlow& flow, int32_t& program) const;
    int32_t ParentOf(int32_t program) const;
    /// True when the flow left the root: the bout ends after this tick.
    bool AdvanceProgram(ProgramCursor& cursor, ProgramFlow& flow, const CFighter& opponent) const;
    /// Shows the cursor: the display fields and the branch unfolded to it. Not an edit: the
    /// bout writes it every tick and reads none of it.
    void ShowCursor(const ProgramCursor& cursor);

    // The .prg file (see programs/program_file.h for the detailed forms).
    bool Save(const std::string& fileName) const;
    bool Load(const std::string& fileName);

    friend bool operator==(const CProgramSet&, const CProgramSet&) = default;

    int32_t m_nRunProgram = -1;
    int32_t m_nRunCell = -1;

private:
    friend class ProgramSetLoader;
    friend class ProgramSetBuilder;

    void Unfold(int32_t parent, int32_t program);

    std::vector<CProgram> m_programs;
    /// Bumped by every change of the programs (the bout's flow does not bump it).
    EditCount m_nEdits;
    /// What the programs' arrays may borrow: the bytes of the file loaded last. After the
    /// programs, so that assigning a set replaces them before it drops the pool.
    ProgramPool m_pool;
};

/// For a reader that builds a whole set at once into storage of its own: the set's programs,
/// reused as they are, and then that storage, which the set keeps and their lists borrow.
/// Until Keep the old storage lives on, since programs not yet written still point into it;
/// the builder points every program's lists anew (or drops the program) before Keep.
class ProgramSetBuilder {
public:
    explicit ProgramSetBuilder(CProgramSet& set) : m_set(set), m_old(std::move(set.m_pool))
    {
        m_set.m_nEdits.Bump();
    }
    ProgramSetBuilder(const ProgramSetBuilder&) = delete;
    ProgramSetBuilder& operator=(const ProgramSetBuilder&) = delete;

    std::vector<CProgram>& Programs() { return m_set.m_programs; }
    void Keep(ProgramPool pool)
    {
        m_set.m_pool = std::move(pool);
        m_old.Reset();
        m_set.m_nEdits.Bump();
    }

private:
    CProgramSet& m_set;
    ProgramPool m_old;
};
