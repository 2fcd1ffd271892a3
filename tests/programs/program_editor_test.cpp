// The editor: command sequences with undo and redo against sets built directly, the bout's
// fields left alone, damaged sets through every command, copy and paste, and the limits.
#include "program_builders.h"
#include "programs/program_clip.h"
#include "programs/program_codec.h"
#include "programs/program_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace test;

namespace {

using Image = std::vector<uint8_t>;

Image ImageOf(const CProgramSet& set)
{
    // A set that cannot be encoded gives an empty image. The image leaves out m_nRunProgram and
    // m_nRunCell, so tests that care about those compare them on their own.
    return EncodeProgramSet(set).value_or(Image{});
}

enum class Do {
    Select,
    Click,
    AddProgram,
    AddMove,
    AddDescendant,
    DeleteMove,
    DeleteProgram,
    Kind,
    Part,
    Copy,
    Paste,
    Undo,
    Redo
};

// What a and b mean depends on the command: program and cell for Select and Click, kind and body
// part for the commands that add, one value in a for Kind and Part. The rest ignore both.
struct Cmd {
    Do what;
    int32_t a = 0;
    int32_t b = 0;
};

/// Runs one command; Copy fills `clip`, Paste reads it.
void RunCommand(CProgramEditor& editor, const Cmd& c, Image& clip)
{
    switch (c.what) {
    case Do::Select:
        editor.Select(c.a, c.b);
        break;
    case Do::Click:
        editor.Click(c.a, c.b);
        break;
    case Do::AddProgram:
        editor.AddProgram(c.a, c.b);
        break;
    case Do::AddMove:
        editor.AddMove(c.a, c.b);
        break;
    case Do::AddDescendant:
        editor.AddDescendantProgram(c.a, c.b);
        break;
    case Do::DeleteMove:
        editor.DeleteSelectedMove();
        break;
    case Do::DeleteProgram:
        editor.DeleteSelectedProgram();
        break;
    case Do::Kind:
        editor.SetCellKind(c.a);
        break;
    case Do::Part:
        editor.SetCellBodyPart(c.a);
        break;
    case Do::Copy:
        // With nothing to copy the clip becomes an empty image, replacing what an earlier Copy
        // left, and a later Paste of it is refused.
        clip = editor.CopyProgram().value_or(Image{});
        break;
    case Do::Paste:
        editor.PasteProgram(clip);
        break;
    case Do::Undo:
        editor.Undo();
        break;
    case Do::Redo:
        editor.Redo();
        break;
    }
}

/// Undoes every step, redoes them all and undoes again what was undone before: the first
/// gives `first` back to the byte, the last the set as it was, to the last field.
void ExpectHistoryRoundTrip(CProgramEditor& editor, const Image& first)
{
    const CProgramSet now = editor.Set();
    const EditorSelection selection = editor.Selection();
    // Both counts are read before the loops, since undo and redo move steps from one side to the
    // other. With one step done and one undone, the walk is one undo, two redos and one undo,
    // which ends where it began.
    const size_t done = editor.History().UndoCount();
    const size_t undone = editor.History().RedoCount();
    for (size_t i = 0; i < done; ++i)
        ASSERT_TRUE(editor.Undo().changed);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_EQ(ImageOf(editor.Set()), first);
    for (size_t i = 0; i < done + undone; ++i)
        ASSERT_TRUE(editor.Redo().changed);
    for (size_t i = 0; i < undone; ++i)
        ASSERT_TRUE(editor.Undo().changed);
    EXPECT_TRUE(editor.Set() == now);
    // Undo and redo bring back the selections that belong to the steps, so the caller's own one is
    // put back for the commands that follow.
    editor.Select(selection.program, selection.cell);
}

CProgramSet Default(const std::function<void(CProgramSet&)>& edit = {})
{
    // The edit is applied straight to the set, without an editor, so the expected side does not
    // depend on the history under test.
    CProgramSet set;
    if (edit)
        edit(set);
    return set;
}

}  // namespace

