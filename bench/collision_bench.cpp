// The core's hot path against the plain algorithm it replaced, in one run:
// - one body-move motion step with its geometry pass and collision test, fighters apart and
//   touching (the plain step: trigonometry afresh, every edge against every edge);
// - the geometry pass and the collision test alone, to show what each part bought;
// - whole bouts at speed 0 (default sets and the sample files), with the pruned collision
//   test and with the plain one.
// A summary at the end prints every figure beside its baseline with the ratio and target.
#include "fighter/fighter.h"
#include "fighter/move.h"
#include "match/bout.h"
#include "match/game_world.h"
#include "ratio_report.h"
#include "reference_collision.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

enum : int32_t { kAttack = 0, kBack = 1 };

enum class Impl { Pruned, Plain, PlainCore, Free };

void Pass(CFighter& f, Impl impl)
{
    if (impl == Impl::Pruned)
        f.UpdateWorldPolygons();
    else
        reference::UpdateWorldPolygons(f);
}

bool Collide(const CFighter& self, const CFighter& opponent, int32_t part, int32_t& hit, Impl impl)
{
    return impl == Impl::Pruned ? CollideGroup(self, opponent, part, hit)
                                : reference::CollideGroup(self, opponent, part, hit);
}

/// Both fighters in the original body state as a bout starts them, player 2's hips
/// `distance` pixels to the right of player 1's.
struct Stage {
    CFighter self;
    CFighter opponent;

    explicit Stage(int32_t distance)
    {
        opponent.Mirror();
        self.ResetPosture();
        opponent.ResetPosture();
        self.m_x = kPlayer1Hips.x;
        self.m_y = opponent.m_y = kPlayer1Hips.y;
        opponent.m_x = kPlayer1Hips.x + distance;
        self.UpdateWorldPolygons();
        opponent.UpdateWorldPolygons();
    }

    bool Touching()
    {
        int32_t hit = -1;
        return CollideGroup(self, opponent, BP_TRUNK, hit);
    }
};

/// The widest hip distance at which the fighters touch, and still touch one pixel closer:
/// the first contact of fighters walking toward each other.
int32_t FirstTouchDistance()
{
    for (int32_t d = kPlayer2Hips.x - kPlayer1Hips.x; d > 1; --d) {
        if (Stage(d).Touching() && Stage(d - 1).Touching())
            return d;
    }
    return 0;
}

/// One motion step of a body Attack or Back (alternately, so the hips rock by one pixel
/// and every iteration sees the same poses), the redraw's geometry pass on both fighters
/// and the collision test of the moving body.
void BodyStep(benchmark::State& state, int32_t distance, Impl impl)
{
    Stage stage(distance);
    CFighter& self = stage.self;
    CFighter& opponent = stage.opponent;
    if (distance < kPlayer2Hips.x - kPlayer1Hips.x && !stage.Touching())
        state.SkipWithError("the fighters do not touch");
    int32_t kind = kAttack;
    int64_t contacts = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(self.StepMotion(BP_TRUNK, kind, opponent, self.m_x));
        kind = kind == kAttack ? kBack : kAttack;
        Pass(self, impl);
        Pass(opponent, impl);
        int32_t hit = -1;
        contacts += Collide(self, opponent, BP_TRUNK, hit, impl);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["contact"] =
        static_cast<double>(contacts) / static_cast<double>(state.iterations());
}

void GeometryPass(benchmark::State& state, Impl impl)
{
    Stage stage(kPlayer2Hips.x - kPlayer1Hips.x);
    for (auto _ : state) {
        Pass(stage.self, impl);
        Pass(stage.opponent, impl);
        benchmark::ClobberMemory();
    }
}

void CollisionTest(benchmark::State& state, int32_t distance, int32_t part, Impl impl)
{
    Stage stage(distance);
    for (auto _ : state) {
        int32_t hit = -1;
        benchmark::DoNotOptimize(Collide(stage.self, stage.opponent, part, hit, impl));
        benchmark::DoNotOptimize(hit);
    }
}

