// Faults the game window must survive without a crash and without losing a file: closing in
// the middle of a move, damaged files opened while a bout runs, a Human.prg that cannot be
// read or is a folder, and no sound device.
#include "app_fixture.h"

#include "app/ui/hit_sound_player.h"
#include "res/resource_ids.h"
#include "views/game_panel.h"
#include "views/icon_button.h"
#include "views/program_pane.h"
#include "views/score_label.h"

#include <QAudioDevice>
#include <QDirIterator>
#include <QMediaDevices>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <random>
#include <tuple>
#include <unistd.h>

namespace {

/// One top-level program of front-arm moves, Down and Up by turns: after the first, short
/// one, each move takes over a hundred motion steps, and no hit interrupts it (the fighters
/// stand far apart).
std::vector<uint8_t> LongArmImage(int moves)
{
    CProgramSet set;
    set.m_programs.assign(2, CProgram{});
    set.m_programs[0].m_descendants = {1};
    for (int i = 0; i < moves; ++i) {
        set.m_programs[1].m_cells.push_back({BP_FRONT_UPPER_ARM, MK_NONE, 0});
        set.m_programs[1].m_cells.push_back({MK_NONE, i % 2 == 0 ? MK_DOWN : MK_UP, 0});
    }
    return EncodeProgramSet(set).value();
}

QByteArray Bytes(const std::vector<uint8_t>& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size()));
}

/// What a load gives a set, without the shown positions that a running bout moves.
using Shape = std::vector<std::tuple<std::vector<ProgramCell>, std::vector<int32_t>, int32_t>>;

Shape ShapeOf(const CProgramSet& set)
{
    Shape shape;
    for (const CProgram& p : set.m_programs)
        shape.emplace_back(p.m_cells, p.m_descendants, p.m_nParent);
    return shape;
}

/// A cursor value that no bout writes: when it is gone, a tick has ended.
constexpr int32_t kNoTickYet = INT32_MIN;

}  // namespace

class FaultTest : public AppFixture {
protected:
    template <class F>
    auto Locked(F&& f)
    {
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return f();
    }

    /// Adds a program to player 2's set, so that a save can be told from the old file;
    /// returns the image of the set.
    std::vector<uint8_t> EditPlayer2(CMainFrame& frame)
    {
        const std::vector<uint8_t> before = Image(m_world->m_set2);
        frame.Pane().OnViewClicked(&frame.Pane().m_viewPlayer2, 1, 0);
        frame.OnCommand(res::ID_ADD_PROGRAM);
        const std::vector<uint8_t> after = Image(m_world->m_set2);
        EXPECT_NE(after, before);
        return after;
    }

    /// Runs the event loop until the bout ends a tick after this call, or stops by the rules.
    bool NextTickOrEnd()
    {
        Locked([this] { m_world->m_set1.m_nRunCell = kNoTickYet; });
        return WaitUntil([this] {
            return !m_frame->Bout().IsWorkerAlive() ||
                   Locked([this] { return m_world->m_set1.m_nRunCell != kNoTickYet; });
        });
    }
};

// Closing at any speed while a fighter is half-way through a move: the window closes at once
// (the bout is not waited for), both sets as they stand are saved, and the worker is stopped
// and joined before the world goes away. The address sanitizer run catches a worker that
// touches a destroyed object.
TEST_F(FaultTest, ClosingInTheMiddleOfAMoveAtEverySpeedSavesBothSets)
{
    for (const int32_t speed : {0, 1, 2, 3}) {
        SCOPED_TRACE(speed);
        WriteFile(QStringLiteral("Human.prg"), Bytes(LongArmImage(40)));
        WriteFile(QStringLiteral("Enemy.prg"), Bytes(LongArmImage(30)));
        CMainFrame& frame = CreateFrame();
        g_nSpeed = 0;
        frame.OnCommand(res::ID_START_GAME);

        // Half-way through the second move (the arm between its lowered and raised angles),
        // the speed changes: the rest of the move runs at the speed under test.
        ASSERT_TRUE(WaitUntil([this, speed] {
            return Locked([this, speed] {
                const int32_t angle = std::abs(m_world->m_fighter1.m_segments[BP_FRONT_UPPER_ARM].m_angle);
                if (m_world->m_set1.m_nRunCell < 2 || angle <= 20 || angle >= 160)
                    return false;
                g_nSpeed = speed;
                return true;
            });
        }));
        // An edit made during the bout must reach the file.
        frame.OnCommand(res::ID_ADD_MOVE);
        const auto [human, enemy] = Locked([this] {
            return std::pair(Image(m_world->m_set1), Image(m_world->m_set2));
        });
        ASSERT_NE(human, LongArmImage(40));

        EXPECT_TRUE(frame.close());
        if (speed > 0) {  // a move of this many steps outlasts the close
            EXPECT_TRUE(frame.Bout().IsWorkerAlive());
        }
        DestroyFrame();  // stops and joins the worker
        EXPECT_EQ(FileBytes(m_dir.filePath("Human.prg")), human);
        EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), enemy);
    }
}

