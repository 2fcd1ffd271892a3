// The editor and the bout together, as the players meet them: a script of edits, undo and
// redo, copy and paste, file loads and drags, played before a bout, between its ticks and
// between the motion steps of a move, on both players' sets through their editors. The
// editor must keep a well-formed set well-formed, the flow must survive every edit under its
// cursor, and every set must save and load back. Every step must undo to the set before it
// to the byte and redo to the set after it; and undoing everything must give back the set
// the history started from, to the byte (the shown positions that the bout and clicks
// unfold in between aside), and redoing it all the set as it was: after every step while
// the history is short, after every 32nd step once it is long, and at the end. Every bout
// is recorded, and its recording, and the replay file written from it, must replay to the
// same ticks, drags and all: an edit or a drag that the recording does not hear of shows as a
// difference.
//
// The script is a run of 4-byte records {code, a, b, c}:
//   code & 0x0F  action: 0 resume the bout, 1 Add Move, 2 Add Descendant Program,
//                3 Add Program, 4 Delete Move, 5 Delete Program, 6 kind button,
//                7 body part, 8 click on a row, 9 save, 10 load what was saved,
//                11 load it cut short, 12 drag a body part, 13 paint and click the view,
//                14 and 15 load the next c bytes of the script as a file;
//   code & 0x10  player 2's set (or fighter) instead of player 1's;
//   code & 0x20  may also run in the middle of a move;
//   code & 0xC0  when not 0, a history record instead: 0x40 Undo, 0x80 Redo, 0xC0 with
//                action & 3: 0 Copy, 1 Paste what was copied, 2 Paste the next c bytes of
//                the script (these three with the program and cell a and b selected),
//                3 Undo c % 8 + 1 times;
//   a, b, c      the selected program, the selected cell, the kind and body part.
#include "fuzz_support.h"
#include "match/bout.h"
#include "match/game_world.h"
#include "match/replay_file.h"
#include "programs/program_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr size_t kMaxPastedPrograms = 1024;

struct Record {
    uint8_t code = 0;
    uint8_t a = 0;
    uint8_t b = 0;
    uint8_t c = 0;

    int Action() const { return code & 0x0F; }
    int Player() const { return (code >> 4) & 1; }
    bool MidMove() const { return (code & 0x20) != 0; }
    int History() const { return code >> 6; }
    /// Resume the bout.
    bool Resumes() const { return Action() == 0 && History() == 0; }
};

class Script {
public:
    explicit Script(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool AtEnd() const { return m_bytes.size() - m_pos < 4; }
    const Record* Peek()
    {
        if (AtEnd())
            return nullptr;
        m_next = {m_bytes[m_pos], m_bytes[m_pos + 1], m_bytes[m_pos + 2], m_bytes[m_pos + 3]};
        return &m_next;
    }
    Record Next()
    {
        Peek();
        m_pos += 4;
        return m_next;
    }
    /// Up to `count` raw bytes that follow.
    std::span<const uint8_t> Take(size_t count)
    {
        count = std::min(count, m_bytes.size() - m_pos);
        const std::span<const uint8_t> taken = m_bytes.subspan(m_pos, count);
        m_pos += count;
        return taken;
    }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    Record m_next;
};

class EditFlowGame : public CSilentBoutDisplay {
public:
    EditFlowGame(GameWorld& world, Script& script) : m_world(world), m_script(script)
    {
        const std::vector<uint8_t> image = *EncodeProgramSet(world.m_set1);
        m_saved = {image, image};
        m_first = {Image(world.m_set1), Image(world.m_set2)};
    }

    /// Plays records until one says to resume the bout (or the script ends).
    void EditPause()
    {
        while (!m_script.AtEnd()) {
            const Record r = m_script.Next();
            if (r.Resumes())
                return;
            Apply(r);
        }
    }

    /// Both sets keep what the editor promises, and save and load back.
    void CheckSets()
    {
        for (int player = 0; player < 2; ++player) {
            const CProgramSet& set = Set(player);
            if (m_wellFormed[player] && BreachOfInvariants(set) != nullptr)
                fuzz::Fail(BreachOfInvariants(set));
            if (const auto image = EncodeProgramSet(set)) {
                CProgramSet again;
                if (!DecodeProgramSet(*image, again).ok() || !fuzz::SameStoredFields(set, again))
                    fuzz::Fail("save then load changed the set");
            }
        }
    }

    /// The bout unfolded branches: the shown positions may differ from the history's start.
    void BoutShowed() { m_shownMoved = {true, true}; }

    /// The whole history of both players, whatever its length.
    void CheckHistories()
    {
        CheckHistory(0, true);
        CheckHistory(1, true);
    }

    // Between ticks: the window thread's turn.
    void RepaintPane() override
    {
        BoutShowed();
        CheckSets();
        EditPause();
    }