/// Counts what a headless bout shows: every arena redraw is one motion step or knock.
class CountingDisplay : public CSilentBoutDisplay {
public:
    void RedrawArena(const CFighter&, const CFighter&) override { ++m_redraws; }
    void TickDone(const TickRecord& record) override { m_ticks = record.m_tick; }

    int64_t m_redraws = 0;
    int64_t m_ticks = 0;
};

/// A collision test that costs nothing: the answers of an earlier run of the same bout,
/// replayed in order. A bout with it does all the work but the test, so no collision test
/// can make that bout faster than this.
namespace replay {

struct Answer {
    bool contact;
    int32_t hitCode;
};
std::vector<Answer> g_answers;
size_t g_next = 0;

bool Record(const CFighter& self, const CFighter& opponent, int32_t part, int32_t& hitCode)
{
    const bool contact = CollideGroup(self, opponent, part, hitCode);
    g_answers.push_back({contact, hitCode});
    return contact;
}

bool Replay(const CFighter&, const CFighter&, int32_t, int32_t& hitCode)
{
    if (g_next >= g_answers.size()) [[unlikely]]
        std::abort();  // the bout went another way: the figure would mean nothing
    const Answer& a = g_answers[g_next++];
    hitCode = a.hitCode;
    return a.contact;
}

}  // namespace replay

/// One bout at speed 0 through the runner's code path, at most 300 ticks, in a world that
/// keeps its fighters from bout to bout as the game and a tournament's workers do.
void PlayBout(GameWorld& world, const std::string& player1, const std::string& player2,
              const MoveKernels& kernels, CountingDisplay& display, benchmark::State& state)
{
    world.m_set1 = CProgramSet();
    world.m_set2 = CProgramSet();
    const std::string samples = std::string(BRAWLINO_SAMPLES_DIR) + "/";
    if (!player1.empty() && !world.m_set1.Load(samples + player1))
        state.SkipWithError("cannot load player 1");
    if (!player2.empty() && !world.m_set2.Load(samples + player2))
        state.SkipWithError("cannot load player 2");
    CBout bout(world, display);
    bout.SetTickLimit(300);
    bout.SetKernels(kernels);
    bout.RunHere();
}

/// Whole bouts through the runner's code path at speed 0, at most 300 ticks each.
void Bout(benchmark::State& state, const std::string& player1, const std::string& player2,
          Impl impl)
{
    if (impl == Impl::Free) {
        replay::g_answers.clear();
        GameWorld world;
        world.PlaceFighters();
        CountingDisplay display;
        PlayBout(world, player1, player2, {&replay::Record, nullptr}, display, state);
    }
    MoveKernels kernels;
    if (impl == Impl::Free)
        kernels.collideGroup = &replay::Replay;
    else if (impl != Impl::Pruned)
        kernels.collideGroup = &reference::CollideGroup;
    if (impl == Impl::PlainCore)
        kernels.geometryPass = &reference::UpdateWorldPolygons;
    GameWorld world;
    world.PlaceFighters();
    int64_t ticks = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        replay::g_next = 0;
        CountingDisplay display;
        PlayBout(world, player1, player2, kernels, display, state);
        ticks += display.m_ticks;
        steps += display.m_redraws;
    }
    using benchmark::Counter;
    state.counters["ticks/s"] = Counter(static_cast<double>(ticks), Counter::kIsRate);
    state.counters["steps/s"] = Counter(static_cast<double>(steps), Counter::kIsRate);
}

struct BoutPair {
    const char* name;
    const char* player1;
    const char* player2;
};

// Empty names keep the default program set.
constexpr BoutPair kBouts[] = {
    {"default_sets", "", ""},
    {"boxer_vs_boxer", "boxer.prg", "boxer.prg"},
    {"tree_vs_kicker", "tree.prg", "kicker.prg"},
    {"kicker_vs_tree", "kicker.prg", "tree.prg"},
    {"tree_vs_tree", "tree.prg", "tree.prg"},
    {"endless_300_ticks", "endless.prg", "endless.prg"},
};

