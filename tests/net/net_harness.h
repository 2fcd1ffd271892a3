#pragma once

// An in-memory network for the session rules: one host session with its game's two sets
// (player 2's through an editor, as the game applies a guest's commands), and clients wired to
// it through queues. A bout is fed from a recording that grows tick by tick (its set changes
// and drags before their ticks); a guest's edit taken during a bout is carried out before the
// next tick is added.

#include "match/bout_recording.h"
#include "net/client_session.h"
#include "net/edit_apply.h"
#include "net/host_session.h"
#include "programs/program_editor.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace test {

inline net::CAccessCode FixedCode(uint32_t seed)
{
    return net::CAccessCode::Generate(
        [seed]() mutable { return seed = seed * 1664525u + 1013904223u; });
}

class NetHarness {
public:
    explicit NetHarness(net::HostLimits limits = {}) : host(FixedCode(1), FixedCode(2), limits)
    {
        Host(host.SetsChanged(set1, set2));
    }

    net::CHostSession host;
    net::Millis now = 0;
    CProgramSet set1;
    CProgramSet set2;
    CProgramEditor editor2{set2};

    std::vector<std::string> statuses;  ///< the host's status line
    int pauses = 0;
    int resumes = 0;
    std::vector<net::Control> controls;
    std::map<net::ConnId, std::string> closed;  ///< why each closed connection was closed
    std::vector<net::EditCommand> appliedEdits;

    /// A bout in progress: the recording the host reads, and edits waiting for the next tick.
    CBoutRecording bout;
    bool inBout = false;
    std::vector<net::EditCommand> waiting;

    struct Client {
        net::CClientSession* session = nullptr;
        CProgramEditor* editor = nullptr;  ///< a guest's own editor
        std::vector<std::string> statuses;
        bool open = true;
    };
    std::map<net::ConnId, Client> clients;

    std::string Join() const { return host.JoinCode().Shown(); }
    std::string Watch() const { return host.WatchCode().Shown(); }

    /// A client session connects; returns its connection.
    net::ConnId Connect(net::CClientSession& session, CProgramEditor* editor = nullptr,
                        const std::string& address = "10.0.0.2")
    {
        const net::ConnId conn = m_next++;
        clients[conn] = Client{&session, editor, {}, true};
        Host(host.Connected(now, conn, address));
        if (clients[conn].open)
            ToClient(conn, session.Opened());
        Pump();
        return conn;
    }
    /// A raw connection that speaks for itself.
    net::ConnId Raw(const std::string& address = "10.0.0.9")
    {
        const net::ConnId conn = m_next++;
        Host(host.Connected(now, conn, address));
        return conn;
    }
    void RawSend(net::ConnId conn, const std::string& text)
    {
        Host(host.Received(now, conn, text));
        Pump();
    }
    /// The network between host and client breaks.
    void Cut(net::ConnId conn)
    {
        Client& client = clients[conn];
        client.open = false;
        ToClient(conn, client.session->Lost());
        Host(host.Disconnected(now, conn));
        Pump();
    }
    bool Closed(net::ConnId conn) const { return closed.count(conn) != 0; }

    /// The guest edits its own set and tells the host.
    void GuestEdit(net::ConnId conn, net::EditCommand edit)
    {
        Client& client = clients[conn];
        net::ApplyEdit(*client.editor, edit);
        ToClient(conn, client.session->LocalEdit(edit));
        Pump();
    }

