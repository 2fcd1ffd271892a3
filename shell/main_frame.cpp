/*
 * Puts the game's window together and turns its commands, arena clicks and bout events into work
 * on the objects it holds. Commands arrive at OnCommand, which filters them by replay and network
 * state and looks up a handler in kCommands. Editing handlers run the change through RunEdit,
 * which keeps undo labels in step with the editor's history, and then pass it to NetEdit. Bout
 * events come back through the sinks set in ConnectBout, which hold back fighter pictures and
 * scores while a replay shows. A bout begins in BeginBout, either directly or after the computer
 * opponent has written player 2's programs.
 */
#include "shell/main_frame.h"

#include "match/game_world.h"
#include "programs/program_clip.h"
#include "res/resource_ids.h"
#include "shell/about_dialog.h"
#include "shell/dialog_prompts.h"
#include "shell/file_texts.h"
#include "shell/find_counter_dialog.h"
#include "shell/help_dialog.h"
#include "shell/hit_sound_player.h"
#include "shell/net_game.h"
#include "shell/recent_files.h"
#include "shell/tournament_dialog.h"
#include "views/arena_view.h"
#include "views/cell_meaning.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"
#include "widgets/artwork.h"
#include "widgets/elided_label.h"
#include "widgets/icon_button.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>

using file_texts::PlayerName;

namespace {

constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 700;
/// The speed a shown game starts at (headless bouts run at 0).
constexpr int32_t kStartSpeed = 1;

/// Why a bout ended in its first tick, in one sentence.
QString NothingToRunText(bool player1, bool player2)
{
    // Both idle has to be tested first: the sentence below names one player only, and with both
    // flags set it would blame player 1 alone. With just player2 set, the choice below gives 2.
    if (player1 && player2) {
        return QCoreApplication::translate(
            "CMainFrame", "Neither player's program had anything to run (no top-level program "
                          "could start: each begins with an IF that does not hold), so the "
                          "bout ended at once.");
    }
    return QCoreApplication::translate(
               "CMainFrame", "Player %1's program had nothing to run (no top-level program could "
                             "start: each begins with an IF that does not hold), so the bout "
                             "ended at once.")
        .arg(player1 ? 1 : 2);
}

}  // namespace

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it in English; the
// translation happens where tr(kIdleMessage) is called. A tr() here would run at static
// initialisation, before a translator is installed.
const char* const CMainFrame::kIdleMessage = QT_TRANSLATE_NOOP("CMainFrame", "Ready");

// Every command of the game, by id.
const CMainFrame::CommandRoute CMainFrame::kCommands[] = {
    {res::ID_START_GAME, res::ID_START_GAME, &CMainFrame::OnStartGame, nullptr},
    {res::ID_PAUSE_GAME, res::ID_PAUSE_GAME, &CMainFrame::OnPauseGame, nullptr},
    {res::ID_FINISH_GAME, res::ID_FINISH_GAME, &CMainFrame::OnFinishGame, nullptr},
    {res::ID_STEP_GAME, res::ID_STEP_GAME, &CMainFrame::OnStepGame, nullptr},
    {res::ID_SAVE_REPLAY, res::ID_SAVE_REPLAY, &CMainFrame::OnSaveReplay, nullptr},
    {res::ID_OPEN_REPLAY, res::ID_OPEN_REPLAY, &CMainFrame::OnOpenReplay, nullptr},
    {res::ID_ADD_MOVE, res::ID_ADD_MOVE, &CMainFrame::OnAddMove, nullptr},
    {res::ID_ADD_PROGRAM, res::ID_ADD_PROGRAM, &CMainFrame::OnAddProgram, nullptr},
    {res::ID_ADD_DESCENDANT, res::ID_ADD_DESCENDANT, &CMainFrame::OnAddDescendant, nullptr},
    {res::ID_DELETE_MOVE, res::ID_DELETE_MOVE, &CMainFrame::OnDeleteMove, nullptr},
    {res::ID_DELETE_PROGRAM, res::ID_DELETE_PROGRAM, &CMainFrame::OnDeleteProgram, nullptr},
    {res::ID_KIND_FIRST, res::ID_KIND_LAST, nullptr, &CMainFrame::OnMoveKind},
    {res::ID_NEXT_PART, res::ID_PREV_PART, nullptr, &CMainFrame::OnStepBodyPart},
    {res::ID_EDIT_UNDO, res::ID_EDIT_UNDO, &CMainFrame::OnEditUndo, nullptr},
    {res::ID_EDIT_REDO, res::ID_EDIT_REDO, &CMainFrame::OnEditRedo, nullptr},
    {res::ID_COPY_PROGRAM, res::ID_COPY_PROGRAM, &CMainFrame::OnCopyProgram, nullptr},
    {res::ID_PASTE_PROGRAM, res::ID_PASTE_PROGRAM, &CMainFrame::OnPasteProgram, nullptr},
    {res::ID_OPEN_PROGRAM1, res::ID_OPEN_PROGRAM1, &CMainFrame::OnOpenProgram1, nullptr},
    {res::ID_OPEN_PROGRAM2, res::ID_OPEN_PROGRAM2, &CMainFrame::OnOpenProgram2, nullptr},
    {res::ID_SAVE_PROGRAM1, res::ID_SAVE_PROGRAM1, &CMainFrame::OnSaveProgram1, nullptr},
    {res::ID_SAVE_PROGRAM2, res::ID_SAVE_PROGRAM2, &CMainFrame::OnSaveProgram2, nullptr},
    {res::ID_FILE_MRU_FIRST, res::ID_FILE_MRU_LAST, nullptr, &CMainFrame::OnOpenRecentFile},
    {res::ID_APP_EXIT, res::ID_APP_EXIT, &CMainFrame::OnAppExit, nullptr},
    {res::ID_SPEED1, res::ID_SPEED1, &CMainFrame::OnSpeed1, nullptr},
    {res::ID_SPEED2, res::ID_SPEED2, &CMainFrame::OnSpeed2, nullptr},
    {res::ID_SPEED3, res::ID_SPEED3, &CMainFrame::OnSpeed3, nullptr},
    {res::ID_SPEED0, res::ID_SPEED0, &CMainFrame::OnSpeed0, nullptr},
    {res::ID_VIEW_STATUS_BAR, res::ID_VIEW_STATUS_BAR, &CMainFrame::OnViewStatusBar, nullptr},
    {res::ID_TOURNAMENT, res::ID_TOURNAMENT, &CMainFrame::OnTournament, nullptr},
    {res::ID_FIND_COUNTER, res::ID_FIND_COUNTER, &CMainFrame::OnFindCounter, nullptr},
    {res::ID_COMPUTER_OFF, res::ID_COMPUTER_HARD, nullptr, &CMainFrame::OnComputerLevel},
    {res::ID_EXPORT_TEXT, res::ID_EXPORT_TEXT, &CMainFrame::OnExportText, nullptr},
    {res::ID_SHOW_HELP, res::ID_SHOW_HELP, &CMainFrame::OnShowHelp, nullptr},
    {res::ID_APP_ABOUT, res::ID_APP_ABOUT, &CMainFrame::OnAppAbout, nullptr},
    {res::ID_HOST_NET_GAME, res::ID_HOST_NET_GAME, &CMainFrame::OnHostNetGame, nullptr},
    {res::ID_JOIN_NET_GAME, res::ID_JOIN_NET_GAME, &CMainFrame::OnJoinNetGame, nullptr},
    {res::ID_WATCH_NET_GAME, res::ID_WATCH_NET_GAME, &CMainFrame::OnWatchNetGame, nullptr},
    {res::ID_END_NET_GAME, res::ID_END_NET_GAME, &CMainFrame::OnEndNetGame, nullptr},
};

