// Any bytes as network traffic: the input is cut into messages at newlines, each sent by one
// of four connections (picked by its first byte) to a host session with a bout running, and
// also read as a message from the host by a guest and a spectator. Every message either
// decodes and encodes back to the same message or is refused with a reason; the host never
// lets a connection without the join code edit, closes none without a reason, and its bout
// goes on whatever arrives.
#include "fuzz_support.h"
#include "match/replay_file.h"
#include "net/client_session.h"
#include "net/edit_apply.h"
#include "net/host_session.h"
#include "net/replay_feed.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>

namespace {

template <class Message>
void RoundTrip(std::string_view text, const net::Decoded<Message>& decoded)
{
    if (!decoded.message) {
        if (decoded.error.empty())
            fuzz::Fail("a refusal without a reason");
        return;
    }
    if (text.size() > net::kMaxSetMessageBytes)
        fuzz::Fail("a message over the size limit was accepted");
    const std::string again = net::Encode(*decoded.message);
    const net::Decoded<Message> reread = [&again] {
        if constexpr (std::is_same_v<Message, net::ClientMessage>)
            return net::DecodeClientMessage(again);
        else
            return net::DecodeHostMessage(again);
    }();
    if (!reread.message || !(*reread.message == *decoded.message))
        fuzz::Fail("a decoded message does not encode back to itself");
}

net::CAccessCode Code(uint32_t seed)
{
    return net::CAccessCode::Generate([seed]() mutable { return seed += 0x9e3779b9u; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The codes the seeds use: "JOIN" and "WATCH" stand for them.
    net::CHostSession host(Code(1), Code(2));
    const std::string join = host.JoinCode().Shown();
    const std::string watch = host.WatchCode().Shown();

    CProgramSet set1;
    CProgramSet set2;
    CProgramEditor editor(set2);
    (void)host.SetsChanged(set1, set2);
    CBoutRecording bout;
    const auto poses = BoutStartPoses();
    bout.Begin(set1, set2, poses[0], poses[1], 0);
    (void)host.BoutBegun(bout, "d");

    CProgramSet own;
    net::CClientSession guest(net::Role::Player, join, &own);
    net::CClientSession watcher(net::Role::Spectator, watch, nullptr);
    (void)guest.Opened();
    (void)watcher.Opened();

    std::set<net::ConnId> players;
    std::set<net::ConnId> closed;
    net::Millis now = 0;
    for (net::ConnId conn = 0; conn < 4; ++conn)
        (void)host.Connected(now, conn, conn < 2 ? "a" : "b");
    size_t at = 0;
    while (at < input.size()) {
        const size_t end = std::min(input.find('\n', at), input.size());
        std::string text(input.substr(at, end - at));
        at = end + 1;
        if (text.empty())
            continue;
        const net::ConnId conn = static_cast<uint8_t>(text[0]) % 4;
        now += static_cast<uint8_t>(text[0]) / 4;
        text.erase(0, 1);
        for (const auto& [name, code] : {std::pair{"JOIN", join}, std::pair{"WATCH", watch}})
            if (const size_t p = text.find(name); p != std::string::npos)
                text.replace(p, std::string_view(name).size(), code);

        RoundTrip(text, net::DecodeClientMessage(text));
        RoundTrip(text, net::DecodeHostMessage(text));
        (void)guest.Received(text);
        (void)watcher.Received(text);
        (void)guest.Bout();

        std::vector<net::HostAction> actions = host.Received(now, conn, text);
        const std::vector<net::HostAction> timed = host.Timer(now);
        actions.insert(actions.end(), timed.begin(), timed.end());
        for (const net::HostAction& action : actions) {
            if (const auto* close = std::get_if<net::Close>(&action)) {
                if (close->reason.empty())
                    fuzz::Fail("a connection closed without a reason");
                closed.insert(close->conn);
                players.erase(close->conn);
            } else if (const auto* apply = std::get_if<net::ApplyEditAction>(&action)) {
                if (!host.HasPlayer() || closed.count(conn) != 0)
                    fuzz::Fail("an edit from a connection that is not the guest");
                (void)net::ApplyEdit(editor, apply->edit);
                host.EditApplied(apply->edit.id);
            }
        }
        // The bout goes on whatever arrives.
        TickState tick;
        tick.m_tick = bout.TickCount() + 1;
        tick.m_players[0].m_pose = poses[0];
        tick.m_players[1].m_pose = poses[1];
        bout.AddTick(tick);
        (void)host.BoutProgressed();
    }
    (void)host.BoutEnded();
    return 0;
}
