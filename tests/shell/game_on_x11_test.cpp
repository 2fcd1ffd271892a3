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

/// The game's main window, found by its process and title; 0 until it shows.
QString WaitForWindow(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        const QString found = Xdotool(
            {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "^Brawlino$"});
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

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
