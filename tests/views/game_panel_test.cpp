// The control panel: buttons with pictures, hints and commands; layout; labels; background.
#include "match/game_world.h"
#include "res/resource_ids.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "widgets/artwork.h"
#include "widgets/icon_button.h"
#include "widgets/score_label.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <mutex>
#include <tuple>
#include <utility>

namespace {

using namespace res;

// Fixture with a panel on a world of its own. Buttons and labels are looked up by resource id,
// input goes to the child widgets, and the results are read from the panel's hint and command
// signals or from grabbed images.
class PanelTest : public ::testing::Test {
protected:
    void SetUp() override { m_panel.show(); }

    void TearDown() override
    {
        // QTest remembers held buttons across calls; leave none pressed for the next test.
        QTest::mouseRelease(&m_panel, Qt::LeftButton, {}, QPoint(850, 250));
    }

    static void HoverOver(QWidget* widget)
    {
        // Sends the move straight to the widget, so it arrives whether or not the window is
        // exposed or mouse tracking is on. Tracking itself therefore needs a test with a real
        // mouse move.
        const QPoint at = widget->rect().center();
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // Declared before the panel, which is built on it and has to be destroyed first.
    GameWorld m_world;
    CGamePanel m_panel{m_world};
};

struct ButtonRow {
    int nId;
    int nPicture;
    const char* hint;
};

// The expected link between command id, picture and hint, one row per button. A new button needs a
// row here to be covered by the test below.
const ButtonRow kButtons[] = {
    {ID_START_GAME, IDB_START_GAME, "Start Game"},
    {ID_PAUSE_GAME, IDB_PAUSE, "Pause Game"},
    {ID_FINISH_GAME, IDB_FINISH, "Finish Game"},
    {ID_ADD_MOVE, IDB_ADD_MOVE, "Add Move"},
    {ID_ADD_PROGRAM, IDB_ADD_PROGRAM, "Add Program"},
    {ID_ADD_DESCENDANT, IDB_ADD_DESCENDANT, "Add Descendant Program"},
    {ID_DELETE_MOVE, IDB_DELETE_MOVE, "Delete Move"},
    {ID_DELETE_PROGRAM, IDB_DELETE_PROGRAM, "Delete Program"},
    {ID_KIND_ATTACK, IDB_BUTTON_ATTACK, "Attack Move"},
    {ID_KIND_BACK, IDB_BUTTON_BACK, "Back Move"},
    {ID_KIND_BLOCK, IDB_BUTTON_BLOCK, "Block Move"},
    {ID_KIND_UP, IDB_BUTTON_UP, "Up Move"},
    {ID_KIND_IF, IDB_BUTTON_IF, "If - Condition of opponent Move"},
    {ID_KIND_RETURN, IDB_BUTTON_RETURN, "Return To Original Body State"},
    {ID_KIND_DOWN, IDB_BUTTON_DOWN, "Down Move"},
    {ID_STEP_GAME, IDB_STEP, "Step: one tick of the paused bout (F10)"},
};

TEST_F(PanelTest, EveryButtonShowsItsPictureHintsAndSendsItsId)
{
    QSignalSpy hints(&m_panel, &CGamePanel::hint);
    QSignalSpy commands(&m_panel, &CGamePanel::command);
    for (const ButtonRow& row : kButtons) {
        SCOPED_TRACE(row.nId);
        CIconButton* button = m_panel.Button(row.nId);
        // Fatal, since an unknown id yields a null pointer that the next lines would dereference.
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->Picture(), row.nPicture);
        EXPECT_TRUE(button->text().isEmpty());
        // The icon size has to be the bitmap's own, because Qt scales a picture down when it is
        // larger than the button's icon size.
        EXPECT_EQ(button->iconSize(), CArtwork::BitmapSize(row.nPicture));

        // The spies live through the whole loop, so each is emptied just before the action it
        // should count; otherwise earlier rows would add to the expected single signal.
        hints.clear();
        HoverOver(button);
        ASSERT_EQ(hints.count(), 1);
        EXPECT_EQ(hints.at(0).at(0).toString(), QString::fromLatin1(row.hint));

        commands.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(commands.count(), 1);
        EXPECT_EQ(commands.at(0).at(0).toInt(), row.nId);
    }
}

TEST_F(PanelTest, HintComesWithRealMouseTrackingAndNotFromADisabledButton)
{
    // Qt delivers real mouse moves only to a window that is on screen, so the test waits for it
    // before moving the pointer.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_panel));
    CIconButton* button = m_panel.Button(ID_KIND_UP);
    QSignalSpy hints(&m_panel, &CGamePanel::hint);
    QTest::mouseMove(button, button->rect().center());
    // At least one and not exactly one, as the window system may deliver more than one move.
    ASSERT_GE(hints.count(), 1) << "a move without a button held reaches the button";
    EXPECT_EQ(hints.last().at(0).toString(), QStringLiteral("Up Move"));

    hints.clear();
    button->setEnabled(false);
    // The event is sent directly even now: Qt itself discards mouse events for a disabled widget,
    // so the button's hint code is not reached.
    HoverOver(button);
    EXPECT_EQ(hints.count(), 0);
}

TEST_F(PanelTest, DoubleClickOnAButtonActsAsTwoClicks)
{
    CIconButton* button = m_panel.Button(ID_KIND_BLOCK);
    QSignalSpy commands(&m_panel, &CGamePanel::command);
    const QPoint at = button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    // The double click takes the place of the second press, and the release after it completes the
    // second click. Fast clicking on a button thus loses no command, unlike in the arena, where a
    // double click does not pick.
    QTest::mouseDClick(button, Qt::LeftButton, {}, at);
    QTest::mouseRelease(button, Qt::LeftButton, {}, at);
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands.at(0).at(0).toInt(), ID_KIND_BLOCK);
    EXPECT_EQ(commands.at(1).at(0).toInt(), ID_KIND_BLOCK);
}

