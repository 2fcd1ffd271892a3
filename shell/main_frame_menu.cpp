// The main window's menus: the table of items, building them in the window's language, the
// submenus, and keeping check marks, greyed items and the recent files up to date.
#include "shell/main_frame.h"
#include "shell/net_game.h"

#include "res/resource_ids.h"
#include "shell/data_folder.h"
#include "shell/game_settings.h"
#include "shell/language.h"
#include "shell/recent_files.h"
#include "shell/sample_catalog.h"
#include "views/program_pane.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

// Builds the menu bar from one static table and keeps it matching the window's state. Each row
// becomes an item whose trigger hands its command id to OnCommand, and m_actions maps ids to items
// so that later steps can check, grey or find them. Submenus are hung under items already in that
// map, so the table must be walked first. Opening a menu refreshes marks, undo state and recent
// files, while a language change throws all menus away and runs CreateMenu again. Texts here and
// in the table are only marked for translation; tr() looks them up when the items are made.
constexpr const char* kRecentPrompt = QT_TRANSLATE_NOOP("CMainFrame", "Open program");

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
    // The cell commands with their keys, so that a program can be written without the mouse.
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), nullptr, 0, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Add &Move\tIns"),
     res::ID_ADD_MOVE, "Ins", QT_TRANSLATE_NOOP("CMainFrame", "Add a move after the selected one")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "&Delete Move\tDel"),
     res::ID_DELETE_MOVE, "Del", QT_TRANSLATE_NOOP("CMainFrame", "Delete the selected move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Attack\tA"),
     res::ID_KIND_ATTACK, "A", QT_TRANSLATE_NOOP("CMainFrame", "Attack Move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Back\tB"),
     res::ID_KIND_BACK, "B", QT_TRANSLATE_NOOP("CMainFrame", "Back Move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Block\tK"),
     res::ID_KIND_BLOCK, "K", QT_TRANSLATE_NOOP("CMainFrame", "Block Move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Up\tU"),
     res::ID_KIND_UP, "U", QT_TRANSLATE_NOOP("CMainFrame", "Up Move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Down\tD"),
     res::ID_KIND_DOWN, "D", QT_TRANSLATE_NOOP("CMainFrame", "Down Move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "Return\tR"),
     res::ID_KIND_RETURN, "R", QT_TRANSLATE_NOOP("CMainFrame", "Return To Original Body State")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"), QT_TRANSLATE_NOOP("CMainFrame", "IF\tI"),
     res::ID_KIND_IF, "I", QT_TRANSLATE_NOOP("CMainFrame", "If - Condition of opponent Move")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"),
     QT_TRANSLATE_NOOP("CMainFrame", "Next Body Part\tPgDown"), res::ID_NEXT_PART, "PgDown",
     QT_TRANSLATE_NOOP("CMainFrame", "Put the next body part into the selected cell")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Edit"),
     QT_TRANSLATE_NOOP("CMainFrame", "Previous Body Part\tPgUp"), res::ID_PREV_PART, "PgUp",
     QT_TRANSLATE_NOOP("CMainFrame", "Put the previous body part into the selected cell")},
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
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "&Host Network Game..."), res::ID_HOST_NET_GAME, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Let a player on another machine join your game as Player 2")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "&Join Network Game..."), res::ID_JOIN_NET_GAME, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame",
                       "Play Player 2 with your programs in a game hosted on another machine")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"),
     QT_TRANSLATE_NOOP("CMainFrame", "&Watch Network Game..."), res::ID_WATCH_NET_GAME, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Watch a bout hosted on another machine")},
    {QT_TRANSLATE_NOOP("CMainFrame", "&Game"), QT_TRANSLATE_NOOP("CMainFrame", "&End Network Game"),
     res::ID_END_NET_GAME, nullptr,
     QT_TRANSLATE_NOOP("CMainFrame", "Leave the network game and play on your own")},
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