    /// Between motion steps, where the bout lets go of the lock: the window thread may come
    /// in as well.
    void MidMove()
    {
        if (const Record* r = m_script.Peek(); r != nullptr && r->MidMove() && !r->Resumes())
            Apply(m_script.Next());
    }

private:
    CProgramSet& Set(int player) { return player == 0 ? m_world.m_set1 : m_world.m_set2; }
    CProgramEditor& Editor(int player)
    {
        return player == 0 ? m_world.m_editor1 : m_world.m_editor2;
    }

    /// Copy, paste, undo and redo.
    void ApplyHistory(const Record& r)
    {
        const int player = r.Player();
        CProgramEditor& editor = Editor(player);
        const bool wasWellFormed = m_wellFormed[player];
        switch (r.History()) {
        case 1:
            editor.Undo();
            break;
        case 2:
            editor.Redo();
            break;
        default:
            switch (r.Action() & 3) {
            case 0:
                m_clip = editor.CopyProgram().value_or(std::vector<uint8_t>{});
                m_clipWellFormed = wasWellFormed;
                break;
            case 1: {
                // Pastes of a copy that holds the set double it: the set's limit comes after a
                // few records, and each step's checks, which encode the whole set, would take
                // the time. The limit is the editor's tests'; here a set grows to a few
                // thousand programs.
                if (Set(player).Programs().size() > kMaxPastedPrograms)
                    break;
                const PasteResult pasted = editor.PasteProgram(m_clip);
                if (pasted.status == PasteStatus::Pasted && wasWellFormed && m_clipWellFormed &&
                    BreachOfInvariants(Set(player)) != nullptr)
                    fuzz::Fail("a paste of a well-formed copy broke a well-formed set");
                if (pasted.status != PasteStatus::Pasted && pasted.edit.changed)
                    fuzz::Fail("a refused paste changed the set");
                break;
            }
            case 2:
                editor.PasteProgram(m_script.Take(r.c));
                break;
            default:
                for (int i = 0; i <= r.c % 8; ++i)
                    editor.Undo();
                break;
            }
        }
        // Undo may go back past a load to a damaged set; what holds from here on is measured.
        m_wellFormed[player] = BreachOfInvariants(Set(player)) == nullptr;
    }

    /// The step a record just added undoes to the set before it, with the branches clicks
    /// had unfolded since the step before folded back, to the byte; and redoes to the set
    /// after it, to every field.
    void CheckStep(int player, const std::vector<uint8_t>& before,
                   const std::vector<std::pair<int32_t, CProgram>>& unfolded)
    {
        CProgramEditor& editor = Editor(player);
        CProgramSet& set = Set(player);
        const std::vector<uint8_t> expected = Folded(before, unfolded);
        const CProgramSet now = set;
        const EditorSelection selection = editor.Selection();
        if (!editor.Undo().changed || Image(set) != expected)
            fuzz::Fail("undoing a step did not give back the set before it");
        if (!editor.Redo().changed || !(set == now))
            fuzz::Fail("redoing a step did not give back the set after it");
        editor.Select(selection.program, selection.cell);
    }

    /// The image with the branches that clicks unfolded folded back.
    static std::vector<uint8_t> Folded(const std::vector<uint8_t>& image,
                                       const std::vector<std::pair<int32_t, CProgram>>& unfolded)
    {
        if (unfolded.empty())
            return image;
        CProgramSet folded;
        (void)DecodeProgramSet(image, folded);
        for (const auto& [index, program] : unfolded) {
            if (folded.IsProgram(index)) {
                CProgram copy = program;
                folded.SwapProgram(index, copy);
            }
        }
        return Image(folded);
    }

