// The main window as a player meets it: menu and accelerators, commands by id, the automatic
// load and save, the file dialogs, the recent-file list and whole bouts.
#include "app_fixture.h"

#include "res/resource_ids.h"
#include "shell/dialog_prompts.h"
#include "shell/help_dialog.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "widgets/elided_label.h"
#include "widgets/icon_button.h"
#include "widgets/score_label.h"

#include <QAction>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cerrno>
#include <mutex>
#include <string>

namespace {

// One row per menu entry, in display order. The table is walked with a single running index, so a
// new menu item needs its row at exactly the same place, separators included.
struct ExpectedItem {
    const char* menu;
    const char* text;  // null for a separator
    // Compared with the action's data as an integer. An action without data yields 0, so 0 marks
    // entries that carry no command number, such as separators and "Open S&ample".
    int id;
    // Parsed by QKeySequence, where an empty string gives the empty sequence that an action
    // without a shortcut also has. The part of the text after the tab is only a label, so the key
    // is written twice in a row and both are checked.
    const char* shortcut;
    // The action's status tip, which pane 0 of the status bar shows while the entry is
    // highlighted.
    const char* prompt;
};

// Menu 128 and accelerator table 128 as the player's documentation gives them, with the Edit
// menu between File and Game.
const ExpectedItem kExpectedMenu[] = {
    {"&File", "&Open program1\tCtrl+O", 57601, "Ctrl+O", "Open program for Player1"},
    {"&File", "&Open program2", 32773, "", "Open program for Player2"},
    {"&File", "Open S&ample", 0, "", "Open a sample opponent for Player2"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "&Save program1\tCtrl+S", 57603, "Ctrl+S", "Save program for Player1"},
    {"&File", "&Save program2", 32772, "", "Save program for Player2"},
    {"&File", "E&xport Program Text...", 32802, "",
     "Save the active player's programs as program text"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "Save &Replay...", 32780, "", "Save the last bout as a replay"},
    {"&File", "Open R&eplay...", 32781, "", "Open a replay and show it on the timeline"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "Recent files", 57616, "", "Open program"},
    {"&File", nullptr, 0, "", ""},
    {"&File", "E&xit", 57665, "", "Quit the program"},
    {"&Edit", "&Undo\tCtrl+Z", 32790, "Ctrl+Z",
     "Undo the last change of the active player's programs"},
    {"&Edit", "&Redo\tCtrl+Y", 32791, "Ctrl+Y", "Redo the change undone last"},
    {"&Edit", nullptr, 0, "", ""},
    {"&Edit", "Copy Program\tCtrl+C", 32792, "Ctrl+C",
     "Copy the selected program with its descendants"},
    {"&Edit", "Paste Program\tCtrl+V", 32793, "Ctrl+V",
     "Paste the copied program after the selected program's siblings"},
    // The cell commands with their keys.
    {"&Edit", nullptr, 0, "", ""},
    {"&Edit", "Add &Move\tIns", 1007, "Ins", "Add a move after the selected one"},
    {"&Edit", "&Delete Move\tDel", 1008, "Del", "Delete the selected move"},
    {"&Edit", "Attack\tA", 1106, "A", "Attack Move"},
    {"&Edit", "Back\tB", 1107, "B", "Back Move"},
    {"&Edit", "Block\tK", 1108, "K", "Block Move"},
    {"&Edit", "Up\tU", 1109, "U", "Up Move"},
    {"&Edit", "Down\tD", 1110, "D", "Down Move"},
    {"&Edit", "Return\tR", 1111, "R", "Return To Original Body State"},
    {"&Edit", "IF\tI", 1112, "I", "If - Condition of opponent Move"},
    {"&Edit", "Next Body Part\tPgDown", 32807, "PgDown",
     "Put the next body part into the selected cell"},
    {"&Edit", "Previous Body Part\tPgUp", 32808, "PgUp",
     "Put the previous body part into the selected cell"},
    {"&Game", "&Start Game\tCtrl+N", 1013, "Ctrl+N", "Start New Game"},
    {"&Game", "&Pause Game", 1014, "", "Pause Game"},
    {"&Game", "&Finish Game", 1015, "", "Finish Game"},
    {"&Game", "S&tep\tF10", 32779, "F10", "Run one tick of the paused bout"},
    {"&Game", nullptr, 0, "", ""},
    {"&Game", "Set Speed &1\tCtrl+1", 32774, "Ctrl+1", "Set Fast Speed"},
    {"&Game", "Set Speed &2\tCtrl+2", 32775, "Ctrl+2", "Set Slow Speed"},
    {"&Game", "Set Speed &3\tCtrl+3", 32776, "Ctrl+3", "Set Slowest Speed"},
    {"&Game", "Set Speed &0\tCtrl+0", 32777, "Ctrl+0", "Set Maximum Speed"},
    {"&Game", nullptr, 0, "", ""},
    {"&Game", "&Tournament...", 32800, "", "Play every program of a folder against every other"},
    {"&Game", "Find &Counter...", 32801, "",
     "Let the computer write a program that beats the other player's"},
    {"&Game", "Co&mputer Opponent", 0, "",
     "Let the computer write Player 2's programs against yours before each bout"},
    {"&Game", nullptr, 0, "", ""},
    {"&Game", "&Host Network Game...", 32809, "",
     "Let a player on another machine join your game as Player 2"},
    {"&Game", "&Join Network Game...", 32810, "",
     "Play Player 2 with your programs in a game hosted on another machine"},
    {"&Game", "&Watch Network Game...", 32811, "", "Watch a bout hosted on another machine"},
    {"&Game", "&End Network Game", 32812, "", "Leave the network game and play on your own"},
    {"&Game", nullptr, 0, "", ""},
    {"&Game", "Status &Bar", 59393, "", "Show or hide the status bar"},
    {"&Help", "&Help\tF1", 32778, "F1", "Help on how to use the program"},
    {"&Help", "&Language", 0, "", "Show the window in another language"},
    {"&Help", nullptr, 0, "", ""},
    {"&Help", "&About Brawlino...", 57664, "",
     "Display program information, version number and copyright"},
};

// Finds a menu by its exact title, mnemonic included: "&File" matches and "File" does not. An
// unknown title gives null, which the callers use without a check, so the title must be spelled as
// in the menu bar.
QMenu* TopMenu(CMainFrame& frame, const QString& title)
{
    for (QAction* action : frame.menuBar()->actions()) {
        if (action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Emits the signal that Qt sends before a menu pops up, without opening a popup. Whatever the
// frame refreshes at that moment, such as check marks and recent files, is thus up to date when
// this returns.
void ShowMenu(QMenu* menu)
{
    emit menu->aboutToShow();
}

/// Closes the modal dialog that a command is about to open, and reports its class.
void CloseNextModal(QString* className)
{
    // A zero timer fires at the next turn of the event loop, and that turn has to be the dialog's
    // own nested loop. So arm this right before the command that opens the dialog. If no modal
    // window is up by then, the one shot is spent and className stays as it was.
    QTimer::singleShot(0, [className] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) {
            *className = QString::fromLatin1(modal->metaObject()->className());
            // Closing ends the dialog's nested loop, which lets the blocked command return to the
            // test. The class name is read first because the dialog may be destroyed once it
            // closes.
            modal->close();
        }
    });
}

/// What a message box showed.
struct ShownBox {
    QString title;
    QString text;
    // How many buttons the box has: 1 for a plain message and 2 for the question at closing.
    int buttons;
};

/// Answers the next message box once it is up, with the button that `choose` picks.
void AnswerNextBox(std::vector<ShownBox>* shown,
                   std::function<QAbstractButton*(QMessageBox&)> choose)
{
    // Unlike the single shot above, this polls every 5 ms until a message box is up, so the box
    // may appear at any later time. Arm it before the call that shows the box, since that call
    // blocks until the box is answered. The timer has no parent and outlives this function; it
    // deletes itself after one answer.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, shown, choose] {
        // The cast gives null both when nothing modal is up and when the modal window is not a
        // message box, so other dialogs are left alone and the polling goes on.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        // Stopped before the click, so that this timer cannot also answer a second box that comes
        // up as a result of the first. One call answers one box.
        timer->stop();
        // Deletion is deferred because this code runs inside the timer's own signal.
        timer->deleteLater();
        // Recorded before the click, since the box may be gone once it is answered.
        shown->push_back(
            {box->windowTitle(), box->text(), static_cast<int>(box->buttons().size())});
        // The result of choose is used unchecked, so it must name a button that the box really
        // has.
        choose(*box)->click();
    });
    timer->start();
}

}  // namespace

