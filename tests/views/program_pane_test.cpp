// The program pane with real widgets: the two views and their divider, clicks choosing the
// active player, and the edit commands with their selection rules.
#include "click.h"
#include "match/game_world.h"
#include "program_builders.h"
#include "views/program_pane.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace test;

namespace {

// The colour expected at a pixel inside a selected cell; tests sample single pixels of a
// screenshot against it.
constexpr QRgb kSelectionDark = qRgb(37, 31, 5);
constexpr QRgb kBlack = qRgb(0, 0, 0);

/// The programs' cells and descendant lists, leaving out the row rectangles views write.
std::vector<std::pair<CellList, EntryList>> Content(const CProgramSet& set)
{
    // Copies the lists, so the result can be kept and compared after the set has changed.
    // Comparing whole sets would also compare what painting writes into them.
    std::vector<std::pair<CellList, EntryList>> all;
    for (const CProgram& p : set.Programs())
        all.emplace_back(p.m_cells, p.m_descendants);
    return all;
}

// The fixed 32-bit format makes `pixel` return opaque values that compare directly with the `qRgb`
// constants, whatever format the screen grab has.
QImage Shot(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Each test gets a fresh world and a shown pane, so selections and edits do not carry over.
class PaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pane.resize(802, 402);  // a 800 x 400 client area inside the border
        m_pane.CreateViews();
        m_pane.show();
        // Tests read pixels and send clicks, so they wait until the window is really on screen; a
        // timeout ends the test here.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_pane));
    }

    // A reference to the live set, not a copy: what a command changes is visible through it at
    // once.
    CProgramSet& Set1() { return m_world.m_set1; }
    CProgramSet& Set2() { return m_world.m_set2; }
    const CellList& CellsOf(const CProgramSet& set, int program)
    {
        return set.Programs()[static_cast<size_t>(program)].m_cells;
    }

    // Declared before the pane, which is built with a reference to it. Members are destroyed in
    // reverse order, so the pane goes first.
    GameWorld m_world;
    CProgramPane m_pane{m_world};
};

}  // namespace

TEST_F(PaneTest, ViewsSitSideBySideWithATwoPixelDivider)
{
    // The left view covers columns 1 to 399, the divider 400 and 401, the right view 402 to 800:
    // half of 800 less one column for each view.
    EXPECT_EQ(m_pane.m_viewPlayer1.geometry(), QRect(1, 1, 399, 400));
    EXPECT_EQ(m_pane.m_viewPlayer2.geometry(), QRect(402, 1, 399, 400));
    const QImage shot = Shot(m_pane);
    // The first, a middle and the last row of the views, so the divider is seen to run the full
    // height.
    for (int y : {1, 200, 400}) {
        EXPECT_EQ(shot.pixel(400, y), kBlack);
        EXPECT_EQ(shot.pixel(401, y), kBlack);
    }
    // Both views start with program 1, cell 0 selected, and both show it.
    EXPECT_EQ(shot.pixel(1 + 10, 1 + 10), kSelectionDark);
    EXPECT_EQ(shot.pixel(402 + 10, 1 + 10), kSelectionDark);
    EXPECT_EQ(&m_pane.ActiveEditor().Set(), &Set1());
    EXPECT_EQ(m_pane.m_pActiveView, &m_pane.m_viewPlayer1);

    // Inside the border 601 columns remain; 601 / 2 gives 300, less one is 299. The right view
    // starts at 302 and ends at 600, which leaves column 601 to neither view.
    m_pane.resize(603, 301);  // odd width: W / 2 rounds down
    EXPECT_EQ(m_pane.m_viewPlayer1.geometry(), QRect(1, 1, 299, 299));
    EXPECT_EQ(m_pane.m_viewPlayer2.geometry(), QRect(302, 1, 299, 299));
}

