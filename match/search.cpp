/*
 * Breeds program sets over generations, playing each candidate in headless bouts against the
 * target and the pool, then keeping the best distinct sets of parents and children. RunSearch
 * fills a fixed number of child slots through the worker pool, and each job makes its set with
 * Pick, Crossover and MutateSet and scores it with EvaluateCandidate. The jobs share the sorted
 * population, which stays unchanged while they run, and write only to their own child slot and
 * their worker's tally. Selection, progress calls and the checks of the budgets happen on the
 * calling thread between generations. Each job's random stream is derived from the seed,
 * generation and slot, so the assignment of jobs to threads does not affect the sets made.
 */
#include "match/search.h"

#include "fighter/fighter.h"
#include "match/worker_pool.h"
#include "programs/program_invariants.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {

using Clock = std::chrono::steady_clock;

// Measured on the steady clock, so a change of the system time neither shortens nor stretches the
// time budget.
double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each step can be undone (a shifted xor, a multiplication by an odd number modulo 2^64), so
// different inputs give different outputs. Zero maps to zero, which is why callers add a constant
// first.
uint64_t Mix(uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

/// A worker's world for all its bouts (fresh fighters cost allocations) and what it played.
struct BoutWorker {
    CHeadlessBouts bouts;
    BoutTally tally;
};

using BoutPool = CWorkerPool<BoutWorker>;

/// Bouts and time in bouts over all workers so far.
BoutTally TallyOf(const BoutPool& pool)
{
    BoutTally sum;
    for (size_t i = 0; i < pool.Workers(); ++i) {
        sum.bouts += pool.StateOf(i).tally.bouts;
        sum.nanoseconds += pool.StateOf(i).tally.nanoseconds;
    }
    return sum;
}

struct Member {
    CProgramSet set;
    Fitness fitness;
};

/// The better of two members picked at random (the population is sorted best first).
const CProgramSet& Pick(const std::vector<Member>& population, CSearchRng& rng)
{
    // The smaller index is the better member because Select leaves the population sorted. Among 48
    // members the first wins 95 draws in 2304 and the last only 1, when both draws hit it. The
    // population must not be empty.
    const auto n = static_cast<int32_t>(population.size());
    const int32_t i = rng.Below(n);
    const int32_t j = rng.Below(n);
    return population[static_cast<size_t>(std::min(i, j))].set;
}

/// The best `size` distinct members of children and parents. Children come first among
/// equals, so the search can drift across programs that fare alike.
std::vector<Member> Select(std::vector<Member>&& children, std::vector<Member>&& parents,
                           size_t size)
{
    std::vector<Member> all = std::move(children);
    for (Member& m : parents)
        all.push_back(std::move(m));
    // The sort has to be stable: it is what keeps children ahead of parents with the same fitness.
    std::stable_sort(all.begin(), all.end(),
                     [](const Member& a, const Member& b) { return a.fitness > b.fitness; });
    std::vector<Member> kept;
    for (Member& m : all) {
        if (kept.size() == size)
            break;
        bool seen = false;
        // Sorting has put equal fitnesses side by side, so only the tail of `kept` with this
        // fitness can hold a duplicate worth comparing.
        for (auto k = kept.rbegin(); k != kept.rend() && k->fitness == m.fitness; ++k) {
            if (k->set.Programs() == m.set.Programs()) {
                seen = true;
                break;
            }
        }
        if (!seen)
            kept.push_back(std::move(m));
    }
    // May hold fewer than `size` members when there are many duplicates, so callers go by the
    // actual size.
    return kept;
}

int32_t CellCount(const CProgramSet& set)
{
    // The total serves only as the last tie-break of Fitness, where fewer cells win.
    size_t cells = 0;
    for (const CProgram& p : set.Programs())
        cells += p.m_cells.size();
    return static_cast<int32_t>(cells);
}

int32_t CellsOf(const CProgramSet& set, int32_t program)
{
    return static_cast<int32_t>(set.Programs()[static_cast<size_t>(program)].m_cells.size());
}

/// Where InsertMove puts an element after `cell`, so that the new IF's state can be set.
int32_t InsertPosition(const CProgramSet& set, int32_t program, int32_t cell)
{
    const CellList& cells = set.Programs()[static_cast<size_t>(program)].m_cells;
    const auto n = static_cast<int32_t>(cells.size());
    if (cell < 0 || cell >= n)
        return n;
    // A move is a part cell and a kind cell; an IF is an IF cell, a part cell and a state cell.
    // Whichever cell of an element is given, the result is the cell behind that element: for an IF
    // at cells 4 to 6, 4 + 3, 5 + 2 and 6 + 1 all give 7, the part cell having kind MK_NONE.
    const int32_t kind = cells[static_cast<size_t>(cell)].kind;
    return std::min(n, cell + (kind == MK_NONE ? 2 : kind == MK_IF ? 3 : 1));
}

/// Adds one element at the end of a program, an IF with its state.
void AppendElement(CProgramSet& set, int32_t program, bool isIf, int32_t part, int32_t kind)
{
    // Read before the insertion: the old length is where the new element starts, so an IF's state
    // is two cells further on. The state is set only when it is not MK_ATTACK, which relies on a
    // new IF starting out with that state.
    const int32_t at = CellsOf(set, program);
    set.InsertMove(program, -1, isIf ? MK_IF : kind, part);
    if (isIf && kind != MK_ATTACK)
        set.SetKindAt(program, at + 2, kind);
}

int32_t SubtreeSize(const CProgramSet& set, int32_t root, int32_t depth)
{
    // A path without repeats cannot be longer than the number of programs, so the depth bound ends
    // the recursion should descendants form a loop. An index that is no program counts as 0.
    if (!set.IsProgram(root) || depth > static_cast<int32_t>(set.Programs().size()))
        return 0;
    int32_t size = 1;
    for (const int32_t d : set.Programs()[static_cast<size_t>(root)].m_descendants)
        size += SubtreeSize(set, d, depth + 1);
    return size;
}

void CopySubtree(CProgramSet& into, int32_t parent, const CProgramSet& from, int32_t root)
{
    // `from` must be another set than `into`, since this reference is read while programs are
    // added to `into`.
    const CellList& cells = from.Programs()[static_cast<size_t>(root)].m_cells;
    int32_t copy = -1;
    // Walks element by element, not cell by cell. The condition guarantees a second cell, and a
    // single cell left over at the end is not copied.
    for (size_t i = 0; i + 1 < cells.size();) {
        const bool isIf = cells[i].kind == MK_IF;
        const int32_t part = isIf ? cells[i + 1].part : cells[i].part;
        // An IF cut off before its state cell is copied with the state MK_ATTACK.
        const int32_t kind =
            isIf ? (i + 2 < cells.size() ? cells[i + 2].kind : MK_ATTACK) : cells[i + 1].kind;
        // The first element creates the program, because AddDescendant takes one along; the later
        // ones are appended to it. The new program is expected at the end of the list, which gives
        // its index.
        if (copy < 0) {
            into.AddDescendant(parent, isIf ? MK_IF : kind, part);
            copy = static_cast<int32_t>(into.Programs().size()) - 1;
            if (isIf && kind != MK_ATTACK)
                into.SetKindAt(copy, 2, kind);
        } else {
            AppendElement(into, copy, isIf, part, kind);
        }
        i += isIf ? 3 : 2;
    }
    // A program with fewer than two cells yields no copy, and its descendants are then left out
    // too, having no parent to hang from.
    if (copy < 0)
        return;
    for (const int32_t d : from.Programs()[static_cast<size_t>(root)].m_descendants)
        CopySubtree(into, copy, from, d);
}

}  // namespace

