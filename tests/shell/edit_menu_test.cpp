// The Edit menu on the real window: undo and redo through the keys and the menu on the
// player whose view was clicked last, copy and paste through the clipboard (a program
// file's image under its own type, and program text), loads that can be undone, and what
// reaches Human.prg at closing.
#include "app_fixture.h"

#include "programs/program_clip.h"
#include "programs/program_text.h"
#include "res/resource_ids.h"
#include "views/game_panel.h"
#include "views/program_pane.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <mutex>

namespace {

constexpr const char* kProgramMime = "application/x-brawlino-program";

class EditMenuTest : public AppFixture {
protected:
    CMainFrame& Frame()
    {
        CMainFrame& frame = CreateFrame();
        QApplication::setActiveWindow(&frame);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        return frame;
    }

    /// A click on a cell of a player's view, in content coordinates (nothing is scrolled).
    void ClickCell(CMainFrame& frame, int nPlayer, QPoint at)
    {
        CProgramView& view = nPlayer == 1 ? frame.Pane().m_viewPlayer1 : frame.Pane().m_viewPlayer2;
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
    }

    std::vector<uint8_t> Set1Image()
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return Image(m_world->m_set1);
    }
    std::vector<uint8_t> Set2Image()
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return Image(m_world->m_set2);
    }

    static bool Enabled(CMainFrame& frame, int nId) { return frame.MenuAction(nId)->isEnabled(); }

    static void Key(CMainFrame& frame, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(&frame, key, modifiers);
    }
};

TEST_F(EditMenuTest, UndoAndRedoSayWhatTheyDidInPlaceOfWhatTheUndoneCommandSaid)
{
    CMainFrame& frame = Frame();
    ClickCell(frame, 1, QPoint(15, 15));  // program 1, cell 1
    frame.MenuAction(res::ID_ADD_MOVE)->trigger();
    frame.MenuAction(res::ID_COPY_PROGRAM)->trigger();
    frame.MenuAction(res::ID_PASTE_PROGRAM)->trigger();
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Program pasted."));
    const std::pair<int, const char*> steps[] = {
        {res::ID_EDIT_UNDO, "Undone: paste program beside program 1"},
        {res::ID_EDIT_UNDO, "Undone: add move in program 1"},
        {res::ID_EDIT_REDO, "Redone: add move in program 1"},
        {res::ID_EDIT_REDO, "Redone: paste program beside program 1"},
    };
    for (const auto& [id, text] : steps) {
        frame.MenuAction(id)->trigger();
        EXPECT_EQ(frame.StatusText(), QString::fromLatin1(text));
    }
    // What the selected cell means, beside the picked part.
    EXPECT_TRUE(frame.Panel().SelectedText().startsWith(QStringLiteral("Selected: Program ")))
        << frame.Panel().SelectedText().toStdString();
}

TEST_F(EditMenuTest, AClickAnywhereInAViewMakesItsPlayerTheTarget)
{
    CMainFrame& frame = Frame();
    for (const int player : {2, 1, 2}) {
        CProgramView& view = player == 1 ? frame.Pane().m_viewPlayer1 : frame.Pane().m_viewPlayer2;
        // Far below and right of every row.
        const QPoint empty(view.viewport()->width() - 5, view.viewport()->height() - 5);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, empty);
        EXPECT_EQ(frame.Pane().ActivePlayer(), player);
    }
}

