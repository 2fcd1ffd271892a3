// Any bytes as a tournament shard's lines, read from memory only (fast, so that a minute sees
// many inputs): a refusal is one line naming the line; every accepted bout could have come
// out that way under its header's rules.
#include "fuzz_support.h"
#include "match/shard_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ShardPart> parts;
    std::string error;
    if (!ReadShardText(text, "s", parts, error)) {
        if (error.empty() || error.find('\n') != std::string::npos || error.size() > 400)
            fuzz::Fail("a refusal is not one short line");
        if (!parts.empty())
            fuzz::Fail("a refused file left parts behind");
        return 0;
    }
    for (const ShardPart& part : parts) {
        const ShardHeader& h = part.header;
        const auto n = static_cast<int32_t>(h.programs.size());
        if (n < 2 || h.shard.index < 1 || h.shard.index > h.shard.count ||
            h.shard.count > BoutCount(n) || h.maxTicks < 1)
            fuzz::Fail("an impossible header was accepted");
        for (const BoutRecord& bout : part.bouts) {
            const BoutResult& r = bout.result;
            const int32_t due = r.hits[0] > r.hits[1] ? 1 : r.hits[1] > r.hits[0] ? 2 : 0;
            if (bout.pairing.p1 < 0 || bout.pairing.p1 >= n || bout.pairing.p2 < 0 ||
                bout.pairing.p2 >= n || r.ticks < 0 || r.ticks > h.maxTicks || r.hits[0] < 0 ||
                r.hits[1] < 0 || r.hits[0] > r.ticks || r.hits[1] > r.ticks || r.winner != due ||
                (r.reason == BoutEnd::TickLimit && r.ticks != h.maxTicks))
                fuzz::Fail("an impossible bout was accepted");
        }
    }
    return 0;
}