CSearchRng CSearchRng::Stream(uint64_t seed, int64_t generation, int64_t index)
{
    // The added constant keeps seed 0 from giving state 0. The factors below are odd, so within
    // one seed and generation two different indices cannot end up with the same state.
    uint64_t state = Mix(seed + 0x9E3779B97F4A7C15ULL);
    state = Mix(state ^ (static_cast<uint64_t>(generation) * 0xD1B54A32D192ED03ULL));
    state = Mix(state ^ (static_cast<uint64_t>(index) * 0xAEF17502108EF2D9ULL));
    return CSearchRng(state);
}

uint64_t CSearchRng::Next()
{
    // The step is odd, so the state runs through all 2^64 values before it repeats. Unsigned
    // overflow is intended here.
    m_state += 0x9E3779B97F4A7C15ULL;
    return Mix(m_state);
}

int32_t CSearchRng::Below(int32_t n)
{
    // Scales the upper 32 bits to the range instead of taking a remainder: for n = 20 an upper
    // half of 2^31 gives 10, and the largest gives 19. It takes exactly one draw per call,
    // whatever n is.
    const uint64_t high = (Next() >> 32) * static_cast<uint64_t>(n);
    return static_cast<int32_t>(high >> 32);
}

bool WithinLimits(const CProgramSet& set, const SearchLimits& limits)
{
    if (set.Programs().size() > static_cast<size_t>(limits.maxPrograms))
        return false;
    for (const CProgram& p : set.Programs()) {
        if (p.m_cells.size() > static_cast<size_t>(limits.maxCells))
            return false;
    }
    return true;
}