// Needs m_pPane to exist already, because the Edit menu state is read from it and its edited
// signal is connected here. It runs again for every language, and expects m_pFileMenu, the
// placeholder and the anchor to be null at the start, as Retranslate leaves them.
void CMainFrame::CreateMenu()
{
    QMenu* menu = nullptr;
    QString menuTitle;
    for (const MenuEntry& entry : kMenu) {
        // A new menu starts whenever the untranslated name differs from the row before, so the
        // rows of one menu must stay next to each other in kMenu; a stray "&File" row after
        // "&Edit" would open a second File menu. Comparing the source text keeps the grouping the
        // same in every language.
        if (menu == nullptr || menuTitle != QLatin1String(entry.menu)) {
            menuTitle = QString::fromLatin1(entry.menu);
            menu = menuBar()->addMenu(tr(entry.menu));
            // Only top-level menus are counted as open. Submenus made by InsertSubmenu are not
            // connected, so opening Language inside Help leaves the count at 1.
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::OnMenuShown);
            connect(menu, &QMenu::aboutToHide, this, &CMainFrame::OnMenuHidden);
            // This test runs only for the first row of a menu, so Open program1 must stay the
            // first File row. Otherwise m_pFileMenu stays null, and both the recent files and the
            // change of language stop working.
            if (entry.id == res::ID_OPEN_PROGRAM1)
                m_pFileMenu = menu;
        }
        // The first separator met after the recent-files placeholder becomes the anchor before
        // which recent files are inserted. Earlier separators are passed over because the
        // placeholder is still null, later ones because the anchor is already set.
        if (entry.text == nullptr) {
            QAction* separator = menu->addSeparator();
            if (m_pRecentPlaceholder != nullptr && m_pRecentAnchor == nullptr)
                m_pRecentAnchor = separator;
            continue;
        }
        QAction* action = menu->addAction(tr(entry.text));
        action->setData(entry.id);
        action->setStatusTip(tr(entry.prompt));
        // The key text may hold several keys: "Ctrl+Y; Ctrl+Shift+Z" gives Redo two shortcuts. The
        // part of the item's text after the tab is only a label and must be kept in step by hand.
        if (entry.shortcut != nullptr)
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(entry.shortcut)));
        // The placeholder is entered here too, under ID_FILE_MRU_FIRST, the same id the first
        // recent file gets; MenuAction settles which of the two is meant.
        m_actions[entry.id] = action;
        const int id = entry.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        switch (id) {
        case res::ID_SPEED1:
        case res::ID_SPEED2:
        case res::ID_SPEED3:
        case res::ID_SPEED0:
        case res::ID_VIEW_STATUS_BAR:
            // Checkable only; the marks themselves are set by UpdateCheckMarks from the bout and
            // the status bar.
            action->setCheckable(true);
            break;
        case res::ID_FILE_MRU_FIRST:
            // It stands for no file, so it cannot be chosen; it also holds the place in the menu
            // while the recent list is empty.
            action->setEnabled(false);
            m_pRecentPlaceholder = action;
            break;
        default:
            break;
        }
    }
    // These come after the loop because each looks up its neighbour in m_actions, and before the
    // updates below, which fetch their items with at() and would throw if one were missing.
    CreateSampleMenu();
    CreateLanguageMenu();
    CreateComputerMenu();
    UpdateRecentMenu();
    UpdateCheckMarks();
    UpdateEditMenu();
    // Once, although the menus are made anew with every language.
    connect(m_pPane, &CProgramPane::edited, this, &CMainFrame::UpdateEditMenu,
            Qt::UniqueConnection);
    connect(m_pPane, &CProgramPane::edited, this, &CMainFrame::ShowSelectedMeaning,
            Qt::UniqueConnection);
}

// The title and prompt must come already translated. The new submenu is a child of the menu it
// sits in, so it is freed together with that menu. A second submenu put under the same item would
// land above the first.
QMenu* CMainFrame::InsertSubmenu(int nAfterId, const QString& title, const QString& prompt,
                                 const QString& name)
{
    // Throws when the id is not in m_actions, so a table row must not be removed while a submenu
    // hangs under it.
    QAction* after = m_actions.at(nAfterId);
    // An item made by QMenu::addAction has that menu as its parent, which is how the right
    // top-level menu is found without storing it.
    auto* menu = qobject_cast<QMenu*>(after->parent());
    const QList<QAction*> items = menu->actions();
    auto* submenu = new QMenu(title, menu);
    submenu->setObjectName(name);
    submenu->menuAction()->setStatusTip(prompt);
    // insertMenu puts the submenu before the given item, so the item following the neighbour is
    // passed. If the neighbour is last, value() yields null and the submenu is appended at the
    // end.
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
    // An action group is exclusive by default, so checking one language clears the other without
    // further code.
    auto* group = new QActionGroup(m_pLanguageMenu);
    const std::pair<const char*, QString> languages[] = {{"en", QStringLiteral("English")},
                                                         {"ru", QStringLiteral("Русский")}};
    for (const auto& [code, name] : languages) {
        QAction* action = m_pLanguageMenu->addAction(name);
        action->setData(QString::fromLatin1(code));
        action->setCheckable(true);
        action->setChecked(language::Current() == QLatin1String(code));
        group->addAction(action);
        // The code is copied into the handler as a string, since the array it comes from is gone
        // when the item is chosen. The choice goes straight to SetLanguage, not through a command
        // id.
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
        // The level ids must run upwards from ID_COMPUTER_OFF in the order of the level's numeric
        // values: level 2 checks the item whose id is ID_COMPUTER_OFF + 2. A new level put in
        // between has to be added in both places.
        action->setChecked(static_cast<int>(m_computer.GetLevel()) ==
                           level.id - res::ID_COMPUTER_OFF);
        group->addAction(action);
        // Entered in the common map, so MenuAction finds the levels by id as it finds table items;
        // the language and sample items are not in it.
        m_actions[level.id] = action;
        connect(action, &QAction::triggered, this, [this, id = level.id] { OnCommand(id); });
    }
}

