#pragma once

// A round robin: every program against every other, on both sides, played on worker threads
// with the results handed back in bout order, so that the outcome never depends on timing.

#include "match/entrants.h"
#include "match/headless_bout.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

/// The tournament's default tick limit per bout.
inline constexpr int64_t kTournamentMaxTicks = 10000;

/// One bout of the list: indices of player 1's and player 2's entrant.
struct Pairing {
    int32_t p1 = 0;
    int32_t p2 = 0;

    bool operator==(const Pairing&) const = default;
};

/// The bout list: every ordered pair of distinct entrants, by player 1 then player 2. It is
/// never stored; a bout's pairing is worked out from its index.
int64_t BoutCount(int64_t entrants);
/// The pairing of bout `index` (0 <= index < BoutCount(entrants)).
Pairing PairingAt(int64_t index, int64_t entrants);

/// The K-th (1-based) of N slices of the bout list: the bouts whose index is K-1 modulo N,
/// so that every slice gets its share of each program's bouts.
struct Shard {
    int64_t index = 1;
    int64_t count = 1;

    bool Contains(int64_t bout) const { return bout % count == index - 1; }
    /// The number of bouts of this slice in a list of `total` bouts.
    int64_t SizeOf(int64_t total) const;
    /// The bout index of this slice's k-th bout (0-based).
    int64_t BoutAt(int64_t k) const { return index - 1 + k * count; }

    bool operator==(const Shard&) const = default;
};

/// Reads "K/N" with 1 <= K <= N.
std::optional<Shard> ParseShard(const std::string& text);

/// A played bout.
struct BoutRecord {
    int64_t index = 0;
    Pairing pairing;
    BoutResult result;
};

struct TournamentRun {
    int64_t maxTicks = kTournamentMaxTicks;
    int32_t jobs = 1;  ///< worker threads; 1 plays on the calling thread
    Shard shard;
    /// Results a job may play ahead of the one the hand-over waits for: memory against
    /// waiting when one long bout holds up those after it.
    int64_t windowPerJob = 1024;
    /// Asked to stop: the bouts in progress end, nothing more is handed out.
    std::stop_token stop;
    /// Called on the calling thread after each batch of results: bouts done, bouts in all.
    std::function<void(int64_t done, int64_t total)> progress;
};

/// Plays the shard's bouts of the round robin between `entrants` and hands each result to
/// `sink` on the calling thread, in bout order, whatever the number of jobs. Results are
/// streamed: memory does not grow with the number of bouts. Returns the number of bouts
/// handed over: all of the shard's unless stopped.
int64_t RunTournament(const std::vector<Entrant>& entrants, const TournamentRun& run,
                      const std::function<void(const BoutRecord&)>& sink);
