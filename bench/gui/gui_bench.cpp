// The window layer's figures, in one run:
// - the arena's paint, both fighters on their start spots;
// - a program view of 10,000 programs painted at the top-left of its content and scrolled to
//   the far end: time and peak heap per paint, neither of which may grow with the offset;
// - measuring the same set, as every refresh of the scroll bars does;
// - how long the window thread waits for the game lock while a bout runs at speed 0.
// A summary at the end prints each figure beside its target; the exit code is 2 when one is
// missed.
#include "match/bout.h"
#include "match/game_world.h"
#include "programs/program_set.h"
#include "views/arena_view.h"
#include "views/program_view.h"

#include "ratio_report.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Heap bytes in use and their peak since the last reset (heap_counter.cpp).
namespace heap_counter {
int64_t LiveBytes();
void ResetPeak();
int64_t PeakBytes();
}  // namespace heap_counter

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kArenaWidth = 571;
constexpr int kArenaHeight = 279;
// A program view's viewport in the game window at its usual size.
constexpr int kViewWidth = 440;
constexpr int kViewHeight = 390;
constexpr double kFrameSeconds = 1.0 / 60.0;

constexpr int32_t kTopLevelPrograms = 2500;
constexpr int32_t kDescendantsEach = 3;

// What a paint draws on: the window's backing store is an opaque 32-bit image.
constexpr QImage::Format kScreenFormat = QImage::Format_RGB32;

/// Peak heap bytes above the level at the start of `paint`.
template <typename Paint>
int64_t PeakHeapOf(Paint&& paint)
{
    heap_counter::ResetPeak();
    const int64_t before = heap_counter::LiveBytes();
    paint();
    return heap_counter::PeakBytes() - before;
}

// --- The set of 10,000 programs ---------------------------------------------------------

void AppendMove(CProgramSet& set, int32_t program, int32_t kind, int32_t part)
{
    const auto end =
        static_cast<int32_t>(set.Programs()[static_cast<size_t>(program)].m_cells.size());
    set.InsertMove(program, end, kind, part);
}

/// 2,500 top-level programs of four moves, each with three descendants of one to three
/// moves, the second of which also holds an IF: 10,000 programs under the root, every band
/// three rows tall, the shown descendant varying from band to band, the content a little
/// wider than the viewport. The bout's red mark sits on the last top-level program and the
/// view's selection on the first, so either end of the content shows one of them.
CProgramSet MakeLargeSet()
{
    CProgramSet set;
    set.Assign(std::vector<CProgram>(1));  // the root alone
    for (int32_t t = 0; t < kTopLevelPrograms; ++t) {
        const auto top = static_cast<int32_t>(set.Programs().size());
        set.AddDescendant(0, t % MK_IF, t % 15);
        AppendMove(set, top, (t + 1) % MK_IF, (t + 4) % 15);
        AppendMove(set, top, (t + 2) % MK_IF, (t + 9) % 15);
        AppendMove(set, top, (t + 3) % MK_IF, (t + 12) % 15);
        for (int32_t d = 0; d < kDescendantsEach; ++d) {
            const auto child = static_cast<int32_t>(set.Programs().size());
            set.AddDescendant(top, (t + d) % MK_IF, (t + 2 * d) % 15);
            for (int32_t m = 0; m < d; ++m)
                AppendMove(set, child, (t + m + 3) % MK_IF, (t + m + 5) % 15);
            if (d == 1)
                AppendMove(set, child, MK_IF, (t + 7) % 15);
        }
        set.MarkCurrent(top,
                        set.Program(top).m_descendants[static_cast<size_t>(t % kDescendantsEach)]);
    }
    set.m_nRunProgram = set.Programs()[0].m_descendants.back();
    set.m_nRunCell = 0;
    return set;
}

struct LargeWorld {
    CProgramSet set = MakeLargeSet();
    CGameLock lock;
};

LargeWorld& Large()
{
    static LargeWorld world;
    return world;
}

enum class Offset { Start, End };