// Adds nothing to the fixture and only gives the suite its name. The tests share the fixture's
// world with both program sets, the replaceable prompts, the recorded messages, the recent-file
// list and the folder m_dir, where Human.prg and Enemy.prg are loaded and saved.
class MainFrameTest : public AppFixture {};

TEST_F(MainFrameTest, MenuMatchesTheDocumentedTableInOrder)
{
    CMainFrame& frame = CreateFrame();
    QStringList titles;
    for (QAction* action : frame.menuBar()->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&Game", "&Help"}));

    // Counts on across all menus instead of restarting for each one, so an item that moved to
    // another menu shows up as a mismatch of the menu title.
    size_t row = 0;
    for (const QString& title : titles) {
        for (QAction* action : TopMenu(frame, title)->actions()) {
            // An assertion and not an expectation, because the next line indexes the table: an
            // extra menu item must end the test before it reads past the last row.
            ASSERT_LT(row, std::size(kExpectedMenu))
                << "extra item " << action->text().toStdString();
            const ExpectedItem& expected = kExpectedMenu[row++];
            SCOPED_TRACE(expected.text ? expected.text : "separator");
            EXPECT_EQ(title.toStdString(), expected.menu);
            if (expected.text == nullptr) {
                // For a separator only its place and its kind matter, so the remaining columns are
                // skipped.
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_EQ(action->text().toStdString(), expected.text);
            EXPECT_EQ(action->data().toInt(), expected.id);
            EXPECT_EQ(action->statusTip().toStdString(), expected.prompt);
            EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(expected.shortcut)));
            // Only the recent-file place holder is grayed, and only while the list is empty;
            // and Undo and Redo, with nothing done yet.
            EXPECT_EQ(action->isEnabled(), expected.id != res::ID_FILE_MRU_FIRST &&
                                               expected.id != res::ID_EDIT_UNDO &&
                                               expected.id != res::ID_EDIT_REDO);
        }
    }
    // The loop alone would pass if items were missing at the end of the last menu; this catches
    // rows that no action used.
    EXPECT_EQ(row, std::size(kExpectedMenu));
}

TEST_F(MainFrameTest, WindowPlacementTitleAndIdleStatusBar)
{
    CMainFrame& frame = CreateFrame();
    EXPECT_EQ(frame.pos(), QPoint(0, 0));
    EXPECT_EQ(frame.size(), QSize(900, 700));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Brawlino"));
    EXPECT_FALSE(frame.windowIcon().isNull());
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Ready"));
    QStringList indicators;
    // The indicator panes are plain labels without accessors, so they are looked up by object
    // name. A renamed label gives null and stops the test before it is dereferenced.
    for (const char* name : {"indicatorCAP", "indicatorNUM", "indicatorSCRL"}) {
        auto* label = frame.statusBar()->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        indicators << label->text();
    }
    EXPECT_EQ(indicators, (QStringList{"CAP", "NUM", "SCRL"}));
}

TEST_F(MainFrameTest, AStatusTextTooLongForItsPaneEndsInAnEllipsisAndShowsWholeAsATooltip)
{
    CMainFrame& frame = CreateFrame();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    auto* pane = frame.statusBar()->findChild<CElidedLabel*>(QStringLiteral("messagePane"));
    ASSERT_NE(pane, nullptr);
    // The sentence has 49 characters, so eight copies make 392, far more than fits into one line
    // of a window 900 pixels wide.
    const QString text =
        QStringLiteral("A status text far longer than the pane can hold: ").repeated(8);
    frame.SetStatusText(text);
    // Lets pending layout and paint events run before the pane is asked whether it had to shorten
    // the text.
    QCoreApplication::processEvents();
    ASSERT_TRUE(pane->IsElided());
    // The shortening is for display only: the frame still reports the whole text.
    EXPECT_EQ(frame.StatusText(), text);

    const QPoint at(5, pane->height() / 2);
    // Sends the tooltip event directly instead of hovering and waiting for Qt's delay. The event
    // needs the position twice, in the pane's coordinates and on the screen.
    QHelpEvent help(QEvent::ToolTip, at, pane->mapToGlobal(at));
    QApplication::sendEvent(pane, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), text);
    // The tooltip belongs to the application and not to the frame, so it is taken down here and
    // not left over for the next test.
    QToolTip::hideText();
}

