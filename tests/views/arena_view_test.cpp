// The arena with real mouse events: picking order, highlight, dragging and double clicks.
#include "match/game_world.h"
#include "views/arena_view.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace {

// The arena's colours are Rgb values while pixelColor returns a QColor, so expected values are
// converted before they are compared.
QColor Colour(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

// Fixture that shows an arena on a world of its own. Tests give points in arena coordinates, send
// mouse events through Widget, and check the result in the fighters, in the signals or in grabbed
// pixels. A fighter changed directly appears on screen only after RedrawNow, and its world
// polygons follow only after UpdateWorldPolygons.
class ArenaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // PointOnlyIn scans the same width and height, so the two have to change together.
        m_arena.setGeometry(0, 0, 571, 279);
        m_arena.show();
    }

    void TearDown() override
    {
        // QTest remembers held buttons across calls; leave none pressed for the next test.
        QTest::mouseRelease(&m_arena, Qt::LeftButton, {}, Widget({1, 1}));
    }

    // Adds the arena's origin inside its edge: with the origin at (2, 2), arena point (150, 120)
    // is widget point (152, 122).
    QPoint Widget(Point p) const { return m_arena.ArenaOrigin() + QPoint(p.x, p.y); }

    void PlaceHips(CFighter& fighter, int32_t x, int32_t y)
    {
        {
            // The lock covers only the two writes and is released before the redraw, so RedrawNow
            // does not run while the test holds it.
            std::lock_guard<CGameLock> g(m_world.m_lock);
            fighter.m_x = x;
            fighter.m_y = y;
        }
        m_arena.RedrawNow();
    }

    /// A point inside `part` of `fighter` that no segment tried before it in the pick order
    /// holds, so the expected pick follows from the order alone.
    std::optional<Point> PointOnlyIn(const CFighter& fighter, int32_t part)
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        // Both fighters' polygons are brought up to date first, because the hit tests below read
        // them and a fighter may have been moved or turned since.
        m_world.m_fighter1.UpdateWorldPolygons();
        m_world.m_fighter2.UpdateWorldPolygons();
        const CBodySegment& s = fighter.m_segments[part];
        for (int y = 0; y < 279; ++y) {
            for (int x = 0; x < 571; ++x) {
                const Point p{x, y};
                if (!SegmentContains(s, p))
                    continue;
                bool earlier = false;
                // Follows the pick order: part numbers from the highest down, and player 1 before
                // player 2 at each number. The loop stops on reaching the wanted segment itself,
                // so for player 2 the same part of player 1 still counts as earlier, while for
                // player 1 the same part of player 2 does not.
                for (int32_t i = kBodyParts - 1; i >= part && !earlier; --i) {
                    for (const CFighter* f : {&m_world.m_fighter1, &m_world.m_fighter2}) {
                        if (f == &fighter && i == part)
                            break;
                        earlier = earlier || SegmentContains(f->m_segments[i], p);
                    }
                }
                if (!earlier)
                    return p;
            }
        }
        // Reached when earlier segments cover the whole part or it lies outside the scanned area;
        // callers assert that they got a point before using it.
        return std::nullopt;
    }

    int32_t Angle(const CFighter& fighter, int32_t part)
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        return fighter.m_segments[part].m_angle;
    }

    // Draws the widget into an image at the time of the call, so the result does not depend on a
    // pending repaint. The point is in arena coordinates.
    QColor PixelAt(Point p) { return m_arena.grab().toImage().pixelColor(Widget(p)); }

    // The order of these members matters: the arena is built on the world, so the world has to be
    // created first and destroyed last.
    GameWorld m_world;
    CArenaView m_arena{m_world};
    CFighter& m_f1 = m_world.m_fighter1;
    CFighter& m_f2 = m_world.m_fighter2;
};

