#include "shell/main_frame.h"

#include "fighter/speed.h"
#include "match/game_world.h"
#include "match/headless_bout.h"
#include "match/replay_file.h"
#include "match/tournament.h"
#include "programs/player_file.h"
#include "programs/program_text.h"
#include "res/resource_ids.h"
#include "shell/about_dialog.h"
#include "shell/data_folder.h"
#include "shell/dialog_prompts.h"
#include "shell/file_texts.h"
#include "shell/find_counter_dialog.h"
#include "shell/game_settings.h"
#include "shell/help_dialog.h"
#include "shell/hit_sound_player.h"
#include "shell/language.h"
#include "shell/recent_files.h"
#include "shell/sample_catalog.h"
#include "shell/tournament_dialog.h"
#include "views/arena_view.h"
#include "views/game_panel.h"
#include "views/program_pane.h"
#include "views/timeline.h"
#include "widgets/artwork.h"
#include "widgets/icon_button.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>

using file_texts::LocalPath;
using file_texts::PlayerName;
using file_texts::Reason;

namespace {

constexpr const char* kIdleMessage = QT_TRANSLATE_NOOP("CMainFrame", "Ready");
constexpr const char* kRecentPrompt = QT_TRANSLATE_NOOP("CMainFrame", "Open program");
/// Playback at speed 0: one tick per frame.
constexpr int kFastestPlaybackMs = 16;
/// A copied program on the clipboard: the program file's image of it (beside its text).
constexpr const char* kProgramMimeType = "application/x-brawlino-program";

constexpr int kWindowWidth = 900;
constexpr int kWindowHeight = 700;

/// The bout's status line in the window's language: its score line is written in English.
QString LocalStatusText(const QString& text)
{
    static const QRegularExpression kScoreLine(
        QStringLiteral("^Score: (-?\\d+) : (-?\\d+) , Games: (-?\\d+) : (-?\\d+)$"));
    const QRegularExpressionMatch match = kScoreLine.match(text);
    if (!match.hasMatch())
        return text;
    return QCoreApplication::translate("CMainFrame", "Score: %1 : %2 , Games: %3 : %4")
        .arg(match.captured(1), match.captured(2), match.captured(3), match.captured(4));
}

/// Why a bout ended in its first tick, in one sentence.
QString NothingToRunText(bool player1, bool player2)
{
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

// Menu 128: texts, commands, accelerators (table 128) and the status-line prompts.
const CMainFrame::MenuEntry CMainFrame::kMenu[] = {
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"),
     QT_TRANSLATE_NOOP("CMainFrame", "&Open program1\tCtrl+O"), res::ID_OPEN_PROGRAM1, "Ctrl+O",
     QT_TRANSLATE_NOOP("CMainFrame", "Open program for Player1")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), QT_TRANSLATE_NOOP("CMainFrame", "&Open program2"),
     res::ID_OPEN_PROGRAM2, nullptr, QT_TRANSLATE_NOOP("CMainFrame", "Open program for Player2")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"),
     QT_TRANSLATE_NOOP("CMainFrame", "&Save program1\tCtrl+S"), res::ID_SAVE_PROGRAM1, "Ctrl+S",
     QT_TRANSLATE_NOOP("CMainFrame", "Save program for Player1")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), QT_TRANSLATE_NOOP("CMainFrame", "&Save program2"),
     res::ID_SAVE_PROGRAM2, nullptr, QT_TRANSLATE_NOOP("CMainFrame", "Save program for Player2")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"),
     QT_TRANSLATE_NOOP("CMainFrame", "E&xport Program Text..."), res::ID_EXPORT_TEXT, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Save the active player's programs as program text")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), QT_TRANSLATE_NOOP("CMainFrame", "Save &Replay..."),
     res::ID_SAVE_REPLAY, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Save the last bout as a replay")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), QT_TRANSLATE_NOOP("CMainFrame", "Open R&eplay..."),
     res::ID_OPEN_REPLAY, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Open a replay and show it on the timeline")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), QT_TRANSLATE_NOOP("CMainFrame", "Recent files"),
     res::ID_FILE_MRU_FIRST, nullptr, kRecentPrompt},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&File"), QT_TRANSLATE_NOOP("CMainFrame", "E&xit"),
     res::ID_APP_EXIT, nullptr, QT_TRANSLATE_NOOP("CMainFrame", "Quit the program")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "&Undo\tCtrl+Z"),
     res::ID_EDIT_UNDO, "Ctrl+Z",
     QT_TRANSLATE_NOOP("CMainFrame", "Undo the last change of the active player's programs")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "&Redo\tCtrl+Y"),
     res::ID_EDIT_REDO, "Ctrl+Y; Ctrl+Shift+Z",
     QT_TRANSLATE_NOOP("CMainFrame", "Redo the change undone last")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"),
     QT_TRANSLATE_NOOP("CMainFrame", "Copy Program\tCtrl+C"), res::ID_COPY_PROGRAM, "Ctrl+C",
     QT_TRANSLATE_NOOP("CMainFrame", "Copy the selected program with its descendants")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"),
     QT_TRANSLATE_NOOP("CMainFrame", "Paste Program\tCtrl+V"), res::ID_PASTE_PROGRAM, "Ctrl+V",
     QT_TRANSLATE_NOOP("CMainFrame",
                       "Paste the copied program after the selected program's siblings")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "&Start Game\tCtrl+N"), res::ID_START_GAME, "Ctrl+N",
     QT_TRANSLATE_NOOP("CMainFrame", "Start New Game")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "&Pause Game"),
     res::ID_PAUSE_GAME, nullptr, QT_TRANSLATE_NOOP("CMainFrame", "Pause Game")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "&Finish Game"),
     res::ID_FINISH_GAME, nullptr, QT_TRANSLATE_NOOP("CMainFrame", "Finish Game")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "S&tep\tF10"),
     res::ID_STEP_GAME, "F10", QT_TRANSLATE_NOOP("CMainFrame", "Run one tick of the paused bout")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "Set Speed &1\tCtrl+1"), res::ID_SPEED1, "Ctrl+1",
     QT_TRANSLATE_NOOP("CMainFrame", "Set Fast Speed")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "Set Speed &2\tCtrl+2"), res::ID_SPEED2, "Ctrl+2",
     QT_TRANSLATE_NOOP("CMainFrame", "Set Slow Speed")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "Set Speed &3\tCtrl+3"), res::ID_SPEED3, "Ctrl+3",
     QT_TRANSLATE_NOOP("CMainFrame", "Set Slowest Speed")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "Set Speed &0\tCtrl+0"), res::ID_SPEED0, "Ctrl+0",
     QT_TRANSLATE_NOOP("CMainFrame", "Set Maximum Speed")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "&Tournament..."),
     res::ID_TOURNAMENT, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Play every program of a folder against every other")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "Find &Counter..."),
     res::ID_FIND_COUNTER, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame",
                       "Let the computer write a program that beats the other player's")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "Status &Bar"),
     res::ID_VIEW_STATUS_BAR, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Show or hide the status bar")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Help"), QT_TRANSLATE_NOOP("CMainFrame", "&Help\tF1"),
     res::ID_SHOW_HELP, "F1", QT_TRANSLATE_NOOP("CMainFrame", "Help on how to use the program")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Help"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Help"),
     QT_TRANSLATE_NOOP("CMainFrame", "&About Brawlino..."), res::ID_APP_ABOUT, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Display program information, version number and copyright")},
};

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
};

