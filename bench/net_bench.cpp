// The network host under load: a speed-0 bout of 100,000 ticks watched by 32 spectators (real
// WebSocket clients on 127.0.0.1, in a child process of this program) beside the same bout
// with nobody connected, taken in three turns each in one run: the bout's rate (the best of
// each one's turns), whether every spectator ends with the whole bout, the host's memory
// growth; and how long a speed-1 tick takes to reach the spectators. The game's window is
// stood in for by a 10 ms refresh that hands the recording to the host under the game lock,
// as a display does (at speed 1 also each tick as it is drawn).
//
// The spectators stand in for other machines: during the speed-0 bout they run below the host
// (nice 10, level with a shared machine's other work), so that on the loopback they take what
// the host leaves rather than its cores. Each keeps the lines as a replay file's text, which
// must be the host's replay byte for byte (and that replay is verified).
#include "ratio_report.h"

#include "match/bout.h"
#include "match/game_world.h"
#include "match/replay_file.h"
#include "shell/net_host_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <QWebSocket>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int64_t kLongBout = 100'000;
constexpr int kSpectators = 32;
/// The long bout alone and watched, in alternation this many times each.
constexpr int kTurns = 3;
constexpr int64_t kSpeedOneTicks = 20;
constexpr const char* kDate = "2026-12-16T00:00:00Z";
constexpr double kMiB = 1024.0 * 1024.0;