TEST_F(ArenaTest, ConstructionFacesThePlayersAndPlacesThem)
{
    EXPECT_FALSE(m_f1.FacesLeft());
    EXPECT_TRUE(m_f2.FacesLeft());
    // The extra parentheses are needed because the preprocessor does not treat braces as grouping,
    // and the comma inside Point{...} would split the macro's arguments.
    EXPECT_EQ((Point{m_f1.m_x, m_f1.m_y}), kPlayer1Hips);
    EXPECT_EQ((Point{m_f2.m_x, m_f2.m_y}), kPlayer2Hips);
    EXPECT_EQ(m_arena.PickedFighter(), &m_f1);
    EXPECT_FALSE(m_arena.IsDragging());
    EXPECT_EQ(m_arena.ArenaOrigin(), QPoint(2, 2));  // inside the sunken edge
}

// Where segments overlap, higher part numbers win; at equal numbers player 1 wins.
TEST_F(ArenaTest, PickOrderPrefersHigherPartsAcrossFighters)
{
    struct Case {
        const char* name;
        Point hips1, hips2, click;
        int player;  // whose part is picked
        int32_t part;
        int coveredPlayer;  // the fighter whose trunk lies under the click as well
    };
    // The click is placed where two segments overlap. In the first case it lies 75 to the right of
    // player 1's hips, at the height of the outstretched hand, and player 2 is moved so that his
    // trunk is there as well. The second case mirrors this, 76 to the left of player 2's hips.
    const Case cases[] = {
        {"player 1's hand over player 2's trunk", {150, 150}, {225, 150}, {225, 78}, 1, 5, 2},
        {"player 2's hand over player 1's trunk", {324, 150}, {400, 150}, {324, 78}, 2, 5, 1},
        // Player 2 is drawn on top, yet player 1 is tried first.
        {"both trunks", {150, 150}, {150, 150}, {150, 100}, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<CGameLock> g(m_world.m_lock);
            // Clears the picks of the case before, so that a selection found after the click can
            // only come from this click.
            m_f1.m_selectedPart = m_f2.m_selectedPart = kNoSelectedPart;
        }
        PlaceHips(m_f1, c.hips1.x, c.hips1.y);
        PlaceHips(m_f2, c.hips2.x, c.hips2.y);
        CFighter& picked = c.player == 1 ? m_f1 : m_f2;
        CFighter& other = c.player == 1 ? m_f2 : m_f1;
        CFighter& covered = c.coveredPlayer == 1 ? m_f1 : m_f2;
        m_f1.UpdateWorldPolygons();
        m_f2.UpdateWorldPolygons();
        // These checks confirm that both segments really lie under the click. If the body's shape
        // changes, the test stops here and does not blame the pick order.
        ASSERT_TRUE(SegmentContains(picked.m_segments[c.part], c.click));
        ASSERT_TRUE(SegmentContains(covered.m_segments[BP_TRUNK], c.click));

        QSignalSpy spy(&m_arena, &CArenaView::bodyPartPicked);
        QTest::mouseClick(&m_arena, Qt::LeftButton, {}, Widget(c.click));
        ASSERT_EQ(spy.count(), 1);
        // The signal carries just the part number; which fighter it belongs to has to be asked
        // from PickedFighter.
        EXPECT_EQ(spy.at(0).at(0).toInt(), c.part);
        EXPECT_EQ(picked.m_selectedPart, c.part);
        EXPECT_EQ(other.m_selectedPart, kNoSelectedPart);
        EXPECT_EQ(m_arena.PickedFighter(), &picked);
    }
}