CMainFrame::CMainFrame(GameWorld& world, CRecentFileList& recent, IUserPrompts* prompts,
                       QWidget* parent)
    : QMainWindow(parent), m_world(world), m_recent(recent),
      m_ownPrompts(prompts != nullptr ? nullptr : std::make_unique<CDialogPrompts>(this)),
      m_prompts(prompts != nullptr ? *prompts : *m_ownPrompts), m_files(world, recent, m_prompts),
      m_bout(world, m_bridge)
{
    setWindowTitle(QStringLiteral("Brawlino"));
    setWindowIcon(CArtwork::AppIcon());
    setGeometry(0, 0, kWindowWidth, kWindowHeight);
    move(0, 0);
    OnCreate();
}

CMainFrame::~CMainFrame() = default;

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
    connect(&m_playTimer, &QTimer::timeout, this, [this] {
        if (m_nReplayTick >= m_replay.TickCount()) {
            OnPlayToggled(false);
            return;
        }
        ShowReplayTick(m_nReplayTick + 1);
    });
    layout->addWidget(m_pPanel);
    layout->addWidget(m_pTimeline);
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
    m_strStartupWarning = m_files.LoadAtStart();
    RefreshPane();
    m_pPane->setFocus();
    return true;
}

void CMainFrame::CreateMenu()
{
    QMenu* menu = nullptr;
    QString menuTitle;
    for (const MenuEntry& entry : kMenu) {
        if (menu == nullptr || menuTitle != QLatin1String(entry.menu)) {
            menuTitle = QString::fromLatin1(entry.menu);
            menu = menuBar()->addMenu(tr(entry.menu));
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::OnMenuShown);
            connect(menu, &QMenu::aboutToHide, this, &CMainFrame::OnMenuHidden);
            if (entry.id == res::ID_OPEN_PROGRAM1)
                m_pFileMenu = menu;
        }
        if (entry.text == nullptr) {
            QAction* separator = menu->addSeparator();
            if (m_pRecentPlaceholder != nullptr && m_pRecentAnchor == nullptr)
                m_pRecentAnchor = separator;
            continue;
        }
        QAction* action = menu->addAction(tr(entry.text));
        action->setData(entry.id);
        action->setStatusTip(tr(entry.prompt));
        if (entry.shortcut != nullptr)
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.shortcut)));
        m_actions[entry.id] = action;
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        switch (id) {
        case res::ID_SPEED1:
        case res::ID_SPEED2:
        case res::ID_SPEED3:
        case res::ID_SPEED0:
        case res::ID_VIEW_STATUS_BAR:
            action->setCheckable(true);
            break;
        case res::ID_FILE_MRU_FIRST:
            action->setEnabled(false);
            m_pRecentPlaceholder = action;
            break;
        default:
            break;
        }
    }
    CreateSampleMenu();
    CreateLanguageMenu();
    CreateComputerMenu();
    UpdateRecentMenu();
    UpdateCheckMarks();
    UpdateEditMenu();
    connect(m_pPane, &CProgramPane::edited, this, &CMainFrame::UpdateEditMenu);
}

