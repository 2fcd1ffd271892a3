#pragma once

// A shard's results as JSON lines: one header line that names the tournament (programs with
// the fingerprints of their sets, rules, slice), then one line per bout in bout order.

#include "match/shard_merge.h"

#include <ostream>
#include <string>

void WriteShardHeader(std::ostream& out, const ShardHeader& header);
void WriteShardBout(std::ostream& out, const BoutRecord& bout,
                    const std::vector<std::string>& names);

/// Reads a shard file written by the two above; false with a one-line reason when it is not
/// one (a line that is not JSON, a bout that names a program the header does not list...).
bool ReadShardFile(const std::string& path, ShardPart& part, std::string& error);