TEST_F(MainFrameTest, AcceleratorsReachTheirCommands)
{
    CMainFrame& frame = CreateFrame();
    // Qt matches shortcuts only for the active window. Without the activation and the wait, the
    // key clicks below could go by without reaching any command.
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    // Speed 1 comes last on purpose. A new frame already runs at speed 1, so testing that key
    // first would pass even if it did nothing. In the order 0, 2, 3, 1 each key has to change the
    // value.
    const struct {
        int key;
        int32_t speed;
    } speeds[] = {{Qt::Key_0, 0}, {Qt::Key_2, 2}, {Qt::Key_3, 3}, {Qt::Key_1, 1}};
    for (const auto& s : speeds) {
        QTest::keyClick(&frame, static_cast<Qt::Key>(s.key), Qt::ControlModifier);
        EXPECT_EQ(frame.Bout().Speed(), s.speed);
    }

    std::vector<IUserPrompts::FileKind> asked;
    // An empty path stands for Cancel, so both commands get as far as their dialog and then load
    // or save nothing. The recorded kinds show which command each key reached.
    m_prompts.file = [&asked](IUserPrompts::FileKind kind, const QString&) {
        asked.push_back(kind);
        return QString();
    };
    QTest::keyClick(&frame, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(&frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(asked, (std::vector<IUserPrompts::FileKind>{IUserPrompts::FileKind::Open,
                                                          IUserPrompts::FileKind::Save}));

    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(frame.Bout().IsWorkerAlive());
    // Ends the bout that Ctrl+N started before the help dialog is opened.
    frame.OnCommand(res::ID_FINISH_GAME);

    QString opened;
    // Armed before the key, because the dialog runs inside the key click and blocks it until it is
    // closed.
    CloseNextModal(&opened);
    QTest::keyClick(&frame, Qt::Key_F1);
    EXPECT_EQ(opened, QStringLiteral("CHelpDlg"));
}

TEST_F(MainFrameTest, SpeedCheckMarksFollowTheSpeedWhenTheMenuOpens)
{
    CMainFrame& frame = CreateFrame();
    QMenu* game = TopMenu(frame, QStringLiteral("&Game"));
    const std::pair<int, int32_t> items[] = {{32774, 1}, {32775, 2}, {32776, 3}, {32777, 0}};
    // Each speed differs from the one before, so a mark has to move every time. The last one is 1,
    // which leaves that mark set for the checks after the loop.
    for (int32_t speed : {0, 2, 3, 1}) {
        frame.Bout().SetSpeed(speed);  // also set from elsewhere than the menu
        ShowMenu(game);
        for (const auto& [id, value] : items)
            EXPECT_EQ(frame.MenuAction(id)->isChecked(), value == speed) << id << " at " << speed;
    }
    // This time the menu is not shown again afterwards: choosing a speed has to move the mark at
    // once, setting it on speed 0 and clearing it on speed 1, where the loop left it.
    frame.MenuAction(res::ID_SPEED0)->trigger();
    EXPECT_EQ(frame.Bout().Speed(), 0);
    EXPECT_TRUE(frame.MenuAction(res::ID_SPEED0)->isChecked());
    EXPECT_FALSE(frame.MenuAction(res::ID_SPEED1)->isChecked());
}

TEST_F(MainFrameTest, StatusBarItemHidesTheBarWithTheScoreLine)
{
    CMainFrame& frame = CreateFrame();
    QAction* item = frame.MenuAction(res::ID_VIEW_STATUS_BAR);
    ShowMenu(TopMenu(frame, QStringLiteral("&Game")));
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    // Asks for the explicit hidden flag and not for visibility, which would also be false whenever
    // the window itself is not shown.
    EXPECT_TRUE(frame.statusBar()->isHidden());
    ShowMenu(TopMenu(frame, QStringLiteral("&Game")));
    EXPECT_FALSE(item->isChecked());
    // Runs the command by id, past the menu action and without showing the menu. The item's mark
    // can then be right only if the command itself updates it.
    frame.OnCommand(res::ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(frame.statusBar()->isHidden());
    EXPECT_TRUE(item->isChecked());
}

TEST_F(MainFrameTest, MenuPromptsShowInPaneZeroAndReadyAfterTheMenuCloses)
{
    CMainFrame& frame = CreateFrame();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    // Gives the pane a text other than "Ready" first, so that the check at the end proves a
    // change: after the menu closes, the idle text comes back and not the score.
    frame.SetStatusText(QStringLiteral("Score: 1 : 0 , Games: 0 : 0"));

    QMenu* file = TopMenu(frame, QStringLiteral("&File"));
    // Opens the File menu as a player would. The popup can take some turns of the event loop to
    // appear, hence the wait.
    frame.menuBar()->setActiveAction(file->menuAction());
    ASSERT_TRUE(WaitUntil([file] { return file->isVisible(); }, 5000));
    // Highlights the entry without triggering it, which is enough for its prompt to be shown and
    // opens no file dialog.
    file->setActiveAction(frame.MenuAction(res::ID_OPEN_PROGRAM2));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Open program for Player2"));
    file->setActiveAction(frame.MenuAction(res::ID_APP_EXIT));
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Quit the program"));

    file->hide();
    // Hiding the popup leaves the menu bar with an active title. Clearing that as well ends the
    // menu session, and "Ready" may follow only after some more events.
    frame.menuBar()->setActiveAction(nullptr);
    EXPECT_TRUE(
        WaitUntil([&frame] { return frame.StatusText() == QStringLiteral("Ready"); }, 5000));
}

TEST_F(MainFrameTest, ButtonHintsStayInPaneZero)
{
    CMainFrame& frame = CreateFrame();
    // The hints are the buttons' own texts and can differ from the menu prompts: Start shows
    // "Start Game" here but "Start New Game" in the menu.
    const struct {
        int id;
        const char* hint;
    } buttons[] = {{res::ID_START_GAME, "Start Game"},
                   {res::ID_KIND_IF, "If - Condition of opponent Move"},
                   {res::ID_ADD_DESCENDANT, "Add Descendant Program"}};
    for (const auto& b : buttons) {
        CIconButton* button = frame.Panel().Button(b.id);
        ASSERT_NE(button, nullptr);
        QTest::mouseMove(button, button->rect().center());
        EXPECT_EQ(frame.StatusText().toStdString(), b.hint);
        // Leaving the button keeps the hint.
        QTest::mouseMove(&frame.Pane(), QPoint(5, 5));
        EXPECT_EQ(frame.StatusText().toStdString(), b.hint);
    }
}

TEST_F(MainFrameTest, EditCommandsCarryTheKindAndBodyPartToThePane)
{
    CMainFrame& frame = CreateFrame();
    // Cells come in pairs, the body part at an even index and the move kind at the odd index after
    // it. One move is therefore two cells, and the sizes below change in steps of 2.
    const size_t cellsBefore = m_world->m_set1.Programs()[1].m_cells.size();

    // A kind button click: the previous kind is remembered, the selected cell gets the kind.
    QTest::mouseClick(frame.Panel().Button(res::ID_KIND_UP), Qt::LeftButton);
    // Up has kind 3 and Back has kind 1. The click takes the pair of current and previous kind
    // from its starting state to 3 and 0, and the Back command then shifts it to 1 and 3. Cell 1,
    // the kind cell of the first move, is the selected one.
    EXPECT_EQ(frame.MoveKind(), 3);
    EXPECT_EQ(frame.PrevMoveKind(), 0);
    EXPECT_EQ(m_world->m_set1.Programs()[1].m_cells[1].kind, 3);
    EXPECT_TRUE(frame.OnCommand(res::ID_KIND_BACK));
    EXPECT_EQ(frame.MoveKind(), 1);
    EXPECT_EQ(frame.PrevMoveKind(), 3);

    // A picked body part goes with Add Move and into the cell on a double click in the arena.
    frame.OnBodyPartPicked(11);
    EXPECT_EQ(frame.BodyPart(), 11);
    EXPECT_TRUE(frame.OnCommand(res::ID_ADD_MOVE));
    // This reference is good only until programs are added, since that may move the programs in
    // memory. The checks further down therefore fetch the cells anew.
    const auto& cells = m_world->m_set1.Programs()[1].m_cells;
    ASSERT_EQ(cells.size(), cellsBefore + 2);
    // The new move went in right after the selected one, as cells 2 and 3: the part picked last,
    // 11, and the current kind, 1.
    EXPECT_EQ(cells[2].part, 11);
    EXPECT_EQ(cells[3].kind, 1);
    frame.OnBodyPartPicked(4);
    frame.OnArenaDoubleClick();
    // The double click writes to cell 2, so adding the move also selected the new move's body
    // part.
    EXPECT_EQ(m_world->m_set1.Programs()[1].m_cells[2].part, 4);

    const size_t programs = m_world->m_set1.Programs().size();
    EXPECT_TRUE(frame.OnCommand(res::ID_ADD_PROGRAM));
    EXPECT_TRUE(frame.OnCommand(res::ID_ADD_DESCENDANT));
    EXPECT_EQ(m_world->m_set1.Programs().size(), programs + 2);
    EXPECT_TRUE(frame.OnCommand(res::ID_DELETE_MOVE));
    // The selection is still on the added move even though two programs were added since, so
    // Delete Move removes just that pair and the size is back at cellsBefore.
    EXPECT_EQ(m_world->m_set1.Programs()[1].m_cells.size(), cellsBefore);

    // The return value tells whether the id was known. It is true for the edit commands above and
    // false for a number that no command uses.
    EXPECT_FALSE(frame.OnCommand(4242));                      // no such command
    EXPECT_EQ(Image(m_world->m_set2), Image(CProgramSet()));  // player 2 untouched
}

TEST_F(MainFrameTest, EmptyFolderShowsDefaultsAndClosingWritesBothFiles)
{
    CMainFrame& frame = CreateFrame();
    const std::vector<uint8_t> defaults = Image(CProgramSet());
    EXPECT_EQ(Image(m_world->m_set1), defaults);
    EXPECT_EQ(Image(m_world->m_set2), defaults);
    // Starting with default programs writes nothing; the files appear only when the window closes.
    EXPECT_FALSE(QFile::exists(QStringLiteral("Human.prg")));

    frame.close();
    // A default set takes 335 bytes on disk. The size and the contents are checked separately, so
    // a change of the format shows first as a plain number.
    EXPECT_EQ(QFileInfo(m_dir.filePath("Human.prg")).size(), 335);
    EXPECT_EQ(QFileInfo(m_dir.filePath("Enemy.prg")).size(), 335);
    EXPECT_EQ(FileBytes(m_dir.filePath("Human.prg")), defaults);
    EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), defaults);
    // Start-up messages are shown from the event loop, after CreateFrame has returned. Checking
    // for silence without settling first could miss one that is still on its way.
    Settle();
    EXPECT_TRUE(m_messages.empty());  // a first run says nothing
}

TEST_F(MainFrameTest, StartUpLoadsHumanAndEnemyFromTheWorkingFolder)
{
    CopySample("kicker.prg", QStringLiteral("Human.prg"));
    CopySample("tree.prg", QStringLiteral("Enemy.prg"));
    // A file of the same name in a subfolder, with contents that cannot load. It must be neither
    // picked up nor complained about.
    WriteFile(QStringLiteral("elsewhere/Human.prg"), QByteArray("not ours"));
    CreateFrame();
    EXPECT_EQ(Image(m_world->m_set1), SampleImage("kicker.prg"));
    EXPECT_EQ(Image(m_world->m_set2), SampleImage("tree.prg"));
    Settle();
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MainFrameTest, FileDialogsProposeThePathLastOpenedForPlayerOne)
{
    CMainFrame& frame = CreateFrame();
    const QString kicker = CopySample("kicker.prg", QStringLiteral("a/kicker.prg"));
    const QString tree = CopySample("tree.prg", QStringLiteral("b/tree.prg"));
    QString answer;
    QStringList proposed;
    // The prompt reads answer by reference, so each step below sets the dialog's result just by
    // assigning to it. An empty string is Cancel.
    m_prompts.file = [&](IUserPrompts::FileKind, const QString& initial) {
        proposed << initial;
        return answer;
    };

    answer = QString();  // Cancel changes nothing
    frame.OnCommand(res::ID_OPEN_PROGRAM1);
    EXPECT_TRUE(frame.Files().LastPath().isEmpty());

    answer = tree;  // Open program2 does not change the proposal
    frame.OnCommand(res::ID_OPEN_PROGRAM2);
    EXPECT_TRUE(frame.Files().LastPath().isEmpty());
    EXPECT_EQ(Image(m_world->m_set2), SampleImage("tree.prg"));

    answer = kicker;
    frame.OnCommand(res::ID_OPEN_PROGRAM1);
    EXPECT_EQ(frame.Files().LastPath(), kicker);
    EXPECT_EQ(Image(m_world->m_set1), SampleImage("kicker.prg"));

    answer = QString();
    // All three dialogs are cancelled, so they only reveal their proposals and leave the
    // remembered path as it is.
    for (int id : {res::ID_OPEN_PROGRAM2, res::ID_SAVE_PROGRAM1, res::ID_SAVE_PROGRAM2})
        frame.OnCommand(id);
    // The first three dialogs came before any file had been opened for player 1 and propose
    // nothing: the cancelled one, the one for player 2, and the one in which kicker was chosen.
    // From then on each dialog proposes kicker, for both players and for saving too.
    EXPECT_EQ(proposed, (QStringList{"", "", "", kicker, kicker, kicker}));

    // Saving writes the chosen file and leaves the recent list alone.
    answer = m_dir.filePath(QStringLiteral("saved2.prg"));
    frame.OnCommand(res::ID_SAVE_PROGRAM2);
    EXPECT_EQ(FileBytes(answer), SampleImage("tree.prg"));
    // Newest first: kicker was opened after tree. The file just saved is not in the list.
    EXPECT_EQ(m_recent->Paths(), (QStringList{kicker, tree}));
}

// Program text opens and saves like a program file, by its name; a mistake in it is shown
// with its line and column and leaves the programs as they were.
TEST_F(MainFrameTest, ProgramTextOpensAndSavesByItsName)
{
    CMainFrame& frame = CreateFrame();
    QString answer;
    m_prompts.file = [&](IUserPrompts::FileKind, const QString&) { return answer; };

    answer = CopySample("tree.brawl", QStringLiteral("tree.brawl"));
    frame.OnCommand(res::ID_OPEN_PROGRAM1);
    // The text sample and the binary sample describe the same programs, so loading the text must
    // give the same image.
    EXPECT_EQ(Image(m_world->m_set1), SampleImage("tree.prg"));
    EXPECT_EQ(m_recent->Paths(), QStringList{answer});

    answer = m_dir.filePath(QStringLiteral("copy.brawl"));
    frame.OnCommand(res::ID_SAVE_PROGRAM1);
    // Written out again, the text must match the sample byte for byte, layout included.
    EXPECT_EQ(FileBytes(answer), FileBytes(Sample("tree.brawl")));

    answer = WriteFile(QStringLiteral("bad.brawl"), QByteArray("trunk attack\n  hed up\n"));
    frame.OnCommand(res::ID_OPEN_PROGRAM1);
    EXPECT_EQ(Image(m_world->m_set1), SampleImage("tree.prg"));
    // The loader's reason already ends with a question mark and the message adds its own full
    // stop, hence the "?." in the expected text.
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
              QStringList{"Could not open " + answer +
                          ": line 2, column 3: unknown body part 'hed'; did you mean 'head'?.\n"
                          "Player 1's programs were left as they were."});
}