/// A shown program view of the large set whose viewport is kViewWidth x kViewHeight with
/// both scroll bars set, scrolled to the top-left or, through the scroll bars' Bottom code,
/// as far right and down as they go.
class ViewRig {
public:
    explicit ViewRig(Offset offset)
    {
        m_view.SetProgramSet(&Large().set, &Large().lock);
        m_view.resize(kViewWidth, kViewHeight);
        m_view.show();
        QApplication::processEvents();
        m_view.UpdateScrollBars();
        QApplication::processEvents();
        // Grow the widget by its scroll bars, so the viewport itself has the size asked.
        const QSize bars = m_view.size() - m_view.viewport()->size();
        m_view.resize(QSize(kViewWidth, kViewHeight) + bars);
        QApplication::processEvents();
        m_view.UpdateScrollBars();
        if (offset == Offset::End) {
            m_view.HandleScroll(Qt::Vertical, CProgramView::ScrollCode::Bottom);
            m_view.HandleScroll(Qt::Horizontal, CProgramView::ScrollCode::Bottom);
        }
    }

    CProgramView& View() { return m_view; }

private:
    CProgramView m_view;
};

// --- Benchmarks ---------------------------------------------------------------------------

void ArenaPaint(benchmark::State& state)
{
    GameWorld world;
    CArenaView arena(world);  // places both fighters on their start spots
    QImage screen(kArenaWidth, kArenaHeight, kScreenFormat);
    int64_t peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, PeakHeapOf([&] {
                            QPainter painter(&screen);
                            arena.PaintTo(painter, kArenaWidth, kArenaHeight);
                        }));
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["peak_heap_B"] = static_cast<double>(peak);
}
BENCHMARK(ArenaPaint)->Unit(benchmark::kMillisecond);

void ProgramViewPaint(benchmark::State& state, Offset offset)
{
    ViewRig rig(offset);
    CProgramView& view = rig.View();
    if (offset == Offset::End && view.m_nScrollY == 0) {
        state.SkipWithError("the view did not scroll");
        return;
    }
    QImage screen(view.viewport()->size(), kScreenFormat);
    int64_t peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, PeakHeapOf([&] {
                            QPainter painter(&screen);
                            view.DrawView(painter);
                        }));
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.counters["peak_heap_B"] = static_cast<double>(peak);
    state.counters["scroll_x"] = view.m_nScrollX;
    state.counters["scroll_y"] = view.m_nScrollY;
    state.counters["viewport_w"] = screen.width();
    state.counters["viewport_h"] = screen.height();
}
BENCHMARK_CAPTURE(ProgramViewPaint, start, Offset::Start)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ProgramViewPaint, end, Offset::End)->Unit(benchmark::kMillisecond);

void MeasureTrees(benchmark::State& state)
{
    ViewRig rig(Offset::Start);
    int width = 0;
    int height = 0;
    for (auto _ : state) {
        height = rig.View().MeasureTrees(width);
        benchmark::DoNotOptimize(height);
    }
    state.counters["programs"] = static_cast<double>(Large().set.Programs().size() - 1);
    state.counters["content_w"] = width;
    state.counters["content_h"] = height;
}
BENCHMARK(MeasureTrees)->Unit(benchmark::kMillisecond);

/// A display that shows nothing and counts the bout's progress.
class QuietDisplay : public CSilentBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override
    {
        m_steps.fetch_add(1, std::memory_order_relaxed);
    }
    void TickDone(const TickRecord& record) override
    {
        m_ticks.store(record.m_tick, std::memory_order_relaxed);
    }

    int64_t Ticks() const { return m_ticks.load(std::memory_order_relaxed); }
    int64_t Steps() const { return m_steps.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_ticks{0};
    std::atomic<int64_t> m_steps{0};
};

