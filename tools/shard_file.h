#pragma once

// A shard's results as JSON lines: one header line that names the tournament (programs with
// the fingerprints of their sets, rules, slice), then one line per bout in bout order.

#include "match/shard_merge.h"

#include <ostream>
#include <string>

void WriteShardHeader(std::ostream& out, const ShardHeader& header);
void WriteShardBout(std::ostream& out, const BoutRecord& bout,
                    const std::vector<std::string>& names);

/// Reads a file of one or more shards written by the two above (shards written one after
/// the other, as GNU parallel gathers its jobs' output) and appends them to `parts`; false
/// with a one-line reason when it is not such a file (a line that is not JSON, a bout that
/// names a program its header does not list...).
bool ReadShardFile(const std::string& path, std::vector<ShardPart>& parts, std::string& error);