TEST_F(ArenaTest, PickedSegmentShowsOnScreenAndEachFighterKeepsItsOwn)
{
    QSignalSpy spy(&m_arena, &CArenaView::bodyPartPicked);
    const Point trunk1{150, 120};
    const Point trunk2{400, 120};
    EXPECT_EQ(PixelAt(trunk1), Colour(kBodyRightIdle));
    EXPECT_EQ(PixelAt({10, 10}), Colour(kArenaBackground));

    QTest::mouseClick(&m_arena, Qt::LeftButton, {}, Widget(trunk1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), BP_TRUNK);
    EXPECT_EQ(PixelAt(trunk1), Colour(kPickedSegment));
    EXPECT_EQ(PixelAt(trunk2), Colour(kBodyLeftIdle));

    QTest::mouseClick(&m_arena, Qt::LeftButton, {}, Widget(trunk2));
    EXPECT_EQ(PixelAt(trunk2), Colour(kPickedSegment));
    EXPECT_EQ(PixelAt(trunk1), Colour(kPickedSegment)) << "picking player 2 leaves player 1's";
    EXPECT_EQ(m_arena.PickedFighter(), &m_f2);
}

TEST_F(ArenaTest, ClickOnEmptySpaceChangesNothing)
{
    QTest::mouseClick(&m_arena, Qt::LeftButton, {}, Widget({150, 120}));
    QSignalSpy spy(&m_arena, &CArenaView::bodyPartPicked);
    // A press without a release, because IsDragging says something only while the button is down.
    // The spy was created after the first click, so it counts this press alone.
    QTest::mousePress(&m_arena, Qt::LeftButton, {}, Widget({20, 20}));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(m_arena.IsDragging());
    EXPECT_EQ(m_f1.m_selectedPart, BP_TRUNK);
    EXPECT_EQ(m_arena.PickedFighter(), &m_f1);
}

// The drag delta: its size is the distance moved, negative when the mouse went right.
TEST_F(ArenaTest, DragTurnsThePickedSegmentByTheDistanceMoved)
{
    const std::optional<Point> arm = PointOnlyIn(m_f1, BP_FRONT_UPPER_ARM);
    ASSERT_TRUE(arm.has_value());
    QTest::mousePress(&m_arena, Qt::LeftButton, {}, Widget(*arm));
    ASSERT_EQ(m_f1.m_selectedPart, BP_FRONT_UPPER_ARM);
    ASSERT_TRUE(m_arena.IsDragging());

    struct Step {
        const char* name;
        int dx, dy;
        int32_t delta;
    };
    // Each step is measured from the mouse's last position, not from the press. The first moves
    // sqrt(9 + 16) = 5 to the right and turns by -5; the second moves the same distance to the
    // left and turns back by +5, though the mouse is now 8 pixels lower. Vertical moves count as
    // positive in both directions, and 1.41 is cut to 1.
    const Step steps[] = {
        {"3 right, 4 down", 3, 4, -5}, {"3 left, 4 down", -3, 4, +5},
        {"5 straight down", 0, 5, +5}, {"5 straight up", 0, -5, +5},
        {"unchanged", 0, 0, 0},        {"1 right, 1 down (truncated 1.41)", 1, 1, -1},
    };
    QPoint at = Widget(*arm);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const int32_t before = Angle(m_f1, BP_FRONT_UPPER_ARM);
        at += QPoint(s.dx, s.dy);
        QTest::mouseMove(&m_arena, at);
        EXPECT_EQ(Angle(m_f1, BP_FRONT_UPPER_ARM), before + s.delta);
    }

    QTest::mouseRelease(&m_arena, Qt::LeftButton, {}, at);
    EXPECT_FALSE(m_arena.IsDragging());
    const int32_t released = Angle(m_f1, BP_FRONT_UPPER_ARM);
    // Built by hand so that the event still reports the left button as held. That leaves the
    // arena's own dragging state as the only thing that can stop the turn, which would otherwise
    // be 20 degrees of change in the angle.
    QMouseEvent move(QEvent::MouseMove, at + QPoint(20, 0), m_arena.mapToGlobal(at + QPoint(20, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_arena, &move);
    EXPECT_EQ(Angle(m_f1, BP_FRONT_UPPER_ARM), released) << "no drag after release";
}

TEST_F(ArenaTest, MoveWithoutMotionStillClampsARaisedThigh)
{
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        m_f1.m_segments[BP_FRONT_THIGH].m_angle = -180;  // as a leg's Up leaves it
    }
    m_arena.RedrawNow();
    const std::optional<Point> thigh = PointOnlyIn(m_f1, BP_FRONT_THIGH);
    ASSERT_TRUE(thigh.has_value());
    QTest::mousePress(&m_arena, Qt::LeftButton, {}, Widget(*thigh));
    ASSERT_EQ(m_f1.m_selectedPart, BP_FRONT_THIGH);
    EXPECT_EQ(Angle(m_f1, BP_FRONT_THIGH), -180) << "the pick alone turns nothing";
    // The mouse stays where it was pressed, so the distance is 0, and still the angle goes from
    // -180 to -160: the limit is applied on every drag move, not only when the segment turns.
    QTest::mouseMove(&m_arena, Widget(*thigh));
    EXPECT_EQ(Angle(m_f1, BP_FRONT_THIGH), -160);
}

