#pragma once

// Reading a tournament shard's JSON lines back: every value checked, every bout's result
// checked against the rules the header names, all within the shard format's limits.

#include "match/shard_merge.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kShardFormat = "brawlino-tournament shard 1";
/// The longest line (the header lists every program) and the largest file read.
inline constexpr size_t kShardMaxLineBytes = size_t{32} << 20;
inline constexpr uint64_t kShardMaxBytes = uint64_t{4} << 30;
inline constexpr int kShardMaxDepth = 8;
/// The header's programs and damaged files take four values each; a line holds at most this
/// many (the line's length stops a longer list of damaged files first).
inline constexpr int64_t kShardMaxValues = int64_t{1} << 21;
inline constexpr int64_t kShardMaxMembers = 64;

/// Reads one or more shards written one after the other (as GNU parallel gathers its jobs'
/// output) and appends them to `parts`, named after `source`; false with a one-line reason
/// ("line N: ...") when it is not such a text or a bout could not have come out that way.
bool ReadShardText(std::string_view text, const std::string& source, std::vector<ShardPart>& parts,
                   std::string& error);
/// The same from a file.
bool ReadShardFile(const std::string& path, std::vector<ShardPart>& parts, std::string& error);
