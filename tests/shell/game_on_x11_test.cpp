// The game binary on a real X display: a click on Start makes the arena move and the program
// views repaint with the red frame of the executing cell, as the screen shows them; SIGTERM
// then closes the game and leaves both players' files. Clicks come from xdotool, pictures
// from the X server itself.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

constexpr QRgb kRunningRed = qRgb(255, 0, 0);
/// What the built-in default programs take in a file.
constexpr qint64 kDefaultSetBytes = 335;

/// Runs xdotool; its standard output, trimmed.
QString Xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(10000))
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

/// A window of the game's process whose title matches `title` (a regular expression), once
/// it shows; empty when none shows within `ms`.
QString WaitForWindow(qint64 pid, const QString& title = QStringLiteral("^Brawlino$"),
                      int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        const QString found =
            Xdotool({"search", "--onlyvisible", "--pid", QString::number(pid), "--name", title});
        if (!found.isEmpty())
            return found.split(QLatin1Char('\n')).constFirst();
        QThread::msleep(100);
    }
    return {};
}

QRect Geometry(const QString& window)
{
    QRect rect;
    for (const QString& line : Xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const QStringList pair = line.split(QLatin1Char('='));
        if (pair.size() != 2)
            continue;
        const int value = pair[1].toInt();
        if (pair[0] == "X")
            rect.moveLeft(value);
        else if (pair[0] == "Y")
            rect.moveTop(value);
        else if (pair[0] == "WIDTH")
            rect.setWidth(value);
        else if (pair[0] == "HEIGHT")
            rect.setHeight(value);
    }
    return rect;
}

bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