TEST(ProgramEditor, CommandSequencesWithUndoAndRedo)
{
    struct Case {
        const char* what;
        // Clicks unfold branches without recording a step of their own; what they changed is taken
        // into the next recorded step, so undoing that folds them back. That is why three clicks
        // and one Kind count as a single step.
        std::vector<Cmd> cmds;
        CProgramSet expected;
        // The selection can change with no step recorded: the sequence on the missing program 40
        // selects cell 0 and ends at {40, 2} with both counts 0.
        EditorSelection selection;
        size_t undo;
        size_t redo;
    };
    // Trace of "two moves, one undone": program 1's first element fills cells 0 and 1, so from {1,
    // 0} the new move goes in at cells 2 and 3 and cell 2 is selected. Undoing the IF added next
    // returns to that selection, leaving one step done and one undone.
    const std::vector<Case> cases{
        {"kind, undone",
         {{Do::Select, 1, 1}, {Do::Kind, MK_UP}, {Do::Undo}},
         Default(),
         {1, 1},
         0,
         1},
        {"kind, undone, redone",
         {{Do::Select, 1, 1}, {Do::Kind, MK_UP}, {Do::Undo}, {Do::Redo}},
         Default([](CProgramSet& s) { s.SetKindAt(1, 1, MK_UP); }),
         {1, 1},
         1,
         0},
        {"IF moves the selection to the marker; undo puts it back",
         {{Do::Select, 1, 1}, {Do::Kind, MK_IF}, {Do::Undo}},
         Default(),
         {1, 1},
         0,
         1},
        {"the selection a click moved comes back with the undone step",
         {{Do::Select, 1, 1}, {Do::Kind, MK_UP}, {Do::Click, 5, 0}, {Do::Undo}},
         Default(),
         {1, 1},
         0,
         1},
        {"branches clicks unfolded before a step fold back with it",
         {{Do::Click, 5, 1},
          {Do::Click, 8, 0},
          {Do::Click, 4, 1},
          {Do::Kind, MK_BLOCK},
          {Do::Undo}},
         Default(),
         {4, 1},
         0,
         1},
        {"an undo with nothing to undo keeps the unfolding for the next step",
         {{Do::Click, 5, 1},
          {Do::Undo},
          {Do::Redo},
          {Do::Select, 4, 1},
          {Do::Kind, MK_BLOCK},
          {Do::Undo}},
         Default(),
         {4, 1},
         0,
         1},
        {"delete program, undone: the subtree and its selection come back",
         {{Do::Select, 1, 1}, {Do::DeleteProgram}, {Do::Select, 3, 0}, {Do::Undo}},
         Default(),
         {1, 1},
         0,
         1},
        {"delete program, undone, redone",
         {{Do::Select, 1, 0}, {Do::DeleteProgram}, {Do::Undo}, {Do::Redo}},
         Default([](CProgramSet& s) { s.DeleteProgram(1); }),
         {1, 0},
         1,
         0},
        {"two deletions undone one by one",
         {{Do::Select, 2, 0},
          {Do::DeleteProgram},
          {Do::Select, 4, 0},
          {Do::DeleteProgram},
          {Do::Undo}},
         Default([](CProgramSet& s) { s.DeleteProgram(2); }),
         {4, 0},
         1,
         1},
        {"two moves, one undone",
         {{Do::Select, 1, 0}, {Do::AddMove, MK_DOWN, 3}, {Do::AddMove, MK_IF, 4}, {Do::Undo}},
         Default([](CProgramSet& s) { s.InsertMove(1, 0, MK_DOWN, 3); }),
         {1, 2},
         1,
         1},
        {"a new step drops what was undone",
         {{Do::Select, 1, 0},
          {Do::AddMove, MK_DOWN, 3},
          {Do::Undo},
          {Do::Kind, MK_BACK},
          {Do::Redo}},
         Default([](CProgramSet& s) { s.SetKindAt(1, 0, MK_BACK); }),
         {1, 1},
         1,
         0},
        {"commands that change nothing record nothing",
         {{Do::Select, 1, 0},
          {Do::DeleteMove},
          {Do::Select, 1, 1},
          {Do::Kind, MK_ATTACK},
          {Do::Part, 0},
          {Do::Select, 40, 0},
          {Do::AddProgram, MK_UP, 1},
          {Do::AddMove, MK_UP, 1},
          {Do::DeleteProgram},
          {Do::Undo}},
         Default(),
         {40, 2},
         0,
         0},
        {"programs added, both undone, one redone",
         {{Do::Select, 2, 0},
          {Do::AddProgram, MK_BLOCK, 4},
          {Do::AddDescendant, MK_IF, 3},
          {Do::Undo},
          {Do::Undo},
          {Do::Redo}},
         Default([](CProgramSet& s) { s.AddDescendant(0, MK_BLOCK, 4); }),
         {2, 0},
         1,
         1},
        {"body part, undone and redone twice",
         {{Do::Select, 3, 1}, {Do::Part, 9}, {Do::Undo}, {Do::Redo}, {Do::Undo}, {Do::Redo}},
         Default([](CProgramSet& s) { s.SetPartAt(3, 0, 9); }),
         {3, 1},
         1,
         0},
        {"delete move pulls the selection back; undo restores both",
         {{Do::Select, 1, 0},
          {Do::AddMove, MK_BACK, 2},
          {Do::Select, 1, 3},
          {Do::DeleteMove},
          {Do::Undo}},
         Default([](CProgramSet& s) { s.InsertMove(1, 0, MK_BACK, 2); }),
         {1, 3},
         1,
         1},
        {"paste beside the selected program",
         {{Do::Select, 1, 0}, {Do::Copy}, {Do::Select, 6, 0}, {Do::Paste}},
         Default([](CProgramSet& s) {
             // The selected 6 hangs under 2, so the copy goes into 2's list. The copy of 1 brings
             // its descendants 4 and 5, three new programs numbered from 9, the old count.
             s.AddDescendant(2, MK_ATTACK, 0);  // 9, the copy of 1
             s.AddDescendant(9, MK_ATTACK, 0);  // 10 and 11, of 4 and 5
             s.AddDescendant(9, MK_ATTACK, 0);
         }),
         {6, 0},
         1,
         0},
        {"paste with no program selected goes top-level; undone",
         {{Do::Select, 3, 0}, {Do::Copy}, {Do::Select, 99, 0}, {Do::Paste}, {Do::Undo}},
         Default(),
         {99, 0},
         0,
         1},
        {"paste of a changed program, then the change undone",
         {{Do::Select, 8, 1},
          {Do::Kind, MK_RETURN},
          {Do::Copy},
          {Do::Select, 8, 0},
          {Do::Paste},
          {Do::Undo},
          {Do::Undo}},
         Default(),
         {8, 1},
         0,
         2},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        CProgramSet set;
        // The editor works on the set it is given, which is why the tests read set directly after
        // its commands; the set has to outlive the editor.
        CProgramEditor editor(set);
        Image clip;
        for (const Cmd& c : t.cmds)
            RunCommand(editor, c, clip);
        EXPECT_EQ(ImageOf(set), ImageOf(t.expected));
        EXPECT_EQ(editor.Selection(), t.selection);
        EXPECT_EQ(editor.History().UndoCount(), t.undo);
        EXPECT_EQ(editor.History().RedoCount(), t.redo);
        // Every case starts from a default set, so undoing the remaining steps has to lead back to
        // its image, whatever the clicks unfolded.
        ExpectHistoryRoundTrip(editor, ImageOf(CProgramSet()));
    }
}

