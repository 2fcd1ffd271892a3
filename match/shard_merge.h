#pragma once

#include "match/tournament.h"

#include <cstdint>
#include <string>
#include <vector>

/// What a shard says about the tournament it belongs to.
struct ShardHeader {
    Shard shard;
    int64_t maxTicks = kTournamentMaxTicks;
    bool acceptDamaged = false;
    std::vector<std::string> programs;
    std::vector<uint64_t> fingerprints;
    std::vector<DamagedFile> damaged;
};

/// One shard's results as read back from where it was written (`source`, for messages).
struct ShardPart {
    std::string source;
    ShardHeader header;
    std::vector<BoutRecord> bouts;
};

/// Checks that `parts` are the N slices of one tournament, each once and whole: the same
/// programs (names and sets), rules and N; every slice there; every bout of a slice once,
/// with its pairing. Returns one line per problem found, none when they fit.
std::vector<std::string> CheckShards(const std::vector<ShardPart>& parts);

/// The results of checked parts in bout order.
std::vector<BoutRecord> MergeShards(const std::vector<ShardPart>& parts);