// Dialog units to pixels: x * 6 / 4 and y * 13 / 8, positions and sizes alike.
TEST_F(PanelTest, ControlsSitAtTheirTemplatePositionsInPixels)
{
    EXPECT_EQ(m_panel.sizeHint(), QSize(886, 304));
    EXPECT_EQ(m_panel.size(), QSize(886, 304));
    // The arena ends at x = 228 + 571 = 799, short of the score labels that begin at 810, and at y
    // = 11 + 279 = 290, level with the bottom row of buttons at 253 + 37.
    EXPECT_EQ(m_panel.Arena().geometry(), QRect(228, 11, 571, 279));
    EXPECT_EQ(m_panel.Arena().parentWidget(), &m_panel);
    EXPECT_TRUE(m_panel.Arena().isVisible());
    EXPECT_EQ(m_panel.Button(ID_START_GAME)->geometry(), QRect(4, 13, 55, 37));
    EXPECT_EQ(m_panel.Button(ID_FINISH_GAME)->geometry(), QRect(160, 13, 55, 37));
    EXPECT_EQ(m_panel.Button(ID_KIND_DOWN)->geometry(), QRect(171, 253, 45, 37));
    EXPECT_EQ(m_panel.Label(IDC_SCORE_HEADING)->geometry(), QRect(810, 14, 69, 16));
    EXPECT_EQ(m_panel.Label(IDC_GAMES2)->geometry(), QRect(859, 154, 16, 17));
    // Each lookup knows only its own kind of control: the id of a label gives no button and the id
    // of a button gives no label, but a null pointer.
    EXPECT_EQ(m_panel.Button(IDC_HITS1), nullptr);
    EXPECT_EQ(m_panel.Label(ID_START_GAME), nullptr);
}

TEST_F(PanelTest, LabelsStartWithTheirCaptionsAndTakeTheScores)
{
    const std::pair<int, const char*> captions[] = {{IDC_SCORE_HEADING, "SCORE:"},
                                                    {IDC_GAMES_HEADING, "GAMES:"},
                                                    {IDC_MAN1, "Man1"},
                                                    {IDC_MAN2, "Man2"},
                                                    {IDC_HITS_SEPARATOR, ":"},
                                                    {IDC_GAMES_SEPARATOR, ":"},
                                                    {IDC_HITS1, "0"},
                                                    {IDC_HITS2, "0"},
                                                    {IDC_GAMES1, "0"},
                                                    {IDC_GAMES2, "0"}};
    for (const auto& [nId, caption] : captions)
        EXPECT_EQ(m_panel.Label(nId)->Text(), QString::fromLatin1(caption)) << nId;

    // The arguments are the hits of players 1 and 2, then their games. Four different values show
    // up any swap, and -1 must appear as it is, without being cut off at 0.
    m_panel.SetScores(3, 1, 12, -1);
    EXPECT_EQ(m_panel.Label(IDC_HITS1)->Text(), QStringLiteral("3"));
    EXPECT_EQ(m_panel.Label(IDC_HITS2)->Text(), QStringLiteral("1"));
    EXPECT_EQ(m_panel.Label(IDC_GAMES1)->Text(), QStringLiteral("12"));
    EXPECT_EQ(m_panel.Label(IDC_GAMES2)->Text(), QStringLiteral("-1"));
}