TEST(ProgramEditor, UnfoldingAfterTheLastStepStaysWhenItIsUndone)
{
    CProgramSet set;
    CProgramEditor editor(set);
    editor.Select(4, 1);
    editor.SetCellKind(MK_BLOCK);
    // This click comes after the step, so it is not part of it: undo takes back the kind in 4 but
    // leaves 5 as the shown descendant of 1. Clicks made before a step are undone with it.
    editor.Click(5, 1);
    ASSERT_TRUE(editor.Undo().changed);
    EXPECT_EQ(ImageOf(set), ImageOf(Default([](CProgramSet& s) { s.MarkCurrent(1, 5); })));
    EXPECT_EQ(editor.Selection(), (EditorSelection{4, 1}));
    // A redo after the click brings the step back as it was, and keeps the unfolding.
    editor.Click(5, 1);
    ASSERT_TRUE(editor.Redo().changed);
    EXPECT_EQ(ImageOf(set), ImageOf(Default([](CProgramSet& s) {
                  s.SetKindAt(4, 1, MK_BLOCK);
                  s.MarkCurrent(1, 5);
              })));
}

TEST(ProgramEditor, UndoLeavesTheBoutAlone)
{
    CProgramSet set;
    CProgramEditor editor(set);
    editor.Select(1, 0);
    ASSERT_TRUE(editor.DeleteSelectedProgram().changed);  // 2 and 3 become 1 and 2
    ASSERT_TRUE(editor.Undo().changed);
    ASSERT_TRUE(editor.Redo().changed);
    // The bout runs on the set as it is now.
    // The bout runs on the set as it is now; its flow choices are its own, beside the set.
    set.m_nRunProgram = 1;
    set.m_nRunCell = 1;
    editor.Select(2, 1);
    ASSERT_TRUE(editor.SetCellKind(MK_DOWN).changed);

    ASSERT_TRUE(editor.Undo().changed);  // the kind
    ASSERT_TRUE(editor.Undo().changed);  // the deletion
    EXPECT_EQ(ImageOf(set), ImageOf(CProgramSet()));
    // The deletion's undo renumbers the programs, yet the run position stays at 1 and 1: undo
    // restores programs and does not touch or remap these two fields.
    EXPECT_EQ(set.m_nRunProgram, 1);
    EXPECT_EQ(set.m_nRunCell, 1);
}