// With null prompts the window makes its own CDialogPrompts and m_prompts stands for that one, so
// later code need not ask which it has. The order of initialisation matters: m_ownPrompts must
// exist before m_prompts dereferences it, and m_prompts before m_files receives it.
CMainFrame::CMainFrame(GameWorld& world, CRecentFileList& recent, IUserPrompts* prompts,
                       QWidget* parent)
    : QMainWindow(parent), m_world(world), m_recent(recent),
      m_ownPrompts(prompts != nullptr ? nullptr : std::make_unique<CDialogPrompts>(this)),
      m_prompts(prompts != nullptr ? *prompts : *m_ownPrompts), m_files(world, recent, m_prompts),
      m_bout(world, m_watch)
{
    m_bout.SetSpeed(kStartSpeed);
    setWindowTitle(QStringLiteral("Brawlino"));
    setWindowIcon(CArtwork::AppIcon());
    setGeometry(0, 0, kWindowWidth, kWindowHeight);
    move(0, 0);
    OnCreate();
}

// Defined here, where CDialogPrompts and CNetGame are complete types: the unique_ptr members need
// that to delete them.
CMainFrame::~CMainFrame() = default;

// The order of the steps matters. The status bar comes first because SetStatusText writes to its
// message pane without a null check, the panel precedes the timeline that takes its span from the
// arena, and the signals are connected before the sets are loaded.
bool CMainFrame::OnCreate()
{
    // The program pane fills what the panel and the status bar leave.
    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pPane = new CProgramPane(m_world, client);
    m_pPane->setObjectName(QStringLiteral("programPane"));

    CreateStatusBar();
    CreatePanel();
    // The timeline's slider lies right under the arena.
    const QRect arena = m_pPanel->Arena().geometry();
    m_pTimeline = new CTimeline(arena.left(), arena.width(), client);
    m_pTimeline->setObjectName(QStringLiteral("timeline"));
    connect(m_pTimeline, &CTimeline::seek, this, [this](qint64 tick) { OnTimelineSeek(tick); });
    connect(m_pTimeline, &CTimeline::playToggled, this, &CMainFrame::OnPlayToggled);
    // Each timeout moves the replay on by one tick. With 40 ticks, the timeout at tick 39 shows
    // tick 40, and the next one finds the end and stops the playback instead.
    connect(&m_playTimer, &QTimer::timeout, this, [this] {
        if (m_replay.Tick() >= m_replay.TickCount()) {
            OnPlayToggled(false);
            return;
        }
        ShowReplayTick(m_replay.Tick() + 1);
    });
    layout->addWidget(m_pPanel);
    layout->addWidget(m_pTimeline);
    // The stretch of 1 gives the pane the height left over, as the panel and the timeline are
    // added without one.
    layout->addWidget(m_pPane, 1);
    setCentralWidget(client);

    m_pPane->CreateViews();
    connect(m_pPane, &CProgramPane::edited, &m_files, &CPlayersFiles::SetsEdited);
    connect(&m_files, &CPlayersFiles::setLoaded, this, &CMainFrame::OnSetLoaded);
    connect(&m_files, &CPlayersFiles::recentFilesChanged, this, &CMainFrame::UpdateRecentMenu);
    connect(&m_files, &CPlayersFiles::autoSaveFailed, this, &CMainFrame::SetStatusText);
    connect(&m_computer, &CComputerOpponent::written, this, &CMainFrame::OnComputerWritten);
    connect(&m_computer, &CComputerOpponent::progress, this, [this](int percent) {
        SetStatusText(
            tr("The computer is writing Player 2's programs against yours: %1%").arg(percent));
    });

    CreateMenu();
    ConnectBout();
    // The sinks set in ConnectBout use m_pNet without a null check, so it must exist before a bout
    // can send its first event. No bout is begun earlier in this function.
    m_pNet = std::make_unique<CNetGame>(*this, m_world, m_bout, m_watch);
    // Runs after the connections above, so that signals sent while loading reach their slots. The
    // returned text is kept for showEvent, because the window is not on screen yet.
    m_strStartupWarning = m_files.LoadAtStart();
    RefreshPane();
    ShowSelectedMeaning();
    // Player 1's programs are the target at first: their view takes the arrow keys.
    m_pPane->m_viewPlayer1.setFocus();
    return true;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(true);
    // Both panes shrink below their text when the window is narrow, ending in "…", with the
    // whole text in their tooltip.
    m_pMessagePane = new CElidedLabel(bar);
    m_pMessagePane->setText(tr(kIdleMessage));
    m_pMessagePane->setObjectName(QStringLiteral("messagePane"));
    // The stretch lets the message take the spare width, while the permanent widgets added below
    // keep to the right end of the bar.
    bar->addWidget(m_pMessagePane, 1);
    m_pComputerPane = new CElidedLabel(bar);
    m_pComputerPane->setObjectName(QStringLiteral("computerPane"));
    m_pComputerPane->setFrameShape(QFrame::Panel);
    m_pComputerPane->setFrameShadow(QFrame::Sunken);
    // Stays hidden until OnComputerLevel sets a level other than Off.
    m_pComputerPane->hide();
    bar->addPermanentWidget(m_pComputerPane);
    // The lock-key indicators; Qt cannot read the lock states, so they stay greyed.
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
        auto* indicator = new QLabel(QString::fromLatin1(text), bar);
        indicator->setObjectName(QStringLiteral("indicator") + QString::fromLatin1(text));
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setFrameShape(QFrame::Panel);
        indicator->setFrameShadow(QFrame::Sunken);
        // Measured on the longest of the three texts, so that the boxes share one minimum width,
        // with 12 pixels to spare for the frame and margins.
        indicator->setMinimumWidth(
            indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        indicator->setEnabled(false);
        bar->addPermanentWidget(indicator);
    }
}