// Headings and numbers are larger than the separators and the player names, which alone
// use the typewriter face; all are bold purple on white, sunken, left aligned.
TEST_F(PanelTest, LabelsAreStyledByRole)
{
    const std::tuple<int, const char*, int> styles[] = {
        {IDC_SCORE_HEADING, "Times New Roman", 14},
        {IDC_GAMES_HEADING, "Times New Roman", 14},
        {IDC_HITS1, "Times New Roman", 14},
        {IDC_HITS2, "Times New Roman", 14},
        {IDC_GAMES1, "Times New Roman", 14},
        {IDC_GAMES2, "Times New Roman", 14},
        {IDC_MAN1, "Courier", 12},
        {IDC_MAN2, "Courier", 12},
        {IDC_HITS_SEPARATOR, "Times New Roman", 12},
        {IDC_GAMES_SEPARATOR, "Times New Roman", 12}};
    for (const auto& [nId, face, height] : styles) {
        SCOPED_TRACE(nId);
        const CScoreLabel* label = m_panel.Label(nId);
        EXPECT_EQ(label->FontName(), QString::fromLatin1(face));
        EXPECT_EQ(label->FontHeight(), height);
        EXPECT_TRUE(label->IsBold());
        EXPECT_EQ(label->TextColor(), QColor(100, 60, 150));
        EXPECT_EQ(label->BkColor(), QColor(255, 255, 255));
        EXPECT_TRUE(label->IsEmbossed());
        EXPECT_FALSE(label->IsRaised());
        EXPECT_EQ(label->HorzAlignment(), Qt::AlignLeft);
        EXPECT_EQ(label->VertAlignment(), Qt::AlignVCenter);
        // The stated height is that of the whole text cell, so the line height of the font really
        // used may not exceed it, even if the system puts another font in place of the named face.
        EXPECT_LE(QFontMetrics(label->DrawingFont()).height(), height) << "the cell fits";
    }
    const QImage heading = m_panel.Label(IDC_SCORE_HEADING)->grab().toImage();
    // One pixel in the exact text colour is enough. Smoothed glyph edges blend into the
    // background, so most of a letter's pixels need not match.
    bool purple = false;
    for (int y = 0; y < heading.height(); ++y)
        for (int x = 0; x < heading.width(); ++x)
            purple = purple || heading.pixelColor(x, y) == QColor(100, 60, 150);
    EXPECT_TRUE(purple) << "the text colour shows on screen";
    EXPECT_EQ(heading.pixelColor(heading.width() - 1, 0), QColor(255, 255, 255));
}

