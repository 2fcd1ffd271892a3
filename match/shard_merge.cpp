/*
 * Checks that separately played slices of one tournament's bout list fit together, and joins their
 * bouts into one list. CheckShards first compares the headers, then looks for doubled and missing
 * slices, and last has CheckBouts go through each part's bouts; it returns readable problems, none
 * when all fits. MergeShards checks nothing itself, so it should be called only once CheckShards
 * has come back empty.
 */
#include "match/shard_merge.h"

#include <algorithm>
#include <map>

namespace {

// Slices are numbered from 1, so the last of eight reads 8/8.
std::string SliceName(const Shard& shard)
{
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}

/// Problems inside one part: bouts outside its slice, doubled, missing or mispaired. The
/// first wrong bout is named and the others counted, so that a file of a million wrong
/// lines is one line.
void CheckBouts(const ShardPart& part, std::vector<std::string>& problems)
{
    const ShardHeader& h = part.header;
    const auto n = static_cast<int64_t>(h.programs.size());
    const int64_t expected = h.shard.SizeOf(BoutCount(n));
    // One flag per bout of this slice, not of the whole tournament.
    std::vector<bool> seen(static_cast<size_t>(expected), false);
    int64_t found = 0;
    std::string first;
    int64_t wrong = 0;
    for (const BoutRecord& bout : part.bouts) {
        std::string problem;
        // The bout's place within its slice, whose bouts lie `count` apart: in slice 2/3, bouts 1,
        // 4 and 7 get places 0, 1 and 2. For a bout outside the slice the number means nothing, so
        // it is used only after the membership test below.
        const auto k = static_cast<size_t>((bout.index - (h.shard.index - 1)) / h.shard.count);
        // The order matters: the range and slice are settled before PairingAt is asked and before
        // `seen` is indexed.
        if (bout.index < 0 || bout.index >= BoutCount(n) || !h.shard.Contains(bout.index))
            problem = " is not in slice " + SliceName(h.shard);
        else if (!(bout.pairing == PairingAt(bout.index, n)))
            problem = " names other programs than the bout list";
        else if (seen[k])
            problem = " is given twice";
        if (!problem.empty()) {
            if (wrong++ == 0)
                first = part.source + ": bout " + std::to_string(bout.index) + problem;
            // A refused bout does not mark its place, so a correct record of the same bout later
            // in the part is still accepted.
            continue;
        }
        seen[k] = true;
        ++found;
    }
    // The first is already spelled out, so five wrong bouts read as one named and 4 more.
    if (wrong > 1)
        first += " (and " + std::to_string(wrong - 1) + " more that do not fit)";
    if (wrong > 0) {
        problems.push_back(first);  // a bout refused is also one short: said once
    } else if (found < expected) {
        problems.push_back(part.source + ": slice " + SliceName(h.shard) + " has " +
                           std::to_string(found) + " of its " + std::to_string(expected) +
                           " bouts (cut short?)");
    }
}

}  // namespace

std::vector<std::string> CheckShards(const std::vector<ShardPart>& parts)
{
    std::vector<std::string> problems;
    if (parts.empty()) {
        problems.push_back("no shards given");
        return problems;
    }
    const ShardPart& first = parts.front();
    for (const ShardPart& part : parts) {
        const ShardHeader& h = part.header;
        const std::string vs = part.source + " and " + first.source;
        // Each part is compared with the first one only, and the chain reports just the first kind
        // of difference for it.
        if (h.programs != first.header.programs || h.fingerprints != first.header.fingerprints)
            problems.push_back(vs + " played different program files");
        else if (h.maxTicks != first.header.maxTicks ||
                 h.acceptDamaged != first.header.acceptDamaged)
            problems.push_back(vs +
                               " played under different rules (--max-ticks, --accept-damaged)");
        else if (h.shard.count != first.header.shard.count)
            problems.push_back(vs + " split the bouts into different numbers of slices");
    }
    if (!problems.empty())
        return problems;  // the slices of different tournaments do not add up

    // Only the slices given are held: a header may claim millions of slices.
    const int64_t count = first.header.shard.count;
    // Ordered by slice number, so repeated slices are reported in that order whatever the order of
    // the parts.
    std::map<int64_t, std::vector<std::string>> sources;
    for (const ShardPart& part : parts)
        sources[part.header.shard.index].push_back(part.source);
    for (const auto& [slice, given] : sources) {
        if (given.size() > 1) {
            std::string list;
            for (const std::string& s : given)
                list += (list.empty() ? "" : ", ") + s;
            problems.push_back("slice " + std::to_string(slice) + "/" + std::to_string(count) +
                               " is given more than once (" + list + ")");
        }
    }
    if (static_cast<int64_t>(sources.size()) < count) {
        constexpr int64_t kNamed = 20;
        std::string missing;
        int64_t named = 0;
        // Stops after 20 names, so the loop takes at most 20 steps more than there are slices
        // given, however large the claimed count is.
        for (int64_t k = 1; k <= count && named < kNamed; ++k) {
            if (sources.count(k) == 0) {
                missing += (missing.empty() ? "" : ", ") + std::to_string(k);
                ++named;
            }
        }
        // With slices 1 to 5 of 100 given, 6 to 25 are named and 100 - 5 - 20 = 75 remain.
        const int64_t more = count - static_cast<int64_t>(sources.size()) - named;
        if (more > 0)
            missing += " and " + std::to_string(more) + " more";
        problems.push_back("missing slices of " + std::to_string(count) + ": " + missing);
    }
    // Runs even when slices are missing or doubled, so one call reports these problems together
    // with those inside the parts.
    for (const ShardPart& part : parts)
        CheckBouts(part, problems);
    return problems;
}

std::vector<BoutRecord> MergeShards(const std::vector<ShardPart>& parts)
{
    std::vector<BoutRecord> all;
    for (const ShardPart& part : parts)
        all.insert(all.end(), part.bouts.begin(), part.bouts.end());
    // Restores the order of the bout list whatever order the parts came in. After a clear check no
    // index occurs twice, so the unstable sort still has just one possible result.
    std::sort(all.begin(), all.end(),
              [](const BoutRecord& a, const BoutRecord& b) { return a.index < b.index; });
    return all;
}