std::vector<bench::Ratio> RegisterAll()
{
    using bench::Compare;
    std::vector<bench::Ratio> ratios;
    const int32_t apart = kPlayer2Hips.x - kPlayer1Hips.x;
    const int32_t touching = FirstTouchDistance();
    const int32_t overlapping = 30;

    const auto pair = [&](const std::string& name, auto&& fn, const std::string& title,
                          Compare compare, double target) {
        benchmark::RegisterBenchmark((name + "/pruned").c_str(),
                                     [=](benchmark::State& s) { fn(s, Impl::Pruned); });
        benchmark::RegisterBenchmark((name + "/plain").c_str(),
                                     [=](benchmark::State& s) { fn(s, Impl::Plain); });
        ratios.push_back(
            {title, name + "/pruned", name + "/plain", compare, target, bench::Clock::Cpu, {}});
    };
    const auto step = [](int32_t distance) {
        return [distance](benchmark::State& s, Impl impl) { BodyStep(s, distance, impl); };
    };
    const auto collide = [](int32_t distance, int32_t part) {
        return [distance, part](benchmark::State& s, Impl impl) {
            CollisionTest(s, distance, part, impl);
        };
    };

    pair("BodyStep/apart", step(apart), "body step, fighters apart", Compare::FasterBy, 20);
    pair("BodyStep/touching", step(touching), "body step, fighters touching", Compare::FasterBy, 3);
    pair("BodyStep/overlapping", step(overlapping), "body step, fighters overlapping",
         Compare::FasterBy, 0);
    pair(
        "GeometryPass", [](benchmark::State& s, Impl impl) { GeometryPass(s, impl); },
        "geometry pass, both fighters", Compare::FasterBy, 0);
    pair("Collide/body/apart", collide(apart, BP_TRUNK), "collision test only, body, apart",
         Compare::FasterBy, 0);
    pair("Collide/body/touching", collide(touching, BP_TRUNK),
         "collision test only, body, touching", Compare::FasterBy, 0);
    pair("Collide/arm/touching", collide(touching, BP_FRONT_UPPER_ARM),
         "collision test only, arm, touching", Compare::FasterBy, 0);

    for (const BoutPair& b : kBouts) {
        const std::string name = std::string("Bout/") + b.name;
        const std::string p1 = b.player1;
        const std::string p2 = b.player2;
        const char* suffixes[] = {"/pruned", "/plain_collision", "/plain_core", "/free_collision"};
        for (Impl impl : {Impl::Pruned, Impl::Plain, Impl::PlainCore, Impl::Free}) {
            benchmark::RegisterBenchmark((name + suffixes[static_cast<int>(impl)]).c_str(),
                                         [=](benchmark::State& s) { Bout(s, p1, p2, impl); })
                ->Unit(benchmark::kMillisecond);
        }
        ratios.push_back({std::string("bout ticks/s, ") + b.name, name + "/pruned",
                          name + "/plain_collision", Compare::RateGain, 10, bench::Clock::Cpu,
                          "ticks/s"});
    }
    // How far any collision test could take each bout: the plain-collision bout against the
    // same bout with a test that costs nothing.
    for (const BoutPair& b : kBouts) {
        const std::string name = std::string("Bout/") + b.name;
        ratios.push_back({std::string("bound: free vs plain collision, ") + b.name,
                          name + "/free_collision", name + "/plain_collision", Compare::RateGain, 0,
                          bench::Clock::Cpu, "ticks/s"});
    }
    // How much of that bound each bout reaches: the bout as the game plays it against the
    // same bout with the free test.
    for (const BoutPair& b : kBouts) {
        const std::string name = std::string("Bout/") + b.name;
        ratios.push_back({std::string("share of the bound, ") + b.name, name + "/pruned",
                          name + "/free_collision", Compare::RateGain, 0.7, bench::Clock::Cpu,
                          "ticks/s"});
    }
    // The same bouts against the whole plain core (trigonometry afresh as well), for what
    // both optimisations together bought.
    for (const BoutPair& b : kBouts) {
        const std::string name = std::string("Bout/") + b.name;
        ratios.push_back({std::string("bout ticks/s vs plain core, ") + b.name, name + "/pruned",
                          name + "/plain_core", Compare::RateGain, 0, bench::Clock::Cpu,
                          "ticks/s"});
    }
    return ratios;
}

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRatios(argc, argv, RegisterAll());
}