TEST(ProgramEditor, LoadStartsAHistoryThatUndoesIt)
{
    CProgramSet set;
    CProgramEditor editor(set);
    editor.Select(2, 1);
    // A step from before the load, so that the count below shows whether Replace drops the old
    // history: a count of 1 means the load alone is left.
    editor.SetCellKind(MK_BLOCK);
    set.m_nRunProgram = 7;

    // One set is smaller than the default nine programs and one larger, with eleven. The second is
    // loaded over the first, so before is the first set there, not the default.
    for (const CProgramSet& loaded : {MakeSet({{0, {1}, {}}, {0, {}, If(4, MK_UP)}}),
                                      MakeSet({{0, {1, 2, 3, 4}, {}},
                                               {0, {5}, Move(1, 1)},
                                               {0, {}, Move(2, 2)},
                                               {0, {}, Move(3, 3)},
                                               {0, {}, Move(4, 4)},
                                               {1, {6, 7, 8, 9, 10}, Move(5, 5)},
                                               {5, {}, Move(6, 0)},
                                               {5, {}, Move(7, 0)},
                                               {5, {}, Move(8, 0)},
                                               {5, {}, Move(9, 0)},
                                               {5, {}, Move(10, 0)}})}) {
        const Image before = ImageOf(set);
        EXPECT_TRUE(editor.Replace(loaded).changed);
        EXPECT_EQ(ImageOf(set), ImageOf(loaded));
        EXPECT_EQ(set.m_nRunProgram, 7);
        EXPECT_EQ(editor.History().UndoCount(), 1u);
        ASSERT_TRUE(editor.Undo().changed);
        EXPECT_EQ(ImageOf(set), before);
        EXPECT_FALSE(editor.CanUndo());
        ASSERT_TRUE(editor.Redo().changed);
        EXPECT_EQ(ImageOf(set), ImageOf(loaded));
        EXPECT_EQ(editor.Selection(), (EditorSelection{2, 1}));  // a load keeps the selection
    }
    // Loading what the set already holds changes nothing and leaves nothing to undo.
    EXPECT_FALSE(editor.Replace(CProgramSet(set)).changed);
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
}