QMenu* CMainFrame::InsertSubmenu(int nAfterId, const QString& title, const QString& prompt,
                                 const QString& name)
{
    QAction* after = m_actions.at(nAfterId);
    auto* menu = qobject_cast<QMenu*>(after->parent());
    const QList<QAction*> items = menu->actions();
    auto* submenu = new QMenu(title, menu);
    submenu->setObjectName(name);
    submenu->menuAction()->setStatusTip(prompt);
    menu->insertMenu(items.value(items.indexOf(after) + 1), submenu);
    return submenu;
}

void CMainFrame::CreateLanguageMenu()
{
    // Right under "Help": each language named in itself, so that a player who cannot read
    // the window's language still finds their own.
    m_pLanguageMenu =
        InsertSubmenu(res::ID_SHOW_HELP, tr("&Language"), tr("Show the window in another language"),
                      QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(m_pLanguageMenu);
    const std::pair<const char*, QString> languages[] = {{"en", QStringLiteral("English")},
                                                         {"ru", QStringLiteral("Русский")}};
    for (const auto& [code, name] : languages) {
        QAction* action = m_pLanguageMenu->addAction(name);
        action->setData(QString::fromLatin1(code));
        action->setCheckable(true);
        action->setChecked(language::Current() == QLatin1String(code));
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, language = QString::fromLatin1(code)] { SetLanguage(language); });
    }
}

void CMainFrame::CreateComputerMenu()
{
    // Right under Find Counter, which it repeats before every bout.
    m_pComputerMenu = InsertSubmenu(
        res::ID_FIND_COUNTER, tr("Co&mputer Opponent"),
        tr("Let the computer write Player 2's programs against yours before each bout"),
        QStringLiteral("computerMenu"));
    auto* group = new QActionGroup(m_pComputerMenu);
    const struct {
        int id;
        const char* text;
        const char* prompt;
    } levels[] = {
        {res::ID_COMPUTER_OFF, QT_TR_NOOP("&Off"),
         QT_TR_NOOP("Player 2's programs are yours to write")},
        {res::ID_COMPUTER_EASY, QT_TR_NOOP("&Easy: 1 s"),
         QT_TR_NOOP("Before each bout the computer writes Player 2's programs in 1 second")},
        {res::ID_COMPUTER_MEDIUM, QT_TR_NOOP("&Medium: 5 s"),
         QT_TR_NOOP("Before each bout the computer writes Player 2's programs in 5 seconds")},
        {res::ID_COMPUTER_HARD, QT_TR_NOOP("&Hard: 20 s"),
         QT_TR_NOOP("Before each bout the computer writes Player 2's programs in 20 seconds")},
    };
    for (const auto& level : levels) {
        QAction* action = m_pComputerMenu->addAction(tr(level.text));
        action->setData(level.id);
        action->setStatusTip(tr(level.prompt));
        action->setCheckable(true);
        action->setChecked(static_cast<int>(m_computer.GetLevel()) ==
                           level.id - res::ID_COMPUTER_OFF);
        group->addAction(action);
        m_actions[level.id] = action;
        connect(action, &QAction::triggered, this, [this, id = level.id] { OnCommand(id); });
    }
}

void CMainFrame::SetLanguage(const QString& code)
{
    game_settings::SetLanguage(code);
    if (code != language::Current())
        language::Install(code);  // every window hears of it and retranslates
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_pFileMenu != nullptr)
        Retranslate();
}

void CMainFrame::Retranslate()
{
    // The menus are built anew from their table in the new language.
    for (QAction* action : menuBar()->actions()) {
        QMenu* menu = action->menu();
        menuBar()->removeAction(action);
        delete menu;
    }
    m_actions.clear();
    m_recentActions.clear();
    m_pFileMenu = nullptr;
    m_pRecentPlaceholder = nullptr;
    m_pRecentAnchor = nullptr;
    m_pSampleMenu = nullptr;
    m_pLanguageMenu = nullptr;
    m_pComputerMenu = nullptr;
    m_nMenusOpen = 0;
    CreateMenu();
    OnComputerLevel(res::ID_COMPUTER_OFF + static_cast<int>(m_computer.GetLevel()));
    SetStatusText(tr(kIdleMessage));
}

void CMainFrame::CreateSampleMenu()
{
    // Right under "Open program2", which it resembles.
    m_pSampleMenu =
        InsertSubmenu(res::ID_OPEN_PROGRAM2, tr("Open S&ample"),
                      tr("Open a sample opponent for Player2"), QStringLiteral("sampleMenu"));

    const std::vector<SampleEntry> samples =
        ReadSampleIndex(FindDataFolder(QStringLiteral("samples")), language::Current());
    for (const SampleEntry& sample : samples) {
        QAction* action = m_pSampleMenu->addAction(
            QStringLiteral("%1 \u2014 %2").arg(sample.name, sample.description));
        action->setData(sample.path);
        action->setStatusTip(sample.description);
        connect(action, &QAction::triggered, this,
                [this, path = sample.path] { OpenSample(path); });
    }
    if (samples.empty())
        m_pSampleMenu->addAction(tr("No samples found"))->setEnabled(false);
}

