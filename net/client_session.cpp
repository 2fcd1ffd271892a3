/*
 * Turns connection events, host messages and local edits into lists of actions for the caller to
 * carry out. Opened sends the hello, the next message must be the welcome, and from then on
 * Received passes what arrives to the sets, the state, OnLine or OnHashes. OnLine feeds a bout's
 * lines to the replay reader that Bout reads back, and OnHashes compares the sets that result.
 * Edits wait in m_unacked from LocalEdit until a welcome or a hash message names them as taken, so
 * they outlast a lost connection. A breach of the order ends in Fail, after which Opened can start
 * again.
 */
#include "net/client_session.h"

#include "fighter/move_kind.h"
#include "match/base64.h"
#include "match/replay_file.h"
#include "net/bounded_json.h"
#include "net/replay_feed.h"
#include "programs/program_codec.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace net {

namespace {

using Json = nlohmann::ordered_json;

/// A whole set from its .prg bytes, or nothing.
std::optional<CProgramSet> SetOf(const std::vector<uint8_t>& prg)
{
    CProgramSet set;
    if (!DecodeProgramSet(prg, set).ok())
        return std::nullopt;
    return set;
}

/// The number at `key` of a replay line's object, when it is a whole number.
std::optional<int64_t> IntAt(const Json& object, const char* key)
{
    const auto it = object.find(key);
    // A missing key and a value such as 1.5 both give nothing, and an empty optional equals no
    // number, so callers can compare the result with the tick due directly.
    if (it == object.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<int64_t>();
}

}  // namespace

CClientSession::CClientSession(Role role, std::string code, const CProgramSet* local)
    : m_role(role), m_code(std::move(code)), m_local(role == Role::Player ? local : nullptr)
{}

void CClientSession::SendMessage(const ClientMessage& message, std::vector<ClientAction>& out) const
{
    // Made in place and then filled: clang takes no parenthesised aggregate here.
    std::get<Send>(out.emplace_back(std::in_place_type<Send>)).text =
        std::make_shared<const std::string>(Encode(message));
}

void CClientSession::Fail(std::string reason, std::vector<ClientAction>& out)
{
    // With m_open cleared, Received ignores whatever still arrives and a later Lost adds no status
    // text.
    out.push_back(Close{0, std::move(reason)});
    m_open = false;
    m_welcomed = false;
}

std::vector<ClientAction> CClientSession::Opened()
{
    std::vector<ClientAction> out;
    m_open = true;
    m_welcomed = false;
    Hello hello{m_code, std::nullopt};
    // A hello without `resume` makes the host count edits from 1 again, and it would then refuse a
    // guest that goes on with edit 8.
    if (m_role == Role::Player && m_everWelcomed)
        hello.resume = m_hostTaken;
    SendMessage(hello, out);
    return out;
}

std::vector<ClientAction> CClientSession::Lost()
{
    std::vector<ClientAction> out;
    // Already false after Fail or a bye, so the text appears only when the connection goes without
    // either.
    if (m_open)
        out.push_back(StatusText{kHostLeft});
    m_open = false;
    m_welcomed = false;
    return out;
}

std::vector<ClientAction> CClientSession::LocalEdit(EditCommand edit)
{
    std::vector<ClientAction> out;
    if (m_role != Role::Player)
        return out;
    // Numbered and queued even while disconnected; the welcome sends the queue. The host takes
    // edits only in unbroken sequence, so no number may be skipped.
    edit.id = m_nextEdit++;
    m_unacked.push_back(edit);
    if (m_welcomed)
        SendMessage(std::move(edit), out);
    return out;
}

std::vector<ClientAction> CClientSession::Request(Control action)
{
    std::vector<ClientAction> out;
    // Unlike an edit, a request made while not welcomed is dropped, not kept for the next
    // connection.
    if (m_role == Role::Player && m_welcomed)
        SendMessage(ControlRequest{action}, out);
    return out;
}

std::vector<ClientAction> CClientSession::Received(std::string_view text)
{
    std::vector<ClientAction> out;
    if (!m_open)
        return out;
    Decoded<HostMessage> decoded = DecodeHostMessage(text);
    if (!decoded.message) {
        Fail("bad message from the host: " + decoded.error, out);
        return out;
    }
    HostMessage& message = *decoded.message;
    if (!m_welcomed) {
        const Welcome* welcome = std::get_if<Welcome>(&message);
        if (welcome == nullptr || welcome->role != m_role) {
            Fail("out of order: the host's first message is not this welcome", out);
            return out;
        }
        m_welcomed = true;
        // Only a bout cut off midway is discarded, which lets OnLine accept its header again. A
        // finished one stays available through Bout.
        if (m_inBout) {
            // The host sends the bout so far again from its header.
            m_inBout = false;
            m_haveBout = false;
            m_reader = {};
        }
        if (m_role == Role::Player) {
            const bool fresh = !m_everWelcomed;
            m_everWelcomed = true;
            m_hostTaken = welcome->edit;
            // If the host has taken edit 5 and the queue holds 4 to 7, then 4 and 5 go and the
            // loop below sends 6 and 7.
            while (!m_unacked.empty() && m_unacked.front().id <= m_hostTaken)
                m_unacked.pop_front();
            if (fresh && m_local != nullptr) {
                // The guest's own set becomes player 2's.
                EditCommand replace;
                replace.name = EditName::Replace;
                replace.image = PrgOf(*m_local);
                // Numbered after the edits made before the first welcome: with 1 and 2 waiting,
                // this is 3. Its image is the set as it stands now, so it settles whatever those
                // two did to the host's earlier copy.
                replace.id = m_nextEdit++;
                m_unacked.push_back(std::move(replace));
            }
            for (const EditCommand& edit : m_unacked)
                SendMessage(edit, out);
        }
        return out;
    }

    if (std::holds_alternative<Welcome>(message)) {
        Fail("out of order: a second welcome", out);
    } else if (const Sets* sets = std::get_if<Sets>(&message)) {
        for (size_t p = 0; p < 2; ++p)
            m_sets[p] = *SetOf(sets->prg[p]);  // the codec lets only whole sets through
        // The host's copy lacks edits still queued, so adopting it then would lose them. Once the
        // queue is empty, OnHashes compares the guest's own set again and can ask anew.
        if (m_resyncAsked && m_role == Role::Player && m_unacked.empty())
            out.push_back(AdoptSet{m_sets[1]});
        m_resyncAsked = false;
    } else if (const SetUpdate* update = std::get_if<SetUpdate>(&message)) {
        // During a bout the sets come from the header and the set-change lines, so that each
        // change falls on its tick.
        if (m_inBout)
            Fail("out of order: a set message during a bout", out);
        else
            m_sets[static_cast<size_t>(update->player - 1)] = *SetOf(update->prg);
    } else if (const ReplayLine* line = std::get_if<ReplayLine>(&message)) {
        OnLine(line->line, out);
    } else if (const ReplayLines* batch = std::get_if<ReplayLines>(&message)) {
        // Fail clears m_open, which ends the batch at the first bad line, so that one Close goes
        // out and not one for each line left.
        for (size_t i = 0; i < batch->lines.size() && m_open; ++i)
            OnLine(batch->lines[i], out);
    } else if (const SetHashes* hashes = std::get_if<SetHashes>(&message)) {
        OnHashes(*hashes, out);
    } else if (const Drag* drag = std::get_if<Drag>(&message)) {
        OnLine(drag->line, out, true);
    } else if (const StateUpdate* state = std::get_if<StateUpdate>(&message)) {
        m_state = state->state;
    } else if (const Bye* bye = std::get_if<Bye>(&message)) {
        out.push_back(StatusText{std::string(kHostLeft) + " (" + bye->reason + ")"});
        out.push_back(Close{0, "the host ended the network game"});
        // Cleared here so that Lost does not report the host's leaving a second time.
        m_open = false;
        m_welcomed = false;
    }
    return out;
}

void CClientSession::OnLine(const std::string& line, std::vector<ClientAction>& out, bool drag)
{
    if (!CheckJsonBounds(line, {kMaxSetMessageBytes, kMaxDepth}).empty()) {
        Fail("a replay line out of bounds", out);
        return;
    }
    // With exceptions turned off, a syntax error gives a discarded value, tested below.
    const Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Fail("a replay line that is not a JSON object", out);
        return;
    }
    // The tick due. Set changes and drags come ahead of the tick they belong to, so after tick 41
    // a set-change, a drag and the tick line must all say 42.
    const int64_t next = m_ticks + 1;
    if (drag != json.contains("drag")) {
        Fail(drag ? "a drag message without a drag" : "a drag line outside a drag message", out);
        return;
    }
    if (json.contains("format")) {
        if (m_inBout) {
            Fail("out of order: a second header during a bout", out);
            return;
        }
        // Read into a separate reader first, so a bad header leaves the last bout as it was.
        CReplayReader reader;
        reader.FollowLive();
        if (const ReplayReadReport report = reader.Add(json, 1); !report.ok()) {
            Fail("a bad header: " + report.error, out);
            return;
        }
        m_sets = {reader.Recording().StartSet(0), reader.Recording().StartSet(1)};
        m_reader = std::move(reader);
        m_lines = 1;
        m_inBout = m_haveBout = true;
        m_ticks = 0;
        m_hits = {};
        return;
    }
    if (!m_inBout) {
        Fail("out of order: a bout's line before its header", out);
        return;
    }
    if (const auto change = json.find("set-change"); change != json.end()) {
        std::optional<CProgramSet> set;
        // A missing or bad player reads as 0, which the check below turns away.
        const int64_t player =
            change->is_object() ? IntAt(*change, "player").value_or(0) : int64_t{0};
        // Any other player also lands on 0 here, but `set` then stays empty and the index is never
        // used.
        const size_t index = player == 2 ? 1 : 0;
        if ((player == 1 || player == 2) && IntAt(*change, "tick") == next &&
            change->contains("prg") && (*change)["prg"].is_string()) {
            if (const auto prg = FromBase64((*change)["prg"].get<std::string>()))
                set = SetOf(*prg);
        }
        if (!set) {
            Fail("a bad set-change line for tick " + std::to_string(next), out);
            return;
        }
        m_sets[index] = std::move(*set);
    } else if (drag) {
        // The reader checks its place and poses; it must be before the tick due.
        const auto object = json.find("drag");
        if (!object->is_object() || IntAt(*object, "tick") != next) {
            Fail("out of order: a drag where tick " + std::to_string(next) + " was due", out);
            return;
        }
    } else if (json.contains("tick")) {
        if (IntAt(json, "tick") != next) {
            Fail("out of order: a tick line where tick " + std::to_string(next) + " was due", out);
            return;
        }
        // Both players need a whole-number "hit" before m_ticks moves on; a line that lacks one
        // closes the connection.
        for (size_t p = 0; p < 2; ++p) {
            const auto player = json.find(p == 0 ? "p1" : "p2");
            const std::optional<int64_t> hit =
                player != json.end() && player->is_object() ? IntAt(*player, "hit") : std::nullopt;
            if (!hit) {
                Fail("a bad tick line " + std::to_string(next), out);
                return;
            }
            m_hits[p] += IsScoringHit(static_cast<int32_t>(*hit)) ? 1 : 0;
        }
        m_ticks = next;
    } else if (json.contains("ticks")) {
        // The closing line: Bout now returns the finished recording, and the next header is
        // accepted.
        m_inBout = false;
    } else {
        Fail("a replay line of no known kind", out);
        return;
    }
    // Each line is read into the bout as it comes, with a replay file's checks.
    if (const ReplayReadReport report = m_reader.Add(json, ++m_lines); !report.ok()) {
        // The sets and counters above may have moved already, so the whole bout is given up and
        // Bout returns nothing rather than a partial one.
        m_inBout = false;
        m_haveBout = false;
        Fail("the bout's replay does not read: " + report.error, out);
    }
}