// The choice is stored even when that language is already in use. Installing is skipped then,
// which spares rebuilding every menu for nothing.
void CMainFrame::SetLanguage(const QString& code)
{
    game_settings::SetLanguage(code);
    if (code != language::Current())
        language::Install(code);  // every window hears of it and retranslates
}

// The base class handles the event first. A language change arriving before the menus exist is
// ignored here, since CreateMenu will translate them when it first runs.
void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_pFileMenu != nullptr)
        Retranslate();
}

void CMainFrame::Retranslate()
{
    // The menus are built anew from their table in the new language. The old ones leave the
    // menu bar now but are freed only once control is back in the event loop: the language
    // is chosen from one of them, whose item and menu are still at work when this runs.
    for (QAction* action : menuBar()->actions()) {
        // actions() returned its own copy of the list, so taking items off the menu bar does not
        // disturb the loop.
        QMenu* menu = action->menu();
        menuBar()->removeAction(action);
        if (menu != nullptr) {
            // An old menu may still be closing; without this its aboutToHide would reach
            // OnMenuHidden and lower the count that now belongs to the new menus.
            menu->disconnect(this);
            // Its items and submenus are its children and go with it, so they need no deletion of
            // their own.
            menu->deleteLater();
        }
    }
    // Everything below pointed into the old menus and must be emptied before CreateMenu runs. An
    // old recent item left in the list would be removed and freed again by UpdateRecentMenu, and a
    // placeholder left set would make the first File separator, under Open program2, the new
    // anchor.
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
    // Passes the level in use as a command id, the reverse of the subtraction that picks the
    // checked item in CreateComputerMenu.
    OnComputerLevel(res::ID_COMPUTER_OFF + static_cast<int>(m_computer.GetLevel()));
    // Pane 0, the meaning line and the timeline caption hold finished text in the old language, so
    // each is written again; whatever message pane 0 was showing gives way to the idle text.
    SetStatusText(tr(kIdleMessage));
    ShowSelectedMeaning();
    ShowTimelineCaption();
}

void CMainFrame::CreateSampleMenu()
{
    // Right under "Open program2", which it resembles.
    m_pSampleMenu =
        InsertSubmenu(res::ID_OPEN_PROGRAM2, tr("Open S&ample"),
                      tr("Open a sample opponent for Player2"), QStringLiteral("sampleMenu"));

    // Read anew each time the menus are built, because the index is asked for names and
    // descriptions in the current language.
    const std::vector<SampleEntry> samples =
        ReadSampleIndex(FindDataFolder(QStringLiteral("samples")), language::Current());
    for (const SampleEntry& sample : samples) {
        // Both values go in with one arg() call, so a percent sign and digit inside a sample's
        // name is not taken for the second placeholder.
        QAction* action = m_pSampleMenu->addAction(
            QStringLiteral("%1 \u2014 %2").arg(sample.name, sample.description));
        action->setData(sample.path);
        action->setStatusTip(sample.description);
        connect(action, &QAction::triggered, this,
                [this, path = sample.path] { OpenSample(path); });
    }
    // A greyed line explains the empty list, where an empty submenu would show nothing.
    if (samples.empty())
        m_pSampleMenu->addAction(tr("No samples found"))->setEnabled(false);
}

// Sample items call this directly, so the network game is asked here under the id of Open
// program2, which replaces the same set. False means either that the network game took the command
// or that the load failed.
bool CMainFrame::OpenSample(const QString& path)
{
    // Player 2's set is the guest's on a host (and plays nowhere on a guest or spectator).
    if (NetTakesCommand(res::ID_OPEN_PROGRAM2))
        return false;
    return m_files.Load(2, path);
}

// Recent items are searched first because the first one shares its id with the placeholder, which
// is out of the menu whenever recent files exist. With an empty list the same id yields the greyed
// placeholder. Don't keep the pointer: recent items are replaced whenever a menu opens, and all
// items when the language changes.
QAction* CMainFrame::MenuAction(int nId) const
{
    for (QAction* action : m_recentActions) {
        if (action->data().toInt() == nId)
            return action;
    }
    const auto it = m_actions.find(nId);
    return it != m_actions.end() ? it->second : nullptr;
}

// The vector is a copy, but its items are freed soon after the next UpdateRecentMenu. It is empty
// while only the placeholder shows.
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
        // The event stops here even when the tip was ignored. QMainWindow would show it as a
        // temporary status-bar message, which hides the panes placed there.
        return true;
    }
    return QMainWindow::event(event);
}

