// One program view with real widgets: tiles, icons, connectors and marks on screen, scroll
// clamps, clicks, damaged sets, and painting at large offsets.
#include "click.h"
#include "match/game_world.h"
#include "program_builders.h"
#include "programs/program_layout.h"
#include "views/program_view.h"
#include "widgets/artwork.h"

#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace test;
using Code = CProgramView::ScrollCode;

namespace {

constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kSelectionDark = qRgb(37, 31, 5);
constexpr QRgb kBlack = qRgb(0, 0, 0);

QImage ImageOf(const QPixmap& pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

/// True when `shot` shows `source`'s rectangle `from` at `to`.
bool ShowsPart(const QImage& shot, QPoint to, const QImage& source, QRect from)
{
    return shot.copy(QRect(to, from.size())) == source.copy(from);
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_view.SetEditor(&m_world.m_editor1, &m_world.m_lock);
        m_view.resize(300, 200);
        m_view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
        m_view.UpdateScrollBars();
    }

    CProgramSet& Set() { return m_world.m_set1; }

    QImage Shot() { return ImageOf(m_view.viewport()->grab()); }

    /// Adds top-level programs until the set has `count` of them.
    void GrowTopLevel(int count)
    {
        {
            std::lock_guard<CGameLock> g(m_world.m_lock);
            while (static_cast<int>(Set().Programs()[0].m_descendants.size()) < count)
                Set().AddDescendant(0, MK_BLOCK, 7);
        }
        m_view.UpdateScrollBars();
    }

    GameWorld m_world;
    CProgramView m_view;
};

}  // namespace

TEST_F(ViewTest, FullRowsShowSunkenTilesWithTheIconsInnerSquare)
{
    const QImage shot = Shot();
    // Program 1 at (10, 10): body part 0 then Attack, both sunken; the selection is on
    // program 1 cell 0 at start.
    EXPECT_EQ(shot.pixel(10, 10), kSelectionDark);
    EXPECT_TRUE(ShowsPart(shot, {13, 13}, ImageOf(CArtwork::PartIcon(0)), QRect(3, 3, 24, 24)));
    EXPECT_TRUE(ShowsPart(shot, {40, 10}, ImageOf(CArtwork::Bitmap(161)), QRect(0, 0, 30, 3)));
    EXPECT_TRUE(ShowsPart(shot, {43, 13}, ImageOf(CArtwork::KindIcon(0)), QRect(3, 3, 24, 24)));
    // Program 5 is not the shown descendant: raised icons, drawn whole.
    EXPECT_TRUE(ShowsPart(shot, {80, 50}, ImageOf(CArtwork::PartIcon(0)), QRect(0, 0, 30, 30)));
    EXPECT_TRUE(ShowsPart(shot, {110, 50}, ImageOf(CArtwork::KindIcon(0)), QRect(0, 0, 30, 30)));
    // Paper in the margin, tiled from the content origin.
    EXPECT_TRUE(ShowsPart(shot, {0, 0}, ImageOf(CArtwork::Bitmap(132)), QRect(0, 0, 10, 10)));
}

TEST_F(ViewTest, ConnectorsAreDrawnUpToButNotIncludingTheirEnds)
{
    const QImage shot = Shot();
    for (int x = 70; x < 80; ++x)
        EXPECT_EQ(shot.pixel(x, 25), kBlack) << x;  // horizontal, then the tick of program 4
    for (int y = 25; y < 66; ++y)
        EXPECT_EQ(shot.pixel(75, y), kBlack) << y;  // vertical, to one below the last middle
    EXPECT_NE(shot.pixel(75, 66), kBlack);
    EXPECT_NE(shot.pixel(75, 24), kBlack);
    for (int x = 76; x < 80; ++x)
        EXPECT_EQ(shot.pixel(x, 65), kBlack) << x;  // tick of program 5
    EXPECT_NE(shot.pixel(74, 65), kBlack);
}