TEST(ProgramEditor, DamagedSetsThroughEveryCommand)
{
    const Cells move = Move(3, MK_RETURN);
    // Cells that do not line up as elements: lone parts and kinds with large values, a cell with
    // neither value set, one with both, and a marker as the last cell with nothing after it.
    const Cells odd = {{-1, MK_IF, 0}, {77, -1, 0}, {-1, 99, 0},   {-1, -1, 0},
                       {5, 5, 0},      {14, -1, 0}, {-1, MK_IF, 0}};
    std::vector<std::pair<const char*, CProgramSet>> sets{
        {"program listing itself", MakeSet({{0, {1, 2}, {}}, {1, {1, 1}, move}, {0, {2}, move}})},
        {"cycle", MakeSet({{0, {1, 3}, {}}, {2, {2}, move}, {1, {1}, move}, {0, {}, move}})},
        {"root in its own list", MakeSet({{3, {0, 1, 0}, {}}, {0, {0}, move}})},
        {"indices out of range", MakeSet({{0, {1, 7, -3, 2}, {}},
                                          {42, {99, -1, 2}, Join({move, {{-1, MK_IF, 0}}})},
                                          {-5, {1, 0}, odd}})},
        {"shared and lower descendants", MakeSet({{0, {1, 2}, {}},
                                                  {0, {3, 3, 2}, move},
                                                  {3, {3}, odd},
                                                  {1, {1, 2, 4}, move},
                                                  {0, {}, {}}})},
        {"no programs", MakeSet({})},
    };
    // The indices follow the order of sets. Program 1 of the cycle lists one descendant, so
    // position 1000 is far outside; in the shared set below, position 2 is the last of {3, 3, 2}.
    ChangePrograms(sets[1].second,
                   [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 1000; });
    ChangePrograms(sets[4].second,
                   [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 2; });
    const Cmd commands[] = {{Do::AddProgram, MK_IF, 2},
                            {Do::AddMove, MK_IF, 3},
                            {Do::AddMove, MK_UP, 4},
                            {Do::AddDescendant, MK_BACK, 5},
                            {Do::DeleteMove},
                            {Do::DeleteProgram},
                            {Do::Kind, MK_IF},
                            {Do::Kind, MK_DOWN},
                            {Do::Part, 6},
                            {Do::Paste}};
    for (const auto& [what, original] : sets) {
        const auto n = static_cast<int32_t>(original.Programs().size());
        // -1 and n stand just outside the set, and the loop over cells does the same for a
        // program's cells. A missing program counts as having none and is still tried with cells
        // -1 and 0.
        for (int32_t program = -1; program <= n; ++program) {
            const int32_t cells =
                original.IsProgram(program)
                    ? static_cast<int32_t>(
                          original.Programs()[static_cast<size_t>(program)].m_cells.size())
                    : 0;
            for (int32_t cell = -1; cell <= cells; ++cell) {
                CProgramSet set = original;
                CProgramEditor editor(set);
                editor.Select(program, cell);
                // Copied before the commands change the set, so the Paste at the end of the list
                // inserts a subtree of the damaged original, or is given an empty image where
                // nothing could be copied.
                Image clip = editor.CopyProgram().value_or(Image{});
                for (const Cmd& c : commands) {
                    SCOPED_TRACE(::testing::Message()
                                 << what << ", program " << program << ", cell " << cell
                                 << ", command " << static_cast<int>(c.what));
                    editor.Select(program, cell);
                    RunCommand(editor, c, clip);
                    // No exact result is expected from damaged sets. What must hold is that the
                    // whole history leads back to the original bytes and forward again after each
                    // command, whether or not it changed something.
                    ExpectHistoryRoundTrip(editor, ImageOf(original));
                }
            }
        }
    }
}