// Each case loads one row of cells into program 1, selects a cell, runs a command and compares
// both the cells and the new selection.
TEST_F(PaneTest, EditCommandsMoveTheSelectionAsDocumented)
{
    // `cell` is the selection before the command, `selCell` the one after it. Both count cells,
    // not elements: a move takes two cells and an IF three.
    struct Case {
        const char* what;
        Cells before;
        int cell;
        std::function<void(CProgramPane&)> command;
        Cells after;
        int selCell;
    };
    const Cells a = Move(0, MK_ATTACK);
    const Cells b = Move(1, MK_BACK);
    const Cells c = Move(2, MK_BLOCK);
    // An added element goes behind the selected one, and the selection then moves on by the new
    // element's length, counted from the old cell. From cell 1 a move gives 3; from an IF's marker
    // at 0 a move gives 2, which is still inside that IF, and an added IF gives 3. In an empty
    // program 0 becomes 2, one past the new move. Deleting the only element changes nothing.
    const std::vector<Case> cases{
        {"add move at start", a, 0, [](CProgramPane& p) { p.AddMove(MK_DOWN, 3); },
         Join({a, Move(3, MK_DOWN)}), 2},
        {"add move on a move's second cell", Join({a, b}), 1,
         [](CProgramPane& p) { p.AddMove(MK_UP, 2); }, Join({a, Move(2, MK_UP), b}), 3},
        {"add move on an IF marker", Join({If(4, 2), b}), 0,
         [](CProgramPane& p) { p.AddMove(MK_DOWN, 5); }, Join({If(4, 2), Move(5, MK_DOWN), b}), 2},
        {"add IF on an IF marker", Join({If(4, 2), b}), 0,
         [](CProgramPane& p) { p.AddMove(MK_IF, 5); }, Join({If(4, 2), If(5, MK_ATTACK), b}), 3},
        {"add move to a program without cells",
         {},
         0,
         [](CProgramPane& p) { p.AddMove(MK_BACK, 6); },
         Move(6, MK_BACK),
         2},
        {"delete the last element", Join({a, b}), 3,
         [](CProgramPane& p) { p.DeleteSelectedMove(); }, a, 1},
        {"delete a middle element", Join({a, b, c}), 2,
         [](CProgramPane& p) { p.DeleteSelectedMove(); }, Join({a, c}), 2},
        {"delete the only element", b, 1, [](CProgramPane& p) { p.DeleteSelectedMove(); }, b, 1},
        {"IF on a move", b, 1, [](CProgramPane& p) { p.SetCellKind(MK_IF); }, If(1, MK_BACK), 0},
        {"IF twice on a move", b, 1,
         [](CProgramPane& p) {
             // The first call turns the move into an IF and selects its marker, so the second
             // meets an IF and must leave it alone.
             p.SetCellKind(MK_IF);
             p.SetCellKind(MK_IF);
         },
         If(1, MK_BACK), 0},
        {"IF on a move's part cell", b, 0, [](CProgramPane& p) { p.SetCellKind(MK_IF); },
         If(1, MK_BACK), 0},
        {"kind on a part cell", b, 0, [](CProgramPane& p) { p.SetCellKind(MK_UP); }, Move(1, MK_UP),
         1},
        {"kind on an IF marker", If(9, MK_RETURN), 0,
         [](CProgramPane& p) { p.SetCellKind(MK_DOWN); }, Move(9, MK_DOWN), 1},
        {"IF on an IF's state cell", If(9, MK_RETURN), 2,
         [](CProgramPane& p) { p.SetCellKind(MK_IF); }, If(9, MK_RETURN), 2},
        {"body part on a kind cell", b, 1, [](CProgramPane& p) { p.SetCellBodyPart(12); },
         Move(12, MK_BACK), 1},
        {"body part on a marker", If(9, MK_RETURN), 0,
         [](CProgramPane& p) { p.SetCellBodyPart(12); }, If(9, MK_RETURN), 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        {
            // Held just while the set is replaced; the block ends before the pane's own calls.
            // Starting from a new set keeps one case's edits out of the next.
            std::lock_guard<CGameLock> g(m_world.m_lock);
            Set1() = CProgramSet();
            ChangePrograms(
                Set1(), [&](std::vector<CProgram>& programs) { programs[1].m_cells = t.before; });
        }
        // Calls the click handler directly, so a cell can be selected by number without working
        // out where it is drawn.
        m_pane.OnViewClicked(&m_pane.m_viewPlayer1, 1, t.cell);
        t.command(m_pane);
        EXPECT_EQ(CellsOf(Set1(), 1), t.after);
        EXPECT_EQ(m_pane.Selection().cell, t.selCell);
        // The pane and the view each report a selection, and the two must agree after every
        // command.
        EXPECT_EQ(m_pane.m_viewPlayer1.Selection().cell, t.selCell);
        EXPECT_EQ(m_pane.Selection().program, 1);
        // Player 2's programs must still equal a freshly made set, which shows that edits reach
        // just the active player.
        EXPECT_EQ(Content(Set2()), Content(CProgramSet()));
    }
}

// The default set has programs 0 to 8, so the two additions get the numbers 9 and 10. Program 1 is
// selected: the first addition joins its parent's list in program 0, the second its own list.
TEST_F(PaneTest, AddProgramsAppendsSiblingsAndDescendants)
{
    const int heightBefore = m_pane.m_viewPlayer1.m_nContentHeight;
    m_pane.AddProgram(MK_BLOCK, 4);
    ASSERT_EQ(Set1().Programs().size(), 10u);
    EXPECT_EQ(Set1().Programs()[0].m_descendants, (std::vector<int32_t>{1, 2, 3, 9}));
    EXPECT_EQ(CellsOf(Set1(), 9), Move(4, MK_BLOCK));
    // One more program makes the content 40 pixels higher.
    EXPECT_EQ(m_pane.m_viewPlayer1.m_nContentHeight, heightBefore + 40);  // refreshed

    m_pane.AddDescendantProgram(MK_IF, 3);
    ASSERT_EQ(Set1().Programs().size(), 11u);
    EXPECT_EQ(Set1().Programs()[1].m_descendants, (std::vector<int32_t>{4, 5, 10}));
    // A new program started with an IF gets attack as the state it asks about.
    EXPECT_EQ(CellsOf(Set1(), 10), If(3, MK_ATTACK));
    EXPECT_EQ(m_pane.m_viewPlayer1.m_nContentHeight, heightBefore + 80);
    EXPECT_EQ(m_pane.Selection().program, 1);
    EXPECT_EQ(m_pane.Selection().cell, 0);

    // A selected program that does not exist adds nothing.
    m_pane.OnViewClicked(&m_pane.m_viewPlayer1, 40, 0);
    // A copy from before the commands. Program 40 does not exist, so all seven calls must leave
    // these contents unchanged.
    const CProgramSet before = Set1();
    m_pane.AddProgram(MK_BLOCK, 4);
    m_pane.AddDescendantProgram(MK_BLOCK, 4);
    m_pane.AddMove(MK_BLOCK, 4);
    m_pane.SetCellKind(MK_IF);
    m_pane.SetCellBodyPart(2);
    m_pane.DeleteSelectedMove();
    m_pane.DeleteSelectedProgram();
    EXPECT_EQ(Content(Set1()), Content(before));
}

// The selection is a pair of numbers and does not follow a program when deletions shift the
// numbering.
TEST_F(PaneTest, DeletedProgramsKeepTheSelectionNumbers)
{
    m_pane.OnViewClicked(&m_pane.m_viewPlayer1, 2, 1);
    m_pane.DeleteSelectedProgram();  // removes 2, 6 and 7; old 3 becomes 2
    ASSERT_EQ(Set1().Programs().size(), 6u);
    EXPECT_EQ(m_pane.Selection().program, 2);
    EXPECT_EQ(m_pane.Selection().cell, 1);
    m_pane.AddMove(MK_UP, 8);
    // Number 2 now means the former program 3, so the new move lands there, behind that program's
    // own first move.
    EXPECT_EQ(CellsOf(Set1(), 2), Join({Move(0, MK_ATTACK), Move(8, MK_UP)}));

    // Now past the end: the next Add Move inserts nowhere but still moves the selection.
    m_pane.OnViewClicked(&m_pane.m_viewPlayer1, 7, 0);
    const CProgramSet before = Set1();
    m_pane.AddMove(MK_UP, 8);
    EXPECT_EQ(Content(Set1()), Content(before));
    // The cell number still goes from 0 to 2, the length of a move, though program 7 is beyond the
    // six that are left.
    EXPECT_EQ(m_pane.Selection().cell, 2);
}

// Every edit that changes the content's extent measures the view anew, so its scroll bars
// and offsets fit what is left: an IF made from a move widens a row, deletions shrink it.
TEST_F(PaneTest, EditsThatChangeTheExtentMeasureTheViewAnew)
{
    CProgramView& view = m_pane.m_viewPlayer1;
    // Measures the trees again and compares with the stored size, so it is false whenever an edit
    // left the view with an old extent.
    const auto measuredAsShown = [&view] {
        int width = 0;
        const int height = view.MeasureTrees(width);
        return view.m_nContentWidth == width && view.m_nContentHeight == height;
    };
    m_pane.OnViewClicked(&view, 1, 1);
    // Each move adds two cells and takes the selection along: from cell 1 it ends at 61, the last
    // of 62 cells.
    for (int i = 0; i < 30; ++i)
        m_pane.AddMove(MK_ATTACK, 3);
    ASSERT_TRUE(measuredAsShown());
    const int wide = view.m_nContentWidth;
    // Scrolls fully to the right, so there is an offset to lose when the row becomes short again.
    view.HandleScroll(Qt::Horizontal, CProgramView::ScrollCode::Bottom);
    ASSERT_GT(view.m_nScrollX, 0);

    // The last move grows from two cells to three, which widens the row by one cell.
    m_pane.SetCellKind(MK_IF);
    EXPECT_TRUE(measuredAsShown());
    EXPECT_GT(view.m_nContentWidth, wide);
    // Thirty deletions from the end take away the IF and 29 moves, leaving the program's first
    // move.
    for (int i = 0; i < 30; ++i)
        m_pane.DeleteSelectedMove();
    EXPECT_TRUE(measuredAsShown());
    EXPECT_LT(view.m_nContentWidth, wide);
    EXPECT_EQ(view.m_nScrollX, 0) << "the row fits the view again";

    m_pane.OnViewClicked(&view, 1, 0);
    m_pane.DeleteSelectedProgram();
    EXPECT_TRUE(measuredAsShown());
}

// Uses real mouse events, so it covers the way from a pixel to a program and cell, and shows that
// each view keeps its own selection when the active player changes.
TEST_F(PaneTest, ClickInTheRightViewMakesPlayer2Active)
{
    CProgramView& right = m_pane.m_viewPlayer2;
    // Program 2's second cell: content (40..69, 90..119).
    Click(right.viewport(), QPoint(45, 95));
    EXPECT_EQ(&m_pane.ActiveEditor().Set(), &Set2());
    EXPECT_EQ(m_pane.m_pActiveView, &right);
    EXPECT_EQ(m_pane.Selection().program, 2);
    EXPECT_EQ(m_pane.Selection().cell, 1);
    EXPECT_EQ(right.Selection().program, 2);
    EXPECT_EQ(right.Selection().cell, 1);

    m_pane.AddMove(MK_BACK, 7);
    EXPECT_EQ(CellsOf(Set2(), 2), Join({Move(0, MK_ATTACK), Move(7, MK_BACK)}));
    EXPECT_EQ(Content(Set1()), Content(CProgramSet()));
    EXPECT_EQ(right.Selection().cell, 3);
    // The left view keeps its own selection mark.
    EXPECT_EQ(m_pane.m_viewPlayer1.Selection().cell, 0);
    const QImage shot = Shot(m_pane);
    EXPECT_EQ(shot.pixel(1 + 10, 1 + 10), kSelectionDark);
    // Cells are 30 pixels wide and start at 10, so cell 3 begins at 10 + 3 * 30 = 100; its row
    // begins at 90. The 402 and 1 are the view's position in the pane.
    EXPECT_EQ(shot.pixel(402 + 100, 1 + 90), kSelectionDark);

    // A gap in the left view makes player 1 the target again, selecting nothing new.
    Click(m_pane.m_viewPlayer1.viewport(), QPoint(5, 5));
    EXPECT_EQ(m_pane.m_pActiveView, &m_pane.m_viewPlayer1);
    EXPECT_EQ(m_pane.m_viewPlayer1.Selection().cell, 0);
    EXPECT_EQ(right.Selection().cell, 3);
}

TEST_F(PaneTest, PictureOfBothPlayersPrograms)
{
    // Not a check of its own: writes the pane's picture when asked, for a look at it.
    m_pane.AddMove(MK_IF, 5);
    m_pane.SetCellKind(MK_DOWN);
    m_pane.AddDescendantProgram(MK_BACK, 10);
    m_pane.AddProgram(MK_RETURN, 2);
    Click(m_pane.m_viewPlayer2.viewport(), QPoint(85, 55));
    m_pane.AddMove(MK_IF, 13);
    m_pane.AddDescendantProgram(MK_UP, 9);
    m_pane.AddDescendantProgram(MK_BLOCK, 1);
    Click(m_pane.m_viewPlayer2.viewport(), QPoint(245, 55));
    {
        // The running cursor belongs to the shared world, so it is set under the game lock, as any
        // other thread would have to do it. Program 9 of player 2 exists because of the additions
        // above.
        std::lock_guard<CGameLock> g(m_world.m_lock);
        Set1().m_nRunProgram = 5;
        Set1().m_nRunCell = 1;
        Set2().m_nRunProgram = 9;
        Set2().m_nRunCell = 1;
    }
    // Paints at once, without waiting for the event loop.
    m_pane.repaint();
    const QImage shot = Shot(m_pane);
    EXPECT_FALSE(shot.isNull());
    // Without this variable the picture is just checked for being non-null; with it, a failed save
    // fails the test.
    const QByteArray dir = qgetenv("BRAWLINO_SHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/program_pane.png"));
    }
}