    // The bout, fed from a finished recording tick by tick.
    void BeginBout(const CBoutRecording& from, const std::string& date = "2026-12-16T00:00:00Z")
    {
        const auto& poses = std::array<FighterPose, 2>{from.Tick(0).m_players[0].m_pose,
                                                       from.Tick(0).m_players[1].m_pose};
        bout.Begin(from.StartSet(0), from.StartSet(1), poses[0], poses[1], from.Speed(),
                   {from.StartFlow(0), from.StartFlow(1)});
        m_from = &from;
        m_nextChange = 0;
        m_nextDrag = 0;
        inBout = true;
        Host(host.BoutBegun(bout, date));
        Pump();
    }
    /// Adds the next `ticks` ticks (with their set changes) and lets the host send them.
    void Advance(int64_t ticks)
    {
        Grow(ticks);
        Host(host.BoutProgressed());
        Pump();
    }
    /// Adds the next `ticks` ticks, which the host only takes, as under the game's lock.
    void Take(int64_t ticks)
    {
        Grow(ticks);
        host.TakeProgress();
    }
    /// The rest of the bout and its end, which the host only takes.
    void TakeEnd()
    {
        Grow(m_from->TickCount());
        bout.SetOutcome(m_from->Outcome());
        inBout = false;
        host.TakeEnd();
    }
    void Grow(int64_t ticks)
    {
        for (int64_t i = 0; i < ticks && bout.TickCount() < m_from->TickCount(); ++i) {
            const int64_t t = bout.TickCount() + 1;
            for (net::EditCommand& edit : waiting) {
                net::ApplyEdit(editor2, edit);
                host.EditApplied(edit.id);
            }
            waiting.clear();
            const auto& changes = m_from->SetChanges();
            for (; m_nextChange < changes.size() && changes[m_nextChange].m_tick <= t;
                 ++m_nextChange)
                bout.AddSetChange(t, changes[m_nextChange].m_player, changes[m_nextChange].m_set,
                                  changes[m_nextChange].m_flow);
            const auto& drags = m_from->Drags();
            for (; m_nextDrag < drags.size() && drags[m_nextDrag].m_tick <= t; ++m_nextDrag)
                bout.AddDrag(drags[m_nextDrag]);
            bout.AddTick(m_from->Tick(t));
        }
    }
    void EndBout()
    {
        Advance(m_from->TickCount());
        bout.SetOutcome(m_from->Outcome());
        inBout = false;
        Host(host.BoutEnded());
        Pump();
    }

    void Host(std::vector<net::HostAction> actions)
    {
        for (net::HostAction& action : actions) {
            if (auto* send = std::get_if<net::Send>(&action)) {
                const auto it = clients.find(send->conn);
                if (it != clients.end() && it->second.open)
                    m_queue.push_back([this, conn = send->conn, text = send->text] {
                        if (clients[conn].open)
                            ToClient(conn, clients[conn].session->Received(*text));
                    });
            } else if (auto* close = std::get_if<net::Close>(&action)) {
                closed[close->conn] = close->reason;
                if (const auto it = clients.find(close->conn); it != clients.end())
                    it->second.open = false;
            } else if (auto* apply = std::get_if<net::ApplyEditAction>(&action)) {
                appliedEdits.push_back(apply->edit);
                if (inBout) {
                    waiting.push_back(apply->edit);
                } else {
                    net::ApplyEdit(editor2, apply->edit);
                    host.EditApplied(apply->edit.id);
                    Host(host.SetsChanged(set1, set2));
                }
            } else if (auto* control = std::get_if<net::RunControl>(&action)) {
                controls.push_back(control->action);
            } else if (std::holds_alternative<net::PauseForDrop>(action)) {
                ++pauses;
            } else if (std::holds_alternative<net::ResumeAfterDrop>(action)) {
                ++resumes;
            } else if (auto* status = std::get_if<net::StatusText>(&action)) {
                statuses.push_back(status->text);
            }
        }
    }

    void ToClient(net::ConnId conn, std::vector<net::ClientAction> actions)
    {
        Client& client = clients[conn];
        for (net::ClientAction& action : actions) {
            if (auto* send = std::get_if<net::Send>(&action)) {
                if (client.open)
                    m_queue.push_back([this, conn, text = send->text] {
                        if (clients[conn].open)
                            Host(host.Received(now, conn, *text));
                    });
            } else if (auto* close = std::get_if<net::Close>(&action)) {
                client.open = false;
                closed[conn] = close->reason;
                Host(host.Disconnected(now, conn));
            } else if (auto* status = std::get_if<net::StatusText>(&action)) {
                client.statuses.push_back(status->text);
            } else if (auto* adopt = std::get_if<net::AdoptSet>(&action)) {
                client.editor->Replace(adopt->set);
                client.editor->ClearHistory();
            }
        }
    }

    void Pump()
    {
        while (!m_queue.empty()) {
            std::function<void()> next = std::move(m_queue.front());
            m_queue.pop_front();
            next();
        }
    }

private:
    net::ConnId m_next = 1;
    std::deque<std::function<void()>> m_queue;
    const CBoutRecording* m_from = nullptr;
    size_t m_nextChange = 0;
    size_t m_nextDrag = 0;
};

}  // namespace test