TEST(ProgramEditor, CopyTakesEachProgramOnceInVisitingOrder)
{
    // 1 lists 3 twice, itself and the root; 3 lists 1 (a cycle) and 4; 2 hangs elsewhere.
    CProgramSet set = MakeSet({{0, {1, 2}, {}},
                               {0, {3, 3, 1, 0, 99, 4}, Move(1, MK_UP)},
                               {0, {}, Move(2, MK_UP)},
                               {1, {1, 4}, Move(3, MK_UP)},
                               {1, {}, If(4, MK_DOWN)}});
    // Position 5 in {3, 3, 1, 0, 99, 4} is the entry of 4, a program the copy reaches earlier by
    // way of 3.
    ChangePrograms(set, [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 5; });
    // Depth first from 1: 1 stays 1, 3 becomes 2, and 4, listed by 3, becomes 3. Back at 1, the
    // second 3, its own entry, the root, the missing 99 and the 4 are dropped, which leaves 1 with
    // {2}.
    const CProgramSet copy = ExtractSubtree(set, 1);
    // 4 is met first under 3; 1's own entry of 4, its shown one, then names a program
    // already taken, so its shown position falls back to 0.
    const CProgramSet expected = MakeSet({{0, {1}, {}},
                                          {0, {2}, Move(1, MK_UP)},
                                          {1, {3}, Move(3, MK_UP)},
                                          {2, {}, If(4, MK_DOWN)}});
    EXPECT_EQ(ImageOf(copy), ImageOf(expected));
    // The root and an index past the end give a set with no programs, not the default nine.
    EXPECT_TRUE(ExtractSubtree(set, 0).Programs().empty());
    EXPECT_TRUE(ExtractSubtree(set, 5).Programs().empty());

    // The shown entry keeps its place among those kept.
    CProgramSet shown = MakeSet(
        {{0, {1}, {}}, {0, {99, 2, 3}, Move(1, 1)}, {1, {}, Move(2, 2)}, {1, {}, Move(3, 3)}});
    // Position 2 in {99, 2, 3} shows 3. Dropping 99 leaves two entries, with 3 now at position 1.
    ChangePrograms(shown, [&](std::vector<CProgram>& programs) { programs[1].m_nShownPos = 2; });
    EXPECT_EQ(ExtractSubtree(shown, 1).Programs()[1].m_nShownPos, 1);
}

