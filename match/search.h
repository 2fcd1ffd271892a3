#pragma once

// The search for a counter-program: an evolutionary search over program sets that plays every
// candidate against a target (and optionally a pool) and keeps the ones that fare best.
// Candidates are made only through the set's own editing commands, so each one is a set the
// editor could have made, and stays within limits the file and a reader can take.

#include "match/headless_bout.h"
#include "programs/program_set.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

/// The sides the candidate plays the target on.
enum class SearchSides {
    First,   ///< the candidate is player 1
    Second,  ///< the candidate is player 2
    Both,
};

/// How a candidate fared, best first in this order: games against the target (a win 1, a
/// draw 0, a loss or a bout the tick limit finished -1, summed over the sides), then the same
/// against the pool, then its hits minus the opponents' hits over all bouts, then fewer cells.
struct Fitness {
    int32_t targetAward = 0;
    int32_t poolAward = 0;
    int32_t hitDifference = 0;
    int32_t cells = 0;

    /// Greater is better.
    std::strong_ordering operator<=>(const Fitness& other) const
    {
        if (auto c = targetAward <=> other.targetAward; c != 0)
            return c;
        if (auto c = poolAward <=> other.poolAward; c != 0)
            return c;
        if (auto c = hitDifference <=> other.hitDifference; c != 0)
            return c;
        return other.cells <=> cells;
    }
    bool operator==(const Fitness&) const = default;
};

/// What a candidate may grow to: well inside the file's 16-bit counts, and small enough for a
/// person to read.
struct SearchLimits {
    int32_t maxPrograms = 24;  ///< the root included
    int32_t maxCells = 30;     ///< per program
};

/// After each generation.
struct SearchProgress {
    int64_t generation = 0;  ///< 0 is the first population
    Fitness best;
    int64_t bouts = 0;  ///< played so far
    double seconds = 0;
};

struct SearchOptions {
    SearchSides sides = SearchSides::Both;
    /// Generations after the first population; the run is reproducible when it ends here.
    int64_t generations = 100;
    /// Wall-clock budget, 0 for none. It ends the run at the end of a generation once spent,
    /// so a run that it ends depends on the machine's speed and is not reproducible.
    double seconds = 0;
    uint64_t seed = 1;
    int32_t jobs = 1;  ///< threads that play bouts, the calling one included
    int32_t population = 48;
    /// Finishes a bout from outside; such a bout counts as lost for the candidate, so the best
    /// candidates end their bouts themselves and fare the same under any higher limit.
    int64_t maxTicks = 1000;
    SearchLimits limits;
    /// Asked to stop: the generation in progress is dropped and the best so far returned.
    std::stop_token stop;
    /// Called on the calling thread after every generation.
    std::function<void(const SearchProgress&)> progress;
};

struct SearchResult {
    CProgramSet best;
    Fitness fitness;
    int64_t generations = 0;  ///< completed after the first population
    int64_t candidates = 0;   ///< evaluated
    int64_t bouts = 0;
    double seconds = 0;       ///< wall clock
    double boutSeconds = 0;   ///< inside bouts, summed over the threads
    bool endedEarly = false;  ///< by the time budget or a stop
};

/// How much of its budget a search has spent, 0 to 1: its generations when they end it,
/// else its time, else 0.
double ShareDone(const SearchOptions& options, const SearchProgress& progress);

/// The search. `target` may be any set, damaged ones too; the pool's sets likewise. The
/// result is the same for the same target, pool, options and seed whatever `jobs` is, unless
/// the time budget or a stop ends it.
SearchResult RunSearch(const CProgramSet& target, const std::vector<CProgramSet>& pool,
                       const SearchOptions& options);

/// A small random-number generator that gives the same numbers on every platform; each
/// candidate draws from a stream of its own, so the order in which threads take candidates
/// does not matter.
class CSearchRng {
public:
    explicit CSearchRng(uint64_t seed) : m_state(seed) {}
    /// The stream of one candidate of one generation.
    static CSearchRng Stream(uint64_t seed, int64_t generation, int64_t index);

    uint64_t Next();
    /// 0 <= result < n (n > 0).
    int32_t Below(int32_t n);

private:
    uint64_t m_state;
};

/// One random edit through the set's editing commands (insert, delete or change a move or
/// an IF, change a body part or a kind, add or delete a program); edits that would break the
/// limits are not made. A well-formed set stays well formed.
void MutateSet(CProgramSet& set, CSearchRng& rng, const SearchLimits& limits);

/// Adds a copy of the subtree at `root` of `from` (a well-formed set) as the last descendant
/// of `parent` in `into`, through the editing commands. Returns false, changing nothing, when
/// the copy would break the limits.
bool GraftSubtree(CProgramSet& into, int32_t parent, const CProgramSet& from, int32_t root,
                  const SearchLimits& limits);

/// `a` with one of its subtrees replaced by one of `b`'s (or, when it may not lose that one,
/// with `b`'s added beside it).
CProgramSet Crossover(const CProgramSet& a, const CProgramSet& b, CSearchRng& rng,
                      const SearchLimits& limits);

/// True when the set keeps the limits.
bool WithinLimits(const CProgramSet& set, const SearchLimits& limits);

/// Bouts played and the time spent in them.
struct BoutTally {
    int64_t bouts = 0;
    int64_t nanoseconds = 0;
};

/// The candidate's bouts against the target on the given sides and against every pool set
/// on both sides, played in `bouts`; `tally` counts them.
Fitness EvaluateCandidate(CHeadlessBouts& bouts, const CProgramSet& candidate,
                          const CProgramSet& target, const std::vector<CProgramSet>& pool,
                          SearchSides sides, int64_t maxTicks, BoutTally& tally);