TEST_F(ViewTest, ExecutionMarkShowsInPlainRowsButSelectionOnlyInFullRows)
{
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        Set().m_nRunProgram = 5;  // plain row at (80, 50)
        Set().m_nRunCell = 0;
    }
    m_world.m_editor1.Select(5, 1);
    m_view.RedrawNow();
    QImage shot = Shot();
    EXPECT_EQ(shot.pixel(80, 50), kRed);
    EXPECT_TRUE(ShowsPart(shot, {83, 53}, ImageOf(CArtwork::PartIcon(0)), QRect(3, 3, 24, 24)));
    EXPECT_TRUE(ShowsPart(shot, {110, 50}, ImageOf(CArtwork::KindIcon(0)), QRect(0, 0, 30, 30)));
    EXPECT_NE(shot.pixel(10, 10), kSelectionDark);  // the selection moved away

    // In a full row the selection shows, and the execution mark wins over it.
    m_world.m_editor1.Select(4, 1);
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        Set().m_nRunProgram = 4;
        Set().m_nRunCell = 0;
    }
    m_view.RedrawNow();
    shot = Shot();
    EXPECT_EQ(shot.pixel(110, 10), kSelectionDark);
    EXPECT_EQ(shot.pixel(80, 10), kRed);
    m_world.m_editor1.Select(4, 0);
    m_view.RedrawNow();
    EXPECT_EQ(Shot().pixel(80, 10), kRed);
}

TEST_F(ViewTest, ScrollingIsClampedAndEndOfScrollChangesNothing)
{
    GrowTopLevel(40);
    int width = 0;
    const int height = m_view.MeasureTrees(width);
    const int last = height - m_view.height() + 1;
    ASSERT_GT(last, 400);
    EXPECT_EQ(m_view.verticalScrollBar()->maximum(), last);
    EXPECT_EQ(m_view.verticalScrollBar()->pageStep(), 200);

    struct Step {
        Code code;
        int expected;
    };
    const std::vector<Step> steps{
        {Code::LineDown, 50},   {Code::LineDown, 100},  {Code::PageDown, 300},
        {Code::PageUp, 100},    {Code::LineUp, 50},     {Code::LineUp, 0},
        {Code::LineUp, 0},      {Code::PageUp, 0},      {Code::Bottom, last},
        {Code::LineDown, last}, {Code::PageDown, last}, {Code::EndScroll, last},
        {Code::Top, 0},
    };
    for (const Step& s : steps) {
        m_view.HandleScroll(Qt::Vertical, s.code);
        EXPECT_EQ(m_view.m_nScrollY, s.expected) << static_cast<int>(s.code);
        EXPECT_EQ(m_view.verticalScrollBar()->value(), s.expected);
    }

    // The default set is narrower than the view: the horizontal bar has nowhere to go.
    m_view.HandleScroll(Qt::Horizontal, Code::LineDown);
    m_view.HandleScroll(Qt::Horizontal, Code::Bottom);
    EXPECT_EQ(m_view.m_nScrollX, 0);

    // A dragged thumb that is not tracked moves the content only when it is let go.
    QScrollBar* bar = m_view.verticalScrollBar();
    bar->setTracking(false);
    bar->setSliderPosition(321);
    m_view.HandleScroll(Qt::Vertical, Code::EndScroll);
    EXPECT_EQ(m_view.m_nScrollY, 0);
    m_view.HandleScroll(Qt::Vertical, Code::ThumbPosition);
    EXPECT_EQ(m_view.m_nScrollY, 321);
    bar->setTracking(true);

    // The bar's own actions take the same way.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(m_view.m_nScrollY, 371);
    bar->setSliderPosition(last + 1000);
    EXPECT_EQ(m_view.m_nScrollY, last);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(m_view.m_nScrollY, 0);
}