// Export Program Text writes the active player's programs as text, whatever name was typed.
TEST_F(MainFrameTest, ExportProgramTextWritesTheActivePlayersSet)
{
    CopySample("tree.prg", QStringLiteral("Human.prg"));
    CMainFrame& frame = CreateFrame();
    // The name has no extension, so ".brawl" has to be appended. It also says "enemy" while player
    // 1 is active, which shows that the active player decides what is exported and not the file
    // name.
    QString answer = m_dir.filePath(QStringLiteral("enemy"));
    std::vector<IUserPrompts::FileKind> asked;
    m_prompts.file = [&](IUserPrompts::FileKind kind, const QString&) {
        asked.push_back(kind);
        return answer;
    };
    ASSERT_EQ(frame.Pane().ActivePlayer(), 1);  // until a click in player 2's view
    frame.OnCommand(res::ID_EXPORT_TEXT);
    EXPECT_EQ(asked, std::vector<IUserPrompts::FileKind>{IUserPrompts::FileKind::ExportText});
    EXPECT_EQ(FileBytes(answer + QStringLiteral(".brawl")), FileBytes(Sample("tree.brawl")));
    EXPECT_TRUE(TakeMessages(CMainFrame::MessageKind::Warning).isEmpty());
}

TEST_F(MainFrameTest, FileOpenedForPlayerTwoIsOfferedAndLoadsIntoPlayerOne)
{
    CMainFrame& frame = CreateFrame();
    const QString kicker = CopySample("kicker.prg", QStringLiteral("progs/kicker.prg"));
    m_prompts.file = [&](IUserPrompts::FileKind, const QString&) { return kicker; };
    frame.OnCommand(res::ID_OPEN_PROGRAM2);

    ASSERT_EQ(frame.RecentFileActions().size(), 1u);
    QAction* entry = frame.RecentFileActions().front();
    EXPECT_EQ(entry->data().toInt(), res::ID_FILE_MRU_FIRST);
    EXPECT_TRUE(entry->isEnabled());
    // The entry starts with a numbered mnemonic, "&1 ", which is 3 characters long. They are
    // subtracted below so that only the shown path is held to the display length.
    EXPECT_TRUE(entry->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(entry->text().endsWith(QStringLiteral("/kicker.prg")));
    EXPECT_LE(entry->text().size() - 3, CRecentFileList::kDisplayLength);
    // Checked before the trigger: the file was opened for player 2, so player 1 still has the
    // default programs and the later match can come only from the recent entry.
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));

    entry->trigger();
    EXPECT_EQ(Image(m_world->m_set1), SampleImage("kicker.prg"));
    // Opening a file that is already listed does not add it a second time.
    EXPECT_EQ(m_recent->Paths(), QStringList{kicker});

    // The list is kept per user: a new run offers the same file.
    QSettings settings(QStringLiteral("BrawlinoGame"), QStringLiteral("Brawlino"));
    // Read through a separate settings object under the same organization and application name, as
    // a new run would do. The entries are numbered from File1.
    EXPECT_EQ(settings.value(QStringLiteral("Recent File List/File1")).toString(), kicker);
}