// Rebuilds the whole block from m_recent instead of patching it, so items, ids and order cannot
// drift from the list. A set anchor implies a set placeholder, so checking the anchor covers both.
void CMainFrame::UpdateRecentMenu()
{
    if (m_pFileMenu == nullptr || m_pRecentAnchor == nullptr)
        return;
    for (QAction* action : m_recentActions) {
        m_pFileMenu->removeAction(action);
        // Freed later, not at once, so that an item whose triggered signal is still being
        // delivered outlives its handler.
        action->deleteLater();
    }
    m_recentActions.clear();
    // Taking it out of the menu does not delete it: the menu remains its parent, and the same item
    // is put back when the list is empty.
    m_pFileMenu->removeAction(m_pRecentPlaceholder);

    if (m_recent.IsEmpty()) {
        m_pFileMenu->insertAction(m_pRecentAnchor, m_pRecentPlaceholder);
        return;
    }
    for (int i = 0; i < m_recent.Size(); ++i) {
        // The position is carried in the id: the third file, i = 2, gets ID_FILE_MRU_FIRST + 2.
        // The ids after the first must therefore stay free for as many files as the list can hold.
        const int id = res::ID_FILE_MRU_FIRST + i;
        auto* action = new QAction(m_recent.MenuText(i), m_pFileMenu);
        action->setData(id);
        action->setStatusTip(tr(kRecentPrompt));
        action->setToolTip(m_recent.At(i));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        // Each item goes right before the separator and so after the ones inserted earlier, which
        // keeps the order of the list.
        m_pFileMenu->insertAction(m_pRecentAnchor, action);
        m_recentActions.push_back(action);
    }
}

// Qt flips a checkable item by itself when it is chosen, so choosing the current speed again would
// clear its mark. Setting all marks from the real state whenever a menu opens puts that right.
void CMainFrame::UpdateCheckMarks()
{
    const int32_t speed = m_bout.Speed();
    const std::pair<int, int32_t> speeds[] = {
        {res::ID_SPEED1, 1}, {res::ID_SPEED2, 2}, {res::ID_SPEED3, 3}, {res::ID_SPEED0, 0}};
    // The speeds are in no action group, so each is set on its own: at speed 2 only ID_SPEED2 is
    // checked, and the maximum speed is stored as 0, not as the highest number.
    for (const auto& [id, value] : speeds)
        m_actions.at(id)->setChecked(speed == value);
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false while
    // the window around it is not shown.
    m_actions.at(res::ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
    // The item keeps its state while there is no network game object yet; after that it is enabled
    // only during a network game.
    if (m_pNet)
        m_actions.at(res::ID_END_NET_GAME)->setEnabled(m_pNet->Active());
}

// A greyed item's shortcut does not fire either, so this must run after every edit and not just
// when a menu opens: otherwise Ctrl+Z would stay dead after the first change. The pane's edited
// signal sees to that.
void CMainFrame::UpdateEditMenu()
{
    // A replay shows sets that are no one's to edit.
    const CProgramEditor& editor = m_pPane->ActiveEditor();
    // Both conditions apply to Undo and Redo alike, so a history with steps in it still leaves
    // them greyed when the active player's set may not be edited.
    const bool editable = !m_replay.Active() && m_pPane->ActiveEditable();
    m_actions.at(res::ID_EDIT_UNDO)->setEnabled(editable && editor.CanUndo());
    m_actions.at(res::ID_EDIT_REDO)->setEnabled(editable && editor.CanRedo());
}

// Serves every top-level menu, not only the one whose items are refreshed. The count goes up
// first, so that empty tips arriving from now on blank pane 0.
void CMainFrame::OnMenuShown()
{
    ++m_nMenusOpen;
    UpdateCheckMarks();
    UpdateEditMenu();
    UpdateRecentMenu();
    // Clears the idle text or an older message until an item is highlighted and sends its prompt.
    SetStatusText(QString());
}

void CMainFrame::OnMenuHidden()
{
    // The count must not fall below zero: from -1 the next menu to open would bring it to 0, and
    // the idle text could then overwrite its prompts.
    if (m_nMenusOpen > 0)
        --m_nMenusOpen;
    // Moving from one menu to the next hides one before showing the other: decide once the
    // menus have settled.
    QTimer::singleShot(0, this, [this] {
        // Going from File to Edit takes the count from 1 to 0 and back to 1 before this runs, so
        // nothing is written. When the last menu has closed it is still 0 and the idle text
        // returns. The timer is tied to the window, so the call is dropped if the window is gone
        // by then.
        if (m_nMenusOpen == 0)
            SetStatusText(tr(kIdleMessage));
    });
}