/// The value below which `share` of the sorted samples lie (nearest rank).
double Percentile(const std::vector<double>& sorted, double share)
{
    if (sorted.empty())
        return 0.0;
    const auto rank = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

/// A bout of two programs that never end runs on its worker at speed 0; the benchmark's thread
/// takes the game lock as the window thread does before a paint (copying both fighters),
/// then spends `state.range(0)` microseconds on other work without it. Each iteration's time
/// is the wait for the lock.
void GameLockWait(benchmark::State& state)
{
    const auto idle = std::chrono::microseconds(state.range(0));
    GameWorld world;
    world.PlaceFighters();
    const std::string endless = std::string(BRAWLINO_SAMPLES_DIR) + "/endless.prg";
    if (!world.m_set1.Load(endless) || !world.m_set2.Load(endless)) {
        state.SkipWithError("cannot load endless.prg");
        return;
    }
    QuietDisplay display;
    std::vector<double> waits;
    waits.reserve(static_cast<size_t>(state.max_iterations));
    int64_t steps = 0;
    int64_t ticks = 0;
    double seconds = 0.0;
    {
        CBout bout(world, display);
        bout.OnStartGame();
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (display.Ticks() == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (display.Ticks() == 0) {
            bout.OnFinishGame();
            state.SkipWithError("the bout did not start");
            return;
        }
        const int64_t steps0 = display.Steps();
        const int64_t ticks0 = display.Ticks();
        const auto start = Clock::now();
        for (auto _ : state) {
            const auto asked = Clock::now();
            std::chrono::duration<double> wait{};
            {
                std::lock_guard<CGameLock> guard(world.m_lock);
                wait = Clock::now() - asked;
                CFighter fighter1 = world.m_fighter1;
                CFighter fighter2 = world.m_fighter2;
                benchmark::DoNotOptimize(fighter1);
                benchmark::DoNotOptimize(fighter2);
            }
            state.SetIterationTime(wait.count());
            waits.push_back(wait.count());
            if (idle.count() > 0)
                std::this_thread::sleep_for(idle);
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        steps = display.Steps() - steps0;
        ticks = display.Ticks() - ticks0;
        bout.OnFinishGame();
    }  // the bout joins its worker here

    std::sort(waits.begin(), waits.end());
    state.counters["wait_p50_us"] = Percentile(waits, 0.50) * 1e6;
    state.counters["wait_p99_us"] = Percentile(waits, 0.99) * 1e6;
    state.counters["wait_max_us"] = waits.empty() ? 0.0 : waits.back() * 1e6;
    // The worker kept playing while the window thread came and went.
    state.counters["bout_steps/s"] = seconds > 0 ? static_cast<double>(steps) / seconds : 0.0;
    state.counters["bout_ticks/s"] = seconds > 0 ? static_cast<double>(ticks) / seconds : 0.0;
}
// Between takes the window thread paints and handles events: about 500 us, or about 100 us
// when it does little else but repaint.
BENCHMARK(GameLockWait)
    ->Arg(500)
    ->Arg(100)
    ->ArgName("idle_us")
    ->UseManualTime()
    ->Iterations(4000)
    ->Unit(benchmark::kMicrosecond);

// --- Summary ------------------------------------------------------------------------------

using bench::CollectingReporter;

class Summary {
public:
    explicit Summary(const CollectingReporter& reporter) : m_reporter(reporter)
    {
        std::printf("\n%-46s %14s %14s  %s\n", "figure", "value", "target", "met");
    }

    /// The run named by `prefix`; a "not run" line when it was filtered out or failed.
    const CollectingReporter::Figure* Figure(const std::string& prefix)
    {
        const auto* f = m_reporter.FindPrefix(prefix);
        if (f == nullptr)
            std::printf("%-46s %14s %14s  %s\n", prefix.c_str(), "-", "-", "not run");
        return f;
    }

    /// A time that must stay under `limit` seconds (0: no target).
    void Time(const char* title, double seconds, double limit)
    {
        char value[32];
        char target[32] = "-";
        std::snprintf(value, sizeof value, "%.3f ms", seconds * 1e3);
        if (limit > 0)
            std::snprintf(target, sizeof target, "< %.1f ms", limit * 1e3);
        Row(title, value, target, limit <= 0 || seconds<limit, limit> 0);
    }

    void Bytes(const char* title, double bytes)
    {
        char value[32];
        std::snprintf(value, sizeof value, "%.0f B", bytes);
        Row(title, value, "-", true, false);
    }

    void Micros(const char* title, double micros, double limit)
    {
        char value[32];
        char target[32] = "-";
        std::snprintf(value, sizeof value, "%.1f us", micros);
        if (limit > 0)
            std::snprintf(target, sizeof target, "< %.0f us", limit);
        Row(title, value, target, limit <= 0 || micros<limit, limit> 0);
    }

    /// end / start, at most `limit`.
    void Ratio(const char* title, double end, double start, double limit)
    {
        const double ratio = start > 0 ? end / start : 0.0;
        char value[32];
        char target[32];
        std::snprintf(value, sizeof value, "%.2fx", ratio);
        std::snprintf(target, sizeof target, "<= %.1fx", limit);
        Row(title, value, target, start > 0 && ratio <= limit, true);
    }

    bool AllMet() const { return m_allMet; }

private:
    void Row(const char* title, const char* value, const char* target, bool met, bool hasTarget)
    {
        m_allMet = m_allMet && met;
        std::printf("%-46s %14s %14s  %s\n", title, value, target,
                    !hasTarget ? ""
                    : met      ? "yes"
                               : "NO");
    }

    const CollectingReporter& m_reporter;
    bool m_allMet = true;
};

/// Not growing with the offset, allowing for a different mix of cells on screen and noise.
constexpr double kGrowthLimit = 1.5;
constexpr double kLockWaitP99LimitUs = 2000.0;

bool PrintSummary(const CollectingReporter& reporter)
{
    Summary s(reporter);
    if (const auto* f = s.Figure("ArenaPaint")) {
        s.Time("arena paint (571x279)", f->cpuSeconds, kFrameSeconds);
        s.Bytes("  peak heap per paint", f->counters.at("peak_heap_B"));
    }

    const auto* start = s.Figure("ProgramViewPaint/start");
    const auto* end = s.Figure("ProgramViewPaint/end");
    if (start != nullptr)
        s.Time("program view paint, 10,000 programs, offset 0", start->cpuSeconds, kFrameSeconds);
    if (end != nullptr)
        s.Time("program view paint, 10,000 programs, end", end->cpuSeconds, kFrameSeconds);
    if (start != nullptr && end != nullptr) {
        s.Ratio("  paint time end / start", end->cpuSeconds, start->cpuSeconds, kGrowthLimit);
        s.Bytes("  peak heap per paint, offset 0", start->counters.at("peak_heap_B"));
        s.Bytes("  peak heap per paint, end", end->counters.at("peak_heap_B"));
        s.Ratio("  peak heap end / start", end->counters.at("peak_heap_B"),
                start->counters.at("peak_heap_B"), kGrowthLimit);
    }
    if (const auto* f = s.Figure("MeasureTrees"))
        s.Time("measure 10,000 programs", f->cpuSeconds, kFrameSeconds);

    for (const char* idle : {"500", "100"}) {
        const std::string name = std::string("GameLockWait/idle_us:") + idle;
        const std::string title = std::string("game lock wait, ") + idle + " us between takes";
        if (const auto* f = s.Figure(name)) {
            s.Micros((title + ", p50").c_str(), f->counters.at("wait_p50_us"), 0);
            s.Micros((title + ", p99").c_str(), f->counters.at("wait_p99_us"), kLockWaitP99LimitUs);
            s.Micros((title + ", max").c_str(), f->counters.at("wait_max_us"), 0);
        }
    }
    std::printf("%s\n", s.AllMet() ? "All targets met." : "Some targets were missed.");
    return s.AllMet();
}

}  // namespace

int main(int argc, char** argv)
{
    // Paints go to images; no display is needed unless the caller chose a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::RunWithSummary(argc, argv, PrintSummary);
}
