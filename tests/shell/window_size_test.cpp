// The window's size: the arena and the timeline grow with it, keeping the arena's proportions;
// at the default size nothing moves; at the smallest size the panel, the arena and two rows
// of each program view still show.
#include "app_fixture.h"

#include "fighter/pick.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

class WindowSizeTest : public AppFixture {
protected:
    void ResizeTo(CMainFrame& frame, QSize size)
    {
        frame.resize(size);
        QApplication::processEvents();
        QApplication::processEvents();
    }
};

TEST_F(WindowSizeTest, TheArenaAndTimelineGrowWithTheWindowAndComeBackToTheDefault)
{
    CMainFrame& frame = CreateFrame();
    const CArenaView& arena = frame.Panel().Arena();
    const QRect defaultArena = arena.geometry();
    EXPECT_EQ(defaultArena, QRect(228, 11, 571, 279));
    EXPECT_EQ(arena.Scale(), 1.0);

    ResizeTo(frame, QSize(1600, 1000));
    const QRect big = arena.geometry();
    EXPECT_GT(arena.Scale(), 1.4);
    EXPECT_EQ(big.topLeft(), defaultArena.topLeft()) << "the buttons keep their places";
    // Proportions kept: the inner picture is the scale-1 picture times the scale.
    EXPECT_NEAR((big.width() - 4) / double(big.height() - 4), 567.0 / 275.0, 0.01);
    EXPECT_LE(frame.Panel().geometry().bottom(), frame.Timeline().geometry().top());
    // The slider spans the arena, right under it.
    const QRect slider = frame.Timeline().Slider().geometry();
    EXPECT_EQ(slider.left(), big.left());
    EXPECT_EQ(slider.width(), big.width());
    // The program views keep at least what they had.
    EXPECT_GE(frame.Pane().height(), 300);

    ResizeTo(frame, QSize(900, 700));
    EXPECT_EQ(arena.Scale(), 1.0);
    EXPECT_EQ(arena.geometry(), defaultArena);
}

TEST_F(WindowSizeTest, AClickOnTheGrownArenaPicksThePartDrawnThere)
{
    CMainFrame& frame = CreateFrame();
    ResizeTo(frame, QSize(1600, 1000));
    CArenaView& arena = frame.Panel().Arena();
    const double scale = arena.Scale();
    ASSERT_GT(scale, 1.0);
    // Player 1's head, where the scaled picture shows it.
    CFighter f1 = arena.Shown(0);
    CFighter f2 = arena.Shown(1);
    f1.UpdateWorldPolygons();
    f2.UpdateWorldPolygons();
    const auto& head = f1.m_segments[BP_HEAD].m_world;
    Point centre{0, 0};
    for (size_t k = 0; k < 6; ++k) {
        centre.x += head[k].x;
        centre.y += head[k].y;
    }
    centre = {centre.x / 6, centre.y / 6};
    ASSERT_EQ(PickBodyPart(f1, f2, centre), (PickedPart{0, BP_HEAD}));
    const QPoint at =
        arena.ArenaOrigin() + QPoint(int((centre.x + 0.5) * scale), int((centre.y + 0.5) * scale));
    QSignalSpy picked(&arena, &CArenaView::bodyPartPicked);
    QTest::mouseClick(&arena, Qt::LeftButton, {}, at);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), BP_HEAD);
}

TEST_F(WindowSizeTest, TheSmallestWindowShowsThePanelTheArenaAndTwoRowsOfEachView)
{
    CMainFrame& frame = CreateFrame();
    ResizeTo(frame, QSize(100, 100));  // the window stops at its minimum
    EXPECT_EQ(frame.Panel().geometry().size(), QSize(frame.Panel().width(), CGamePanel::kHeight));
    EXPECT_GE(frame.Panel().width(), CGamePanel::kWidth);
    EXPECT_EQ(frame.Panel().Arena().Scale(), 1.0);
    for (const CProgramView* view : {&frame.Pane().m_viewPlayer1, &frame.Pane().m_viewPlayer2}) {
        EXPECT_TRUE(view->isVisible());
        // Rows 10 and 50 pixels down, 30 high: both whole above the scroll bar.
        EXPECT_GE(view->viewport()->height(), 80) << view->viewport()->height();
    }
}

}  // namespace