/// BRAWLINO_NET_BENCH_TICKS shortens the long bout for a quick look.
int64_t LongBoutTicks()
{
    const char* ticks = std::getenv("BRAWLINO_NET_BENCH_TICKS");
    return ticks != nullptr ? std::max<int64_t>(std::atoll(ticks), 10) : kLongBout;
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// Runs the event loop until `done` or `ms`; says whether `done` came. It sleeps between
/// events (a spinning loop would take the cores it measures).
bool WaitFor(const std::function<bool()>& done, qint64 ms)
{
    QTimer wake;
    wake.start(5);
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

uint64_t Fnv(const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

/// A figure of this process from /proc/self/status, in bytes ("VmRSS", "VmHWM").
double ProcStatus(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stod(line.substr(field.size() + 1)) * 1024.0;
    return 0;
}

/// Starts the peak (VmHWM) afresh from the current resident size.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// --- The spectators' side: a child process of N clients. -----------------------------------

/// One spectator as a recording client is written: it keeps the bout's lines as the replay
/// file's text and notes when each tick line arrived.
class Watcher {
public:
    Watcher(const QString& address, const std::string& code, bool times) : m_times(times)
    {
        m_socket.setMaxAllowedIncomingMessageSize(net::kMaxSetMessageBytes + 1024);
        QObject::connect(&m_socket, &QWebSocket::connected, [this, code] {
            m_socket.sendTextMessage(QString::fromStdString(
                net::Encode(net::ClientMessage{net::Hello{code, std::nullopt}})));
        });
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { Take(text); });
        QObject::connect(&m_socket, &QWebSocket::disconnected, [this] {
            if (!m_done && m_error.empty())
                m_error = "closed: " + m_socket.closeReason().toStdString();
            m_failed = !m_done;
        });
        m_socket.open(QUrl(QStringLiteral("ws://") + address + QStringLiteral("/")));
    }

    bool Finished() const { return m_done || m_failed; }
    int64_t Ticks() const { return m_ticks; }
    const std::string& Text() const { return m_text; }
    const std::string& Error() const { return m_error; }
    const std::vector<std::pair<int64_t, int64_t>>& Arrivals() const { return m_arrivals; }

private:
    void Take(const QString& text)
    {
        const int64_t now = m_times ? NowNs() : 0;
        const QByteArray utf8 = text.toUtf8();
        net::Decoded<net::HostMessage> decoded = net::DecodeHostMessage(
            std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
        if (!decoded.message) {
            m_error = decoded.error;
            m_failed = true;
            m_socket.abort();
            return;
        }
        if (const auto* one = std::get_if<net::ReplayLine>(&*decoded.message))
            Line(one->line, now);
        else if (const auto* batch = std::get_if<net::ReplayLines>(&*decoded.message))
            for (const std::string& line : batch->lines)
                Line(line, now);
    }

    void Line(const std::string& line, int64_t now)
    {
        if (line.rfind("{\"format\"", 0) == 0) {
            m_text.clear();
            m_ticks = 0;
        } else if (line.rfind("{\"tick\":", 0) == 0) {
            ++m_ticks;
            if (m_times)
                m_arrivals.emplace_back(m_ticks, now);
        } else if (line.rfind("{\"ticks\":", 0) == 0) {
            m_done = true;
        }
        m_text += line;
        m_text += '\n';
    }

    QWebSocket m_socket;
    bool m_times;
    bool m_done = false;
    bool m_failed = false;
    int64_t m_ticks = 0;
    std::string m_text;
    std::string m_error;
    std::vector<std::pair<int64_t, int64_t>> m_arrivals;
};

/// `--spectators PORT CODE N TIMES`: N spectators watch one bout; each prints its ticks and
/// the hash of its replay text, and with TIMES=1 when each tick arrived.
int SpectatorMain(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString address = QStringLiteral("127.0.0.1:%1").arg(argv[2]);
    const int count = std::atoi(argv[4]);
    const bool times = std::atoi(argv[5]) != 0;
    std::vector<std::unique_ptr<Watcher>> watchers;
    for (int i = 0; i < count; ++i)
        watchers.push_back(std::make_unique<Watcher>(address, argv[3], times));
    const bool finished = WaitFor(
        [&] {
            return std::all_of(watchers.begin(), watchers.end(),
                               [](const auto& w) { return w->Finished(); });
        },
        600'000);
    for (size_t i = 0; i < watchers.size(); ++i) {
        if (!watchers[i]->Error().empty())
            std::fprintf(stderr, "spectator %zu: %s\n", i, watchers[i]->Error().c_str());
        std::printf("spectator %zu %lld %llu\n", i, static_cast<long long>(watchers[i]->Ticks()),
                    static_cast<unsigned long long>(Fnv(watchers[i]->Text())));
        for (const auto& [tick, ns] : watchers[i]->Arrivals())
            std::printf("arrival %lld %lld\n", static_cast<long long>(tick),
                        static_cast<long long>(ns));
    }
    return finished ? 0 : 1;
}

// --- The host's side. -----------------------------------------------------------------------

/// The display of the host's bout: when each tick was done, and the end.
class TimedDisplay : public CSilentBoutDisplay {
public:
    explicit TimedDisplay(int64_t ticks) : m_tickNs(static_cast<size_t>(ticks) + 2, 0) {}
    void TickDone(const TickRecord& record) override
    {
        if (record.m_tick >= 0 && static_cast<size_t>(record.m_tick) < m_tickNs.size())
            m_tickNs[static_cast<size_t>(record.m_tick)] = NowNs();
        if (m_onTick)
            m_onTick();
    }
    void BoutEnded(const BoutOutcome&) override { m_ended = true; }

    std::vector<int64_t> m_tickNs;
    std::function<void()> m_onTick;
    std::atomic<bool> m_ended{false};
};

struct HostedRun {
    bool ok = false;
    std::string error;
    double ticksPerSecond = 0;
    double growthBytes = 0;
    double growthAtEndBytes = 0;  ///< when the host's bout ended
    double heldAtEndBytes = 0;    ///< for the spectators then
    double recordingBytes = 0;
    int whole = 0;  ///< spectators whose replay is the host's
    bool verified = false;
    std::vector<double> latencyMs;
};

/// One bout of endless against itself hosted with `spectators` watching.
HostedRun HostBout(int spectators, int32_t speed, int64_t ticks, bool latency)
{
    HostedRun run;
    GameWorld world;
    world.PlaceFighters();
    const std::string endless = std::string(BRAWLINO_SAMPLES_DIR) + "/endless.prg";
    if (!world.m_set1.Load(endless) || !world.m_set2.Load(endless)) {
        run.error = "cannot load endless.prg";
        return run;
    }
    TimedDisplay display(ticks);
    CBout bout(world, display);
    bout.SetTickLimit(ticks);
    bout.SetSpeed(speed);

    std::random_device device;
    CNetHostServer server([&device] { return device(); });
    if (!server.Listen(0, QHostAddress::LocalHost)) {
        run.error = "cannot listen: " + server.Error().toStdString();
        return run;
    }
    server.SetsChanged(world.m_set1, world.m_set2);

    QProcess watchers;
    if (spectators > 0) {
        // Below the host, as other machines would not take its cores (level with the other
        // work of a shared machine); ticks one by one need them at once.
        if (speed == 0)
            watchers.setChildProcessModifier([] { [[maybe_unused]] const int niced = nice(10); });
        watchers.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        watchers.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--spectators"), QString::number(server.Port()),
                        server.WatchCode(), QString::number(spectators),
                        QString::number(latency ? 1 : 0)});
        if (!WaitFor([&] { return server.Session().Spectators() == size_t(spectators); }, 60'000)) {
            run.error = "the spectators did not come in";
            watchers.kill();
            watchers.waitForFinished();
            return run;
        }
    }

    ResetPeak();
    const double before = ProcStatus("VmRSS");
    bool begun = false;
    bool ended = false;
    QTimer refresh;
    refresh.setInterval(10);
    const auto update = [&] {
        std::lock_guard<CGameLock> guard(world.m_lock);
        if (!begun) {
            if (bout.Recording().Empty())
                return;  // the worker has not begun it yet
            server.BoutBegun(bout.Recording(), kDate);
            begun = true;
        } else if (display.m_ended) {
            server.BoutEnded();
            ended = true;
            refresh.stop();
        } else {
            server.BoutProgressed();
        }
    };
    QObject::connect(&refresh, &QTimer::timeout, update);
    refresh.start();
    if (speed > 0)  // a display draws each slow tick as it comes
        display.m_onTick = [&refresh, &update] {
            QMetaObject::invokeMethod(&refresh, update, Qt::QueuedConnection);
        };
    bout.OnStartGame();
    const qint64 limit = speed == 0 ? 600'000 : ticks * 500 * 3 + 10'000;
    if (!WaitFor([&] { return ended; }, limit)) {
        run.error = "the bout did not end";
        bout.OnFinishGame();
        return run;
    }
    run.growthAtEndBytes = ProcStatus("VmHWM") - before;
    run.heldAtEndBytes = static_cast<double>(server.HeldBytes());
    const CBoutRecording& recording = bout.Recording();
    const auto last = static_cast<size_t>(recording.TickCount());
    run.ticksPerSecond = static_cast<double>(last - 1) /
                         (static_cast<double>(display.m_tickNs[last] - display.m_tickNs[1]) * 1e-9);
    run.recordingBytes = static_cast<double>(recording.TickBytes());

    if (spectators > 0) {
        if (!WaitFor([&] { return watchers.state() == QProcess::NotRunning; }, 600'000)) {
            run.error = "the spectators did not end";
            watchers.kill();
            watchers.waitForFinished();
            return run;
        }
        // After the spectators have taken everything: the peak includes the sockets'
        // buffers (and not the replay text made here to compare).
        run.growthBytes = ProcStatus("VmHWM") - before;
        const uint64_t host = Fnv(ReplayText(recording, kDate));
        std::istringstream out(watchers.readAllStandardOutput().toStdString());
        std::string word;
        while (out >> word) {
            if (word == "spectator") {
                long long index = 0;
                long long count = 0;
                unsigned long long hash = 0;
                out >> index >> count >> hash;
                const bool whole = count == static_cast<long long>(last) && hash == host;
                run.whole += whole ? 1 : 0;
                if (!whole)
                    std::fprintf(stderr, "spectator %lld ended with %lld of %zu ticks%s\n", index,
                                 count, last,
                                 count == static_cast<long long>(last) ? ", not the host's replay"
                                                                       : "");
            } else if (word == "arrival") {
                long long tick = 0;
                long long ns = 0;
                out >> tick >> ns;
                if (tick >= 1 && static_cast<size_t>(tick) <= last)
                    run.latencyMs.push_back(
                        static_cast<double>(ns - display.m_tickNs[static_cast<size_t>(tick)]) *
                        1e-6);
            }
        }
    }
    if (spectators == 0)
        run.growthBytes = ProcStatus("VmHWM") - before;
    run.verified = VerifyReplay(recording).ok();
    run.ok = true;
    return run;
}

/// The same long bout alone and watched, in turns. The other work of a shared machine only
/// ever slows a bout, and comes and goes within seconds: each rate is the best of its turns,
/// the nearest to what the bout itself does.
void WatchedBout(benchmark::State& state)
{
    double alone = 0;
    double watched = 0;
    double growth = 0;
    double aloneGrowth = 0;
    double endGrowth = 0;
    double held = 0;
    double recording = 0;
    double whole = kSpectators;
    double verified = 1;
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            const int64_t ticks = LongBoutTicks();
            const HostedRun a = HostBout(0, 0, ticks, false);
            const HostedRun w = HostBout(kSpectators, 0, ticks, false);
            if (!a.ok || !w.ok) {
                state.SkipWithError((a.ok ? w.error : a.error).c_str());
                return;
            }
            // Each turn's rates, for the summary.
            state.counters["alone ticks/s, turn " + std::to_string(turn + 1)] = a.ticksPerSecond;
            state.counters["watched ticks/s, turn " + std::to_string(turn + 1)] = w.ticksPerSecond;
            alone = std::max(alone, a.ticksPerSecond);
            watched = std::max(watched, w.ticksPerSecond);
            growth = std::max(growth, w.growthBytes);
            aloneGrowth = std::max(aloneGrowth, a.growthBytes);
            endGrowth = std::max(endGrowth, w.growthAtEndBytes);
            held = std::max(held, w.heldAtEndBytes);
            recording = w.recordingBytes;
            whole = std::min(whole, static_cast<double>(w.whole));
            verified = std::min(verified, w.verified ? 1.0 : 0.0);
        }
    }
    state.counters["alone ticks/s"] = alone;
    state.counters["watched ticks/s"] = watched;
    state.counters["rate fall %"] = (1 - watched / alone) * 100;
    state.counters["growth MiB"] = growth / kMiB;
    state.counters["alone growth MiB"] = aloneGrowth / kMiB;
    state.counters["growth at bout end MiB"] = endGrowth / kMiB;
    state.counters["held at bout end MiB"] = held / kMiB;
    state.counters["limit MiB"] = (recording + kSpectators * kMiB) / kMiB;
    state.counters["whole spectators"] = whole;
    state.counters["replay verifies"] = verified;
}

/// A speed-1 bout: each tick's way from the host's bout to each spectator.
void SpeedOneTick(benchmark::State& state)
{
    std::vector<double> latency;
    for (auto _ : state) {
        HostedRun run = HostBout(kSpectators, 1, kSpeedOneTicks, true);
        if (!run.ok) {
            state.SkipWithError(run.error.c_str());
            return;
        }
        latency.insert(latency.end(), run.latencyMs.begin(), run.latencyMs.end());
    }
    std::sort(latency.begin(), latency.end());
    const auto at = [&latency](double q) {
        return latency.empty() ? 0.0
                               : latency[std::min(
                                     latency.size() - 1,
                                     static_cast<size_t>(q * static_cast<double>(latency.size())))];
    };
    state.counters["samples"] = static_cast<double>(latency.size());
    state.counters["p50 ms"] = at(0.50);
    state.counters["p99 ms"] = at(0.99);
    state.counters["max ms"] = latency.empty() ? 0.0 : latency.back();
}

BENCHMARK(WatchedBout)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(SpeedOneTick)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

/// The targets, each figure beside its own.
bool PrintTargets(const bench::CollectingReporter& reporter)
{
    struct Target {
        const char* title;
        const char* run;
        const char* counter;
        bool atMost;
        std::function<double(const bench::CollectingReporter::Figure&)> limit;
    };
    const auto fixed = [](double v) { return [v](const auto&) { return v; }; };
    const std::vector<Target> targets = {
        {"bout rate fall with 32 spectators (%)", "WatchedBout", "rate fall %", true, fixed(20)},
        {"spectators ending with the whole bout", "WatchedBout", "whole spectators", false,
         fixed(kSpectators)},
        {"their replay verifies (1 = yes)", "WatchedBout", "replay verifies", false, fixed(1)},
        {"host memory growth (MiB)", "WatchedBout", "growth MiB", true,
         [](const auto& f) { return f.counters.at("limit MiB"); }},
        {"speed-1 tick to a spectator, p99 (ms)", "SpeedOneTick", "p99 ms", true, fixed(20)},
    };
    if (const auto* watched = reporter.FindPrefix("WatchedBout")) {
        std::printf("\nticks/s in turns, alone / watched:");
        for (int turn = 1; turn <= kTurns; ++turn) {
            const std::string n = std::to_string(turn);
            const auto a = watched->counters.find("alone ticks/s, turn " + n);
            const auto w = watched->counters.find("watched ticks/s, turn " + n);
            if (a != watched->counters.end() && w != watched->counters.end())
                std::printf("  %.0f / %.0f", a->second, w->second);
        }
        std::printf("\n");
    }
    bool all = true;
    std::printf("\n%-42s %12s %12s  %s\n", "figure", "measured", "target", "met");
    for (const Target& t : targets) {
        const auto* figure = reporter.FindPrefix(t.run);
        if (figure == nullptr || figure->counters.count(t.counter) == 0) {
            std::printf("%-42s %12s %12s  not run\n", t.title, "-", "-");
            continue;
        }
        const double value = figure->counters.at(t.counter);
        const double limit = t.limit(*figure);
        const bool met = t.atMost ? value <= limit : value >= limit;
        all = all && met;
        std::printf("%-42s %12.2f %9s%.2f  %s\n", t.title, value, t.atMost ? "<= " : ">= ", limit,
                    met ? "met" : "MISSED");
    }
    std::printf("%s\n", all ? "All targets met." : "Some targets were missed.");
    return all;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::string(argv[1]) == "--spectators")
        return SpectatorMain(argc, argv);
    QCoreApplication app(argc, argv);
    return bench::RunWithSummary(argc, argv, PrintTargets);
}