void MutateSet(CProgramSet& set, CSearchRng& rng, const SearchLimits& limits)
{
    const auto count = static_cast<int32_t>(set.Programs().size());
    if (count < 2)
        return;
    // Program 0, the root, is never picked for an edit; a new program may still be hung below it.
    const int32_t program = 1 + rng.Below(count - 1);
    const int32_t cells = CellsOf(set, program);
    const int32_t cell = cells > 0 ? rng.Below(cells) : 0;
    // These values are drawn before the edit is chosen, even if it does not use them. Adding,
    // dropping or reordering a draw changes what a given seed produces.
    const int32_t part = rng.Below(kBodyParts);
    const int32_t kind = rng.Below(kMoveKinds);  // MK_IF included
    const int32_t moveKind = rng.Below(MK_IF);
    // Three cells is the size of an IF, the largest element. A move needs only two, but is held to
    // the same test: at 28 of 30 cells nothing more is inserted.
    const bool roomFor3 = cells + 3 <= limits.maxCells;
    // Running upper bounds for a draw from 0 to 19, so the chances are the differences: insert 4
    // in 20, delete 3, change a kind 4, change a part 4, insert an IF 2, add a program 2, drop one
    // 1.
    enum { kInsert = 4, kDelete = 7, kKind = 11, kPart = 15, kIf = 17, kAdd = 19, kDrop = 20 };
    const int32_t pick = rng.Below(kDrop);
    if (pick < kInsert) {
        // After a random element, or at the end.
        if (roomFor3)
            set.InsertMove(program, rng.Below(cells + 1) - 1, kind, part);
    } else if (pick < kDelete) {
        set.DeleteMove(program, cell);
    } else if (pick < kKind) {
        // Turning a move into an IF takes it from two cells to three, so only that change needs
        // room.
        if (kind != MK_IF || cells + 1 <= limits.maxCells)
            set.SetKindAt(program, cell, kind);
    } else if (pick < kPart) {
        set.SetPartAt(program, cell, part);
    } else if (pick < kIf) {
        // An IF-condition on any state, after a random element.
        if (roomFor3) {
            const int32_t after = rng.Below(cells + 1) - 1;
            // Must be worked out before InsertMove shifts the cells. `after` runs from -1, meaning
            // the end, to the last cell.
            const int32_t at = InsertPosition(set, program, after);
            set.InsertMove(program, after, MK_IF, part);
            if (moveKind != MK_ATTACK)
                set.SetKindAt(program, at + 2, moveKind);
        }
    } else if (pick < kAdd) {
        if (count < limits.maxPrograms)
            set.AddDescendant(rng.Below(count), kind, part);
    } else {
        set.DeleteProgram(program);
    }
}