// A recent entry whose file was deleted is dropped, and the player is told; one whose file no
// longer loads stays in the list and leaves player 1's programs as they were.
TEST_F(MainFrameTest, RecentEntryWhoseFileIsGoneIsDroppedAndChangesNothing)
{
    const QString kicker = CopySample("kicker.prg", QStringLiteral("kicker.prg"));
    const QString tree = CopySample("tree.prg", QStringLiteral("tree.prg"));
    CMainFrame& frame = CreateFrame();
    m_recent->Add(kicker);
    m_recent->Add(tree);  // newest first: tree, kicker
    // The files were added straight to the list and not by a command of the frame, so the menu has
    // to be told that it is about to show before its entries match the list.
    ShowMenu(TopMenu(frame, QStringLiteral("&File")));
    ASSERT_EQ(frame.RecentFileActions().size(), 2u);
    ASSERT_TRUE(QFile::remove(tree));

    frame.RecentFileActions().front()->trigger();
    EXPECT_EQ(m_recent->Paths(), QStringList{kicker});
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));
    EXPECT_EQ(Image(m_world->m_set2), Image(CProgramSet()));
    // Taking the messages also removes them from the record, so each later check sees only what
    // was shown since.
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
              QStringList{tree + " no longer exists and was removed from the recent files."});

    // The file now exists but starts with the letter P, which is 0x50 and not the expected 0xAD.
    // That is a load failure and not a missing file, so the entry has to stay.
    WriteFile(QStringLiteral("kicker.prg"), QByteArray("PK\x03\x04"));
    // With tree gone, kicker has moved up to the first place and is reached by the first
    // recent-file id.
    frame.OnCommand(res::ID_FILE_MRU_FIRST);
    EXPECT_EQ(m_recent->Paths(), QStringList{kicker});
    EXPECT_EQ(Image(m_world->m_set1), Image(CProgramSet()));
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
              QStringList{"Could not open " + kicker +
                          ": not a program file (first byte 0x50, expected 0xAD).\n"
                          "Player 1's programs were left as they were."});

    ASSERT_TRUE(QFile::remove(kicker));
    frame.OnCommand(res::ID_FILE_MRU_FIRST);
    EXPECT_TRUE(m_recent->IsEmpty());
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning).size(), 1);
    // Back to the grayed place holder.
    EXPECT_TRUE(frame.RecentFileActions().empty());
    // The place holder uses the same id as the first recent entry, so this lookup finds whichever
    // of the two is in the menu at the moment.
    QAction* holder = frame.MenuAction(res::ID_FILE_MRU_FIRST);
    EXPECT_EQ(holder->text(), QStringLiteral("Recent files"));
    EXPECT_FALSE(holder->isEnabled());
    EXPECT_TRUE(TopMenu(frame, QStringLiteral("&File"))->actions().contains(holder));
}