TEST(ProgramEditor, PasteRefusesWhatIsNotAProgramOrDoesNotFit)
{
    CProgramSet set;
    CProgramEditor editor(set);
    editor.Select(1, 0);
    const Image clip = editor.CopyProgram().value();  // programs 1, 4 and 5
    const Image before = ImageOf(set);

    Image noTop = ImageOf(MakeSet({{0, {}, {}}}));
    Image cut(clip.begin(), clip.end() - 1);
    Image badMagic = clip;
    badMagic[0] = 'A';
    for (const Image& image : {Image{}, badMagic, cut, noTop, ImageOf(MakeSet({}))}) {
        const PasteResult result = editor.PasteProgram(image);
        EXPECT_EQ(result.status, PasteStatus::NoProgram);
        EXPECT_FALSE(result.edit.changed);
    }
    EXPECT_EQ(ImageOf(set), before);
    EXPECT_FALSE(editor.CanUndo());

    // 65,535 programs at most: 65,532 + 3 fit, one more does not.
    CProgramSet big;
    ChangePrograms(big, [](std::vector<CProgram>& programs) {
        programs.resize(65532);
        for (size_t i = 1; i < programs.size(); ++i) {
            // The root keeps its entries 1, 2 and 3 and gains 65,531 more, 65,534 in all. The
            // paste beside program 1 adds one, so its list ends exactly at the limit of 65,535, as
            // does the number of programs.
            programs[0].m_descendants.push_back(static_cast<int32_t>(i));
            programs[i].m_cells = Move(0, MK_ATTACK);
        }
    });
    CProgramEditor bigEditor(big);
    bigEditor.Select(1, 0);
    EXPECT_EQ(bigEditor.PasteProgram(clip).status, PasteStatus::Pasted);
    EXPECT_EQ(big.Programs().size(), 65535u);
    const Image full = ImageOf(big);
    EXPECT_EQ(bigEditor.PasteProgram(clip).status, PasteStatus::TooMany);
    EXPECT_EQ(ImageOf(big), full);
    EXPECT_EQ(bigEditor.History().UndoCount(), 1u);

    // A list already at 65,535 entries (only a damaged set has one) takes no more.
    CProgramSet crowded = MakeSet({{0, std::vector<int32_t>(65535, 1), {}}, {0, {}, Move(0, 0)}});
    // There are just two programs here, so the refusal comes from the length of the root's list,
    // into which a copy beside program 1 would go.
    CProgramEditor crowdedEditor(crowded);
    crowdedEditor.Select(1, 0);
    EXPECT_EQ(crowdedEditor.PasteProgram(clip).status, PasteStatus::TooMany);
    // A selected program whose parent is not in the set gives no place.
    CProgramSet orphan = MakeSet({{0, {1}, {}}, {7, {}, Move(0, 0)}});
    // Program 1 names parent 7 in a set of two, so there is no list to put the copy in.
    CProgramEditor orphanEditor(orphan);
    orphanEditor.Select(1, 0);
    EXPECT_EQ(orphanEditor.PasteProgram(clip).status, PasteStatus::NoPlace);
}

TEST(ProgramEditor, HistoryKeepsTheNewestThousandSteps)
{
    CProgramSet set;
    CProgramEditor editor(set);
    editor.Select(1, 0);
    std::vector<Image> states{ImageOf(set)};
    for (int i = 0; i < 1005; ++i) {
        // Parts run from 1 to 14 and start over, and the program begins with part 0, so
        // neighbouring values differ and each call records a step.
        ASSERT_TRUE(editor.SetCellBodyPart(1 + i % 14).changed);
        states.push_back(ImageOf(set));
    }
    EXPECT_EQ(editor.History().UndoCount(), CEditHistory::kMaxSteps);
    EXPECT_EQ(editor.History().Forgotten(), 5u);
    for (size_t i = 0; i < CEditHistory::kMaxSteps; ++i)
        ASSERT_TRUE(editor.Undo().changed);
    EXPECT_FALSE(editor.Undo().changed);
    // 1005 steps less the five oldest leave 1000 to undo. states[0] is the start, so taking 1000
    // back from states[1005] stops at states[5].
    EXPECT_EQ(ImageOf(set), states[5]);
}

TEST(ProgramEditor, ASetChangedBehindTheEditorsBackIsLeftAlone)
{
    CProgramSet set;
    CProgramEditor editor(set);
    editor.Select(3, 0);
    editor.AddDescendantProgram(MK_UP, 1);  // 9
    editor.Select(9, 0);
    editor.AddDescendantProgram(MK_UP, 2);  // 10
    // The last step added program 10, but the set is back to nine programs, 0 to 8, so taking that
    // step back has nothing to act on.
    set = CProgramSet();                    // not through the editor
    const EditResult result = editor.Undo();
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(ImageOf(set), ImageOf(CProgramSet()));
    // The failed undo gives up the whole history, in both directions, since its steps no longer
    // match the set.
    EXPECT_FALSE(editor.CanUndo());
    EXPECT_FALSE(editor.CanRedo());
}
