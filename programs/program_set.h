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
class CProgramSet {
public:
    /// The default program set: nine programs, each one body Attack.
    CProgramSet();
    CProgramSet(const CProgramSet&) = default;
    CProgramSet& operator=(const CProgramSet&) = default;
    CProgramSet(CProgramSet&&) noexcept = default;
    CProgramSet& operator=(CProgramSet&&) noexcept = default;
    virtual ~CProgramSet() = default;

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
    void MarkCurrent(int32_t parent, int32_t program);

    // One step of a bout: passes holding IFs and plays at most one move.
    StepResult ExecuteCell(ProgramCursor& cursor, CFighter& self, CFighter& opponent,
                           MoveHooks& hooks = MoveHooks::Plain(), const MoveKernels& kernels = {});

    // The flow between programs.
    void ClearChoices(int32_t program);
    bool ChooseDescendant(int32_t& program, const CFighter& opponent);
    bool NextDescendant(int32_t& program);
    int32_t ParentOf(int32_t program) const;
    /// True when the flow left the root: the bout ends after this tick.
    bool AdvanceProgram(ProgramCursor& cursor, const CFighter& opponent);
    void ShowCursor(const ProgramCursor& cursor);

    // The .prg file (see programs/program_file.h for the detailed forms).
    bool Save(const std::string& fileName) const;
    bool Load(const std::string& fileName);

    bool IsProgram(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < m_programs.size();
    }

    friend bool operator==(const CProgramSet&, const CProgramSet&) = default;

    std::vector<CProgram> m_programs;
    int32_t m_nRunProgram = -1;
    int32_t m_nRunCell = -1;
    /// Bumped by every edit above and by every load (the bout's flow does not bump it).
    EditCount m_nEdits;
};