bool GraftSubtree(CProgramSet& into, int32_t parent, const CProgramSet& from, int32_t root,
                  const SearchLimits& limits)
{
    if (!into.IsProgram(parent) || !from.IsProgram(root) || root == 0)
        return false;
    // The whole subtree is counted before anything is copied, so a refusal leaves `into`
    // untouched. With a limit of 24, a set of 20 takes a subtree of 4 but not of 5. Cell counts
    // are not checked here: `from` must already keep that limit.
    const int32_t size = SubtreeSize(from, root, 0);
    if (static_cast<int64_t>(into.Programs().size()) + size > limits.maxPrograms)
        return false;
    CopySubtree(into, parent, from, root);
    return true;
}

CProgramSet Crossover(const CProgramSet& a, const CProgramSet& b, CSearchRng& rng,
                      const SearchLimits& limits)
{
    const auto countA = static_cast<int32_t>(a.Programs().size());
    const auto countB = static_cast<int32_t>(b.Programs().size());
    if (countA < 2 || countB < 2)
        return a;
    const int32_t replaced = 1 + rng.Below(countA - 1);
    const int32_t donor = 1 + rng.Below(countB - 1);
    CProgramSet child = a;
    // Read before the deletion, after which `replaced` no longer names this program.
    const int32_t parent = child.Programs()[static_cast<size_t>(replaced)].m_nParent;
    child.DeleteProgram(replaced);  // the last top-level program stays: the graft goes beside
    // The deletion has already changed `child`, so when the graft is refused the untouched `a` is
    // returned instead.
    if (!GraftSubtree(child, parent, b, donor, limits))
        return a;
    return child;
}

Fitness EvaluateCandidate(CHeadlessBouts& bouts, const CProgramSet& candidate,
                          const CProgramSet& target, const std::vector<CProgramSet>& pool,
                          SearchSides sides, int64_t maxTicks, BoutTally& tally)
{
    Fitness fitness;
    fitness.cells = CellCount(candidate);
    // Plays one bout and books it from the candidate's view, whichever player it is. Winning 3 to
    // 1 as player 1 and losing 1 to 2 as player 2 gives an award of 0 and a hit difference of 1.
    const auto play = [&](const CProgramSet& opponent, bool first, int32_t& award) {
        const auto start = Clock::now();
        const BoutResult r = first ? bouts.Play(candidate, opponent, maxTicks)
                                   : bouts.Play(opponent, candidate, maxTicks);
        tally.nanoseconds +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
        ++tally.bouts;
        const int32_t mine = r.hits[first ? 0 : 1];
        const int32_t theirs = r.hits[first ? 1 : 0];
        fitness.hitDifference += mine - theirs;
        // A bout cut off by the tick limit costs a point even when the candidate leads, though its
        // hits still count in the difference.
        if (r.reason == BoutEnd::TickLimit || mine < theirs)
            award -= 1;
        else if (mine > theirs)
            award += 1;
    };
    if (sides != SearchSides::Second)
        play(target, true, fitness.targetAward);
    if (sides != SearchSides::First)
        play(target, false, fitness.targetAward);
    // `sides` limits only the bouts against the target; pool sets are met on both sides, two bouts
    // each.
    for (const CProgramSet& other : pool) {
        play(other, true, fitness.poolAward);
        play(other, false, fitness.poolAward);
    }
    return fitness;
}

