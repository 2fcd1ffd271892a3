#pragma once

// The rules of a guest or a spectator: say hello with the code, follow the host's sets and
// bout (rebuilding the bout's replay from its lines), compare the hashes after every change
// and fetch the whole sets on a mismatch; a guest also numbers its edits, keeps those the
// host has not yet taken and sends them again after a reconnection.

#include "match/replay_file.h"
#include "net/session_actions.h"

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace net {

class CClientSession {
public:
    /// `local`: the guest's own set, which its editor changes (null for a spectator). It
    /// must outlive the session.
    CClientSession(Role role, std::string code, const CProgramSet* local);

    /// A connection is open: the hello (a guest that was in before comes back as itself).
    std::vector<ClientAction> Opened();
    std::vector<ClientAction> Received(std::string_view text);
    /// The connection is gone.
    std::vector<ClientAction> Lost();

    /// Guest: the local editor carried out `edit` (its id is given here); the host is told.
    std::vector<ClientAction> LocalEdit(EditCommand edit);
    /// Guest: Start, Pause, Step or Finish.
    std::vector<ClientAction> Request(Control action);

    Role GetRole() const { return m_role; }
    bool Welcomed() const { return m_welcomed; }
    GameState State() const { return m_state; }
    /// The host's sets as its messages leave them.
    const CProgramSet& HostSet(int32_t player) const { return m_sets[static_cast<size_t>(player)]; }
    bool InBout() const { return m_inBout; }
    /// The ticks of the current (or last) bout received so far.
    int64_t Ticks() const { return m_ticks; }
    size_t UnacknowledgedEdits() const { return m_unacked.size(); }
    /// The bout so far (or the last one, whole): read from the lines received, a result of
    /// the ticks so far added while it runs. Empty before the first header.
    std::optional<CBoutRecording> Bout() const;

private:
    void Fail(std::string reason, std::vector<ClientAction>& out);
    /// A line of the bout; `drag`: it came in a drag message, as a drag line must.
    void OnLine(const std::string& line, std::vector<ClientAction>& out, bool drag = false);
    void OnHashes(const SetHashes& hashes, std::vector<ClientAction>& out);
    void SendMessage(const ClientMessage& message, std::vector<ClientAction>& out) const;

    Role m_role;
    std::string m_code;
    const CProgramSet* m_local;
    bool m_open = false;
    bool m_welcomed = false;
    bool m_everWelcomed = false;
    GameState m_state = GameState::Idle;
    std::array<CProgramSet, 2> m_sets;

    int64_t m_nextEdit = 1;
    int64_t m_hostTaken = 0;  ///< the last edit the host has taken
    std::deque<EditCommand> m_unacked;
    bool m_resyncAsked = false;

    // The bout's lines so far, read as they come.
    CReplayReader m_reader;
    int64_t m_lines = 0;
    bool m_inBout = false;
    bool m_haveBout = false;
    int64_t m_ticks = 0;
    std::array<int32_t, 2> m_hits{};
};

}  // namespace net
