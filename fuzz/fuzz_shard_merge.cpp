// Any bytes as tournament shard files (a zero byte starts the next file), read, checked and
// merged as `brawlino-tournament merge` does: shards that pass the checks merge into every bout
// of the list once, and the standings summed from them add up.
#include "fuzz_support.h"
#include "match/shard_reader.h"
#include "match/standings.h"

#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    std::vector<ShardPart> parts;
    size_t at = 0;
    for (int file = 0; at <= all.size(); ++file) {
        const size_t end = std::min(all.find('\0', at), all.size());
        std::string error;
        if (!ReadShardText(all.substr(at, end - at), "f" + std::to_string(file), parts, error))
            return 0;
        at = end + 1;
    }
    if (!CheckShards(parts).empty())
        return 0;

    const ShardHeader& h = parts.front().header;
    const auto n = static_cast<int32_t>(h.programs.size());
    const std::vector<BoutRecord> bouts = MergeShards(parts);
    if (static_cast<int64_t>(bouts.size()) != BoutCount(n))
        fuzz::Fail("checked shards do not hold every bout once");
    CStandings standings(n, true);
    for (size_t i = 0; i < bouts.size(); ++i) {
        if (bouts[i].index != static_cast<int64_t>(i) ||
            !(bouts[i].pairing == PairingAt(bouts[i].index, n)))
            fuzz::Fail("the merged bouts are not the bout list");
        standings.Add(bouts[i].pairing, bouts[i].result);
    }
    Standing sum;
    for (const Standing& s : standings.Sorted(h.programs)) {
        if (s.wins + s.draws + s.losses != s.bouts || s.points != 2 * s.wins + s.draws)
            fuzz::Fail("a program's line does not add up");
        sum.bouts += s.bouts;
        sum.wins += s.wins;
        sum.losses += s.losses;
        sum.draws += s.draws;
        sum.hitsFor += s.hitsFor;
        sum.hitsAgainst += s.hitsAgainst;
    }
    if (sum.bouts != 2 * BoutCount(n) || sum.wins != sum.losses || sum.draws % 2 != 0 ||
        sum.hitsFor != sum.hitsAgainst)
        fuzz::Fail("the standings do not add up");
    return 0;
}