TEST_F(ViewTest, ClickSelectsTheCellAndUnfoldsItsBranch)
{
    GrowTopLevel(10);
    QSignalSpy spy(&m_view, &CProgramView::viewClicked);

    // On the gap between program 4's and program 5's rows: nothing happens.
    Click(m_view.viewport(), QPoint(85, 45));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(m_view.Selection(), (EditorSelection{1, 0}));

    // Scrolled down by one line, client (115, 5) is content (115, 55): program 5, cell 1.
    m_view.HandleScroll(Qt::Vertical, Code::LineDown);
    Click(m_view.viewport(), QPoint(115, 5));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<CProgramView*>(), &m_view);
    EXPECT_EQ(spy[0][1].toInt(), 5);
    EXPECT_EQ(spy[0][2].toInt(), 1);
    EXPECT_EQ(m_view.Selection(), (EditorSelection{5, 1}));
    EXPECT_EQ(Set().Programs()[1].m_nShownPos, 1);
    EXPECT_FALSE(m_world.m_editor1.CanUndo());  // unfolding is no edit
    // Program 5 is now the shown row and carries the selection.
    EXPECT_EQ(Shot().pixel(110, 0), kSelectionDark);

    // Other buttons select nothing.
    Click(m_view.viewport(), QPoint(15, 45), Qt::RightButton);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(ViewTest, DamagedSetsPaintAndHitTestWithoutHanging)
{
    const Cells odd = {{77, -1, 0}, {-1, 12, 0}, {-1, -1, 0}};
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        // 1 -> 2 -> 3 -> 1 on the shown chain, 3 lists itself and a program that does not
        // exist; 2's shown position lies outside its list at first.
        Set() = MakeSet(
            {{0, {1, 42}, {}}, {0, {2}, odd}, {1, {3, -4}, Move(3, 1)}, {2, {1, 3, 99}, If(2, 2)}});
        ChangePrograms(Set(),
                       [&](std::vector<CProgram>& programs) { programs[2].m_nShownPos = 5; });
    }
    m_view.UpdateScrollBars();
    QImage shot = Shot();
    const QImage placeholder = ImageOf(CArtwork::PlaceholderIcon());
    EXPECT_TRUE(ShowsPart(shot, {13, 13}, placeholder, QRect(3, 3, 24, 24)));
    EXPECT_TRUE(ShowsPart(shot, {43, 13}, placeholder, QRect(3, 3, 24, 24)));

    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        ChangePrograms(Set(),
                       [&](std::vector<CProgram>& programs) { programs[2].m_nShownPos = 0; });
    }
    m_view.UpdateScrollBars();
    for (int y = 0; y < 200; y += 10) {
        for (int x = 0; x < 300; x += 15)
            Click(m_view.viewport(), QPoint(x, y));
    }
    EXPECT_TRUE(Set().IsProgram(m_view.Selection().program));
    shot = Shot();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(ViewTest, PaintingAtAnyOffsetShowsThePicturesOfTheWholeContent)
{
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        // A long band of IFs and moves unfolding to the right, and many bands below.
        int32_t parent = 1;
        for (int i = 0; i < 25; ++i) {
            Set().AddDescendant(parent, i % 3 == 0 ? MK_IF : i % 7, i % 15);
            Set().AddDescendant(parent, MK_UP, 14 - i % 15);
            parent = static_cast<int32_t>(Set().Programs().size()) - 2;
            Set().MarkCurrent(Set().ParentOf(parent), parent);
        }
        for (int i = 0; i < 60; ++i)
            Set().AddDescendant(0, i % 6, i % 15);
        Set().m_nRunProgram = parent;
        Set().m_nRunCell = 1;
    }
    m_world.m_editor1.Select(static_cast<int>(Set().Programs().size()) - 1, 1);
    m_view.UpdateScrollBars();

    // The whole content painted at once, as one off-screen picture would hold it.
    CProgramView whole;
    whole.SetEditor(&m_world.m_editor1, &m_world.m_lock);
    whole.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    whole.resize(m_view.m_nContentWidth, m_view.m_nContentHeight);
    whole.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&whole));
    const QImage content = ImageOf(whole.viewport()->grab());
    ASSERT_GT(content.width(), 1000);
    ASSERT_GT(content.height(), 2000);

    const auto expectSame = [&](const char* where) {
        const QImage shot = Shot();
        const QRect shown(QPoint(m_view.m_nScrollX, m_view.m_nScrollY), shot.size());
        ASSERT_TRUE(content.rect().contains(shown))
            << where << ": " << shown.x() << "," << shown.y() << " " << shown.width() << "x"
            << shown.height() << " in " << content.width() << "x" << content.height();
        EXPECT_TRUE(shot == content.copy(shown)) << where;
    };
    expectSame("origin");
    m_view.HandleScroll(Qt::Vertical, Code::LineDown);
    m_view.HandleScroll(Qt::Horizontal, Code::LineDown);
    m_view.HandleScroll(Qt::Horizontal, Code::PageDown);
    expectSame("inside");
    const QByteArray dir = qgetenv("BRAWLINO_SHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(m_view.grab().save(QString::fromLocal8Bit(dir) + "/program_view_scrolled.png"));
    }
    m_view.HandleScroll(Qt::Vertical, Code::Bottom);
    m_view.HandleScroll(Qt::Horizontal, Code::Bottom);
    ASSERT_GT(m_view.m_nScrollX, 700);
    expectSame("far end");
    m_view.horizontalScrollBar()->setSliderPosition(517);
    m_view.verticalScrollBar()->setSliderPosition(1013);
    expectSame("odd offsets");
}