bool CMainFrame::OpenSample(const QString& path)
{
    return m_files.Load(2, path);
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(true);
    m_pMessagePane = new QLabel(tr(kIdleMessage), bar);
    m_pMessagePane->setObjectName(QStringLiteral("messagePane"));
    m_pMessagePane->setTextFormat(Qt::PlainText);
    m_pMessagePane->setMinimumWidth(1);
    bar->addWidget(m_pMessagePane, 1);
    m_pComputerPane = new QLabel(bar);
    m_pComputerPane->setObjectName(QStringLiteral("computerPane"));
    m_pComputerPane->setFrameShape(QFrame::Panel);
    m_pComputerPane->setFrameShadow(QFrame::Sunken);
    m_pComputerPane->hide();
    bar->addPermanentWidget(m_pComputerPane);
    // The lock-key indicators; Qt cannot read the lock states, so they stay greyed.
    for (const char* text : {"CAP", "NUM", "SCRL"}) {
        auto* indicator = new QLabel(QString::fromLatin1(text), bar);
        indicator->setObjectName(QStringLiteral("indicator") + QString::fromLatin1(text));
        indicator->setAlignment(Qt::AlignCenter);
        indicator->setFrameShape(QFrame::Panel);
        indicator->setFrameShadow(QFrame::Sunken);
        indicator->setMinimumWidth(
            indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        indicator->setEnabled(false);
        bar->addPermanentWidget(indicator);
    }
}

void CMainFrame::CreatePanel()
{
    m_pPanel = new CGamePanel(m_world, this);
    m_pPanel->setObjectName(QStringLiteral("gamePanel"));
    connect(m_pPanel, &CGamePanel::command, this, [this](int nId) { OnCommand(nId); });
    connect(m_pPanel, &CGamePanel::hint, this, &CMainFrame::SetStatusText);
    connect(&m_pPanel->Arena(), &CArenaView::bodyPartPicked, this, &CMainFrame::OnBodyPartPicked);
    connect(&m_pPanel->Arena(), &CArenaView::doubleClicked, this, &CMainFrame::OnArenaDoubleClick);
}

void CMainFrame::ConnectBout()
{
    m_pHitSound = new CHitSoundPlayer(this);
    CBoutBridge::Sinks sinks;
    // While a replay shows, the bout's own pictures and hits wait for its end.
    sinks.showFighters = [this](const CFighter& f1, const CFighter& f2) {
        if (!m_bReplay)
            m_pPanel->Arena().ShowFighters(f1, f2);
    };
    sinks.setScores = [this](int32_t h1, int32_t h2, int32_t g1, int32_t g2) {
        if (!m_bReplay)
            m_pPanel->SetScores(h1, h2, g1, g2);
    };
    // The start image changes as a bout begins and ends: the views then show the tree as
    // the bout found or left it.
    sinks.setStartImage = [this](bool running) {
        m_pPanel->SetStartImage(running);
        m_pPane->RefreshViews();
    };
    sinks.repaintPane = [this] { m_pPane->RefreshViews(); };
    sinks.tickDone = [this](int64_t tick, std::array<int32_t, 2> struck) {
        // At speed 0 only the final picture matters: no flashes.
        if (!m_bReplay && g_nSpeed.load() != 0) {
            for (int p = 0; p < 2; ++p) {
                if (struck[static_cast<size_t>(p)] >= 0)
                    m_pPanel->Arena().FlashSegment(1 - p, struck[static_cast<size_t>(p)]);
            }
        }
        FollowLiveBout(tick, false);
    };
    sinks.boutEnded = [this](int32_t h1, int32_t h2) { OnBoutEnded(h1, h2); };
    sinks.setStatusText = [this](const QString& text) { SetStatusText(LocalStatusText(text)); };
    sinks.playHitSound = [this] { m_pHitSound->Play(); };
    sinks.nothingToRun = [this](bool player1, bool player2) {
        SetStatusText(NothingToRunText(player1, player2));
    };
    m_bridge.SetSinks(std::move(sinks));
}

bool CMainFrame::OnCommand(int nId)
{
    if (m_bReplay && IsEditingCommand(nId))
        return true;  // a replay's sets are not the players' to edit
    for (const CommandRoute& route : kCommands) {
        if (nId < route.nFirst || nId > route.nLast)
            continue;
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

void CMainFrame::SetStatusText(const QString& text)
{
    m_pMessagePane->setText(text);
    m_pMessagePane->repaint();
}

void CMainFrame::ShowCommandMessage(const QString& text)
{
    // A command chosen from a menu runs as the menu closes, whose "Ready" would follow.
    SetStatusText(text);
    QTimer::singleShot(0, this, [this, text] { SetStatusText(text); });
}

QString CMainFrame::StatusText() const
{
    return m_pMessagePane->text();
}

void CMainFrame::OnBodyPartPicked(int nPart)
{
    m_nBodyPart = nPart;
    m_pPanel->SetPickedPart(nPart);
}

void CMainFrame::OnArenaDoubleClick()
{
    m_pPane->SetCellBodyPart(m_nBodyPart);
}

QString CMainFrame::AskFile(IUserPrompts::FileKind kind)
{
    return m_prompts.AskFile(kind, m_files.LastPath());
}

bool CMainFrame::ShowMessage(MessageKind kind, const QString& text)
{
    return m_prompts.ShowMessage(kind, text);
}

QAction* CMainFrame::MenuAction(int nId) const
{
    for (QAction* action : m_recentActions) {
        if (action->data().toInt() == nId)
            return action;
    }
    const auto it = m_actions.find(nId);
    return it != m_actions.end() ? it->second : nullptr;
}

std::vector<QAction*> CMainFrame::RecentFileActions() const
{
    return m_recentActions;
}

bool CMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // Menu prompts share pane 0 with the score line and the hints. An empty tip (a
        // separator, or the mouse on the menu bar) blanks the pane only while a menu is open.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (!tip.isEmpty() || m_nMenusOpen > 0)
            SetStatusText(tip);
        return true;
    }
    return QMainWindow::event(event);
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Start-up problems are told once, over the window rather than before it.
    if (!m_strStartupWarning.isEmpty()) {
        QTimer::singleShot(0, this, [this, text = std::exchange(m_strStartupWarning, QString())] {
            ShowMessage(MessageKind::Warning, text);
        });
    }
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
    m_bClosingForTheSystem = true;
    close();
}

void CMainFrame::UpdateRecentMenu()
{
    if (m_pFileMenu == nullptr || m_pRecentAnchor == nullptr)
        return;
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        action->deleteLater();
    }
    m_recentActions.clear();
    m_pFileMenu->removeAction(m_pRecentPlaceholder);

    if (m_recent.IsEmpty()) {
        m_pFileMenu->insertAction(m_pRecentAnchor, m_pRecentPlaceholder);
        return;
    }
    for (int i = 0; i < m_recent.Size(); ++i) {
        const int id = res::ID_FILE_MRU_FIRST + i;
        auto* action = new QAction(m_recent.MenuText(i), m_pFileMenu);
        action->setData(id);
        action->setStatusTip(tr(kRecentPrompt));
        action->setToolTip(m_recent.At(i));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_pFileMenu->insertAction(m_pRecentAnchor, action);
        m_recentActions.push_back(action);
    }
}

