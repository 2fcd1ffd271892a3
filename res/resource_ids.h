#pragma once

// Resource numbers of the game window: commands, controls and bitmaps. Menus, buttons and
// views name everything by these numbers, as the game's resource script did. Plain constants
// only: the core and the window layer can both include it.

#include <array>

namespace res {

// Child windows of the main frame.
inline constexpr int IDW_PANE_FIRST = 59648;  ///< the client pane the frame sizes
inline constexpr int IDC_PROGRAM_VIEW1 = 1001;
inline constexpr int IDC_PROGRAM_VIEW2 = 1002;
inline constexpr int IDC_ARENA = 1005;

// Game commands: the panel's buttons send these ids, the Game menu and accelerators too.
inline constexpr int ID_START_GAME = 1013;
inline constexpr int ID_PAUSE_GAME = 1014;
inline constexpr int ID_FINISH_GAME = 1015;

// Editing commands (panel buttons).
inline constexpr int ID_ADD_MOVE = 1007;
inline constexpr int ID_DELETE_MOVE = 1008;
inline constexpr int ID_ADD_DESCENDANT = 1009;
inline constexpr int ID_ADD_PROGRAM = 1010;
inline constexpr int ID_DELETE_PROGRAM = 1011;

// The seven move-kind buttons: kind = id - ID_KIND_FIRST.
inline constexpr int ID_KIND_ATTACK = 1106;
inline constexpr int ID_KIND_BACK = 1107;
inline constexpr int ID_KIND_BLOCK = 1108;
inline constexpr int ID_KIND_UP = 1109;
inline constexpr int ID_KIND_DOWN = 1110;
inline constexpr int ID_KIND_RETURN = 1111;
inline constexpr int ID_KIND_IF = 1112;
inline constexpr int ID_KIND_FIRST = ID_KIND_ATTACK;
inline constexpr int ID_KIND_LAST = ID_KIND_IF;

// Static controls of the panel template.
inline constexpr int IDC_HITS1 = 1016;
inline constexpr int IDC_HITS2 = 1017;
inline constexpr int IDC_GAMES1 = 1018;
inline constexpr int IDC_GAMES2 = 1019;
inline constexpr int IDC_SCORE_HEADING = 1020;  ///< "SCORE:"
inline constexpr int IDC_GAMES_HEADING = 1021;  ///< "GAMES:"
inline constexpr int IDC_MAN1 = 1022;
inline constexpr int IDC_MAN2 = 1023;
inline constexpr int IDC_HITS_SEPARATOR = 1024;
inline constexpr int IDC_GAMES_SEPARATOR = 1025;

// Controls of the Help and About dialogs.
inline constexpr int IDOK = 1;
inline constexpr int IDC_HELP_TEXT = 1030;  ///< template 135
inline constexpr int IDC_MAIL_LINK =
    1023;  ///< template 100 (same number as IDC_MAN2, other template)

// File menu.
inline constexpr int ID_OPEN_PROGRAM1 = 57601;
inline constexpr int ID_OPEN_PROGRAM2 = 32773;
inline constexpr int ID_SAVE_PROGRAM1 = 57603;
inline constexpr int ID_SAVE_PROGRAM2 = 32772;
inline constexpr int ID_FILE_MRU_FIRST = 57616;  ///< also the "Recent files" place holder
inline constexpr int ID_FILE_MRU_LAST = 57631;
inline constexpr int ID_APP_EXIT = 57665;

// Edit menu: undo, redo, and copy and paste of a program with its descendants.
inline constexpr int ID_EDIT_UNDO = 32790;
inline constexpr int ID_EDIT_REDO = 32791;
inline constexpr int ID_COPY_PROGRAM = 32792;
inline constexpr int ID_PASTE_PROGRAM = 32793;

// Game menu: the speeds.
inline constexpr int ID_SPEED1 = 32774;
inline constexpr int ID_SPEED2 = 32775;
inline constexpr int ID_SPEED3 = 32776;
inline constexpr int ID_SPEED0 = 32777;
// Game menu: the tournament between the programs of a folder.
inline constexpr int ID_TOURNAMENT = 32800;
// Game menu: a program that beats the other player's, found by the computer.
inline constexpr int ID_FIND_COUNTER = 32801;
// File menu: the active player's programs as program text.
inline constexpr int ID_EXPORT_TEXT = 32802;
// Game menu, Computer Opponent: who writes player 2's programs before each bout.
inline constexpr int ID_COMPUTER_OFF = 32803;
inline constexpr int ID_COMPUTER_EASY = 32804;
inline constexpr int ID_COMPUTER_MEDIUM = 32805;
inline constexpr int ID_COMPUTER_HARD = 32806;
// Game menu: the network game (host, join, watch, and back to playing alone).
inline constexpr int ID_HOST_NET_GAME = 32809;
inline constexpr int ID_JOIN_NET_GAME = 32810;
inline constexpr int ID_WATCH_NET_GAME = 32811;
inline constexpr int ID_END_NET_GAME = 32812;
// Edit menu: the body part of the selected cell, one part on or back (keyboard editing).
inline constexpr int ID_NEXT_PART = 32807;
inline constexpr int ID_PREV_PART = 32808;

// View and Help menus.
inline constexpr int ID_VIEW_STATUS_BAR = 59393;  ///< also the status bar's own id
inline constexpr int ID_SHOW_HELP = 32778;
inline constexpr int ID_STEP_GAME = 32779;    ///< one tick of a paused bout
inline constexpr int ID_SAVE_REPLAY = 32780;  ///< the last bout to a replay file
inline constexpr int ID_OPEN_REPLAY = 32781;  ///< a replay file into the timeline
inline constexpr int ID_APP_ABOUT = 57664;

// Bitmaps of the program view.
inline constexpr int IDB_PAPER = 132;          ///< 100x100 paper texture, tiled
inline constexpr int IDB_PART_CELL = 136;      ///< sunken tile behind a body-part cell
inline constexpr int IDB_KIND_CELL = 161;      ///< sunken tile behind a kind cell
inline constexpr int IDB_SELECTED_CELL = 145;  ///< selection frame
inline constexpr int IDB_RUNNING_CELL = 177;   ///< red frame of the cell being executed

// Kind icons 138..144, index = move kind 0..6.
inline constexpr int IDB_KIND_ATTACK = 138;
inline constexpr int IDB_KIND_IF = 144;
inline constexpr int IDB_KIND_FIRST = IDB_KIND_ATTACK;
inline constexpr int kKindIcons = 7;

// Body-part icons 146..160, index = body part 0..14.
inline constexpr int IDB_PART_FIRST = 146;
inline constexpr int kPartIcons = 15;

// Pictures of the panel's buttons.
inline constexpr int IDB_ADD_MOVE = 162;
inline constexpr int IDB_DELETE_MOVE = 163;
inline constexpr int IDB_DELETE_PROGRAM = 164;
inline constexpr int IDB_ADD_PROGRAM = 165;
inline constexpr int IDB_ADD_DESCENDANT = 166;
inline constexpr int IDB_BUTTON_ATTACK = 167;
inline constexpr int IDB_BUTTON_BACK = 168;
inline constexpr int IDB_BUTTON_BLOCK = 169;
inline constexpr int IDB_BUTTON_UP = 170;
inline constexpr int IDB_BUTTON_DOWN = 171;
inline constexpr int IDB_BUTTON_RETURN = 172;
inline constexpr int IDB_START_GAME = 173;  ///< idle picture of the Start button
inline constexpr int IDB_PAUSE = 174;
inline constexpr int IDB_FINISH = 175;
inline constexpr int IDB_BUTTON_IF = 176;
inline constexpr int IDB_GAME_ON = 178;  ///< Start button while a bout runs
inline constexpr int IDB_STEP = 179;     ///< the Step button beside Pause

/// Kind icon of move kind 0..6.
constexpr int KindIconId(int nKind)
{
    return IDB_KIND_FIRST + nKind;
}
/// Body-part icon of body part 0..14.
constexpr int PartIconId(int nPart)
{
    return IDB_PART_FIRST + nPart;
}
/// Kind button of move kind 0..6.
constexpr int KindButtonId(int nKind)
{
    return ID_KIND_FIRST + nKind;
}
/// Picture of the kind button for move kind 0..6 (the IF button's picture is out of sequence).
inline constexpr std::array<int, kKindIcons> kKindButtonPictures{
    IDB_BUTTON_ATTACK, IDB_BUTTON_BACK,   IDB_BUTTON_BLOCK, IDB_BUTTON_UP,
    IDB_BUTTON_DOWN,   IDB_BUTTON_RETURN, IDB_BUTTON_IF};

/// Every bitmap number the game uses, ascending.
inline constexpr std::array<int, 44> kAllBitmaps{
    132, 136, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150,
    151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165,
    166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179};

}  // namespace res