// Damaged files opened into player 1's set while a bout runs at full speed: each load does to
// the set exactly what Load does, the views repaint the damaged set, and the bout either goes
// on ticking over it or ends by the rules.
TEST_F(FaultTest, DamagedFilesOpenedDuringABoutAtFullSpeed)
{
    CopySample("endless.prg", QStringLiteral("Human.prg"));
    CopySample("endless.prg", QStringLiteral("Enemy.prg"));
    std::vector<uint8_t> cut = Image(CProgramSet());
    cut.resize(40);  // the root's record and a few bytes of program 1's
    std::mt19937 rng(8);
    const auto any = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<uint8_t> garbage = {0xAD};
    while (garbage.size() < 600)
        garbage.push_back(static_cast<uint8_t>(any(0, 255)));
    // Whole records whose every index and code is wild: loops, programs listing themselves,
    // parents and descendants outside the set, cells that are no element.
    std::vector<uint8_t> scrambled = {0xAD, 12, 0};
    const auto put32 = [&scrambled](int v) {
        for (int shift = 0; shift < 32; shift += 8)
            scrambled.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    };
    for (int i = 0; i < 12; ++i) {
        put32(any(-2, 5));
        put32(any(-2, 14));
        const int descendants = any(0, 4);
        scrambled.insert(scrambled.end(), {static_cast<uint8_t>(descendants), 0});
        for (int d = 0; d < descendants; ++d)
            put32(any(-2, 14));
        const int cells = any(0, 7);
        scrambled.insert(scrambled.end(), {static_cast<uint8_t>(cells), 0});
        for (int c = 0; c < cells; ++c) {
            put32(any(-2, 16));
            put32(any(-2, 8));
            for (int b = 0; b < 4; ++b)
                scrambled.push_back(static_cast<uint8_t>(any(0, 255)));
        }
    }
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {"cut.prg", cut},
        {"zip.prg", {'P', 'K', 3, 4, 0xAD, 0x01, 0x00}},
        {"garbage.prg", garbage},
        {"scrambled.prg", scrambled},
    };

    CMainFrame& frame = CreateFrame();
    const Shape endless = ShapeOf(m_world->m_set2);
    g_nSpeed = 0;
    QString path;
    frame.SetFileDialogHook([&path](CMainFrame::FileDialogKind, const QString&) { return path; });
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // A bout that would run for ever, running.
        path = Sample("endless.prg");
        frame.OnCommand(res::ID_OPEN_PROGRAM1);
        if (!frame.Bout().IsWorkerAlive())
            frame.OnCommand(res::ID_START_GAME);
        ASSERT_TRUE(NextTickOrEnd());
        ASSERT_TRUE(frame.Bout().IsWorkerAlive());

        path = WriteFile(QString::fromLatin1(f.name), Bytes(f.bytes));
        CProgramSet expected = Locked([this] { return m_world->m_set1; });
        const bool loads = DecodeProgramSet(f.bytes, expected).ok();
        frame.OnCommand(res::ID_OPEN_PROGRAM1);
        EXPECT_EQ(Locked([this] { return ShapeOf(m_world->m_set1); }), ShapeOf(expected));
        EXPECT_EQ(m_recent->Paths().contains(path), loads);
        EXPECT_EQ(Locked([this] { return ShapeOf(m_world->m_set2); }), endless);

        // The views paint what the load and the bout left, tick after tick.
        for (int tick = 0; tick < 20 && frame.Bout().IsWorkerAlive(); ++tick) {
            Settle();
            ASSERT_TRUE(NextTickOrEnd());
        }
        Settle();
        if (!frame.Bout().IsWorkerAlive()) {
            EXPECT_EQ(frame.Panel().Button(res::ID_START_GAME)->Picture(), res::IDB_START_GAME);
            EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("Score: ")));
        }
    }
    frame.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_TRUE(frame.StatusText().startsWith(QStringLiteral("Score: ")));
}