// A file that does not load, opened for either player: both players keep their programs (a
// cut-short file does not leave half a set behind), the list gains nothing, the player is told
// the path and the reason, and the choice is still proposed next time.
TEST_F(MainFrameTest, NonProgramFileLeavesTheSetAndTheListUnchanged)
{
    CMainFrame& frame = CreateFrame();
    QString answer;
    m_prompts.file = [&](IUserPrompts::FileKind, const QString&) { return answer; };
    // The two players get different programs, so a failed load that touched the wrong set would
    // show as well.
    answer = CopySample("tree.prg", QStringLiteral("tree.prg"));
    frame.OnCommand(res::ID_OPEN_PROGRAM1);
    answer = CopySample("kicker.prg", QStringLiteral("kicker.prg"));
    frame.OnCommand(res::ID_OPEN_PROGRAM2);
    const QStringList recent = m_recent->Paths();
    ASSERT_EQ(recent.size(), 2);

    std::vector<uint8_t> cut = Image(CProgramSet());
    // A whole default set has 335 bytes and 9 programs. Forty bytes hold the first record complete
    // and break off in the second, hence "after 1 of 9" in the expected reason.
    cut.resize(40);  // the root's record and a few bytes of program 1's
    const QString folder = m_dir.filePath(QStringLiteral("folder.prg"));
    // A folder with a program file's name: it exists, yet reading it as a file fails with EISDIR.
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct {
        QString path;
        QString reason;
    } files[] = {
        {WriteFile(QStringLiteral("notes.prg"), QByteArray("Attack!\n")),
         QStringLiteral("not a program file (first byte 0x41, expected 0xAD)")},
        {WriteFile(QStringLiteral("empty.prg"), QByteArray()),
         QStringLiteral("not a program file (empty)")},
        {WriteFile(QStringLiteral("cut.prg"), Bytes(cut)),
         QStringLiteral("cut short after 1 of 9 programs")},
        {m_dir.filePath(QStringLiteral("missing.prg")), "cannot open (" + ErrorText(ENOENT) + ")"},
        {folder, "cannot open (" + ErrorText(EISDIR) + ")"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.path.toStdString());
        answer = f.path;
        // Each file is tried for both players in turn, which must give two messages in this order
        // that differ only in the player's number.
        frame.OnCommand(res::ID_OPEN_PROGRAM1);
        frame.OnCommand(res::ID_OPEN_PROGRAM2);
        EXPECT_EQ(Image(m_world->m_set1), SampleImage("tree.prg"));
        EXPECT_EQ(Image(m_world->m_set2), SampleImage("kicker.prg"));
        EXPECT_EQ(m_recent->Paths(), recent);
        EXPECT_EQ(frame.Files().LastPath(), f.path);  // the choice is remembered all the same
        // The reason is put between the path and a full stop, so the reasons in the table are
        // written without one.
        const QString failed = "Could not open " + f.path + ": " + f.reason + ".\n";
        EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
                  (QStringList{failed + "Player 1's programs were left as they were.",
                               failed + "Player 2's programs were left as they were."}));
    }
}