TEST_F(EditMenuTest, Player1sViewHasTheKeyboardAtFirstAndTabGivesItToTheOtherView)
{
    CMainFrame& frame = Frame();
    CProgramView& view1 = frame.Pane().m_viewPlayer1;
    CProgramView& view2 = frame.Pane().m_viewPlayer2;
    // Player 1's view has the keyboard from the start, before any click.
    ASSERT_TRUE(view1.hasFocus());
    QTest::keyClick(&view1, Qt::Key_Right);
    EXPECT_EQ(frame.Pane().Selection(), (EditorSelection{1, 1}));
    const auto count = [this](const CProgramSet& set) {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return set.Programs()[1].m_cells.size();
    };
    const size_t cells1 = count(m_world->m_set1);
    const size_t cells2 = count(m_world->m_set2);

    QTest::keyClick(&view1, Qt::Key_Tab);
    ASSERT_TRUE(view2.hasFocus());
    EXPECT_EQ(frame.Pane().ActivePlayer(), 2);
    QTest::keyClick(&view2, Qt::Key_Insert);
    EXPECT_EQ(count(m_world->m_set2), cells2 + 2);
    EXPECT_EQ(count(m_world->m_set1), cells1);

    QTest::keyClick(&view2, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(view1.hasFocus());
    EXPECT_EQ(frame.Pane().ActivePlayer(), 1);
}

TEST_F(EditMenuTest, AProgramIsWrittenWithTheKeyboardAlone)
{
    CMainFrame& frame = Frame();
    CProgramView& view = frame.Pane().m_viewPlayer1;
    ClickCell(frame, 1, QPoint(15, 15));
    ASSERT_TRUE(view.hasFocus());
    const auto cells = [this] {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return m_world->m_set1.Programs()[1].m_cells;
    };
    const auto selection = [&frame] { return frame.Pane().Selection(); };

    QTest::keyClick(&view, Qt::Key_Insert);  // a move after the first: trunk, attack
    ASSERT_EQ(cells().size(), 4u);
    EXPECT_EQ(selection().cell, 2);
    QTest::keyClick(&view, Qt::Key_U);
    EXPECT_EQ(cells()[3].kind, MK_UP);
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(cells()[2].part, BP_NECK);
    QTest::keyClick(&view, Qt::Key_I);
    EXPECT_EQ(cells()[2].kind, MK_IF) << "the second element became an IF";

    const int at = selection().cell;
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(selection().cell, at - 1);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&view, Qt::Key_Left);  // stops on the first cell
    EXPECT_EQ(selection().cell, 0);
    QTest::keyClick(&view, Qt::Key_Down);
    const int below = selection().program;
    EXPECT_NE(below, 1) << "the row drawn below";
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_NE(selection().program, below) << "the row drawn above that";
    ClickCell(frame, 1, QPoint(15, 15));
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Delete);  // the IF goes again
    EXPECT_EQ(cells().size(), 2u);

    // Past the last cell, Right goes on along the row to the descendant drawn there; Left
    // comes back to the last cell.
    ClickCell(frame, 1, QPoint(45, 15));
    ASSERT_EQ(selection(), (EditorSelection{1, 1}));
    QTest::keyClick(&view, Qt::Key_Right);
    const EditorSelection next = selection();
    EXPECT_NE(next.program, 1);
    EXPECT_EQ(next.cell, 0);
    QTest::keyClick(&view, Qt::Key_Left);
    EXPECT_EQ(selection(), (EditorSelection{1, 1}));
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left);  // nothing drawn left of the first program
    EXPECT_EQ(selection(), (EditorSelection{1, 0}));
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(selection(), next);
}

}  // namespace

TEST_F(EditMenuTest, UndoAndRedoThroughKeysAndMenuUpToTheFileAtClosing)
{
    // Human.prg as the player left it last time.
    const std::vector<uint8_t> saved = SampleImage("tree.prg");
    WriteFile(QStringLiteral("Human.prg"), Bytes(saved));
    CMainFrame& frame = Frame();
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_UNDO));  // loading at start-up is no edit
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_REDO));

    ClickCell(frame, 1, QPoint(45, 15));  // program 1, cell 1
    ASSERT_EQ(frame.Pane().Selection(), (EditorSelection{1, 1}));
    const std::vector<uint8_t> clicked = Set1Image();
    frame.OnCommand(res::ID_KIND_IF);  // the move becomes an IF; the marker is selected
    ASSERT_NE(Set1Image(), clicked);
    EXPECT_EQ(frame.Pane().Selection(), (EditorSelection{1, 0}));
    EXPECT_TRUE(Enabled(frame, res::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_REDO));
    const std::vector<uint8_t> changed = Set1Image();

    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set1Image(), clicked);
    EXPECT_EQ(frame.Pane().Selection(), (EditorSelection{1, 1}));
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_UNDO));
    EXPECT_TRUE(Enabled(frame, res::ID_EDIT_REDO));
    Key(frame, Qt::Key_Z);  // nothing more to undo
    EXPECT_EQ(Set1Image(), clicked);

    Key(frame, Qt::Key_Y);
    EXPECT_EQ(Set1Image(), changed);
    frame.MenuAction(res::ID_EDIT_UNDO)->trigger();
    EXPECT_EQ(Set1Image(), clicked);
    Key(frame, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Set1Image(), changed);
    frame.MenuAction(res::ID_EDIT_UNDO)->trigger();

    // Delete Program and Ctrl+Z: the whole subtree and its selection come back.
    ClickCell(frame, 1, QPoint(15, 95));  // program 2, cell 0
    const EditorSelection selected = frame.Pane().Selection();
    const std::vector<uint8_t> before = Set1Image();
    frame.OnCommand(res::ID_DELETE_PROGRAM);
    ASSERT_NE(Set1Image(), before);
    ClickCell(frame, 1, QPoint(15, 15));
    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set1Image(), before);
    EXPECT_EQ(frame.Pane().Selection(), selected);

    // Undone all the way: the file holds what it held.
    while (Enabled(frame, res::ID_EDIT_UNDO))
        Key(frame, Qt::Key_Z);
    frame.close();
    EXPECT_EQ(FileBytes(QStringLiteral("Human.prg")), saved);
}