void CMainFrame::UpdateCheckMarks()
{
    const int32_t speed = g_nSpeed.load();
    const std::pair<int, int32_t> speeds[] = {
        {res::ID_SPEED1, 1}, {res::ID_SPEED2, 2}, {res::ID_SPEED3, 3}, {res::ID_SPEED0, 0}};
    for (const auto& [id, value] : speeds)
        m_actions.at(id)->setChecked(speed == value);
    m_actions.at(res::ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CMainFrame::UpdateEditMenu()
{
    // A replay shows sets that are no one's to edit.
    const CProgramEditor& editor = m_pPane->ActiveEditor();
    m_actions.at(res::ID_EDIT_UNDO)->setEnabled(!m_bReplay && editor.CanUndo());
    m_actions.at(res::ID_EDIT_REDO)->setEnabled(!m_bReplay && editor.CanRedo());
}

void CMainFrame::OnMenuShown()
{
    ++m_nMenusOpen;
    UpdateCheckMarks();
    UpdateEditMenu();
    UpdateRecentMenu();
    SetStatusText(QString());
}

void CMainFrame::OnMenuHidden()
{
    if (m_nMenusOpen > 0)
        --m_nMenusOpen;
    // Moving from one menu to the next hides one before showing the other: decide once the
    // menus have settled.
    QTimer::singleShot(0, this, [this] {
        if (m_nMenusOpen == 0)
            SetStatusText(tr(kIdleMessage));
    });
}

void CMainFrame::RefreshPane()
{
    // A loaded set has other extents: both views re-measure before the pane repaints.
    m_pPane->RefreshViews();
}

void CMainFrame::OnSetLoaded(int /*nPlayer*/)
{
    UpdateEditMenu();
    RefreshPane();
}

void CMainFrame::OnStartGame()
{
    if (m_bReplay)
        LeaveReplay();
    if (ComputerWritesFirst(res::ID_START_GAME))
        return;
    if (!m_bout.IsWorkerAlive()) {
        m_pTimeline->SetTickCount(0);
        m_pTimeline->Slider().SetMarkers({});
        m_nLiveHits[0] = m_nLiveHits[1] = m_nLiveEdits = 0;
    }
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
    if (m_bReplay)
        LeaveReplay();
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
    if (m_bReplay) {
        OnPlayToggled(false);
        ShowReplayTick(m_nReplayTick + 1);
        return;
    }
    if (ComputerWritesFirst(res::ID_STEP_GAME))
        return;
    if (!m_bout.IsWorkerAlive()) {
        m_pTimeline->SetTickCount(0);
        m_pTimeline->Slider().SetMarkers({});
        m_nLiveHits[0] = m_nLiveHits[1] = m_nLiveEdits = 0;
    }
    m_bout.OnStepGame();
    UpdatePauseState();
}

void CMainFrame::UpdatePauseState()
{
    const bool paused = m_bout.m_bPaused.load();
    m_pPanel->Button(res::ID_PAUSE_GAME)->setChecked(paused);
    if (m_bReplay)
        return;
    if (paused && !m_bout.m_bStopped)
        SetStatusText(tr("Paused: Step (F10) runs one tick, Pause goes on"));
    else if (!m_bout.m_bStopped)
        SetStatusText(QString::fromStdString(m_bout.ScoreLine()));
}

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
    for (int nId = res::ID_KIND_FIRST; nId <= res::ID_KIND_LAST; ++nId)
        m_pPanel->Button(nId)->setEnabled(enable);
    for (int nId : {res::ID_OPEN_PROGRAM1, res::ID_OPEN_PROGRAM2, res::ID_COPY_PROGRAM,
                    res::ID_PASTE_PROGRAM})
        m_actions.at(nId)->setEnabled(enable);
    UpdateEditMenu();
    for (QAction* action : m_recentActions)
        action->setEnabled(enable);
    // No picking or dragging of the fighters a replay shows.
    m_pPanel->Arena().setEnabled(enable);
}

void CMainFrame::FollowLiveBout(int64_t tick, bool all)
{
    if (m_bReplay)
        return;
    std::vector<TimelineMarker> added;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        const CBoutRecording& recording = m_bout.Recording();
        if (all) {
            tick = recording.TickCount();
            m_nLiveHits[0] = m_nLiveHits[1] = m_nLiveEdits = 0;
        }
        for (int p = 0; p < 2; ++p) {
            const std::vector<int64_t>& hits = recording.HitTicks(p);
            for (size_t& k = m_nLiveHits[p]; k < hits.size(); ++k)
                added.push_back(
                    {hits[k], p == 0 ? TimelineMarker::Kind::Hit1 : TimelineMarker::Kind::Hit2});
        }
        const std::vector<SetChange>& changes = recording.SetChanges();
        for (; m_nLiveEdits < changes.size(); ++m_nLiveEdits)
            added.push_back({changes[m_nLiveEdits].m_tick, TimelineMarker::Kind::Edit});
    }
    if (all)
        m_pTimeline->Slider().SetMarkers({});
    m_pTimeline->SetTickCount(tick);
    m_pTimeline->ShowTick(tick);
    for (const TimelineMarker& m : added)
        m_pTimeline->Slider().AddMarker(m);
    m_pTimeline->SetCaption(tr("Tick %1").arg(tick));
}