// Has no exact result to compare: it passes if both threads get through and the sets are still
// usable. A crash, a deadlock or a data race found by a sanitizer is what it would reveal.
TEST_F(PaneTest, PaintsClicksAndEditsWhileAnotherThreadChangesTheSets)
{
    // Stands in for the bout worker: under the game lock it moves the cursors, unfolds
    // branches and grows and shrinks the sets, as flow and edits do between ticks.
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; !stop.load(); ++i) {
            {
                std::lock_guard<CGameLock> g(m_world.m_lock);
                for (CProgramSet* set : {&m_world.m_set1, &m_world.m_set2}) {
                    // Read again under the lock on each pass, because the size changes. The
                    // numbers below run from 1 to n - 1, so program 0 is left alone; n must be at
                    // least 2, or the remainder would divide by zero.
                    const auto n = static_cast<int32_t>(set->Programs().size());
                    set->ShowCursor({1 + i % (n - 1), i % 3});
                    // Even passes add a program and odd ones remove the last, but only above 12,
                    // so the size climbs from 9 and then swings between 12 and 13.
                    if (i % 2 == 0)
                        set->AddDescendant(1 + i % (n - 1), i % 7, i % 15);
                    else if (n > 12)
                        set->DeleteProgram(n - 1);
                }
            }
            // Like the worker's tick delay: the lock is free in between.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    for (int i = 0; i < 60; ++i) {
        // The remainder is taken before the product, so x is 15, 85 or 155 and y runs from 15 to
        // 175 in steps of 40. At i = 4 the click is at (85, 175). Some points may hit a cell and
        // others a gap.
        Click(m_pane.m_viewPlayer1.viewport(), QPoint(15 + i % 3 * 70, 15 + i % 5 * 40));
        Click(m_pane.m_viewPlayer2.viewport(), QPoint(85, 15 + i % 4 * 40));
        // Kinds cycle through 0 to 6 and parts through 0 to 14, so the pairs vary from round to
        // round.
        m_pane.AddMove(i % 7, i % 15);
        m_pane.SetCellKind(i % 7);
        m_pane.DeleteSelectedMove();
        m_pane.repaint();
    }
    stop = true;
    // Must come before the checks, which read the sets without the lock. A thread still joinable
    // when destroyed would end the process, so the loop above uses no assertion that could return
    // early.
    worker.join();
    // The worker deletes just the highest number, so program 1 must have survived in both sets.
    EXPECT_TRUE(m_world.m_set1.IsProgram(1));
    EXPECT_TRUE(m_world.m_set2.IsProgram(1));
}
