// What reaches the screen while a bout runs and after it: the program views repaint with the
// executing mark at every tick, and keep up with the tree when it unfolds. The screen is read
// back from the window's backing store, which holds only what was really painted; a widget's
// grab() renders afresh and would hide a repaint that never happened.
#include "app_fixture.h"

#include "res/resource_ids.h"
#include "views/program_pane.h"

#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QTest>

namespace {

constexpr QRgb kRunningRed = qRgb(255, 0, 0);

/// Counts the paint events a widget really receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int m_nPaints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_nPaints;
        return QObject::eventFilter(watched, event);
    }
};

class BoutOnScreenTest : public AppFixture {
protected:
    CMainFrame& ShownFrame()
    {
        CMainFrame& frame = CreateFrame();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
        Settle();
        return frame;
    }

    /// The part of the window that a view covers, as it stands on the screen now.
    QImage OnScreen(CProgramView& view)
    {
        QWidget* viewport = view.viewport();
        const QImage window = m_frame->screen()->grabWindow(m_frame->winId()).toImage();
        const QRect rect(viewport->mapTo(m_frame.get(), QPoint(0, 0)), viewport->size());
        return window.copy(rect).convertToFormat(QImage::Format_RGB32);
    }

    /// The view's picture drawn afresh.
    static QImage Fresh(CProgramView& view)
    {
        return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static bool Same(const QImage& a, const QImage& b) { return a == b; }

    static bool HasColour(const QImage& image, QRgb colour)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    }
};

TEST_F(BoutOnScreenTest, ViewsRepaintEveryTickWithTheExecutingMark)
{
    CopySample("endless.prg", QStringLiteral("Human.prg"));
    CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = ShownFrame();
    CProgramPane& pane = frame.Pane();
    ASSERT_FALSE(HasColour(OnScreen(pane.m_viewPlayer1), kRunningRed));
    PaintCounter paints1(pane.m_viewPlayer1.viewport());
    PaintCounter paints2(pane.m_viewPlayer2.viewport());

    frame.OnCommand(res::ID_START_GAME);
    // Ticks come every half second at speed 1: three of them reach both views.
    EXPECT_TRUE(WaitUntil([&] { return paints1.m_nPaints >= 3 && paints2.m_nPaints >= 3; }, 10000))
        << paints1.m_nPaints << " and " << paints2.m_nPaints << " paints";
    EXPECT_TRUE(WaitUntil(
        [&] {
            return HasColour(OnScreen(pane.m_viewPlayer1), kRunningRed) &&
                   HasColour(OnScreen(pane.m_viewPlayer2), kRunningRed);
        },
        10000))
        << "the executing cells are framed in red on the screen";

    frame.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_TRUE(Same(OnScreen(pane.m_viewPlayer1), Fresh(pane.m_viewPlayer1)));
    EXPECT_TRUE(Same(OnScreen(pane.m_viewPlayer2), Fresh(pane.m_viewPlayer2)));
}

// The tree's third branch unfolds during the bout: at its end the views are measured anew
// and the screen shows the unfolded tree without a click.
TEST_F(BoutOnScreenTest, ViewsShowTheTreeAsTheBoutLeftIt)
{
    CopySample("tree.prg", QStringLiteral("Human.prg"));
    CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = ShownFrame();
    CProgramView& view = frame.Pane().m_viewPlayer1;
    const QImage before = OnScreen(view);
    frame.Bout().SetSpeed(0);

    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();

    const QImage after = OnScreen(view);
    EXPECT_FALSE(Same(after, before));
    EXPECT_TRUE(Same(after, Fresh(view)));
    int width = 0;
    const int height = view.MeasureTrees(width);
    EXPECT_EQ(view.m_nContentWidth, width);
    EXPECT_EQ(view.m_nContentHeight, height);
}

}  // namespace