// The panel's commands go through OnCommand rather than straight to the handlers, so the replay
// and network checks there apply to its buttons as well.
void CMainFrame::CreatePanel()
{
    m_pPanel = new CGamePanel(m_world, this);
    m_pPanel->setObjectName(QStringLiteral("gamePanel"));
    connect(m_pPanel, &CGamePanel::command, this, [this](int nId) { OnCommand(nId); });
    connect(m_pPanel, &CGamePanel::hint, this, &CMainFrame::SetStatusText);
    connect(&m_pPanel->Arena(), &CArenaView::bodyPartPicked, this, &CMainFrame::OnBodyPartPicked);
    connect(&m_pPanel->Arena(), &CArenaView::doubleClicked, this, &CMainFrame::OnArenaDoubleClick);
}

// Gathers the callbacks through which a bout reaches the window, then hands them to the bridge in
// one go. The callbacks capture this and use the panel, the pane and m_pNet, which therefore have
// to be in place before a bout runs.
void CMainFrame::ConnectBout()
{
    m_pHitSound = new CHitSoundPlayer(this);
    CBoutBridge::Sinks sinks;
    // While a replay shows, the bout's own pictures and hits wait for its end.
    sinks.showFighters = [this](const CFighter& f1, const CFighter& f2) {
        if (!m_replay.Active())
            m_pPanel->Arena().ShowFighters(f1, f2);
    };
    sinks.scoreChanged = [this](const BoutScore& score) {
        if (!m_replay.Active())
            m_pPanel->SetScores(score.m_hits[0], score.m_hits[1], score.m_games[0],
                                score.m_games[1]);
    };
    // The start image changes as a bout begins and ends: the views then show the tree as
    // the bout found or left it.
    sinks.gameStateChanged = [this](bool running, const BoutScore& score) {
        // Not held back during a replay, unlike the fighters and the score: the button, the views
        // and the status line follow the real bout.
        m_pPanel->SetStartImage(running);
        m_pPane->RefreshViews();
        SetStatusText(ScoreLineText(score));
        m_pNet->BoutEvent();
    };
    sinks.repaintPane = [this] { m_pPane->RefreshViews(); };
    sinks.tickDone = [this](int64_t tick, std::array<int32_t, 2> struck) {
        // At speed 0 only the final picture matters: no flashes.
        if (!m_replay.Active() && m_bout.Speed() != 0) {
            for (int p = 0; p < 2; ++p) {
                // A negative entry means no hit in this tick. The index is the player who struck,
                // so the flash goes to the other fighter: struck[0] = 4 lights segment 4 of
                // fighter 1, and struck[1] = 4 lights that of fighter 0.
                if (struck[static_cast<size_t>(p)] >= 0)
                    m_pPanel->Arena().FlashSegment(1 - p, struck[static_cast<size_t>(p)]);
            }
        }
        // Called during a replay too, so that the record of the live bout does not miss the ticks
        // that pass meanwhile. The flag false says that the bout is still going on.
        FollowLiveBout(tick, false);
        m_pNet->BoutEvent();
    };
    sinks.boutEnded = [this](const BoutOutcome& outcome) {
        OnBoutEnded(outcome);
        m_pNet->BoutEvent();
    };
    sinks.hit = [this](int32_t, int32_t) { m_pHitSound->Play(); };
    sinks.nothingToRun = [this](bool player1, bool player2) {
        SetStatusText(NothingToRunText(player1, player2));
    };
    m_bridge.SetSinks(std::move(sinks));
}