TEST_F(EditMenuTest, UndoActsOnThePlayerWhoseViewWasClickedLast)
{
    CMainFrame& frame = Frame();
    ClickCell(frame, 1, QPoint(45, 15));
    frame.OnCommand(res::ID_KIND_UP);
    const std::vector<uint8_t> changed1 = Set1Image();

    ClickCell(frame, 2, QPoint(45, 95));  // player 2, program 2, cell 1
    // Unfolding program 2's branch is no edit of its own to undo...
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_UNDO));
    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set1Image(), changed1);
    EXPECT_NE(Set2Image(), Image(CProgramSet()));
    frame.OnCommand(res::ID_KIND_DOWN);
    // ...but folds back with the edit that followed it.
    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set2Image(), Image(CProgramSet()));
    EXPECT_EQ(Set1Image(), changed1);

    ClickCell(frame, 1, QPoint(15, 15));
    EXPECT_TRUE(Enabled(frame, res::ID_EDIT_UNDO));
    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set1Image(), Image(CProgramSet()));
}

TEST_F(EditMenuTest, CopyAndPasteThroughTheClipboard)
{
    CMainFrame& frame = Frame();
    ClickCell(frame, 1, QPoint(15, 15));  // player 1's program 1, with 4 and 5 below it
    Key(frame, Qt::Key_C);
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Program 1 copied with its descendants."));
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->hasFormat(QString::fromLatin1(kProgramMime)));
    // Also as program text: the program with its two descendants.
    const QString text =
        QString::fromStdString(WriteProgramText(ExtractSubtree(CProgramSet(), 1)).value());
    EXPECT_EQ(mime->text(), text);

    ClickCell(frame, 2, QPoint(15, 175));  // player 2's program 3, whose branch unfolds
    CProgramSet clicked;
    clicked.MarkCurrent(0, 3);
    ASSERT_EQ(Set2Image(), Image(clicked));
    Key(frame, Qt::Key_V);
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Program pasted."));
    CProgramSet expected = clicked;
    expected.AddDescendant(0, MK_ATTACK, 0);  // 9, top-level beside 3
    expected.AddDescendant(9, MK_ATTACK, 0);
    expected.AddDescendant(9, MK_ATTACK, 0);
    EXPECT_EQ(Set2Image(), Image(expected));
    EXPECT_EQ(Set1Image(), Image(CProgramSet()));
    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set2Image(), Image(CProgramSet()));

    // Text alone, as an editor puts it there, pastes as well (the branch the click unfolded
    // went with the undone paste).
    auto* textOnly = new QMimeData;
    textOnly->setText(text);
    QGuiApplication::clipboard()->setMimeData(textOnly);
    Key(frame, Qt::Key_V);
    CProgramSet pastedFromText;
    pastedFromText.AddDescendant(0, MK_ATTACK, 0);
    pastedFromText.AddDescendant(9, MK_ATTACK, 0);
    pastedFromText.AddDescendant(9, MK_ATTACK, 0);
    EXPECT_EQ(Set2Image(), Image(pastedFromText));
    Key(frame, Qt::Key_Z);

    // Whatever else the clipboard holds is no program, and changes nothing.
    auto* other = new QMimeData;
    other->setData(QString::fromLatin1(kProgramMime), QByteArray("not a program"));
    other->setText(QStringLiteral("hello"));
    QGuiApplication::clipboard()->setMimeData(other);
    frame.MenuAction(res::ID_PASTE_PROGRAM)->trigger();
    EXPECT_EQ(frame.StatusText(), QStringLiteral("The clipboard holds no program to paste."));
    EXPECT_EQ(Set2Image(), Image(CProgramSet()));
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_UNDO));
}

TEST_F(EditMenuTest, APasteBeyondTheLimitIsRefusedAndAnOpenIsUndone)
{
    // A set of 65,533 programs: one more copy of three does not fit.
    std::vector<CProgram> programs(65533);
    for (size_t i = 1; i < programs.size(); ++i) {
        programs[0].m_descendants.push_back(static_cast<int32_t>(i));
        programs[i].m_cells = {{0, -1, 0}, {-1, MK_ATTACK, 0}};
    }
    CProgramSet big;
    big.Assign(std::move(programs));
    const QString path = WriteFile(QStringLiteral("big/big.prg"), Bytes(Image(big)));
    CMainFrame& frame = Frame();
    m_prompts.file = [&path](IUserPrompts::FileKind, const QString&) { return path; };

    ClickCell(frame, 2, QPoint(15, 15));
    Key(frame, Qt::Key_C);  // player 2's program 1 with 4 and 5
    ClickCell(frame, 1, QPoint(15, 15));
    frame.OnCommand(res::ID_OPEN_PROGRAM1);
    ASSERT_EQ(Set1Image(), Image(big));
    EXPECT_TRUE(Enabled(frame, res::ID_EDIT_UNDO));

    Key(frame, Qt::Key_V);
    EXPECT_EQ(frame.StatusText(),
              QStringLiteral("Nothing pasted: a set holds at most 65,535 programs."));
    EXPECT_EQ(Set1Image(), Image(big));

    // The open itself is the one step to undo.
    Key(frame, Qt::Key_Z);
    EXPECT_EQ(Set1Image(), Image(CProgramSet()));
    EXPECT_FALSE(Enabled(frame, res::ID_EDIT_UNDO));
}