// A save that fails tells the path and the reason, a full disk included; one that works says
// nothing.
TEST_F(MainFrameTest, FailingSaveIsReportedWithThePathAndTheReason)
{
    CMainFrame& frame = CreateFrame();
    QString answer;
    m_prompts.file = [&](IUserPrompts::FileKind, const QString&) { return answer; };
    const QString folder = m_dir.filePath(QStringLiteral("folder.prg"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct Save {
        int id;
        int player;
        QString path;
        QString reason;
    };
    std::vector<Save> saves = {
        {res::ID_SAVE_PROGRAM1, 1, m_dir.filePath(QStringLiteral("missing/p1.prg")),
         "cannot create (" + ErrorText(ENOENT) + ")"},
        {res::ID_SAVE_PROGRAM2, 2, folder, QStringLiteral("cannot write (Is a directory)")},
    };
    // On Linux this device opens normally and fails each write with "no space left", which stands
    // in for a full disk. Where the device does not exist, the case is left out.
    if (QFileInfo::exists(QStringLiteral("/dev/full")))
        saves.push_back({res::ID_SAVE_PROGRAM1, 1, QStringLiteral("/dev/full"),
                         "write failed (" + ErrorText(ENOSPC) + ")"});
    for (const Save& save : saves) {
        SCOPED_TRACE(save.path.toStdString());
        answer = save.path;
        frame.OnCommand(save.id);
        // All three values go into one call of arg, which replaces the markers in a single pass,
        // so a percent sign in a path cannot be taken for a marker.
        EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Warning),
                  QStringList{QStringLiteral("Player %1's programs could not be saved to %2: %3.")
                                  .arg(QString::number(save.player), save.path, save.reason)});
    }
    // A failed save must not create the missing folder on the way.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));

    // The same command with a path that can be written: the file holds the current set and no
    // message appears.
    answer = m_dir.filePath(QStringLiteral("p1.prg"));
    frame.OnCommand(res::ID_SAVE_PROGRAM1);
    EXPECT_TRUE(m_messages.empty());
    EXPECT_EQ(FileBytes(answer), Image(m_world->m_set1));
}

// When a set cannot be saved at closing, the player chooses: Cancel keeps the window open, with
// the programs, so that they can be saved elsewhere; Close anyway closes.
TEST_F(MainFrameTest, ClosingWhenTheSavesFailAsksAndCancelKeepsTheWindowOpen)
{
    CMainFrame& frame = CreateFrame();
    // The working folder disappears while the game runs.
    const QString gone = m_dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir::setCurrent(gone));
    // A process may remove its own working folder on Unix-like systems. Creating a file by
    // relative name then fails with ENOENT, which makes both saves at closing fail.
    ASSERT_TRUE(QDir().rmdir(gone));
    const QString reason = "cannot create (" + ErrorText(ENOENT) + ")";
    // Both failures are collected into one question, player 1 first, so the player is asked once
    // and not once per file.
    const QString question = "Player 1's programs could not be saved to Human.prg: " + reason +
                             ".\nPlayer 2's programs could not be saved to Enemy.prg: " + reason +
                             ".\nClose anyway and lose the changes?";

    m_answer = false;
    // The window refuses the close event after Cancel, so close returns false.
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Question), QStringList{question});

    const QString elsewhere = m_dir.filePath(QStringLiteral("kept.prg"));
    // This path is absolute and its folder still exists, so a save by command works although the
    // working folder is gone.
    m_prompts.file = [&](IUserPrompts::FileKind, const QString&) { return elsewhere; };
    frame.OnCommand(res::ID_SAVE_PROGRAM1);
    EXPECT_EQ(FileBytes(elsewhere), Image(m_world->m_set1));
    EXPECT_TRUE(m_messages.empty());

    m_answer = true;
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());
    // The question is the same as before. Closing writes to Human.prg and Enemy.prg again,
    // whatever was saved elsewhere in between.
    EXPECT_EQ(TakeMessages(CMainFrame::MessageKind::Question), QStringList{question});
}

// The window's own prompts show messages as message boxes titled "Brawlino". The question at
// closing has two answers: Cancel keeps the window open, "Close anyway" closes it.
TEST_F(MainFrameTest, TheDialogPromptsShowMessageBoxes)
{
    // Writing a file below Human.prg turns that name into a folder. The load at start and the save
    // at closing then both fail for player 1, which provides the boxes this test needs.
    WriteFile(QStringLiteral("Human.prg/mine.txt"), QByteArray("keep me"));
    // The prompts need the frame as parent, but the message handler has to be set before the frame
    // is created. So the handler refers to a pointer that is filled in afterwards. This holds
    // because start-up messages wait for the event loop and do not come from within CreateFrame.
    std::unique_ptr<CDialogPrompts> dialogs;
    m_prompts.message = [&dialogs](IUserPrompts::MessageKind kind, const QString& text) {
        return dialogs->ShowMessage(kind, text);
    };
    CMainFrame& frame = CreateFrame();
    dialogs = std::make_unique<CDialogPrompts>(&frame);
    std::vector<ShownBox> shown;
    const auto ok = [](QMessageBox& box) { return box.button(QMessageBox::Ok); };
    const auto cancel = [](QMessageBox& box) { return box.button(QMessageBox::Cancel); };
    const auto closeAnyway = [](QMessageBox& box) -> QAbstractButton* {
        for (QAbstractButton* button : box.buttons()) {
            if (button->text() == QStringLiteral("Close anyway"))
                return button;
        }
        // If the button's text ever changes, Cancel is clicked instead of a null pointer, and the
        // test fails on the result of close.
        return box.button(QMessageBox::Cancel);
    };

    AnswerNextBox(&shown, ok);
    // The wait runs the event loop, in which the start-up warning appears and is answered. Once a
    // box is recorded, the next answer can be armed for the question at closing.
    ASSERT_TRUE(WaitUntil([&shown] { return !shown.empty(); }, 5000));
    AnswerNextBox(&shown, cancel);
    EXPECT_FALSE(frame.close());
    EXPECT_TRUE(frame.isVisible());
    AnswerNextBox(&shown, closeAnyway);
    EXPECT_TRUE(frame.close());
    EXPECT_FALSE(frame.isVisible());

    ASSERT_EQ(shown.size(), 3u);
    for (const ShownBox& box : shown)
        EXPECT_EQ(box.title, QStringLiteral("Brawlino"));
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Could not open Human.prg: ")));
    // A warning can only be acknowledged, so it has one button; the question below has two.
    EXPECT_EQ(shown[0].buttons, 1);
    for (const ShownBox& box : {shown[1], shown[2]}) {
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("\nClose anyway and lose the changes?")));
        EXPECT_EQ(box.buttons, 2);
    }
    // The handler above passed the messages to real boxes, so the fixture recorded none.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(MainFrameTest, WholeBoutFromStartClickToTheAward)
{
    CopySample("boxer.prg", QStringLiteral("Human.prg"));
    CopySample("boxer.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = CreateFrame();
    // Speed 0 is the maximum speed, which keeps a whole bout short enough to wait for.
    frame.Bout().SetSpeed(0);

    QTest::mouseClick(frame.Panel().Button(res::ID_START_GAME), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    // The worker's end does not mean that the window has caught up. Settling first lets the
    // remaining updates reach the labels, the button and the status line.
    Settle();

    const struct {
        int id;
        const char* text;
    } labels[] = {{res::IDC_HITS1, "3"},
                  {res::IDC_HITS2, "2"},
                  {res::IDC_GAMES1, "1"},
                  {res::IDC_GAMES2, "0"}};
    for (const auto& l : labels)
        EXPECT_EQ(frame.Panel().Label(l.id)->Text().toStdString(), l.text) << l.id;
    EXPECT_EQ(frame.Panel().Button(res::ID_START_GAME)->Picture(), res::IDB_START_GAME);
    // The status line repeats the four labels: hits 3 and 2, games 1 and 0.
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Score: 3 : 2 , Games: 1 : 0"));
    // The last tick's cursor stays in the sets for the views.
    EXPECT_GE(m_world->m_set1.m_nRunProgram, 0);

    // A second bout: the status line keeps the last score until it ends.
    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    // The same programs give the same 3 : 2 again, so the hits count per bout while the games won
    // add up from 1 to 2.
    EXPECT_EQ(frame.StatusText(), QStringLiteral("Score: 3 : 2 , Games: 2 : 0"));
    EXPECT_EQ(frame.Panel().Label(res::IDC_GAMES1)->Text(), QStringLiteral("2"));
}

TEST_F(MainFrameTest, CtrlNWhileABoutRunsChangesNothing)
{
    // Player 1's programs must keep the bout going, so that it is still running when the second
    // Ctrl+N arrives.
    CopySample("endless.prg", QStringLiteral("Human.prg"));
    CMainFrame& frame = CreateFrame();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));

    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(frame.Bout().IsWorkerAlive());
    // The worker is alive at once, but the button's picture follows only through the event loop,
    // hence a wait here and a plain check above.
    ASSERT_TRUE(WaitUntil([&frame] {
        return frame.Panel().Button(res::ID_START_GAME)->Picture() == res::IDB_GAME_ON;
    }));
    frame.OnCommand(res::ID_PAUSE_GAME);
    ASSERT_TRUE(frame.Bout().m_bPaused.load());

    // Paused is the telling state for this key: a second start would show in the pause flag, in
    // the stop flag or in the worker, and all three are checked.
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(frame.Bout().m_bPaused.load());  // a paused bout stays paused
    EXPECT_FALSE(frame.Bout().m_bStopped.load());
    EXPECT_TRUE(frame.Bout().IsWorkerAlive());

    frame.OnCommand(res::ID_FINISH_GAME);
    ASSERT_TRUE(WaitUntil([&frame] { return !frame.Bout().IsWorkerAlive(); }));
    Settle();
    EXPECT_EQ(frame.Panel().Button(res::ID_START_GAME)->Picture(), res::IDB_START_GAME);
}