// Returns true when the command was dealt with, which includes being swallowed by a replay or
// taken by the network game, and false only for an id that no row covers. The replay test comes
// before the network one, so an edit made over a replay is not offered to the network game.
bool CMainFrame::OnCommand(int nId)
{
    if (m_replay.Active() && IsEditingCommand(nId))
        return true;  // a replay's sets are not the players' to edit
    if (NetTakesCommand(nId))
        return true;
    for (const CommandRoute& route : kCommands) {
        // A single command is a range of one, with nFirst equal to nLast, so this test serves both
        // kinds of row. The first matching row wins.
        if (nId < route.nFirst || nId > route.nLast)
            continue;
        // Each row of kCommands sets exactly one of the two pointers. A row with neither would
        // call through a null member pointer in the else branch.
        if (route.pfnRange != nullptr)
            (this->*route.pfnRange)(nId);
        else
            (this->*route.pfn)();
        return true;
    }
    return false;
}

void CMainFrame::ShowFirstStartTip()
{
    SetStatusText(
        tr("Press START GAME to watch the default programs fight; F1 explains the rules."));
}

// repaint() draws at once instead of waiting for the event loop, so the text is visible even when
// the caller goes on to keep the GUI thread busy.
void CMainFrame::SetStatusText(const QString& text)
{
    m_pMessagePane->setText(text);
    m_pMessagePane->repaint();
}

void CMainFrame::ShowCommandMessage(const QString& text)
{
    // A command chosen from a menu runs as the menu closes, whose "Ready" would follow.
    SetStatusText(text);
    // A zero timer fires only after the current event has been handled, so this second write lands
    // on top of the menu's hint. With this as the context object, the call is dropped if the
    // window is destroyed first.
    QTimer::singleShot(0, this, [this, text] { SetStatusText(text); });
}

QString CMainFrame::StatusText() const
{
    return m_pMessagePane->text();
}

// Only remembers and marks the part; no program changes. The part is used by the next add command,
// or by OnArenaDoubleClick, which writes it into the selected cell.
void CMainFrame::OnBodyPartPicked(int nPart)
{
    m_nBodyPart = nPart;
    m_pPanel->SetPickedPart(nPart);
}

void CMainFrame::OnArenaDoubleClick()
{
    if (!m_pPane->ActiveEditable())
        return;  // another player's programs, or a replay's
    // Taken before the edit, which may move the selection, so that NetEdit gets the place where
    // the edit was made.
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("set body part \"%1\" in program %2")
                .arg(cell_meaning::PartName(m_nBodyPart))
                .arg(m_pPane->Selection().program),
            [this] { m_pPane->SetCellBodyPart(m_nBodyPart); });
    // The 0 fills the argument that carries the move kind in the add commands; setting a part has
    // no kind to send.
    NetEdit(net::EditName::SetPart, at, 0, m_nBodyPart);
}

QString CMainFrame::AskFile(IUserPrompts::FileKind kind)
{
    return m_prompts.AskFile(kind, m_files.LastPath());
}