// Permission bits do not stop root, so this runs only for other users: a Human.prg that can be
// neither read nor written leaves player 1 the default set, and closing cannot replace it.
TEST_F(FaultTest, UnreadableHumanFileKeepsTheDefaultSetAndTheFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads and writes files whatever their permission bits";
    const QString human = CopySample("kicker.prg", QStringLiteral("Human.prg"));
    CopySample("tree.prg", QStringLiteral("Enemy.prg"));
    ASSERT_TRUE(QFile::setPermissions(human, QFileDevice::Permissions()));
    CMainFrame& frame = CreateFrame();
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));
    EXPECT_EQ(Image(m_world->m_set2), SampleImage("tree.prg"));

    const std::vector<uint8_t> enemy = EditPlayer2(frame);
    EXPECT_TRUE(frame.close());
    DestroyFrame();
    ASSERT_TRUE(QFile::setPermissions(human, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(FileBytes(human), SampleImage("kicker.prg"));
    EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), enemy);
}

// A folder named Human.prg: player 1 keeps the default set, closing fails to save player 1
// without a word, still saves player 2, and leaves the folder and its content as they were.
TEST_F(FaultTest, HumanFileThatIsAFolderIsLeftAloneAndEnemyIsStillSaved)
{
    const QString inside = WriteFile(QStringLiteral("Human.prg/mine.txt"), QByteArray("keep me"));
    CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = CreateFrame();
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));
    EXPECT_EQ(Image(m_world->m_set2), SampleImage("kicker.prg"));

    const std::vector<uint8_t> enemy = EditPlayer2(frame);

    EXPECT_TRUE(frame.close());
    DestroyFrame();
    EXPECT_TRUE(QFileInfo(m_dir.filePath("Human.prg")).isDir());
    EXPECT_EQ(FileBytes(inside), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    QStringList human;
    for (QDirIterator it(m_dir.filePath("Human.prg"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); it.hasNext();)
        human << QFileInfo(it.next()).fileName();
    EXPECT_EQ(human, QStringList{"mine.txt"});
    EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), enemy);
    // No half-written file is left behind next to them.
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
}

// The offscreen test machine has no audio output: a bout full of hits asks for the hit sound,
// which finds no device and stays silent, and the bout plays to its award.
TEST_F(FaultTest, BoutWithHitsCompletesWithoutASoundDevice)
{
    CopySample("boxer.prg", QStringLiteral("Human.prg"));
    CopySample("boxer.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = CreateFrame();
    auto* sound = frame.findChild<CHitSoundPlayer*>();
    ASSERT_NE(sound, nullptr);
    const bool noDevice = QMediaDevices::audioOutputs().isEmpty();
    EXPECT_TRUE(sound->IsAvailable());  // not tried yet
    g_nSpeed = 0;

    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_EQ(frame.Panel().Label(res::IDC_HITS1)->Text(), QStringLiteral("3"));
    EXPECT_EQ(frame.Panel().Label(res::IDC_HITS2)->Text(), QStringLiteral("2"));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Score: 3 : 2 , Games: 1 : 0"));
    if (noDevice) {
        EXPECT_FALSE(sound->IsAvailable());  // it was asked for, and found nothing to play on
    }
}