TEST(GameOnX11, ViewsFollowTheBoutOnScreenAndSigtermSavesBothFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess game;
    game.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    game.setProcessEnvironment(env);
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.start(QStringLiteral(BRAWLINO_GAME), {});
    ASSERT_TRUE(game.waitForStarted());
    const QString window = WaitForWindow(game.processId());
    ASSERT_FALSE(window.isEmpty()) << "the game shows no window";
    const QRect frame = Geometry(window);
    ASSERT_GE(frame.width(), 886);
    ASSERT_GE(frame.height(), 600);

    // The control panel sits under the menu bar, whose height the desktop's font decides:
    // this point lies on Start for any menu bar between 15 and 35 pixels.
    const QPoint start = frame.topLeft() + QPoint(31, 56);
    Xdotool({"mousemove", QString::number(start.x()), QString::number(start.y()), "click", "1"});

    // Below the panel (304 pixels, under the menu bar) and the timeline (28 pixels, whose
    // slider moves with every tick) lie the two views, side by side; the arena lies inside
    // the panel.
    const QRect views(frame.left(), frame.top() + 373, frame.width(), frame.height() - 373 - 40);
    const QRect left(views.topLeft(), QSize(views.width() / 2 - 2, views.height()));
    const QRect right(views.left() + views.width() / 2 + 2, views.top(), views.width() / 2 - 2,
                      views.height());
    const QRect arena(frame.left() + 240, frame.top() + 60, 540, 220);
    QSet<QByteArray> viewPictures;
    QSet<QByteArray> arenaPictures;
    bool redLeft = false;
    bool redRight = false;
    QScreen* screen = QGuiApplication::primaryScreen();
    for (int shot = 0; shot < 12; ++shot) {
        QThread::msleep(400);
        const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage shownViews = image.copy(views);
        const QImage shownArena = image.copy(arena);
        viewPictures.insert(QByteArray(reinterpret_cast<const char*>(shownViews.constBits()),
                                       shownViews.sizeInBytes()));
        arenaPictures.insert(QByteArray(reinterpret_cast<const char*>(shownArena.constBits()),
                                        shownArena.sizeInBytes()));
        redLeft = redLeft || HasColour(image.copy(left), kRunningRed);
        redRight = redRight || HasColour(image.copy(right), kRunningRed);
        const QByteArray keep = qgetenv("BRAWLINO_SHOT_DIR");
        if (!keep.isEmpty())
            image.copy(frame).save(QString::fromLocal8Bit(keep) +
                                   QStringLiteral("/x11_%1.png").arg(shot));
    }
    EXPECT_GT(arenaPictures.size(), 2) << "the arena moves";
    EXPECT_GT(viewPictures.size(), 2) << "the views change with the executing cells";
    EXPECT_TRUE(redLeft) << "player 1's executing cell is framed in red";
    EXPECT_TRUE(redRight) << "player 2's executing cell is framed in red";

    game.terminate();  // SIGTERM
    ASSERT_TRUE(game.waitForFinished(20000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 0);
    for (const char* name : {"Human.prg", "Enemy.prg"})
        EXPECT_EQ(QFileInfo(dir.filePath(QString::fromLatin1(name))).size(), kDefaultSetBytes)
            << name;
}

/// The game started in `dir` with `arguments`, its window found; stops it when done.
class RunningGame {
public:
    RunningGame(const QTemporaryDir& dir, const QStringList& arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        m_game.setWorkingDirectory(dir.path());
        m_game.setProcessEnvironment(env);
        m_game.setProcessChannelMode(QProcess::ForwardedChannels);
        m_game.start(QStringLiteral(BRAWLINO_GAME), arguments);
        if (m_game.waitForStarted())
            m_window = WaitForWindow(m_game.processId());
        if (!m_window.isEmpty())
            m_frame = Geometry(m_window);
    }
    ~RunningGame()
    {
        m_game.terminate();
        m_game.waitForFinished(20000);
    }
    bool Shown() const { return !m_window.isEmpty(); }
    bool Running() const { return m_game.state() == QProcess::Running; }
    /// A window of the game titled as `title` (a regular expression) shows within `ms`.
    bool Shows(const QString& title, int ms = 20000) const
    {
        return !WaitForWindow(m_game.processId(), title, ms).isEmpty();
    }
    /// Ends the game with SIGTERM; its exit code, or -1 when it crashed or hung.
    int Finish()
    {
        m_game.terminate();
        if (!m_game.waitForFinished(20000) || m_game.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_game.exitCode();
    }
    /// The game's visible windows whose title matches `title` (a regular expression), oldest
    /// first. xdotool may list the main window too: a dialog is the last.
    QStringList Windows(const QString& title) const
    {
        return Xdotool({"search", "--onlyvisible", "--pid", QString::number(m_game.processId()),
                        "--name", title})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    /// Clicks the newest window titled as `title` at `fromBottomRight` pixels left of and
    /// above its bottom-right corner: where a dialog keeps its buttons.
    void ClickNearCorner(const QString& title, QPoint fromBottomRight) const
    {
        const QStringList found = Windows(title);
        if (found.isEmpty())
            return;
        const QPoint at = Geometry(found.constLast()).bottomRight() - fromBottomRight;
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        QThread::msleep(300);
    }
    /// Types `text` into the window with the keyboard focus.
    void Type(const QString& text) const
    {
        Xdotool({"type", "--delay", "30", text});
        QThread::msleep(300);
    }
    void Click(QPoint inFrame) const
    {
        const QPoint at = m_frame.topLeft() + inFrame;
        Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        QThread::msleep(300);
    }
    void Keys(const QStringList& keys) const
    {
        for (const QString& key : keys) {
            Xdotool({"key", key});
            QThread::msleep(300);
        }
    }
    /// The part of the screen at `inFrame`, as the X server shows it.
    QImage Shot(const QRect& inFrame) const
    {
        const QImage image =
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                QImage::Format_RGB32);
        return image.copy(inFrame.translated(m_frame.topLeft()));
    }

private:
    QProcess m_game;
    QString m_window;
    QRect m_frame;
};

TEST(GameOnX11, StepShowsTheTicksThatTheReplayOfTheSameBoutShows)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString samples = QStringLiteral(BRAWLINO_SAMPLES_DIR "/");
    ASSERT_TRUE(QFile::copy(samples + "boxer.prg", dir.filePath(QStringLiteral("Human.prg"))));
    ASSERT_TRUE(QFile::copy(samples + "kicker.prg", dir.filePath(QStringLiteral("Enemy.prg"))));
    const QString replay = dir.filePath(QStringLiteral("r.brawlreplay"));
    QProcess runner;
    runner.setStandardOutputFile(QProcess::nullDevice());
    runner.start(QStringLiteral(BRAWLINO_BOUT),
                 {"--record", replay, samples + "boxer.prg", samples + "kicker.prg"});
    ASSERT_TRUE(runner.waitForFinished(20000));
    ASSERT_EQ(runner.exitCode(), 0);

    // The arena inside the panel, and the timeline's slider under it (for any menu bar
    // between 8 and 36 pixels high).
    const QRect arena(240, 60, 540, 220);
    const QPoint slider(228 + 560, 340);
    const QPoint emptyView(600, 600);
    constexpr int kTicks = 4;

    QImage stepped;
    {
        RunningGame game(dir, {});
        ASSERT_TRUE(game.Shown());
        game.Click(emptyView);  // the keyboard goes to the window
        // Maximum speed, Step from idle (a paused bout), then one tick per Step.
        QStringList keys = {"ctrl+0", "F10"};
        for (int i = 0; i < kTicks; ++i)
            keys << "F10";
        game.Keys(keys);
        QThread::msleep(500);
        stepped = game.Shot(arena);
    }

    RunningGame game(dir, {replay});
    ASSERT_TRUE(game.Shown());
    // The first tick of the replay, once the arena has settled (a slow build paints late).
    QImage start = game.Shot(arena);
    for (int i = 0; i < 30; ++i) {
        QThread::msleep(200);
        const QImage again = game.Shot(arena);
        if (again == start)
            break;
        start = again;
    }
    EXPECT_FALSE(stepped == start) << "the stepped bout moved";
    game.Click(slider);  // the slider takes the keyboard
    QStringList keys = {"Home"};
    for (int i = 0; i < kTicks; ++i)
        keys << "Right";
    // A slow build may repaint a moment after the key: wait up to three seconds for it.
    const auto arenaBecomes = [&](const QImage& image, bool equal) {
        for (int i = 0; i < 30; ++i) {
            if ((game.Shot(arena) == image) == equal)
                return true;
            QThread::msleep(100);
        }
        return false;
    };
    game.Keys(keys);
    EXPECT_TRUE(arenaBecomes(stepped, true))
        << "tick " << kTicks << " on the timeline is the stepped one";
    game.Keys({"Home"});
    EXPECT_TRUE(arenaBecomes(start, true)) << "back at the start";
    game.Keys({"End"});
    EXPECT_TRUE(arenaBecomes(start, false)) << "the last tick";
    // Player 1's hits are marked on the timeline in player 1's colour.
    EXPECT_TRUE(HasColour(game.Shot(QRect(228, 312, 571, 60)), qRgb(0, 140, 140)));
    const QByteArray keep = qgetenv("BRAWLINO_SHOT_DIR");
    if (!keep.isEmpty()) {
        stepped.save(QString::fromLocal8Bit(keep) + QStringLiteral("/x11_stepped.png"));
        game.Shot(QRect(0, 0, 900, 700))
            .save(QString::fromLocal8Bit(keep) + QStringLiteral("/x11_replay_end.png"));
    }
}

TEST(GameOnX11, EveryDialogUsedThenBothLanguagesThenABout)
{
    // Fresh settings; each dialog opened, used and closed, then the window rebuilt in Russian
    // and back, then a bout: the game must still be there and end cleanly.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString samples = QStringLiteral(BRAWLINO_SAMPLES_DIR);
    RunningGame game(dir, {});
    ASSERT_TRUE(game.Shown());
    game.Click(QPoint(600, 600));  // the keyboard goes to the window
    const auto step = [&](const char* what) {
        ASSERT_TRUE(game.Running()) << "the game died after " << what;
    };

    // Game > Tournament...: the folder of the samples, the bouts played, Close.
    // "t" is also Step's letter: the second press moves on to Tournament.
    game.Keys({"alt+g", "t", "t", "Return"});
    ASSERT_TRUE(game.Shows(QStringLiteral("Folder of program files")));
    game.Keys({"ctrl+a"});
    game.Type(samples);
    game.Keys({"Return"});
    ASSERT_TRUE(game.Shows(QStringLiteral("^Tournament: ")));
    QThread::msleep(8000);
    // A modeless dialog: its Close button, in the corner.
    const qsizetype open = game.Windows(QStringLiteral("^Tournament: ")).size();
    game.ClickNearCorner(QStringLiteral("^Tournament: "), QPoint(45, 20));
    EXPECT_EQ(game.Windows(QStringLiteral("^Tournament: ")).size(), open - 1) << "it closed";
    game.Click(QPoint(600, 600));
    step("the tournament");

    // Game > Find Counter...: the result discarded, then a second one used.
    for (const char* close : {"Escape", "Return"}) {
        game.Keys({"alt+g", "c"});
        ASSERT_TRUE(game.Shows(QStringLiteral("^Find Counter$")));
        QThread::msleep(14000);  // a ten-second search and its summary bouts
        game.Keys({close});
        step("Find Counter");
    }

    // Help, About, and the file dialog: a sample opened for player 1.
    game.Keys({"F1"});
    ASSERT_TRUE(game.Shows(QStringLiteral("^Help$")));
    game.Keys({"Escape", "alt+h", "a"});
    ASSERT_TRUE(game.Shows(QStringLiteral("^About Brawlino$")));
    game.Keys({"Escape", "ctrl+o"});
    QThread::msleep(3000);  // the file dialog reads its folder first
    game.Keys({"ctrl+a"});
    game.Type(samples + QStringLiteral("/kicker.prg"));
    game.Keys({"Return"});
    step("the file dialog");

    // Help > Language > Русский, and back to English through the Russian menu.
    game.Keys({"alt+h", "l", "Down", "Return"});
    step("the switch to Russian");
    game.Keys({"alt+Cyrillic_es", "Cyrillic_ya", "Return"});
    step("the switch back to English");
    game.Keys({"F1"});
    EXPECT_TRUE(game.Shows(QStringLiteral("^Help$"), 5000)) << "the window is in English again";
    game.Keys({"Escape"});

    // A bout: the arena moves.
    const QRect arena(240, 60, 540, 220);
    game.Click(QPoint(600, 600));
    const QImage before = game.Shot(arena);
    game.Keys({"ctrl+n"});
    QThread::msleep(2500);
    const QImage after = game.Shot(arena);
    EXPECT_FALSE(after == before) << "the bout moves the fighters";
    const QByteArray keep = qgetenv("BRAWLINO_SHOT_DIR");
    if (!keep.isEmpty())
        game.Shot(QRect(0, 0, 900, 700))
            .save(QString::fromLocal8Bit(keep) + QStringLiteral("/x11_route_bout.png"));
    step("the bout");
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