bool CMainFrame::ShowMessage(MessageKind kind, const QString& text)
{
    return m_prompts.ShowMessage(kind, text);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up problems are told once, over the window rather than before it.
    if (!m_strStartupWarning.isEmpty()) {
        // std::exchange empties the member as it hands the text to the lambda, so hiding and
        // showing the window again finds nothing left to tell. The zero timer lets the show event
        // finish before the message opens.
        QTimer::singleShot(0, this, [this, text = std::exchange(m_strStartupWarning, QString())] {
            ShowMessage(MessageKind::Warning, text);
        });
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize can be delivered while the window is still being put together, before there is a
    // panel to scale.
    if (m_pPanel == nullptr || centralWidget() == nullptr)
        return;
    // The program views keep about what they have at the default size; the height beyond
    // that goes half to the arena, half to the views.
    constexpr int kViewsHeight = 320;
    const QWidget& client = *centralWidget();
    // What is left once the panel, the timeline and 320 pixels of program views have their height.
    // A spare of 200 offers the arena 100 more; a negative spare, in a low window, counts as 0 and
    // offers just kHeight.
    const int spare = client.height() - CGamePanel::kHeight - CTimeline::kHeight - kViewsHeight;
    const double scale =
        CGamePanel::ScaleToFit(QSize(client.width(), CGamePanel::kHeight + std::max(0, spare / 2)));
    // The same size gives exactly the same double, so plain equality is enough to skip a layout
    // that would change nothing.
    if (scale == m_pPanel->Arena().Scale())
        return;
    m_pPanel->SetArenaScale(scale);
    // Read after the scaling, as the arena's left edge and width have just changed and the slider
    // must lie under the new ones.
    const QRect arena = m_pPanel->Arena().geometry();
    m_pTimeline->SetSliderSpan(arena.left(), arena.width());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // A running bout is not waited for (the bout's destructor stops its worker).
    if (!m_files.SaveAtClose(m_bClosingForTheSystem)) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::CloseForTheSystem()
{
    // Must be set before close(), which delivers closeEvent before it returns; set afterwards, the
    // flag would come too late for SaveAtClose.
    m_bClosingForTheSystem = true;
    close();
}

void CMainFrame::RefreshPane()
{
    // A loaded set has other extents: both views re-measure before the pane repaints.
    m_pPane->RefreshViews();
}

// The player number is not needed, since both views are refreshed anyway. The edit menu and the
// selected cell's description are renewed as well, because both may speak of the set that was
// replaced.
void CMainFrame::OnSetLoaded(int /*nPlayer*/)
{
    UpdateEditMenu();
    RefreshPane();
    ShowSelectedMeaning();
}

void CMainFrame::OnStartGame()
{
    // The replay is left first, otherwise the sinks would go on holding back the new bout's
    // pictures and scores.
    if (m_replay.Active())
        LeaveReplay();
    // A true answer means the bout has to wait: OnComputerWritten begins it once the programs are
    // there.
    if (!ComputerWritesFirst(res::ID_START_GAME))
        BeginBout(false);
}

void CMainFrame::BeginBout(bool step)
{
    m_pNet->BeforeNewBout();
    // A live worker means that this call resumes or steps a bout already under way, whose timeline
    // and counts must be kept. Only a new bout starts from an empty timeline and zero counts.
    if (!m_bout.IsWorkerAlive()) {
        m_pTimeline->SetTickCount(0);
        m_pTimeline->Slider().SetMarkers({});
        m_nLiveHits[0] = m_nLiveHits[1] = m_nLiveEdits = 0;
    }
    if (step)
        m_bout.OnStepGame();
    else
        m_bout.OnStartGame();
    UpdatePauseState();
}

void CMainFrame::OnPauseGame()
{
    m_bout.OnPauseGame();
    UpdatePauseState();
}

void CMainFrame::OnFinishGame()
{
    if (m_replay.Active())
        LeaveReplay();
    // While the computer writes, Finish stops the writing and leaves the bout alone. Clearing
    // m_nAfterWriting drops the bout that was waiting for the programs.
    if (m_computer.IsWriting()) {
        m_computer.Cancel();
        m_nAfterWriting = 0;
        SetStatusText(tr("The computer stopped writing: Player 2's programs are as they were."));
        return;
    }
    m_bout.OnFinishGame();
    UpdatePauseState();
}

void CMainFrame::OnStepGame()
{
    if (m_replay.Active()) {
        // Playback is stopped first, or the timer would carry the replay past the tick that Step
        // is meant to show.
        OnPlayToggled(false);
        ShowReplayTick(m_replay.Tick() + 1);
        return;
    }
    if (!ComputerWritesFirst(res::ID_STEP_GAME))
        BeginBout(true);
}

// Brings the Pause button and the status line into line with the bout's own flags, whatever the
// click did to the button. While a replay shows, only the button follows: the status line is left
// alone and the network game is not told.
void CMainFrame::UpdatePauseState()
{
    const bool paused = m_bout.m_bPaused.load();
    m_pPanel->Button(res::ID_PAUSE_GAME)->setChecked(paused);
    if (m_replay.Active())
        return;
    // A stopped bout matches neither branch, so the message that ended it stays on the status
    // line.
    if (paused && !m_bout.m_bStopped)
        SetStatusText(tr("Paused: Step (F10) runs one tick, Pause goes on"));
    else if (!m_bout.m_bStopped)
        SetStatusText(ScoreLineText(m_bout.Score()));
    m_pNet->PauseChanged();
}

// The commands that OnCommand swallows while a replay shows. Opening a file is among them because
// it replaces a set, and the part steps because they write into the selected cell; copying is too,
// though it changes nothing. Saving and exporting are not. A new command that changes a set needs
// its id here.
bool CMainFrame::IsEditingCommand(int nId)
{
    switch (nId) {
    case res::ID_ADD_MOVE:
    case res::ID_ADD_PROGRAM:
    case res::ID_ADD_DESCENDANT:
    case res::ID_DELETE_MOVE:
    case res::ID_DELETE_PROGRAM:
    case res::ID_OPEN_PROGRAM1:
    case res::ID_OPEN_PROGRAM2:
    case res::ID_EDIT_UNDO:
    case res::ID_EDIT_REDO:
    case res::ID_COPY_PROGRAM:
    case res::ID_PASTE_PROGRAM:
    case res::ID_NEXT_PART:
    case res::ID_PREV_PART:
        return true;
    default:
        return (nId >= res::ID_KIND_FIRST && nId <= res::ID_KIND_LAST) ||
               (nId >= res::ID_FILE_MRU_FIRST && nId <= res::ID_FILE_MRU_LAST);
    }
}

void CMainFrame::EnableEditing(bool enable)
{
    for (int nId : {res::ID_ADD_MOVE, res::ID_ADD_PROGRAM, res::ID_ADD_DESCENDANT,
                    res::ID_DELETE_MOVE, res::ID_DELETE_PROGRAM}) {
        m_pPanel->Button(nId)->setEnabled(enable);
    }
    // The kind ids are consecutive, and each needs a button in the panel, as the result of Button
    // is used without a null check.
    for (int nId = res::ID_KIND_FIRST; nId <= res::ID_KIND_LAST; ++nId)
        m_pPanel->Button(nId)->setEnabled(enable);
    for (int nId : {res::ID_OPEN_PROGRAM1, res::ID_OPEN_PROGRAM2, res::ID_COPY_PROGRAM,
                    res::ID_PASTE_PROGRAM})
        m_actions.at(nId)->setEnabled(enable);
    // Undo and Redo are missing from the lists above because their state depends on more than the
    // replay; UpdateEditMenu sees to them.
    UpdateEditMenu();
    for (QAction* action : m_recentActions)
        action->setEnabled(enable);
    // No picking or dragging of the fighters a replay shows.
    m_pPanel->Arena().setEnabled(enable);
}

void CMainFrame::OnBoutEnded(const BoutOutcome& outcome)
{
    const int32_t hits1 = outcome.m_hits[0];
    const int32_t hits2 = outcome.m_hits[1];
    // The true says that the bout is over; the tick of 0 passed with it is no position in the
    // bout.
    FollowLiveBout(0, true);
    // The bout's own last word goes to the status line: only the button follows here.
    m_pPanel->Button(res::ID_PAUSE_GAME)->setChecked(m_bout.m_bPaused.load());
    // Winner() is 0 for a draw, otherwise the player's number. The hits are always written with
    // player 1's first, so a win for player 2 can read "Player 2 wins 3 : 5".
    const QString banner =
        outcome.Winner() == 0
            ? tr("Draw")
            : tr("Player %1 wins %2 : %3").arg(outcome.Winner()).arg(hits1).arg(hits2);
    m_pPanel->Arena().ShowBanner(banner);
}

// Gives the active player's labels, sized to match the history: first the steps that can be
// undone, oldest first, then those that can be redone. With 3 to undo and 1 to redo there are 4
// labels; labels[2] names the next undo and labels[3] the next redo. Steps without a label get an
// empty string, for which undo and redo use a general wording.
std::vector<QString>& CMainFrame::EditLabels()
{
    std::vector<QString>& labels = m_editLabels[static_cast<size_t>(m_pPane->ActivePlayer() - 1)];
    const CEditHistory& history = m_pPane->ActiveEditor().History();
    // Steps made elsewhere (a load, the computer's programs) have no label.
    labels.resize(history.UndoCount() + history.RedoCount());
    return labels;
}

// Runs the edit at once and labels the step it made, if any. Whether there was one is read from
// the history's counts before and after, so an edit that did nothing adds no label. The edit must
// not switch the active player, since labels and history are bound to that player's editor
// beforehand.
void CMainFrame::RunEdit(const QString& label, const std::function<void()>& edit)
{
    std::vector<QString>& labels = EditLabels();
    const CEditHistory& history = m_pPane->ActiveEditor().History();
    // history is a live reference, so these counts have to be taken before the edit changes them.
    const size_t done = history.UndoCount();
    const size_t forgotten = history.Forgotten();
    edit();
    // The history forgets its oldest steps past its budget, and a new step drops the redo.
    const size_t dropped = std::min(history.Forgotten() - forgotten, labels.size());
    labels.erase(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(dropped));
    // True when the edit added exactly one step, allowing for forgotten ones. From 10 steps, an
    // edit that adds one and makes the history forget two leaves 9, and 9 + 2 equals 10 + 1. The
    // resize then cuts leftover redo labels, and the new label becomes the last of the 9.
    if (history.UndoCount() + dropped == done + 1 && history.RedoCount() == 0) {
        labels.resize(history.UndoCount() - 1);
        labels.push_back(label);
    }
    ShowSelectedMeaning();
}

void CMainFrame::ShowSelectedMeaning()
{
    const CProgramEditor& editor = m_pPane->ActiveEditor();
    const EditorSelection selection = editor.Selection();
    CellList cells;
    {
        // The lock is held just long enough to copy the cells; the description is made from the
        // copy, so a running bout is not kept waiting for the text.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        const auto& programs = editor.Set().Programs();
        // Program number 0 is not described, and a number past the end of the set is passed over.
        // In both cases cells stays empty and the panel's text is cleared.
        if (selection.program > 0 && static_cast<size_t>(selection.program) < programs.size())
            cells = programs[static_cast<size_t>(selection.program)].m_cells;
    }
    m_pPanel->SetSelectedMeaning(
        cells.empty() ? QString()
                      : cell_meaning::Describe(selection.program, cells, selection.cell));
}

void CMainFrame::OnAddMove()
{
    // The selection is noted before the edit, which may move it, and goes to NetEdit together with
    // the same kind and part. The other editing commands follow the same pattern.
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("add move in program %1").arg(at.program),
            [this] { m_pPane->AddMove(m_nMoveKind, m_nBodyPart); });
    NetEdit(net::EditName::AddMove, at, m_nMoveKind, m_nBodyPart);
}

void CMainFrame::OnAddProgram()
{
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("add program beside program %1").arg(at.program),
            [this] { m_pPane->AddProgram(m_nMoveKind, m_nBodyPart); });
    NetEdit(net::EditName::AddProgram, at, m_nMoveKind, m_nBodyPart);
}