// The second press of a double click arrives only as a double click: it reports the double
// click and never picks.
TEST_F(ArenaTest, DoubleClickReportsWithoutPicking)
{
    const std::optional<Point> thigh = PointOnlyIn(m_f1, BP_REAR_THIGH);
    ASSERT_TRUE(thigh.has_value());
    // Picks a part first, so that the later checks can tell a selection that was kept from one
    // that was never made.
    QTest::mouseClick(&m_arena, Qt::LeftButton, {}, Widget(*thigh));
    ASSERT_EQ(m_f1.m_selectedPart, BP_REAR_THIGH);

    QSignalSpy picks(&m_arena, &CArenaView::bodyPartPicked);
    QSignalSpy doubles(&m_arena, &CArenaView::doubleClicked);
    const QPoint empty = Widget({20, 20});
    QTest::mouseClick(&m_arena, Qt::LeftButton, {}, empty);
    QTest::mouseDClick(&m_arena, Qt::LeftButton, {}, empty);
    QTest::mouseRelease(&m_arena, Qt::LeftButton, {}, empty);
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(picks.count(), 0);
    EXPECT_EQ(m_f1.m_selectedPart, BP_REAR_THIGH);

    // Even over a segment the double click itself picks nothing.
    QTest::mouseDClick(&m_arena, Qt::LeftButton, {}, Widget({400, 120}));
    QTest::mouseRelease(&m_arena, Qt::LeftButton, {}, Widget({400, 120}));
    EXPECT_EQ(doubles.count(), 2);
    EXPECT_EQ(picks.count(), 0);
    EXPECT_EQ(m_f2.m_selectedPart, kNoSelectedPart);
    EXPECT_EQ(m_arena.PickedFighter(), &m_f1);
}

// What the arena shows is the snapshot it was handed, not the live fighters.
TEST_F(ArenaTest, ShowsTheHandedSnapshotWithTheMovingColour)
{
    // The changes go into copies: fighter 1 is marked as moving and fighter 2 is shifted to x =
    // 300. The pixels must follow the copies, with the old place at x = 400 back to background,
    // while the live fighters stay as they were.
    CFighter copy1 = m_f1;
    CFighter copy2 = m_f2;
    copy1.m_moving = true;
    copy2.m_x = 300;
    m_arena.ShowFighters(copy1, copy2);
    EXPECT_EQ(PixelAt({150, 120}), Colour(kBodyRightMoving));
    EXPECT_EQ(PixelAt({300, 120}), Colour(kBodyLeftIdle));
    EXPECT_EQ(PixelAt({400, 120}), Colour(kArenaBackground));
    EXPECT_FALSE(m_f1.m_moving);
    EXPECT_EQ(m_f2.m_x, kPlayer2Hips.x);

    m_arena.RedrawNow();  // back to the live fighters
    EXPECT_EQ(PixelAt({150, 120}), Colour(kBodyRightIdle));
    EXPECT_EQ(PixelAt({400, 120}), Colour(kBodyLeftIdle));
}

}  // namespace