// Content that shrinks under a scrolled view (another set loaded, programs or moves deleted)
// takes the offsets along: the view never shows the cut-off ends of rows without a bar to
// scroll back with.
TEST_F(ViewTest, OffsetsFollowContentThatShrinks)
{
    struct Case {
        const char* name;
        Qt::Orientation bar;
        int movesBefore;  // moves added to program 1
        int topBefore;    // top-level programs
        int movesAfter;
        int topAfter;
    };
    const Case cases[] = {
        {"narrower than the view", Qt::Horizontal, 30, 3, 0, 3},
        {"still wider than the view", Qt::Horizontal, 30, 3, 12, 3},
        {"lower than the view", Qt::Vertical, 0, 40, 0, 3},
        {"still taller than the view", Qt::Vertical, 0, 40, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fill = [&](int moves, int top) {
            {
                std::lock_guard<CGameLock> g(m_world.m_lock);
                Set() = CProgramSet();
                for (int i = 0; i < moves; ++i)
                    Set().InsertMove(1, 0, MK_ATTACK, 3);
            }
            GrowTopLevel(top);
        };
        fill(c.movesBefore, c.topBefore);
        m_view.HandleScroll(c.bar, Code::Bottom);
        QScrollBar* bar =
            c.bar == Qt::Vertical ? m_view.verticalScrollBar() : m_view.horizontalScrollBar();
        int& offset = c.bar == Qt::Vertical ? m_view.m_nScrollY : m_view.m_nScrollX;
        const int before = offset;
        ASSERT_GT(before, 200);

        fill(c.movesAfter, c.topAfter);
        EXPECT_LT(offset, before);
        EXPECT_EQ(offset, bar->maximum());
        EXPECT_EQ(bar->value(), bar->maximum());

        // What shows is the content from the new offsets, as a view that never scrolled
        // past them paints it.
        CProgramView fresh;
        fresh.SetEditor(&m_world.m_editor1, &m_world.m_lock);
        fresh.resize(m_view.size());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.UpdateScrollBars();
        fresh.HandleScroll(c.bar, Code::Bottom);
        // Compared where both show content: their bars may come and go at other times.
        const QImage shot = Shot();
        const QImage expected = ImageOf(fresh.viewport()->grab());
        const QRect common = shot.rect() & expected.rect();
        EXPECT_TRUE(shot.copy(common) == expected.copy(common));
        m_view.HandleScroll(c.bar, Code::Top);
    }
}