void CMainFrame::OnAddDescendant()
{
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("add descendant program under program %1").arg(at.program),
            [this] { m_pPane->AddDescendantProgram(m_nMoveKind, m_nBodyPart); });
    NetEdit(net::EditName::AddDescendant, at, m_nMoveKind, m_nBodyPart);
}

void CMainFrame::OnDeleteMove()
{
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("delete move in program %1").arg(at.program),
            [this] { m_pPane->DeleteSelectedMove(); });
    NetEdit(net::EditName::DeleteMove, at);
}

void CMainFrame::OnDeleteProgram()
{
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("delete program %1").arg(at.program), [this] { m_pPane->DeleteSelectedProgram(); });
    NetEdit(net::EditName::DeleteProgram, at);
}

void CMainFrame::OnMoveKind(int nId)
{
    m_nPrevMoveKind = m_nMoveKind;
    // Kinds are numbered from 0 in the order of their ids, so ID_KIND_FIRST + 3 is kind 3. The
    // choice does two things: later add commands use it, and the selected cell is changed to it
    // now.
    m_nMoveKind = nId - res::ID_KIND_FIRST;
    m_pPanel->SetChosenKind(m_nMoveKind);
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("set kind \"%1\" in program %2")
                .arg(cell_meaning::KindName(m_nMoveKind))
                .arg(at.program),
            [this] { m_pPane->SetCellKind(m_nMoveKind); });
    NetEdit(net::EditName::SetKind, at, m_nMoveKind);
}