void CMainFrame::OnBoutEnded(int32_t hits1, int32_t hits2)
{
    FollowLiveBout(0, true);
    // The bout's own last word goes to the status line: only the button follows here.
    m_pPanel->Button(res::ID_PAUSE_GAME)->setChecked(m_bout.m_bPaused.load());
    const QString banner =
        hits1 == hits2
            ? tr("Draw")
            : tr("Player %1 wins %2 : %3").arg(hits1 > hits2 ? 1 : 2).arg(hits1).arg(hits2);
    m_pPanel->Arena().ShowBanner(banner);
}

void CMainFrame::OnTimelineSeek(int64_t tick)
{
    if (m_bReplay) {
        OnPlayToggled(false);  // seeking pauses playback
        ShowReplayTick(tick);
        return;
    }
    // The live bout holds still while its ticks are looked at.
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    CBoutRecording copy;
    {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        copy = m_bout.Recording();
    }
    if (copy.Empty())
        return;
    EnterReplay(std::move(copy), tick);
    UpdatePauseState();
}

void CMainFrame::SeekReplay(int64_t tick)
{
    OnTimelineSeek(tick);
}

void CMainFrame::OnPlayToggled(bool play)
{
    if (!play) {
        m_playTimer.stop();
        m_pTimeline->SetPlaying(false);
        return;
    }
    if (!m_bReplay)
        OnTimelineSeek(m_pTimeline->Tick());
    if (!m_bReplay) {
        m_pTimeline->SetPlaying(false);
        return;
    }
    if (m_nReplayTick >= m_replay.TickCount())
        ShowReplayTick(0);  // from the start again
    m_playTimer.start(std::max(g_nSpeed.load() * kTickDelayMs, kFastestPlaybackMs));
    m_pTimeline->SetPlaying(true);
}

void CMainFrame::EnterReplay(CBoutRecording recording, int64_t tick)
{
    m_replay = std::move(recording);
    if (!m_bReplay) {
        m_bReplay = true;
        EnableEditing(false);
        m_pPane->m_viewPlayer1.SetProgramSet(&m_replaySets[0], &m_world.m_lock);
        m_pPane->m_viewPlayer2.SetProgramSet(&m_replaySets[1], &m_world.m_lock);
    }
    std::vector<TimelineMarker> markers;
    for (int p = 0; p < 2; ++p) {
        for (int64_t t : m_replay.HitTicks(p))
            markers.push_back(
                {t, p == 0 ? TimelineMarker::Kind::Hit1 : TimelineMarker::Kind::Hit2});
    }
    for (const SetChange& change : m_replay.SetChanges())
        markers.push_back({change.m_tick, TimelineMarker::Kind::Edit});
    m_pTimeline->SetTickCount(m_replay.TickCount());
    m_pTimeline->Slider().SetMarkers(std::move(markers));
    ShowReplayTick(tick);
}

