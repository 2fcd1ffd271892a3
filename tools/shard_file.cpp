/*
 * Turns a shard header or a single bout into one line of compact JSON. The objects are ordered, so
 * keys appear in the order they are assigned. The caller writes the header first, then one line
 * per bout.
 */
#include "shard_file.h"

#include "tournament_report.h"

namespace {

using Json = nlohmann::ordered_json;

// Fills 16 digits from the right, four bits at a time, keeping leading zeros: 0x2f ends in "002f".
// As text, a 64-bit value survives JSON readers that store numbers as doubles.
std::string Hex(uint64_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kDigits[value & 15];
    return text;
}

}  // namespace

void WriteShardHeader(std::ostream& out, const ShardHeader& header)
{
    Json line;
    line["format"] = kShardFormat;
    line["shard"] = Json::array({header.shard.index, header.shard.count});
    line["max_ticks"] = header.maxTicks;
    line["accept_damaged"] = header.acceptDamaged;
    Json programs = Json::array();
    for (size_t i = 0; i < header.programs.size(); ++i)
        programs.push_back(
            {{"name", header.programs[i]}, {"fingerprint", Hex(header.fingerprints[i])}});
    line["programs"] = std::move(programs);
    Json damaged = Json::array();
    for (const DamagedFile& d : header.damaged)
        damaged.push_back({{"name", d.name}, {"reason", d.reason}, {"played", d.played}});
    line["damaged"] = std::move(damaged);
    out << Dump(line) << '\n';
}

void WriteShardBout(std::ostream& out, const BoutRecord& bout,
                    const std::vector<std::string>& names)
{
    Json line;
    line["bout"] = bout.index;
    // Adds the bout's fields after the index already set.
    line.update(BoutJson(bout, names));
    out << Dump(line) << '\n';
}