void CMainFrame::OnStepBodyPart(int nId)
{
    // From the part picked last, round the fifteen parts.
    const int step = nId == res::ID_NEXT_PART ? 1 : kBodyParts - 1;
    OnBodyPartPicked((m_nBodyPart + step) % kBodyParts);
    // Writes the new part into the selected cell just as a double click would, including the check
    // that the set may be edited.
    OnArenaDoubleClick();
}

void CMainFrame::OnEditUndo()
{
    std::vector<QString>& labels = EditLabels();
    const size_t done = m_pPane->ActiveEditor().History().UndoCount();
    if (done == 0) {
        ShowCommandMessage(tr("Nothing to undo."));
        return;
    }
    // Copied before Undo lowers the count. The label itself stays in the list: undoing moves one
    // step from the undo count to the redo count, so the total is unchanged and OnEditRedo finds
    // the label again.
    const QString label = labels[done - 1];
    m_pPane->Undo();
    NetEdit(net::EditName::Undo, m_pPane->Selection());
    // Says what went, in place of whatever the undone command said (such as "Program pasted.").
    ShowCommandMessage(
        label.isEmpty()
            ? tr("Undone: the last change in program %1").arg(m_pPane->Selection().program)
            : tr("Undone: %1").arg(label));
    ShowSelectedMeaning();
}

void CMainFrame::OnEditRedo()
{
    std::vector<QString>& labels = EditLabels();
    const CEditHistory& history = m_pPane->ActiveEditor().History();
    if (history.RedoCount() == 0) {
        ShowCommandMessage(tr("Nothing to redo."));
        return;
    }
    // The labels after the first UndoCount() belong to undone steps, so this one names the next
    // redo. It is read before Redo raises the count: with 3 steps done it is labels[3], and
    // afterwards that index would be one too far.
    const QString label = labels[history.UndoCount()];
    m_pPane->Redo();
    NetEdit(net::EditName::Redo, m_pPane->Selection());
    ShowCommandMessage(
        label.isEmpty()
            ? tr("Redone: the last change in program %1").arg(m_pPane->Selection().program)
            : tr("Redone: %1").arg(label));
    ShowSelectedMeaning();
}

void CMainFrame::OnCopyProgram()
{
    const std::optional<std::vector<uint8_t>> image = m_pPane->CopyProgram();
    if (!image) {
        ShowCommandMessage(tr("No program is selected to copy."));
        return;
    }
    const int nProgram = m_pPane->Selection().program;
    const ClipboardCopy copy = EncodeClipboardCopy(*image);
    auto* mime = new QMimeData;  // the clipboard takes it
    // The program goes out under the game's own MIME type, and also as plain text when there is
    // any, which lets it be pasted into other programs.
    mime->setData(QString::fromLatin1(kProgramClipMimeType),
                  QByteArray(reinterpret_cast<const char*>(copy.image.data()),
                             static_cast<qsizetype>(copy.image.size())));
    if (!copy.text.empty())
        mime->setText(QString::fromStdString(copy.text));
    QGuiApplication::clipboard()->setMimeData(mime);
    ShowCommandMessage(tr("Program %1 copied with its descendants.").arg(nProgram));
}

void CMainFrame::OnPasteProgram()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The clipboard may offer no data at all, or only one of the two formats; what is missing
    // becomes an empty value, and the decoder is given both.
    const QByteArray bytes =
        mime != nullptr ? mime->data(QString::fromLatin1(kProgramClipMimeType)) : QByteArray();
    const std::string text =
        mime != nullptr && mime->hasText() ? mime->text().toStdString() : std::string();
    const std::vector<uint8_t> image = DecodeClipboardCopy(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                 static_cast<size_t>(bytes.size())),
        text);
    // The status comes out of the lambda by reference, which works because RunEdit calls it before
    // returning.
    PasteStatus status = PasteStatus::NoProgram;
    const EditorSelection at = m_pPane->Selection();
    RunEdit(tr("paste program beside program %1").arg(at.program),
            [&] { status = m_pPane->PasteProgram(image); });
    // Only a paste that took place is passed on, and with the program itself, since the other side
    // cannot read this clipboard.
    if (status == PasteStatus::Pasted)
        NetEdit(net::EditName::Paste, at, 0, 0, image);
    switch (status) {
    case PasteStatus::Pasted:
        ShowCommandMessage(tr("Program pasted."));
        break;
    case PasteStatus::NoProgram:
        ShowCommandMessage(tr("The clipboard holds no program to paste."));
        break;
    case PasteStatus::NoPlace:
        ShowCommandMessage(tr("Nothing pasted: the selected program's parent is missing."));
        break;
    case PasteStatus::TooMany:
        ShowCommandMessage(tr("Nothing pasted: a set holds at most 65,535 programs."));
        break;
    }
}

void CMainFrame::OnOpenProgram1()
{
    m_files.Open(1);
}

void CMainFrame::OnOpenProgram2()
{
    m_files.Open(2);
}

void CMainFrame::OnSaveProgram1()
{
    m_files.Save(1);
}

void CMainFrame::OnSaveProgram2()
{
    m_files.Save(2);
}

void CMainFrame::OnExportText()
{
    m_files.ExportText(m_pPane->ActivePlayer());
}

void CMainFrame::OnOpenRecentFile(int nId)
{
    m_files.OpenRecent(nId - res::ID_FILE_MRU_FIRST);
}

void CMainFrame::OnAppExit()
{
    close();
}

void CMainFrame::OnSpeed1()
{
    m_bout.SetSpeed(1);
    UpdateCheckMarks();
}

void CMainFrame::OnSpeed2()
{
    m_bout.SetSpeed(2);
    UpdateCheckMarks();
}

void CMainFrame::OnSpeed3()
{
    m_bout.SetSpeed(3);
    UpdateCheckMarks();
}