// The picture buttons act on the selection and never take the keyboard focus from a click:
// after Start and a click on a program cell, keys reach only the accelerators.
TEST_F(MainFrameTest, NoKeyButTheAcceleratorStartsABoutAfterTheButtonsWereClicked)
{
    CopySample("boxer.prg", QStringLiteral("Human.prg"));
    CopySample("boxer.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = CreateFrame();
    QApplication::setActiveWindow(&frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    frame.Bout().SetSpeed(0);
    // The focus before any click, possibly none. The buttons must leave it exactly as it was.
    QWidget* const focus = QApplication::focusWidget();
    const auto games = [&frame] { return frame.Panel().Label(res::IDC_GAMES1)->Text(); };
    const auto boutEnded = [&frame] { return !frame.Bout().IsWorkerAlive(); };

    // Pause and Finish are clicked first, while no bout runs. Start comes last because it sets off
    // the bout that is awaited below.
    for (const int id : {res::ID_PAUSE_GAME, res::ID_FINISH_GAME, res::ID_START_GAME}) {
        QTest::mouseClick(frame.Panel().Button(id), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), focus) << id;
    }
    ASSERT_TRUE(WaitUntil(boutEnded));
    Settle();
    ASSERT_EQ(games(), QStringLiteral("1"));
    // Clicks near the top left corner of player 1's view, as a player would to select a cell. The
    // keys below then go to whatever has the focus after that.
    QTest::mouseClick(frame.Pane().m_viewPlayer1.viewport(), Qt::LeftButton, {}, QPoint(15, 15));

    // Space, Return and Enter are the keys that would press a focused button, and N is the
    // accelerator's letter without Ctrl. None of them may start a bout.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_N, Qt::Key_S}) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, key);
        EXPECT_FALSE(frame.Bout().IsWorkerAlive()) << key;
        ASSERT_TRUE(WaitUntil(boutEnded));
        Settle();
        // The count of games is checked besides the worker, because a bout at full speed could be
        // over before anyone looks.
        EXPECT_EQ(games(), QStringLiteral("1")) << key;
    }
    // The counter-check: the accelerator still works in this state, and the count goes from 1 to
    // 2.
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(WaitUntil(boutEnded));
    Settle();
    EXPECT_EQ(games(), QStringLiteral("2"));
}

TEST_F(MainFrameTest, ClosingDuringABoutSavesAndReturnsAtOnce)
{
    CopySample("endless.prg", QStringLiteral("Human.prg"));
    CopySample("kicker.prg", QStringLiteral("Enemy.prg"));
    CMainFrame& frame = CreateFrame();
    // At speed 1 with programs that go on, the bout is still under way when the window is closed.
    ASSERT_EQ(frame.Bout().Speed(), 1);
    frame.OnCommand(res::ID_START_GAME);
    ASSERT_TRUE(WaitUntil([this] {
        // The worker changes the sets while the bout runs, so the test takes the world's lock for
        // this read. A value of 0 or more shows that the bout has really begun to run programs and
        // that the worker has not just been created.
        std::lock_guard<CGameLock> guard(m_world->m_lock);
        return m_world->m_set1.m_nRunProgram >= 0;
    }));
    ASSERT_TRUE(frame.Bout().IsWorkerAlive());

    EXPECT_TRUE(frame.close());
    DestroyFrame();  // stops and joins the worker
    // The files equal the samples although a bout was in progress, so the running state of a bout
    // does not get into what is saved.
    EXPECT_EQ(FileBytes(m_dir.filePath("Human.prg")), SampleImage("endless.prg"));
    EXPECT_EQ(FileBytes(m_dir.filePath("Enemy.prg")), SampleImage("kicker.prg"));
}
