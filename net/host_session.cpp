/*
 * Keeps the peers of a network game and turns their messages and the game's events into actions
 * for the caller. A connection starts pending, Admit makes it the player or a spectator, and
 * CatchUp brings it level with the others. During a bout TakeProgress copies what is new from the
 * game's recording into m_taken, and SendProgress makes the lines from that copy, so sending does
 * not touch the recording. m_prg, m_hash and m_sentTicks describe what has been sent, which may
 * trail the game. HashesIfMoved follows the changes, so that peers compare their sets only after
 * receiving them.
 */
#include "net/host_session.h"

#include "net/replay_feed.h"
#include "programs/program_codec.h"

#include <algorithm>
#include <utility>

namespace net {

namespace {

// Bytes that do not decode count as different, so the edit then takes the ordinary path.
bool SameContent(const std::vector<uint8_t>& prg, uint64_t hash)
{
    CProgramSet set;
    return DecodeProgramSet(prg, set).ok() && HashSet(set) == hash;
}

// Encoded once and held by a shared pointer, so a broadcast gives every receiver the same text
// without copying it.
std::shared_ptr<const std::string> Shared(const HostMessage& message)
{
    return std::make_shared<const std::string>(Encode(message));
}

}  // namespace

CHostSession::CHostSession(CAccessCode joinCode, CAccessCode watchCode, HostLimits limits)
    : m_joinCode(std::move(joinCode)), m_watchCode(std::move(watchCode)), m_limits(limits)
{}

bool CHostSession::HasAudience() const
{
    return std::any_of(m_peers.begin(), m_peers.end(),
                       [](const auto& p) { return p.second.kind != Kind::Pending; });
}

size_t CHostSession::Spectators() const
{
    return static_cast<size_t>(std::count_if(m_peers.begin(), m_peers.end(), [](const auto& p) {
        return p.second.kind == Kind::Spectator;
    }));
}

std::vector<HostAction> CHostSession::Connected(Millis now, ConnId conn, const std::string& address)
{
    std::vector<HostAction> out;
    const auto strikes = m_strikes.find(address);
    // A refused address gets no entry in m_peers, so later messages or a disconnect under this id
    // do nothing. The wait is rounded up to whole seconds: 1 ms left reads as 1 s, 1500 ms as 2 s.
    if (strikes != m_strikes.end() && strikes->second.until > now) {
        out.push_back(Close{conn, "too many wrong codes from " + address + "; wait " +
                                      std::to_string((strikes->second.until - now + 999) / 1000) +
                                      " s"});
        return out;
    }
    m_peers[conn] = Peer{address, now, Kind::Pending, {}};
    return out;
}

std::vector<HostAction> CHostSession::Disconnected(Millis, ConnId conn)
{
    std::vector<HostAction> out;
    // An id already removed by Drop or End is ignored, so the caller may still report that
    // connection as gone without pausing the bout twice.
    if (m_peers.count(conn) != 0) {
        // Gone by itself: nothing to close, but a guest's going pauses the bout.
        const bool player = m_peers[conn].kind == Kind::Player;
        m_peers.erase(conn);
        if (player) {
            m_player.reset();
            // Remembered so that Admit resumes the bout when a player next joins.
            m_playerLeft = true;
            out.push_back(PauseForDrop{});
            out.push_back(StatusText{kPlayer2Left});
        }
    }
    return out;
}

void CHostSession::Drop(ConnId conn, std::string reason, std::vector<HostAction>& out)
{
    // The peer is erased at once, without waiting for the connection to go. A Peer reference the
    // caller holds is dead afterwards, so callers return right after this.
    out.push_back(Close{conn, std::move(reason)});
    std::vector<HostAction> gone = Disconnected(0, conn);
    out.insert(out.end(), gone.begin(), gone.end());
}

std::vector<HostAction> CHostSession::Timer(Millis now)
{
    std::vector<HostAction> out;
    // Collected first, because Drop erases from m_peers and would upset the loop over it.
    std::vector<ConnId> late;
    for (const auto& [conn, peer] : m_peers)
        if (peer.kind == Kind::Pending && now - peer.since >= m_limits.helloTimeout)
            late.push_back(conn);
    for (const ConnId conn : late)
        Drop(conn, "no hello with a code within 5 s", out);
    // An address is forgotten once its wait is over and no wrong code is counted; a count below
    // the limit is kept.
    std::erase_if(m_strikes,
                  [now](const auto& s) { return s.second.wrong == 0 && s.second.until <= now; });
    return out;
}

std::vector<HostAction> CHostSession::Received(Millis now, ConnId conn, std::string_view text)
{
    std::vector<HostAction> out;
    const auto it = m_peers.find(conn);
    if (it == m_peers.end())
        return out;  // already closed
    Peer& peer = it->second;

    // More than the limit within one second closes the connection.
    const auto limit = static_cast<size_t>(m_limits.messagesPerSecond);
    // `recent` holds the times of the last `limit` messages. With a limit of 3 and messages at 0,
    // 100 and 200 ms, a fourth at 900 closes the connection, while one at 1000 is taken and pushes
    // out the 0.
    if (peer.recent.size() == limit && now - peer.recent.front() < 1000) {
        Drop(conn, "more than " + std::to_string(limit) + " messages a second", out);
        return out;
    }
    if (peer.recent.size() == limit)
        peer.recent.pop_front();
    peer.recent.push_back(now);

    Decoded<ClientMessage> decoded = DecodeClientMessage(text);
    if (!decoded.message) {
        Drop(conn, "bad message: " + decoded.error, out);
        return out;
    }
    switch (peer.kind) {
    case Kind::Pending:
        if (const Hello* hello = std::get_if<Hello>(&*decoded.message))
            Admit(now, conn, *hello, out);
        else
            Drop(conn, "out of order: the first message must be hello", out);
        break;
    case Kind::Player:
        FromPlayer(conn, std::move(*decoded.message), out);
        break;
    case Kind::Spectator:
        if (std::holds_alternative<Resync>(*decoded.message)) {
            SendTo(conn, Sets{m_prg}, out);
            SendTo(conn, Hashes(), out);
        } else {
            Drop(conn, "out of order: a spectator sends nothing but resync", out);
        }
        break;
    }
    return out;
}

void CHostSession::Admit(Millis now, ConnId conn, const Hello& hello, std::vector<HostAction>& out)
{
    Peer& peer = m_peers[conn];
    // A hello without a code is turned away but not counted as a wrong one.
    if (hello.code.empty()) {
        Drop(conn, "no code", out);
        return;
    }
    // Both compared, in constant time, whichever matches.
    const bool join = m_joinCode.Matches(hello.code);
    const bool watch = m_watchCode.Matches(hello.code);
    if (!join && !watch) {
        Strikes& strikes = m_strikes[peer.address];
        // With wrongCodes at 5, the fifth wrong code starts the wait and the count begins again at
        // 0. Connected is where the wait is enforced.
        if (++strikes.wrong >= m_limits.wrongCodes) {
            strikes.wrong = 0;
            strikes.until = now + m_limits.wrongCodeWait;
        }
        Drop(conn, "wrong code", out);
        return;
    }
    // If both codes match, joining as the player comes first.
    if (join) {
        if (m_player) {
            Drop(conn, "player 2 is already connected", out);
            return;
        }
        // The waiting entries must go too: an old edit 9 left in m_applied would later raise
        // m_editShown to 9, and the guest would drop its new edits 1 to 9 as taken. With `resume`,
        // the numbering goes on instead.
        if (!hello.resume) {
            // A guest that starts afresh numbers its edits from 1 again.
            m_editTaken = 0;
            m_editShown = 0;
            m_applied.clear();
        }
        peer.kind = Kind::Player;
        m_player = conn;
        // The welcome goes before everything else, since the client closes on any other first
        // message.
        SendTo(conn, Welcome{Role::Player, m_editTaken}, out);
        CatchUp(conn, out);
        if (m_playerLeft) {
            m_playerLeft = false;
            out.push_back(ResumeAfterDrop{});
            out.push_back(StatusText{kPlayer2Back});
        }
        return;
    }
    if (Spectators() >= static_cast<size_t>(m_limits.spectators)) {
        Drop(conn, "the host takes no more spectators", out);
        return;
    }
    peer.kind = Kind::Spectator;
    SendTo(conn, Welcome{Role::Spectator, 0}, out);
    CatchUp(conn, out);
}

void CHostSession::FromPlayer(ConnId conn, ClientMessage message, std::vector<HostAction>& out)
{
    if (EditCommand* edit = std::get_if<EditCommand>(&message)) {
        // With edit 5 taken, 4 and 5 are ignored, 6 is accepted and 7 closes the connection,
        // because an edit in between is missing.
        if (edit->id <= m_editTaken)
            return;  // sent again after a reconnection: taken already
        if (edit->id != m_editTaken + 1) {
            Drop(conn,
                 "out of order: edit " + std::to_string(edit->id) + " after edit " +
                     std::to_string(m_editTaken),
                 out);
            return;
        }
        // Counted when handed to the caller, before it is carried out. The hash messages
        // acknowledge it only after EditApplied.
        m_editTaken = edit->id;
        if (edit->name == EditName::Replace && SameContent(edit->image, m_hash[1])) {
            // A guest coming back with the programs the host holds: nothing to change.
            EditApplied(edit->id);
            HashesIfMoved(out);
            return;
        }
        out.push_back(ApplyEditAction{std::move(*edit)});
    } else if (const ControlRequest* control = std::get_if<ControlRequest>(&message)) {
        out.push_back(RunControl{control->action});
    } else if (std::holds_alternative<Resync>(message)) {
        // Sets before hashes, because the client compares on receiving the hashes. During a bout
        // these are the sets as of the last tick sent.
        SendTo(conn, Sets{m_prg}, out);
        SendTo(conn, Hashes(), out);
    } else {
        Drop(conn, "out of order: hello twice", out);
    }
}

void CHostSession::SendTo(ConnId conn, const HostMessage& message,
                          std::vector<HostAction>& out) const
{
    // Built in place: moving a whole temporary action in would copy every alternative's
    // fields as far as the optimiser can tell.
    out.emplace_back(std::in_place_type<Send>, Send{conn, Shared(message)});
}

void CHostSession::Broadcast(const HostMessage& message, std::vector<HostAction>& out) const
{
    Broadcast(Shared(message), out);
}

void CHostSession::Broadcast(const std::shared_ptr<const std::string>& text,
                             std::vector<HostAction>& out) const
{
    // Pending peers are passed over: they have shown no code, and their first message has to be a
    // welcome.
    for (const auto& [conn, peer] : m_peers)
        if (peer.kind != Kind::Pending)
            out.emplace_back(std::in_place_type<Send>, Send{conn, text});
}

std::vector<std::string> CHostSession::LinesSoFar() const
{
    std::vector<std::string> lines;
    // Local cursors, so rebuilding the lines for a newcomer leaves the broadcast's own position
    // alone. It stops at m_sentTicks, not at the last tick taken, so the next broadcast continues
    // exactly where the newcomer's lines end.
    size_t change = 0;
    size_t drag = 0;
    AppendLines(m_taken, 1, m_sentTicks, change, drag, lines);
    return lines;
}

void CHostSession::BroadcastLines(std::vector<std::string> lines,
                                  std::vector<HostAction>& out) const
{
    for (const HostMessage& message : LineMessages(std::move(lines)))
        Broadcast(message, out);
}

void CHostSession::CatchUp(ConnId conn, std::vector<HostAction>& out) const
{
    // In a bout the header carries the starting sets and the lines carry the changes, so no
    // separate sets are sent. The hashes come last, when there is something to compare them with.
    if (m_inBout) {
        SendTo(conn, ReplayLine{m_header}, out);
        for (const HostMessage& message : LineMessages(LinesSoFar()))
            SendTo(conn, message, out);
    } else {
        SendTo(conn, Sets{m_prg}, out);
    }
    SendTo(conn, StateUpdate{m_state}, out);
    SendTo(conn, Hashes(), out);
}

SetHashes CHostSession::Hashes() const
{
    return {m_hash, m_editShown};
}

void CHostSession::Keep(size_t player, const CProgramSet& set)
{
    m_prg[player] = PrgOf(set);
    m_hash[player] = HashSet(set);
    m_seen[player] = {};  // kept from elsewhere: the game's set is compared again
}

void CHostSession::EditApplied(int64_t id)
{
    // Paired with the first tick that can show the edit: with 10 ticks recorded that is 11, and
    // the edit is acknowledged once tick 11 has been sent. Without a recording, 0 lets it through
    // at once.
    m_applied.emplace_back(id, m_bout != nullptr ? m_bout->TickCount() + 1 : 0);
}

void CHostSession::HashesIfMoved(std::vector<HostAction>& out)
{
    // Edits carried out before a tick already sent (or outside a bout) are in the sets sent.
    while (!m_applied.empty() && (!m_inBout || m_applied.front().second <= m_sentTicks)) {
        m_editShown = std::max(m_editShown, m_applied.front().first);
        m_applied.pop_front();
    }
    const SetHashes hashes = Hashes();
    // The flag makes sure the first hashes go out even if they equal the initial value of
    // m_sentHashes.
    if (m_hashesSent && hashes == m_sentHashes)
        return;
    m_sentHashes = hashes;
    m_hashesSent = true;
    Broadcast(hashes, out);
}

std::vector<HostAction> CHostSession::SetsChanged(const CProgramSet& set1, const CProgramSet& set2)
{
    // Sends the result line of a bout that has just ended, which clears m_inBout; clients refuse a
    // set message before that line.
    std::vector<HostAction> out = SendProgress();
    if (m_inBout)
        return out;  // a bout's changes go out as its set-change lines
    const std::array<const CProgramSet*, 2> sets = {&set1, &set2};
    for (size_t p = 0; p < 2; ++p) {
        // The game asks often: a set whose edits have not moved is not encoded again.
        const SeenSet seen{sets[p], sets[p]->Edits()};
        if (seen == m_seen[p])
            continue;
        // The edit count can move while the content ends up the same, so the encoded bytes decide
        // whether anything is sent.
        if (PrgOf(*sets[p]) != m_prg[p]) {
            Keep(p, *sets[p]);
            Broadcast(SetUpdate{static_cast<int32_t>(p + 1), m_prg[p]}, out);
        }
        // Set after Keep, which clears it. It is set for equal bytes too, so that the next call
        // skips the encoding.
        m_seen[p] = seen;
    }
    HashesIfMoved(out);
    return out;
}

std::vector<HostAction> CHostSession::BoutBegun(const CBoutRecording& recording,
                                                const std::string& date)
{
    // The previous bout's remaining lines and result go out before its header, cursors and copy
    // are overwritten below.
    std::vector<HostAction> out = SendProgress();
    // Only the address is kept, so the recording must stay alive until TakeEnd.
    m_bout = &recording;
    m_taken.Begin(recording.StartSet(0), recording.StartSet(1),
                  recording.Tick(0).m_players[0].m_pose, recording.Tick(0).m_players[1].m_pose,
                  recording.Speed(), {recording.StartFlow(0), recording.StartFlow(1)});
    m_inBout = true;
    m_resultLine.clear();
    m_header = HeaderLine(recording, date);
    m_sentTicks = 0;
    m_sentChanges = 0;
    m_sentDrags = 0;
    // The kept sets must match the header, since the hashes sent afterwards are compared with the
    // sets read from it.
    for (int32_t p = 0; p < 2; ++p)
        Keep(static_cast<size_t>(p), recording.StartSet(p));
    Broadcast(ReplayLine{m_header}, out);
    // Ticks recorded before this call follow the header, in order.
    TakeProgress();
    std::vector<HostAction> more = SendProgress();
    out.insert(out.end(), std::make_move_iterator(more.begin()),
               std::make_move_iterator(more.end()));
    HashesIfMoved(out);
    return out;
}

void CHostSession::TakeProgress()
{
    if (m_bout == nullptr)
        return;
    const int64_t ticks = m_bout->TickCount();
    const std::vector<SetChange>& changes = m_bout->SetChanges();
    // What m_taken already holds marks the place to go on from, so a repeated call copies only
    // what is new.
    size_t change = m_taken.SetChanges().size();
    const std::vector<FighterDrag>& drags = m_bout->Drags();
    size_t drag = m_taken.Drags().size();
    // Changes and drags go in ahead of their tick. With 10 ticks taken, 12 recorded and a change
    // at 12, the order is tick 11, the change, tick 12. A change for tick 13 waits until that tick
    // is recorded.
    for (int64_t t = m_taken.TickCount() + 1; t <= ticks; ++t) {
        for (; change < changes.size() && changes[change].m_tick <= t; ++change)
            m_taken.AddSetChange(changes[change].m_tick, changes[change].m_player,
                                 changes[change].m_set, changes[change].m_flow);
        // A tick's drags are whole once its tick is recorded.
        for (; drag < drags.size() && drags[drag].m_tick <= t; ++drag)
            m_taken.AddDrag(drags[drag]);
        m_taken.AddTick(m_bout->Tick(t));
    }
}

void CHostSession::TakeEnd()
{
    if (m_bout == nullptr)
        return;
    // The last ticks and the result line are taken while the recording can still be read. Once the
    // pointer is cleared, SendProgress can finish the bout from the copy alone.
    TakeProgress();
    m_resultLine = ResultLineOf(*m_bout);
    m_bout = nullptr;
}

std::vector<HostAction> CHostSession::BoutProgressed()
{
    TakeProgress();
    return SendProgress();
}

std::vector<HostAction> CHostSession::BoutEnded()
{
    TakeEnd();
    return SendProgress();
}

std::vector<HostAction> CHostSession::SendProgress()
{
    std::vector<HostAction> out;
    if (!m_inBout)
        return out;
    const std::vector<SetChange>& changes = m_taken.SetChanges();
    const size_t firstChange = m_sentChanges;
    std::vector<std::string> lines;
    if (HasAudience()) {
        AppendLines(m_taken, m_sentTicks + 1, m_taken.TickCount(), m_sentChanges, m_sentDrags,
                    lines);
    } else {
        // Lines for nobody are not made (they are most of the host's work in a fast bout): a
        // newcomer is given the bout so far from the ticks taken.
        while (m_sentChanges < changes.size() &&
               changes[m_sentChanges].m_tick <= m_taken.TickCount())
            ++m_sentChanges;
        m_sentDrags = m_taken.Drags().size();
    }
    m_sentTicks = m_taken.TickCount();
    // Done with or without an audience, so that m_prg and m_hash match m_sentTicks for a later
    // resync or hash message. If one player changed twice, the later set stays.
    for (size_t c = firstChange; c < m_sentChanges; ++c)
        Keep(static_cast<size_t>(changes[c].m_player), changes[c].m_set);
    BroadcastLines(std::move(lines), out);
    // The result line follows the last tick and ends the bout for the clients. With m_inBout
    // cleared, HashesIfMoved below also releases the edits still waiting for a tick.
    if (!m_resultLine.empty()) {
        Broadcast(ReplayLine{std::move(m_resultLine)}, out);
        m_inBout = false;
        m_resultLine.clear();
        m_taken = CBoutRecording();
    }
    HashesIfMoved(out);
    return out;
}

std::vector<HostAction> CHostSession::StateChanged(GameState state)
{
    // Lines already taken go out ahead of the new state, and they are returned even when the state
    // has not changed.
    std::vector<HostAction> out = SendProgress();
    if (state == m_state)
        return out;
    m_state = state;
    Broadcast(StateUpdate{state}, out);
    return out;
}

std::vector<HostAction> CHostSession::End(const std::string& reason)
{
    std::vector<HostAction> out = SendProgress();
    // Queued before the closes so that admitted peers learn the reason; pending ones are only
    // closed.
    Broadcast(Bye{reason}, out);
    for (const auto& [conn, peer] : m_peers)
        out.push_back(Close{conn, reason});
    // With the peers cleared, a later Disconnected for these ids does nothing, so ending the game
    // does not ask for a pause.
    m_peers.clear();
    m_player.reset();
    m_playerLeft = false;
    return out;
}

}  // namespace net