void CMainFrame::OnSpeed0()
{
    m_bout.SetSpeed(0);
    UpdateCheckMarks();
}

void CMainFrame::OnViewStatusBar()
{
    // isHidden() is about the bar alone. isVisible() would also be false while the window itself
    // is not shown, and the toggle would then go the wrong way.
    statusBar()->setHidden(!statusBar()->isHidden());
    UpdateCheckMarks();
}

void CMainFrame::OnTournament()
{
    const QString folder = AskFile(IUserPrompts::FileKind::Folder);
    if (folder.isEmpty())
        return;
    // Modeless: the game goes on while the bouts run on the other cores.
    auto* dialog = new CTournamentDialog(folder, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &CTournamentDialog::boutChosen, this,
            [this, dialog](const QString& player1, const QString& player2) {
                // The bout plays in the arena and on the timeline: the dialog steps aside.
                const QWidget& arena = m_pPanel->Arena();
                // A QRect made from two points includes both, hence the - 1: in a timeline 900
                // wide the last column is 899. The rectangle runs from the arena's top left to the
                // timeline's bottom right, in screen coordinates.
                const QRect shown(arena.mapToGlobal(QPoint(0, 0)),
                                  m_pTimeline->mapToGlobal(
                                      QPoint(m_pTimeline->width() - 1, m_pTimeline->height() - 1)));
                dialog->MoveClearOf(shown);
                ShowBoutAsReplay(player1, player2);
            });
    dialog->show();
}

void CMainFrame::OnFindCounter()
{
    // Fixed when the dialog opens and captured below, so the result goes to this player even if
    // the other view has become active by then.
    const int nPlayer = m_pPane->ActivePlayer();
    CProgramSet target;
    {
        // A copy: the search runs while the bout and the other player go on.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        // The search works against the opponent: for player 1 the target is player 2's set, and
        // the options put the sought programs on player 1's side.
        target = nPlayer == 1 ? m_world.m_set2 : m_world.m_set1;
    }
    SearchOptions options = Seeded(m_findCounter);
    options.sides = nPlayer == 1 ? SearchSides::First : SearchSides::Second;
    auto* dialog = new CFindCounterDialog(target, options, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, nPlayer] {
        // The dialog can be accepted without a counter-program having been found; the player's set
        // then stays as it is.
        if (!dialog->Best())
            return;
        m_files.Replace(nPlayer, *dialog->Best());
        SetStatusText(tr("%1 are now the computer's counter-program").arg(PlayerName(nPlayer)));
    });
    // open() returns at once, so the dialog lives on the heap and deletes itself when closed.
    dialog->open();
}

void CMainFrame::OnComputerLevel(int nId)
{
    // Relies on the four ids being consecutive and in the order of Level, with Off as 0. The array
    // of names below is indexed by the same offset.
    const auto level = static_cast<CComputerOpponent::Level>(nId - res::ID_COMPUTER_OFF);
    if (level == CComputerOpponent::Level::Off && m_computer.IsWriting())
        m_nAfterWriting = 0;
    m_computer.SetLevel(level);
    if (QAction* action = MenuAction(nId))
        action->setChecked(true);
    const QString names[] = {QString(), tr("Easy"), tr("Medium"), tr("Hard")};
    m_pComputerPane->setText(
        tr("Player 2: the computer, %1").arg(names[nId - res::ID_COMPUTER_OFF]));
    m_pComputerPane->setVisible(level != CComputerOpponent::Level::Off);
}

// Returns true when the bout has to wait for the computer, and the caller must then not begin it.
// The parameter is the command to carry out afterwards, Start or Step.
bool CMainFrame::ComputerWritesFirst(int then)
{
    // Only a new bout: Start resumes a paused one, and Step steps it, as they are.
    // In a network game player 2's programs are the guest's.
    if (m_computer.GetLevel() == CComputerOpponent::Level::Off || !m_bout.m_bStopped ||
        m_pNet->Active())
        return false;
    // Set even when the computer is already writing: pressing Step after Start starts no second
    // search but changes what follows the first.
    m_nAfterWriting = then;
    if (!m_computer.IsWriting()) {
        CProgramSet player1;
        {
            std::lock_guard<CGameLock> guard(m_world.m_lock);
            player1 = m_world.m_set1;
        }
        m_computer.Write(player1);
    }
    SetStatusText(tr("The computer is writing Player 2's programs against yours..."));
    return true;
}

void CMainFrame::OnComputerWritten(const CProgramSet& counter, qint64 generations)
{
    // The programs are put in place even when no bout is waiting for them.
    m_files.Replace(2, counter);
    // The bout's score line takes the status line: the pane keeps saying whose programs play.
    m_pComputerPane->setToolTip(tr("Player 2's programs are the computer's, written in %1 "
                                   "generations against yours. Undo in Player 2's view brings "
                                   "the earlier ones back.")
                                    .arg(generations));
    // Cleared as it is read, so one request begins one bout. A 0 means that nothing was asked for,
    // or that the wait was called off by Finish or by switching the computer off.
    const int then = std::exchange(m_nAfterWriting, 0);
    if (then == 0)
        return;
    if (m_replay.Active())
        LeaveReplay();  // opened while the computer wrote: the bout asked for comes first
    // Calls BeginBout directly. OnStartGame or OnStepGame would ask ComputerWritesFirst again,
    // which would send the computer off to write once more, and the bout would never begin.
    BeginBout(then == res::ID_STEP_GAME);
}

void CMainFrame::OnShowHelp()
{
    CHelpDlg dialog(this);
    // exec() runs an event loop of its own until the dialog is closed, so the dialog can live on
    // the stack while timers and queued events are still handled.
    dialog.exec();
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}
