// Faults the game window must survive without a crash and without losing a file: closing in
// the middle of a move, damaged files opened while a bout runs, a Human.prg or Enemy.prg that
// is damaged, cannot be read or is a folder, and no sound device.
#include "app_fixture.h"

#include "res/resource_ids.h"
#include "shell/hit_sound_player.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "widgets/icon_button.h"
#include "widgets/score_label.h"

#include <QAudioDevice>
#include <QDirIterator>
#include <QMediaDevices>

#include <cerrno>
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
    std::vector<CProgram> programs(2);
    programs[0].m_descendants = {1};
    for (int i = 0; i < moves; ++i) {
        programs[1].m_cells.push_back({BP_FRONT_UPPER_ARM, MK_NONE, 0});
        programs[1].m_cells.push_back({MK_NONE, i % 2 == 0 ? MK_DOWN : MK_UP, 0});
    }
    CProgramSet set;
    set.Assign(std::move(programs));
    return EncodeProgramSet(set).value();
}

/// What a load gives a set, without the shown positions that a running bout moves.
using Shape = std::vector<std::tuple<CellList, EntryList, int32_t>>;

Shape ShapeOf(const CProgramSet& set)
{
    Shape shape;
    for (const CProgram& p : set.Programs())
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
        // Speed 1 makes every move last long enough to be caught half-way, however busy the
        // machine; there the speed changes to the one under test.
        frame.Bout().SetSpeed(1);
        frame.OnCommand(res::ID_START_GAME);

        // Half-way through the second move (the arm between its lowered and raised angles),
        // the speed changes: the rest of the move runs at the speed under test.
        ASSERT_TRUE(WaitUntil([this, &frame, speed] {
            return Locked([this, &frame, speed] {
                const int32_t angle =
                    std::abs(m_world->m_fighter1.m_segments[BP_FRONT_UPPER_ARM].m_angle);
                if (m_world->m_set1.m_nRunCell < 2 || angle <= 20 || angle >= 160)
                    return false;
                frame.Bout().SetSpeed(speed);
                return true;
            });
        }));
        // An edit made during the bout must reach the file.
        frame.OnCommand(res::ID_ADD_MOVE);
        const auto [human, enemy] =
            Locked([this] { return std::pair(Image(m_world->m_set1), Image(m_world->m_set2)); });
        ASSERT_NE(human, LongArmImage(40));

        EXPECT_TRUE(frame.close());
        if (speed > 0) {  // a move of this many steps outlasts the close
            EXPECT_TRUE(frame.Bout().IsWorkerAlive());
        }
        DestroyFrame();  // stops and joins the worker
        EXPECT_EQ(FileBytes(m_dir.filePath("Human.prg")), human);
        EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), enemy);
    }
    EXPECT_TRUE(m_messages.empty());
}

// Damaged files opened into player 1's set while a bout runs at full speed: a file that loads
// replaces the set however wild its content, one that does not leaves the set as it was and is
// reported; the views repaint the set, and the bout either goes on ticking over it or ends by
// the rules.
TEST_F(FaultTest, DamagedFilesOpenedDuringABoutAtFullSpeed)
{
    CopySample("endless.prg", QStringLiteral("Human.prg"));
    CopySample("endless.prg", QStringLiteral("Enemy.prg"));
    std::vector<uint8_t> cut = Image(CProgramSet());
    cut.resize(40);  // the root's record and a few bytes of program 1's
    std::mt19937 rng(8);
    const auto any = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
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
    frame.Bout().SetSpeed(0);
    QString path;
    m_prompts.file = [&path](IUserPrompts::FileKind, const QString&) { return path; };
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
        const CProgramSet before = Locked([this] { return m_world->m_set1; });
        CProgramSet loaded = before;
        const LoadReport report = DecodeProgramSet(f.bytes, loaded);
        frame.OnCommand(res::ID_OPEN_PROGRAM1);
        EXPECT_EQ(Locked([this] { return ShapeOf(m_world->m_set1); }),
                  ShapeOf(report.ok() ? loaded : before));
        EXPECT_EQ(m_recent->Paths().contains(path), report.ok());
        EXPECT_EQ(Locked([this] { return ShapeOf(m_world->m_set2); }), endless);
        QStringList told;
        if (!report.ok()) {
            told << "Could not open " + path + ": " +
                        QString::fromStdString(DescribeLoadReport(report)) +
                        ".\nPlayer 1's programs were left as they were.";
        }
        EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning), told);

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