void CMainFrame::ShowReplayTick(int64_t tick)
{
    m_nReplayTick = std::clamp<int64_t>(tick, 0, m_replay.TickCount());
    const TickState state = m_replay.Tick(m_nReplayTick);
    CFighter fighters[2];
    {
        // The world's fighters give facing and the picked segment; the pose is the tick's.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        fighters[0] = m_world.m_fighter1;
        fighters[1] = m_world.m_fighter2;
    }
    for (size_t p = 0; p < 2; ++p) {
        state.m_players[p].m_pose.ApplyTo(fighters[p]);
        fighters[p].m_moving = false;
        fighters[p].UpdateGeometry();
        m_replaySets[p] = m_replay.SetAt(static_cast<int32_t>(p), m_nReplayTick);
        if (m_nReplayTick > 0)
            m_replaySets[p].ShowCursor(
                {state.m_players[p].m_cursorProgram, state.m_players[p].m_cursorCell});
        else
            m_replaySets[p].m_nRunProgram = m_replaySets[p].m_nRunCell = -1;
    }
    m_pPanel->Arena().ShowFighters(fighters[0], fighters[1]);
    for (size_t p = 0; p < 2; ++p) {
        const int32_t hit = state.m_players[p].m_step.m_hit;
        if (m_nReplayTick > 0 && IsScoringHit(hit))
            m_pPanel->Arena().FlashSegment(1 - static_cast<int>(p), hit);
    }
    m_pPanel->SetScores(m_replay.HitsUpTo(0, m_nReplayTick), m_replay.HitsUpTo(1, m_nReplayTick),
                        m_bout.m_nGames1, m_bout.m_nGames2);
    RefreshPane();
    m_pTimeline->ShowTick(m_nReplayTick);
    const QString where = tr("REPLAY %1 / %2").arg(m_nReplayTick).arg(m_replay.TickCount());
    m_pTimeline->SetCaption(where);
    SetStatusText(where + tr(": Start or Finish returns to your programs"));
}

void CMainFrame::LeaveReplay()
{
    if (!m_bReplay)
        return;
    OnPlayToggled(false);
    m_bReplay = false;
    m_pPane->m_viewPlayer1.SetEditor(&m_world.m_editor1, &m_world.m_lock);
    m_pPane->m_viewPlayer2.SetEditor(&m_world.m_editor2, &m_world.m_lock);
    EnableEditing(true);
    m_pPanel->RedrawArena();
    m_pPanel->SetScores(m_bout.m_nHits1, m_bout.m_nHits2, m_bout.m_nGames1, m_bout.m_nGames2);
    RefreshPane();
    FollowLiveBout(0, true);
    SetStatusText(QString::fromStdString(m_bout.ScoreLine()));
    UpdatePauseState();
}

bool CMainFrame::OpenReplay(const QString& path)
{
    CBoutRecording recording;
    const ReplayReadReport report = ReadReplayFile(LocalPath(path), recording);
    if (!report.ok()) {
        ShowMessage(
            MessageKind::Warning,
            tr("Could not open %1: %2.\nNothing was changed.").arg(path, Reason(report.error)));
        return false;
    }
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    EnterReplay(std::move(recording), 0);
    UpdatePauseState();
    return true;
}

bool CMainFrame::ShowBoutAsReplay(const QString& player1, const QString& player2)
{
    GameWorld world;
    world.PlaceFighters();
    CProgramSet* sets[] = {&world.m_set1, &world.m_set2};
    const QString names[] = {player1, player2};
    for (int p = 0; p < 2; ++p) {
        if (names[p] == QLatin1String(kDefaultSetName))
            continue;
        const PlayerFileReport report = LoadPlayerFile(LocalPath(names[p]), *sets[p]);
        if (!report.ok()) {
            ShowMessage(MessageKind::Warning, tr("Could not open %1: %2.\nNothing was changed.")
                                                  .arg(names[p], Reason(report.reason)));
            return false;
        }
    }
    CSilentBoutDisplay silent;
    CBoutRecording recording;
    (void)PlayHeadlessBout(world, kTournamentMaxTicks, silent, &recording);
    if (!m_bout.m_bStopped && !m_bout.m_bPaused)
        m_bout.OnPauseGame();
    EnterReplay(std::move(recording), 0);
    UpdatePauseState();
    return true;
}

void CMainFrame::OnOpenReplay()
{
    const QString path = AskFile(IUserPrompts::FileKind::OpenReplay);
    if (!path.isEmpty())
        OpenReplay(path);
}

void CMainFrame::OnSaveReplay()
{
    CBoutRecording copy;
    if (m_bReplay) {
        copy = m_replay;
    } else {
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        copy = m_bout.Recording();
    }
    if (copy.Empty()) {
        ShowMessage(MessageKind::Warning,
                    tr("No bout has been played yet: there is no replay to save."));
        return;
    }
    const QString path = AskFile(IUserPrompts::FileKind::SaveReplay);
    if (path.isEmpty())
        return;
    const SaveReport report = SaveReplay(copy, LocalPath(path), ReplayDateNow());
    if (!report.ok()) {
        const QString reason = report.status == SaveStatus::TooLarge
                                   ? tr("a program set is too large for a replay")
                                   : Reason(DescribeSaveReport(report));
        ShowMessage(MessageKind::Warning,
                    tr("The replay could not be saved to %1: %2.").arg(path, reason));
    }
}

void CMainFrame::OnAddMove()
{
    m_pPane->AddMove(m_nMoveKind, m_nBodyPart);
}

void CMainFrame::OnAddProgram()
{
    m_pPane->AddProgram(m_nMoveKind, m_nBodyPart);
}

void CMainFrame::OnAddDescendant()
{
    m_pPane->AddDescendantProgram(m_nMoveKind, m_nBodyPart);
}

void CMainFrame::OnDeleteMove()
{
    m_pPane->DeleteSelectedMove();
}

void CMainFrame::OnDeleteProgram()
{
    m_pPane->DeleteSelectedProgram();
}

void CMainFrame::OnMoveKind(int nId)
{
    m_nPrevMoveKind = m_nMoveKind;
    m_nMoveKind = nId - res::ID_KIND_FIRST;
    m_pPanel->SetChosenKind(m_nMoveKind);
    m_pPane->SetCellKind(m_nMoveKind);
}