    /// Undoes every step, then redoes all and undoes again what was undone: the first must
    /// give the set the history started from, the second the set as it was, to every field.
    /// After every step while the history is short; with a long one, after every 32nd
    /// step and at the end (each check walks the whole history).
    void CheckHistory(int player, bool always = false)
    {
        CProgramEditor& editor = Editor(player);
        const size_t length = editor.History().UndoCount() + editor.History().RedoCount();
        if (!always && length > 128 && ++m_nChecksSkipped % 32 != 0)
            return;
        CProgramSet& set = Set(player);
        const CProgramSet now = set;
        const EditorSelection selection = editor.Selection();
        const size_t done = editor.History().UndoCount();
        const size_t undone = editor.History().RedoCount();
        const std::vector<std::pair<int32_t, CProgram>> unfolded = editor.Unfolded();
        for (size_t i = 0; i < done; ++i) {
            if (!editor.Undo().changed)
                fuzz::Fail("a step could not be undone");
        }
        // With nothing to undo, the branches clicks unfolded wait for the next step, whose
        // undo folds them back; an undo forgets them, and they stay unfolded.
        const std::vector<uint8_t> reached = Image(set);
        const std::vector<uint8_t> first = done == 0 ? Folded(reached, unfolded) : reached;
        if (editor.History().Forgotten() != m_forgotten[player]) {
            // The oldest steps were forgotten: the history starts later now.
            m_forgotten[player] = editor.History().Forgotten();
        } else if (m_shownMoved[player]) {
            CProgramSet a;
            CProgramSet b;
            (void)DecodeProgramSet(first, a);
            (void)DecodeProgramSet(m_first[player], b);
            for (CProgramSet* s : {&a, &b}) {
                std::vector<CProgram> programs = s->Programs();
                for (CProgram& p : programs)
                    p.m_nShownPos = 0;
                s->Assign(std::move(programs));
            }
            if (Image(a) != Image(b))
                fuzz::Fail("undoing everything did not give back the first set");
        } else if (first != m_first[player]) {
            fuzz::Fail("undoing everything did not give back the first set to the byte");
        }
        m_first[player] = first;
        m_shownMoved[player] = false;
        for (size_t i = 0; i < done + undone; ++i) {
            if (!editor.Redo().changed)
                fuzz::Fail("a step could not be redone");
        }
        for (size_t i = 0; i < undone; ++i)
            (void)editor.Undo();
        if (!(set == now))
            fuzz::Fail("undoing and redoing everything changed the set");
        editor.Select(selection.program, selection.cell);
        // This check's own undo or redo made the editor forget the unfolding: it stays.
        if (!unfolded.empty() && editor.Unfolded().empty())
            m_first[player] = reached;
    }

    static std::vector<uint8_t> Image(const CProgramSet& set)
    {
        return EncodeProgramSet(set).value_or(std::vector<uint8_t>{});
    }

    void Apply(const Record& r)
    {
        const int player = r.Player();
        CProgramSet& set = Set(player);
        CProgramEditor& editor = Editor(player);
        const auto n = static_cast<int32_t>(set.Programs().size());
        // The editor never selects the root; a stale selection may lie past the end.
        int32_t program = static_cast<int32_t>(r.a % (static_cast<uint32_t>(n) + 1));
        if (program == 0)
            program = -1;
        const int32_t cells =
            set.IsProgram(program)
                ? static_cast<int32_t>(set.Programs()[static_cast<size_t>(program)].m_cells.size())
                : 0;
        const int32_t cell = static_cast<int32_t>(r.b % (static_cast<uint32_t>(cells) + 3)) - 1;
        const int32_t kind = r.c % kMoveKinds;
        const int32_t part = (r.c / kMoveKinds) % kBodyParts;
        const std::vector<uint8_t> before = Image(set);
        const std::vector<std::pair<int32_t, CProgram>> unfolded = editor.Unfolded();
        const size_t steps = editor.History().UndoCount() + editor.History().Forgotten();
        const bool redoable = editor.CanRedo();
        // A new step: one more done, nothing left to redo (or a load's fresh history).
        const auto stepped = [&] {
            const size_t now = editor.History().UndoCount() + editor.History().Forgotten();
            const bool load =
                r.History() == 0 && (r.Action() == 10 || r.Action() == 11 || r.Action() >= 14);
            return load ? editor.History().UndoCount() == 1 && editor.History().Forgotten() == 0
                        : now == steps + 1 && !editor.CanRedo() && !(r.History() == 2 && redoable);
        };
        if (r.History() != 0) {
            // Copy and paste work on the program selected with a and b.
            if (r.History() == 3 && (r.Action() & 3) != 3)
                editor.Select(program, cell);
            ApplyHistory(r);
            if (r.History() == 3 && stepped())
                CheckStep(player, before, unfolded);
            CheckHistory(player);
            return;
        }
        if (r.Action() >= 1 && r.Action() <= 8)
            editor.Select(program, cell);

        switch (r.Action()) {
        case 1:
            editor.AddMove(kind, part);
            break;
        case 2:
            editor.AddDescendantProgram(kind, part);
            break;
        case 3:
            editor.AddProgram(kind, part);
            break;
        case 4:
            editor.DeleteSelectedMove();
            break;
        case 5:
            editor.DeleteSelectedProgram();
            break;
        case 6: {
            const int32_t selected = editor.SetCellKind(kind).selection.cell;
            // In a well-formed program the selection lands on an existing cell.
            if (m_wellFormed[player] && cell >= 0 && cell < cells &&
                (selected < 0 ||
                 selected >= static_cast<int32_t>(
                                 set.Programs()[static_cast<size_t>(program)].m_cells.size())))
                fuzz::Fail("a kind button selected a cell that does not exist");
            break;
        }
        case 7:
            editor.SetCellBodyPart(part);
            break;
        case 8:
            editor.Click(program, cell);
            m_shownMoved[static_cast<size_t>(player)] = true;
            break;
        case 9:
            if (auto image = EncodeProgramSet(set))
                m_saved[static_cast<size_t>(player)] = std::move(*image);
            break;
        case 10:
        case 11: {
            const size_t from = r.a & 1;
            std::span<const uint8_t> image(m_saved[from]);
            if (r.Action() == 11)
                image = image.first((static_cast<size_t>(r.b) << 8 | r.c) % (image.size() + 1));
            Load(player, image);
            break;
        }
        case 12: {
            CFighter& fighter = r.Player() == 0 ? m_world.m_fighter1 : m_world.m_fighter2;
            fighter.UpdateWorldPolygons();
            fighter.m_selectedPart = r.a % 16 == 15 ? kNoSelectedPart : r.a % 16;
            fighter.DragRotate(static_cast<int8_t>(r.b));
            break;
        }
        case 13: {
            fuzz::ViewProbe probe;
            probe.selProgram = program;
            probe.selCell = cell;
            probe.rowProgram = static_cast<int32_t>(r.c % (static_cast<uint32_t>(n) + 1));
            probe.free = {r.b * 3, r.c * 2};
            fuzz::ViewWalks(set, probe);
            break;
        }
        case 14:
        case 15:
            Load(player, m_script.Take(r.c));
            break;
        default:
            break;
        }
        // Edits keep a well-formed set well-formed.
        if (m_wellFormed[player] && r.Action() != 0) {
            if (const char* breach = BreachOfInvariants(set))
                fuzz::Fail(breach);
        }
        if (r.Action() != 9 && r.Action() != 12 && r.Action() != 13) {
            // A load starts afresh: undoing it gives back the set just before it.
            const bool load = r.Action() == 10 || r.Action() == 11 || r.Action() >= 14;
            if (r.Action() != 8 && stepped())
                CheckStep(player, before,
                          load ? std::vector<std::pair<int32_t, CProgram>>{} : unfolded);
            CheckHistory(player);
        }
    }