/// The height of the ink that `text` leaves when drawn in `font`, black on white.
int InkHeight(const QFont& font, const QString& text)
{
    QImage image(200, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read, so that all drawing has
        // reached the pixels.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Counts only pixels darker than mid grey, so faint smoothing above or below the
            // letters does not add rows to the height.
            if (qGray(image.pixel(x, y)) < 128) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    // Both ends count: ink from row 30 to row 38 gives 38 - 30 + 1 = 9. An image without ink gives
    // 0, which the caller has to rule out before comparing heights.
    return top < 0 ? 0 : bottom - top + 1;
}

// The labels' sizes do not depend on the font the system puts in place of the faces they
// name: the player names render at 12/14 of the headings' height, whatever the substitute.
TEST(PanelLabels, NamesAreTwelveFourteenthsOfTheHeadingsWhateverTheSubstitutes)
{
    // Fonts with other line spacing than the named faces stand in for them, as on systems
    // without a metric twin of the face. Qt asks for them first when a face is not installed.
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("DejaVu Sans Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("DejaVu Serif"));
    // World and panel are built here and not by the fixture, because the substitutions have to be
    // registered before the labels choose their fonts.
    GameWorld world;
    CGamePanel panel(world);
    const auto font = [&panel](int nId) { return panel.Label(nId)->DrawingFont(); };

    // The em sizes that the faces' own figures give for cells of 14 and 12 pixels.
    const std::pair<int, int> ems[] = {{IDC_SCORE_HEADING, 12}, {IDC_GAMES_HEADING, 12},
                                       {IDC_HITS1, 12},         {IDC_MAN1, 11},
                                       {IDC_MAN2, 11},          {IDC_HITS_SEPARATOR, 11}};
    // A cell of 14 pixels gives an em of 12 and a cell of 12 an em of 11. These values must hold
    // although the fonts drawn have other line spacing.
    for (const auto& [nId, em] : ems)
        EXPECT_EQ(font(nId).pixelSize(), em) << nId;

    const int heading = InkHeight(font(IDC_SCORE_HEADING), QStringLiteral("SCORE:"));
    ASSERT_GT(heading, 0);
    EXPECT_EQ(InkHeight(font(IDC_GAMES_HEADING), QStringLiteral("GAMES:")), heading);
    for (const int nId : {IDC_MAN1, IDC_MAN2}) {
        const int name = InkHeight(font(nId), panel.Label(nId)->Text());
        // Ink is measured in whole pixels, so one pixel of difference is allowed. With headings 9
        // pixels high the target is 9 * 12 / 14 = 7.7, and names of 7 or 8 pixels pass.
        EXPECT_NEAR(name, heading * 12.0 / 14.0, 1.0)
            << nId << ": " << name << " against " << heading;
    }
    // Substitutions apply to the whole application and not just to this panel, so they are taken
    // back before other tests create fonts.
    QFont::removeSubstitutions(QStringLiteral("Courier"));
    QFont::removeSubstitutions(QStringLiteral("Times New Roman"));
}

TEST_F(PanelTest, StartButtonSwapsItsPictureWithTheBoutState)
{
    CIconButton* start = m_panel.Button(ID_START_GAME);
    // The grab made before the swap is the reference: the picture on screen must differ while the
    // bout is on and be identical again afterwards, so the id alone is not trusted.
    const QImage idle = start->grab().toImage();
    m_panel.SetStartImage(true);
    EXPECT_EQ(start->Picture(), IDB_GAME_ON);
    EXPECT_NE(start->grab().toImage(), idle);
    m_panel.SetStartImage(false);
    EXPECT_EQ(start->Picture(), IDB_START_GAME);
    EXPECT_EQ(start->grab().toImage(), idle);
}

TEST_F(PanelTest, PaperAndBottomLineCoverTheWholePanelAfterAResize)
{
    const QImage paper = CArtwork::Bitmap(IDB_PAPER).toImage();
    ASSERT_FALSE(paper.isNull());
    // The second size is wider only, so the strip from x = 886 to 999 is new and must receive both
    // paper and line.
    for (const QSize size : {QSize(886, 304), QSize(1000, 304)}) {
        SCOPED_TRACE(size.width());
        m_panel.resize(size);
        const QImage shot = m_panel.grab().toImage();
        ASSERT_EQ(shot.size(), size);
        const int w = size.width();
        const int h = size.height();
        // The paper repeats every 100 pixels from the panel's top left corner: x = 812 shows
        // column 12 and y = 250 row 50. The black line is one pixel high at h - 2 = 302, and the
        // row under it is paper again, row 303 % 100 = 3. At y = 250 the three columns lie outside
        // the arena, which ends at x = 799.
        for (const int x : {0, 812, w - 1}) {
            EXPECT_EQ(shot.pixelColor(x, h - 2), QColor(Qt::black)) << x;
            EXPECT_EQ(shot.pixelColor(x, h - 1), paper.pixelColor(x % 100, (h - 1) % 100)) << x;
            EXPECT_EQ(shot.pixelColor(x, 250), paper.pixelColor(x % 100, 50)) << x;
        }
    }
}

TEST_F(PanelTest, RedrawArenaShowsTheLiveFighters)
{
    CArenaView& arena = m_panel.Arena();
    const QPoint trunk2 = arena.ArenaOrigin() + QPoint(400, 120);
    const QPoint moved2 = arena.ArenaOrigin() + QPoint(300, 120);
    {
        std::lock_guard<CGameLock> g(m_world.m_lock);
        m_world.m_fighter2.m_x = 300;
    }
    // Moving the fighter in the world does not change the picture by itself: even a fresh grab
    // still finds the trunk at x = 400, because the arena draws the snapshot it was last given.
    EXPECT_EQ(arena.grab().toImage().pixelColor(trunk2), QColor(180, 160, 160));
    // Hands the live fighters to the arena. Afterwards the old place shows the empty background
    // and the trunk's colour is found at x = 300.
    m_panel.RedrawArena();
    const QImage shot = arena.grab().toImage();
    EXPECT_EQ(shot.pixelColor(trunk2), QColor(220, 220, 220));
    EXPECT_EQ(shot.pixelColor(moved2), QColor(180, 160, 160));
}

}  // namespace