// Damaged Human.prg and Enemy.prg at start-up: each set is what the load left (the records
// of a cut-short file, the defaults for one that is no program file), each file is moved aside
// before the save at closing could overwrite it, never over an earlier copy, and one warning
// tells it all once the window is shown.
TEST_F(FaultTest, DamagedFilesAtStartUpAreKeptAsideAndReportedOnce)
{
    std::vector<uint8_t> cut = SampleImage("kicker.prg");
    cut.resize(cut.size() - 5);
    CProgramSet partial;
    const LoadReport report = DecodeProgramSet(cut, partial);
    ASSERT_EQ(report.status, LoadStatus::CutShort);
    const QString human = WriteFile(QStringLiteral("Human.prg"), Bytes(cut));
    const QString enemy = WriteFile(QStringLiteral("Enemy.prg"), QByteArray("PK\x03\x04"));
    const QString earlier = WriteFile(QStringLiteral("Human.prg.damaged"), QByteArray("earlier"));

    CMainFrame& frame = CreateFrame();
    EXPECT_EQ(Image(m_world->m_set1), Image(partial));
    EXPECT_EQ(Image(m_world->m_set2), Image(CProgramSet()));
    EXPECT_FALSE(QFileInfo::exists(human));
    EXPECT_FALSE(QFileInfo::exists(enemy));
    EXPECT_EQ(FileBytes(earlier), std::vector<uint8_t>({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(FileBytes(human + ".damaged.1"), cut);
    EXPECT_EQ(FileBytes(enemy + ".damaged"), std::vector<uint8_t>({'P', 'K', 3, 4}));

    EXPECT_TRUE(m_messages.empty());  // not before the window is up
    Settle();
    const QDir here = QDir::current();
    const QStringList told = TakeMessages(CMainFrame::MessageKind::Warning);
    EXPECT_EQ(
        told,
        QStringList{
            "Could not open Human.prg: " + QString::fromStdString(DescribeLoadReport(report)) +
            ".\nThe file was kept as " + here.absoluteFilePath("Human.prg.damaged.1") +
            ".\n\n"
            "Could not open Enemy.prg: not a program file (first byte 0x50, expected 0xAD).\n"
            "The file was kept as " +
            here.absoluteFilePath("Enemy.prg.damaged") + "."});
    EXPECT_TRUE(told.value(0).contains(QStringLiteral("cut short after ")));
    frame.hide();
    frame.show();
    Settle();
    EXPECT_TRUE(m_messages.empty());

    // Closing writes both sets as they stand to new files, without a question.
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(FileBytes(human), Image(partial));
    EXPECT_EQ(FileBytes(enemy), Image(CProgramSet()));
    EXPECT_EQ(FileBytes(human + ".damaged.1"), cut);
}

// Permission bits do not stop root, so this runs only for other users: a Human.prg that can be
// neither read nor written is moved aside as it is, player 1 starts with the default set, and
// closing writes a new Human.prg.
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
    Settle();
    const QString kept = QDir::current().absoluteFilePath(QStringLiteral("Human.prg.damaged"));
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
              QStringList{"Could not open Human.prg: cannot open (" + ErrorText(EACCES) +
                          ").\nThe file was kept as " + kept + "."});

    const std::vector<uint8_t> enemy = EditPlayer2(frame);
    EXPECT_TRUE(frame.close());
    EXPECT_TRUE(m_messages.empty());
    DestroyFrame();
    EXPECT_EQ(FileBytes(human), Image(CProgramSet()));
    EXPECT_EQ(QFile::permissions(kept), QFileDevice::Permissions());
    ASSERT_TRUE(QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(FileBytes(kept), SampleImage("kicker.prg"));
    EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), enemy);
}

// A folder named Human.prg: player 1 keeps the default set and the folder is left alone, which
// start-up says. Closing cannot save player 1 there and asks: Cancel keeps the window open,
// Close anyway closes. Player 2 is saved either way, and the folder keeps its content.
TEST_F(FaultTest, HumanFileThatIsAFolderIsLeftAloneAndEnemyIsStillSaved)
{
    const QString inside = WriteFile(QStringLiteral("Human.prg/mine.txt"), QByteArray("keep me"));
    CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = CreateFrame();
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));
    EXPECT_EQ(Image(m_world->m_set2), SampleImage("kicker.prg"));
    Settle();
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
              QStringList{"Could not open Human.prg: cannot open (" + ErrorText(EISDIR) +
                          ").\nIt is not a file and was left as it is."});

    const std::vector<uint8_t> enemy = EditPlayer2(frame);

    const QString question = QStringLiteral(
        "Player 1's programs could not be saved to Human.prg: cannot write (Is a directory).\n"
        "Close anyway and lose the changes?");
    m_answer = false;
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Question), QStringList{question});
    EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), enemy);
    m_answer = true;
    EXPECT_TRUE(frame.close());
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Question), QStringList{question});

    DestroyFrame();
    EXPECT_TRUE(QFileInfo(m_dir.filePath("Human.prg")).isDir());
    EXPECT_EQ(FileBytes(inside), std::vector<uint8_t>({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    QStringList human;
    for (QDirIterator it(m_dir.filePath("Human.prg"),
                         QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
         it.hasNext();)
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
    frame.Bout().SetSpeed(0);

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