SearchResult RunSearch(const CProgramSet& target, const std::vector<CProgramSet>& pool,
                       const SearchOptions& options)
{
    const auto start = Clock::now();
    // At least two slots, so the default set and the target both have a place in the first
    // population.
    const auto size = static_cast<size_t>(std::max(2, options.population));
    const SearchLimits& limits = options.limits;
    // The calling thread is one of the workers, so one job needs no thread at all.
    BoutPool workers(options.jobs, PoolCaller::Works);
    SearchResult result;

    // The first population: the default set, the target and the pool as they are (when the
    // editor could have made them), and edits of the default set.
    std::vector<CProgramSet> seeds{CProgramSet()};
    // A set that breaks the invariants or limits does not become a parent, but is still played
    // against as an opponent.
    if (BreachOfInvariants(target) == nullptr && WithinLimits(target, limits))
        seeds.push_back(target);
    for (const CProgramSet& s : pool) {
        if (seeds.size() < size && BreachOfInvariants(s) == nullptr && WithinLimits(s, limits))
            seeds.push_back(s);
    }

    std::vector<Member> population;
    std::vector<Member> children(size);
    int64_t generation = 0;
    for (;; ++generation) {
        if (generation > 0) {
            // Checked only between generations, so a run can overshoot its budget by one
            // generation. It comes before the generation limit, so a run that reaches both at once
            // is marked as ended early.
            const bool spent = options.seconds > 0 && SecondsSince(start) >= options.seconds;
            if (spent || options.stop.stop_requested()) {
                result.endedEarly = true;
                break;
            }
            if (options.generations > 0 && generation > options.generations)
                break;
            // With neither limit set, only the first population is played.
            if (options.generations <= 0 && options.seconds <= 0)
                break;
        }
        // Runs on several threads at once: it may read `population` and `seeds` but write only to
        // its own child and worker.
        const BoutPool::Job task = [&](int64_t i, BoutWorker& worker) {
            Member& child = children[static_cast<size_t>(i)];
            CSearchRng rng = CSearchRng::Stream(options.seed, generation, i);
            if (generation == 0) {
                if (static_cast<size_t>(i) < seeds.size()) {
                    child.set = seeds[static_cast<size_t>(i)];
                } else {
                    child.set = CProgramSet();
                    for (int32_t n = 1 + rng.Below(8); n > 0; --n)
                        MutateSet(child.set, rng, limits);
                }
            } else {
                child.set = Pick(population, rng);
                // About one child in four is a cross of two parents; every child then gets one to
                // three edits, though an edit may come to nothing at a limit.
                if (rng.Below(4) == 0)
                    child.set = Crossover(child.set, Pick(population, rng), rng, limits);
                for (int32_t n = 1 + rng.Below(3); n > 0; --n)
                    MutateSet(child.set, rng, limits);
            }
            child.fitness = EvaluateCandidate(worker.bouts, child.set, target, pool, options.sides,
                                              options.maxTicks, worker.tally);
        };
        workers.Run(static_cast<int64_t>(size), task, options.stop);
        if (options.stop.stop_requested()) {
            result.endedEarly = true;  // the generation in progress is dropped
            break;
        }
        // Counted only for whole generations, whereas the tallies also hold the bouts of a dropped
        // one.
        result.candidates += static_cast<int64_t>(size);
        // Parents compete with their children, so the best fitness never falls from one generation
        // to the next.
        population = Select(std::move(children), std::move(population), size);
        // Select has moved the sets out, so the slots are made anew for the next generation.
        children.assign(size, Member{});
        result.generations = generation;
        if (options.progress) {
            SearchProgress p;
            p.generation = generation;
            p.best = population.front().fitness;
            p.bouts = TallyOf(workers).bouts;
            p.seconds = SecondsSince(start);
            options.progress(p);
        }
    }

    if (!population.empty()) {
        result.best = population.front().set;
        result.fitness = population.front().fitness;
    } else {
        // Reached when a stop came during the first population. The default set in `result` is
        // scored here so that `fitness` belongs to `best`; these bouts go to a spare tally and are
        // not reported.
        BoutTally spare;
        CHeadlessBouts bouts;
        result.fitness = EvaluateCandidate(bouts, result.best, target, pool, options.sides,
                                           options.maxTicks, spare);
    }
    const BoutTally tally = TallyOf(workers);
    result.bouts = tally.bouts;
    // Summed over the workers, so with several jobs it can exceed the elapsed seconds.
    result.boutSeconds = static_cast<double>(tally.nanoseconds) * 1e-9;
    result.seconds = SecondsSince(start);
    return result;
}

double ShareDone(const SearchOptions& options, const SearchProgress& progress)
{
    // Generations take precedence when both budgets are set: 25 of 100 gives 0.25 whatever the
    // time. A time overrun, such as 90 of 60 seconds, is clamped to 1.
    const double share = options.generations > 0 ? static_cast<double>(progress.generation) /
                                                       static_cast<double>(options.generations)
                         : options.seconds > 0 ? progress.seconds / options.seconds
                                               : 0;
    return std::clamp(share, 0.0, 1.0);
}
