#pragma once

// Writing a shard's results as JSON lines: one header line that names the tournament
// (programs with the fingerprints of their sets, rules, slice), then one line per bout in bout
// order. match/shard_reader.h reads them back.

#include "match/shard_reader.h"

#include <ostream>
#include <string>

void WriteShardHeader(std::ostream& out, const ShardHeader& header);
void WriteShardBout(std::ostream& out, const BoutRecord& bout,
                    const std::vector<std::string>& names);