void CMainFrame::OnEditUndo()
{
    m_pPane->Undo();
}

void CMainFrame::OnEditRedo()
{
    m_pPane->Redo();
}

void CMainFrame::OnCopyProgram()
{
    const std::optional<std::vector<uint8_t>> image = m_pPane->CopyProgram();
    if (!image) {
        ShowCommandMessage(tr("No program is selected to copy."));
        return;
    }
    const int nProgram = m_pPane->Selection().program;
    auto* mime = new QMimeData;  // the clipboard takes it
    mime->setData(QString::fromLatin1(kProgramMimeType),
                  QByteArray(reinterpret_cast<const char*>(image->data()),
                             static_cast<qsizetype>(image->size())));
    // And as program text, for editors and for pasting back from one.
    CProgramSet copy;
    if (DecodeProgramSet(*image, copy).ok()) {
        if (const std::optional<std::string> text = WriteProgramText(copy))
            mime->setText(QString::fromStdString(*text));
    }
    QGuiApplication::clipboard()->setMimeData(mime);
    ShowCommandMessage(tr("Program %1 copied with its descendants.").arg(nProgram));
}

void CMainFrame::OnPasteProgram()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QByteArray bytes =
        mime != nullptr ? mime->data(QString::fromLatin1(kProgramMimeType)) : QByteArray();
    if (bytes.isEmpty() && mime != nullptr && mime->hasText()) {
        // Program text, as a copy writes it or a player typed it.
        CProgramSet read;
        if (ReadProgramText(mime->text().toStdString(), read).ok) {
            if (const std::optional<std::vector<uint8_t>> image = EncodeProgramSet(read))
                bytes = QByteArray(reinterpret_cast<const char*>(image->data()),
                                   static_cast<qsizetype>(image->size()));
        }
    }
    const auto* begin = reinterpret_cast<const uint8_t*>(bytes.constData());
    const PasteStatus status =
        m_pPane->PasteProgram(std::span<const uint8_t>(begin, static_cast<size_t>(bytes.size())));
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
    CBout::SetSpeed(1);
    UpdateCheckMarks();
}

void CMainFrame::OnSpeed2()
{
    CBout::SetSpeed(2);
    UpdateCheckMarks();
}

void CMainFrame::OnSpeed3()
{
    CBout::SetSpeed(3);
    UpdateCheckMarks();
}

void CMainFrame::OnSpeed0()
{
    CBout::SetSpeed(0);
    UpdateCheckMarks();
}

void CMainFrame::OnViewStatusBar()
{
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
    connect(dialog, &CTournamentDialog::boutChosen, this, &CMainFrame::ShowBoutAsReplay);
    dialog->show();
}

SearchOptions CMainFrame::DefaultFindCounterOptions()
{
    SearchOptions options;
    options.generations = 0;
    options.seconds = 10;
    options.seed = 0;
    options.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    return options;
}

void CMainFrame::OnFindCounter()
{
    const int nPlayer = m_pPane->ActivePlayer();
    CProgramSet target;
    {
        // A copy: the search runs while the bout and the other player go on.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        target = nPlayer == 1 ? m_world.m_set2 : m_world.m_set1;
    }
    SearchOptions options = m_findCounter;
    options.sides = nPlayer == 1 ? SearchSides::First : SearchSides::Second;
    if (options.seed == 0)
        options.seed =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    auto* dialog = new CFindCounterDialog(target, options, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, nPlayer] {
        if (!dialog->Best())
            return;
        PutSet(nPlayer, *dialog->Best());
        SetStatusText(tr("%1 are now the computer's counter-program").arg(PlayerName(nPlayer)));
    });
    dialog->open();
}

void CMainFrame::PutSet(int nPlayer, const CProgramSet& set)
{
    {
        // As a load: one step that Undo takes back, the bout's cursor kept.
        std::lock_guard<CGameLock> guard(m_world.m_lock);
        CProgramEditor& editor = nPlayer == 1 ? m_world.m_editor1 : m_world.m_editor2;
        editor.Replace(set);
    }
    UpdateEditMenu();
    m_files.SetsEdited();
    RefreshPane();
}

void CMainFrame::OnComputerLevel(int nId)
{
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

bool CMainFrame::ComputerWritesFirst(int then)
{
    // Only a new bout: Start resumes a paused one, and Step steps it, as they are.
    if (m_computer.GetLevel() == CComputerOpponent::Level::Off || !m_bout.m_bStopped)
        return false;
    if (std::exchange(m_bCounterFresh, false))
        return false;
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
    PutSet(2, counter);
    // The bout's score line takes the status line: the pane keeps saying whose programs play.
    m_pComputerPane->setToolTip(tr("Player 2's programs are the computer's, written in %1 "
                                   "generations against yours. Undo in Player 2's view brings "
                                   "the earlier ones back.")
                                    .arg(generations));
    const int then = std::exchange(m_nAfterWriting, 0);
    if (then != 0) {
        m_bCounterFresh = true;
        OnCommand(then);
        m_bCounterFresh = false;
    }
}

void CMainFrame::OnShowHelp()
{
    CHelpDlg dialog(this);
    dialog.exec();
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dialog(this);
    dialog.exec();
}
