// The main window's network game: its menu commands, and what a network game changes about
// the other commands.
#include "shell/main_frame.h"

#include "res/resource_ids.h"
#include "shell/net_dialogs.h"
#include "shell/net_game.h"
#include "views/program_pane.h"

#include <utility>

// True means the command ends here: it was sent to the host, answered with a message or used to
// handle the replay. False leaves it to the ordinary handling, as happens for every command while
// the mode is Off.
bool CMainFrame::NetTakesCommand(int nId)
{
    const CNetGame::Mode mode = m_pNet->GetMode();
    if (mode == CNetGame::Mode::Off)
        return false;
    const bool client = m_pNet->IsClient();
    switch (nId) {
    case res::ID_START_GAME:
    case res::ID_PAUSE_GAME:
    case res::ID_STEP_GAME:
    case res::ID_FINISH_GAME: {
        if (!client)
            return false;  // the host's own controls run its bout
        // While a client looks at a replay, nothing goes to the host. Start and Finish lead back
        // to the live bout, and Pause is used up without effect.
        if (m_replay.Active()) {
            if (nId == res::ID_STEP_GAME)
                return false;  // steps the replay on show
            if (nId != res::ID_PAUSE_GAME)
                LeaveReplay();
            return true;
        }
        if (mode == CNetGame::Mode::Spectator) {
            ShowCommandMessage(
                tr("A spectator only watches: the players start and stop the bout."));
            return true;
        }
        // The case labels admit four ids, so the last arm can only mean Finish. An id added to
        // those labels without its own arm here would be sent as Finish.
        const net::Control action = nId == res::ID_START_GAME   ? net::Control::Start
                                    : nId == res::ID_PAUSE_GAME ? net::Control::Pause
                                    : nId == res::ID_STEP_GAME  ? net::Control::Step
                                                                : net::Control::Finish;
        m_pNet->Request(action);
        return true;
    }
    case res::ID_OPEN_PROGRAM2:
    case res::ID_SAVE_PROGRAM2:
    case res::ID_FIND_COUNTER:
        // Player 2's set is the guest's (on a guest, a set that does not play).
        break;
    case res::ID_OPEN_PROGRAM1:
    case res::ID_SAVE_PROGRAM1:
    case res::ID_EXPORT_TEXT:
        if (mode != CNetGame::Mode::Spectator)
            return false;
        break;
    default:
        // The range tests need the ids between each pair of limits to stay consecutive in the
        // resource header.
        if (nId >= res::ID_COMPUTER_EASY && nId <= res::ID_COMPUTER_HARD)
            break;
        if (nId >= res::ID_FILE_MRU_FIRST && nId <= res::ID_FILE_MRU_LAST &&
            mode != CNetGame::Mode::Spectator)
            return false;  // into player 1's set, the player's own here
        // An editing command is refused only when the active program view is read-only; in an
        // editable view it takes its normal course.
        if (IsEditingCommand(nId) && !m_pPane->ActiveEditable())
            break;
        return false;
    }
    // Reached only through a break above, that is, for refused commands. The message depends on
    // the mode, since a spectator has no programs of their own to change.
    ShowCommandMessage(
        mode == CNetGame::Mode::Spectator
            ? tr("A spectator only watches: nothing of the players' programs changes here.")
            : tr("In a network game each player changes only their own programs, on their "
                 "own machine."));
    return true;
}

void CMainFrame::NetEdit(net::EditName name, const EditorSelection& at, int32_t kind, int32_t part,
                         std::vector<uint8_t> image)
{
    // Edits go out from a guest alone, and only from an editable view; in other modes the call
    // does nothing.
    if (m_pNet->GetMode() != CNetGame::Mode::Guest || !m_pPane->ActiveEditable())
        return;
    net::EditCommand edit;
    edit.name = name;
    edit.program = at.program;
    edit.cell = at.cell;
    edit.kind = kind;
    edit.part = part;
    edit.image = std::move(image);
    m_pNet->LocalEdit(std::move(edit));
}

void CMainFrame::OnHostNetGame()
{
    CHostNetDialog ask(this);
    if (ask.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!m_pNet->Host(ask.Port(), ask.Spectators(), error)) {
        ShowMessage(MessageKind::Warning,
                    tr("The game could not be hosted on port %1: %2.").arg(ask.Port()).arg(error));
        return;
    }
    // Modeless: the codes stay at hand while the game goes on.
    auto* codes = new CNetCodesDialog(m_pNet->Port(), CNetGame::MachineAddresses(),
                                      m_pNet->JoinCode(), m_pNet->WatchCode(), this);
    // No pointer to the dialog is kept, so it must delete itself on closing. Without this, closed
    // dialogs would pile up until their parent window is destroyed.
    codes->setAttribute(Qt::WA_DeleteOnClose);
    codes->show();
}

void CMainFrame::OnJoinNetGame()
{
    CJoinNetDialog ask(false, this);
    if (ask.exec() == QDialog::Accepted)
        m_pNet->Join(ask.HostAndPort(), ask.Code());
}

void CMainFrame::OnWatchNetGame()
{
    CJoinNetDialog ask(true, this);
    if (ask.exec() == QDialog::Accepted)
        m_pNet->Watch(ask.HostAndPort(), ask.Code());
}

void CMainFrame::OnEndNetGame()
{
    if (!m_pNet->Active()) {
        ShowCommandMessage(tr("No network game is going on."));
        return;
    }
    m_pNet->End();
}
