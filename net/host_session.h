#pragma once

// The host's rules: who gets in (codes, the hello timeout, wrong-code waits, floods), the
// guest's edits and controls, a dropped guest, and the bout fed to everybody in the replay
// file's lines, with the bout so far for anyone who comes in late. No sockets and no clock:
// the transport reports each event with the time and carries out the answers.

#include "match/bout_recording.h"
#include "net/access_code.h"
#include "net/session_actions.h"

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct HostLimits {
    int spectators = 32;
    Millis helloTimeout = 5000;
    int wrongCodes = 5;  ///< from one address, after which it waits
    Millis wrongCodeWait = 30000;
    int messagesPerSecond = 100;
};

class CHostSession {
public:
    CHostSession(CAccessCode joinCode, CAccessCode watchCode, HostLimits limits = {});

    const CAccessCode& JoinCode() const { return m_joinCode; }
    const CAccessCode& WatchCode() const { return m_watchCode; }

    // The transport.
    std::vector<HostAction> Connected(Millis now, ConnId conn, const std::string& address);
    std::vector<HostAction> Received(Millis now, ConnId conn, std::string_view text);
    std::vector<HostAction> Disconnected(Millis now, ConnId conn);
    /// Closes connections that did not say hello in time; call it now and then.
    std::vector<HostAction> Timer(Millis now);

    // The game, under its lock (all but SendProgress). Sets: both sets as they are now.
    /// The sets changed while no bout runs (or the network game just began).
    std::vector<HostAction> SetsChanged(const CProgramSet& set1, const CProgramSet& set2);
    /// A bout began; the recording stays alive and is read under the lock until BoutEnded
    /// (or TakeEnd).
    std::vector<HostAction> BoutBegun(const CBoutRecording& recording, const std::string& date);
    /// The recording has grown: everybody gets the new lines (TakeProgress, SendProgress).
    std::vector<HostAction> BoutProgressed();
    /// The bout is over: the rest of its lines and its result (TakeEnd, SendProgress).
    std::vector<HostAction> BoutEnded();
    /// Under the lock: copies what the recording gained since (a few bytes a tick), so that
    /// the lines are made and sent after the lock is let go.
    void TakeProgress();
    /// Under the lock: TakeProgress and the bout's result; the recording is no longer read.
    void TakeEnd();
    /// Needs no lock: the lines of what was taken, to everybody. Every other event sends
    /// what was taken first, so that nothing overtakes a bout's lines.
    std::vector<HostAction> SendProgress();
    /// The guest's edit `id` was carried out (changed or not).
    void EditApplied(int64_t id);
    std::vector<HostAction> StateChanged(GameState state);
    /// The host ends the network game: everybody is told and closed.
    std::vector<HostAction> End(const std::string& reason);

    size_t Spectators() const;
    bool HasPlayer() const { return m_player.has_value(); }

private:
    enum class Kind { Pending, Player, Spectator };
    struct Peer {
        std::string address;
        Millis since = 0;
        Kind kind = Kind::Pending;
        std::deque<Millis> recent;  ///< times of the last messages, for the flood limit
    };
    struct Strikes {
        int wrong = 0;
        Millis until = 0;  ///< refused until then
    };

    /// Whether anybody has come in (a guest or a spectator) to be sent the bout.
    bool HasAudience() const;
    void Drop(ConnId conn, std::string reason, std::vector<HostAction>& out);
    void Admit(Millis now, ConnId conn, const Hello& hello, std::vector<HostAction>& out);
    void FromPlayer(ConnId conn, ClientMessage message, std::vector<HostAction>& out);
    void SendTo(ConnId conn, const HostMessage& message, std::vector<HostAction>& out) const;
    void Broadcast(const HostMessage& message, std::vector<HostAction>& out) const;
    void Broadcast(const std::shared_ptr<const std::string>& text,
                   std::vector<HostAction>& out) const;
    /// What a newcomer needs: the sets or the bout so far, the state, the hashes.
    void CatchUp(ConnId conn, std::vector<HostAction>& out) const;
    SetHashes Hashes() const;
    /// Sends the hashes when the sets or the edits they include moved on.
    void HashesIfMoved(std::vector<HostAction>& out);
    std::vector<std::string> LinesSoFar() const;
    void BroadcastLines(std::vector<std::string> lines, std::vector<HostAction>& out) const;
    void Keep(size_t player, const CProgramSet& set);

    CAccessCode m_joinCode;
    CAccessCode m_watchCode;
    HostLimits m_limits;
    std::map<ConnId, Peer> m_peers;
    std::map<std::string, Strikes> m_strikes;
    std::optional<ConnId> m_player;
    bool m_playerLeft = false;
    GameState m_state = GameState::Idle;

    /// The guest's edits: the last one taken, and those carried out with the tick before
    /// which they took effect (0: no bout ran).
    int64_t m_editTaken = 0;
    std::deque<std::pair<int64_t, int64_t>> m_applied;
    int64_t m_editShown = 0;  ///< the last edit the sent hashes include

    /// The sets as the messages sent so far leave them, and their hashes.
    std::array<std::vector<uint8_t>, 2> m_prg;
    /// Which set was last looked at and at what count of its edits.
    struct SeenSet {
        const CProgramSet* set = nullptr;
        uint64_t edits = 0;
        friend bool operator==(const SeenSet&, const SeenSet&) = default;
    };
    std::array<SeenSet, 2> m_seen;
    std::array<uint64_t, 2> m_hash{};
    SetHashes m_sentHashes;
    bool m_hashesSent = false;

    /// The game's recording, read only under its lock; null once the bout has ended.
    const CBoutRecording* m_bout = nullptr;
    /// The bout as taken from it: what is sent and what a newcomer catches up with, read
    /// without the lock.
    CBoutRecording m_taken;
    bool m_inBout = false;     ///< a header went out and its result line not yet
    std::string m_resultLine;  ///< taken at the end, not yet sent
    std::string m_header;
    int64_t m_sentTicks = 0;
    size_t m_sentChanges = 0;
    size_t m_sentDrags = 0;
};

}  // namespace net