    /// A load as the window makes it: what the file gives replaces the programs through the
    /// editor, whose new history starts from the set before it.
    void Load(int player, std::span<const uint8_t> image)
    {
        CProgramSet& set = Set(player);
        CProgramSet loaded = set;
        (void)DecodeProgramSet(image, loaded);
        m_first[player] = Image(set);
        m_shownMoved[player] = false;
        m_forgotten[player] = 0;
        Editor(player).Replace(loaded);
        // From here on the editor's promises hold only if the set came in whole.
        m_wellFormed[player] = BreachOfInvariants(set) == nullptr;
    }

    GameWorld& m_world;
    Script& m_script;
    std::array<bool, 2> m_wellFormed{true, true};
    std::array<std::vector<uint8_t>, 2> m_saved;
    /// Where each history starts, what it forgot, and whether shown positions moved since.
    std::array<std::vector<uint8_t>, 2> m_first;
    std::array<size_t, 2> m_forgotten{0, 0};
    std::array<bool, 2> m_shownMoved{false, false};
    std::vector<uint8_t> m_clip;
    bool m_clipWellFormed = true;
    size_t m_nChecksSkipped = 0;
};

/// The bout as recorded re-plays tick for tick, from memory and from its replay file.
void CheckRecording(const CBoutRecording& recording)
{
    if (const ReplayCheck check = VerifyReplay(recording); !check.ok()) {
        std::fprintf(stderr, "first difference at tick %lld of %lld (%zu drags)%s%s\n",
                     static_cast<long long>(check.firstDifference),
                     static_cast<long long>(recording.TickCount()), recording.Drags().size(),
                     check.mismatch.empty() ? "" : ": ", check.mismatch.c_str());
        fuzz::Fail("the bout's recording does not replay");
    }
    const std::string text = ReplayText(recording, "2026-01-01T00:00:00Z");
    if (text.empty())
        return;  // a set beyond what a file holds
    CBoutRecording read;
    if (!ReadReplay(text, read).ok() || !VerifyReplay(read).ok())
        fuzz::Fail("the bout's replay file does not replay");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GameWorld world;
    world.PlaceFighters();
    Script script(std::span<const uint8_t>(data, size));
    EditFlowGame game(world, script);

    CBout bout(world, game);
    bout.SetTickLimit(60);
    bout.SetLockReleaseHook([&game] { game.MidMove(); });
    for (int round = 0; round < 3 && !script.AtEnd(); ++round) {
        game.EditPause();
        game.CheckSets();
        bout.RunHere();
        game.BoutShowed();
        CheckRecording(bout.Recording());
    }
    game.EditPause();
    game.CheckSets();
    game.CheckHistories();
    return 0;
}