void CClientSession::OnHashes(const SetHashes& hashes, std::vector<ClientAction>& out)
{
    // The welcome gives the last edit taken, while a hash message gives the last one visible in
    // the sets sent, which can lag during a bout. After a welcome with 7, hashes with 5 must not
    // lower the number.
    m_hostTaken = std::max(m_hostTaken, hashes.edit);
    while (!m_unacked.empty() && m_unacked.front().id <= hashes.edit)
        m_unacked.pop_front();
    bool same = HashSet(m_sets[0]) == hashes.sets[0] && HashSet(m_sets[1]) == hashes.sets[1];
    // The guest's own set counts once the host has carried out all its edits.
    if (m_local != nullptr && m_unacked.empty())
        same = same && HashSet(*m_local) == hashes.sets[1];
    // One request at a time: until the whole sets arrive and clear the flag, further mismatches
    // stay silent.
    if (same || m_resyncAsked)
        return;
    m_resyncAsked = true;
    out.push_back(StatusText{kSetsDiffered});
    SendMessage(Resync{}, out);
}

std::optional<CBoutRecording> CClientSession::Bout() const
{
    if (!m_haveBout)
        return std::nullopt;
    return m_inBout ? m_reader.SoFar() : m_reader.Recording();
}

}  // namespace net
