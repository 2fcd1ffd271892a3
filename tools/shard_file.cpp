/*
 * Writes the results of one tournament slice as JSON lines and reads them back for merging.
 * Written lines go through Dump, which keeps each record on one line, and bouts take their fields
 * from BoutJson, so ReadBout has to expect the same keys. Reading goes line by line: a header
 * opens a new part and rebuilds the map from program name to position, and the bouts after it are
 * resolved through that map. Missing or mistyped fields surface as exceptions, which ReadShardFile
 * turns into a message with the line number.
 */
#include "shard_file.h"

#include "tournament_report.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <system_error>

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "brawlino-tournament shard 1";

// Fills the digits from the right and always gives 16, so 0xab becomes 00000000000000ab. A string
// carries all 64 bits, where a JSON reader that uses doubles would round a large number.
std::string Hex(uint64_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<size_t>(i)] = kDigits[value & 15];
    return text;
}

// Returns false with `error` set for a wrong format or slice; a missing or mistyped field throws
// instead, and the caller catches that.
bool ReadHeader(const Json& line, ShardHeader& h, std::string& error)
{
    if (!line.is_object() || line.value("format", "") != kFormat) {
        error = "not a shard of brawlino-tournament (no header)";
        return false;
    }
    const auto shard = line.at("shard").get<std::vector<int64_t>>();
    // K counts from 1: [1,4] and [4,4] pass, [0,4] and [5,4] do not.
    if (shard.size() != 2 || shard[1] < 1 || shard[0] < 1 || shard[0] > shard[1]) {
        error = "the header's slice is not K/N";
        return false;
    }
    h.shard = {shard[0], shard[1]};
    h.maxTicks = line.at("max_ticks").get<int64_t>();
    h.acceptDamaged = line.at("accept_damaged").get<bool>();
    for (const Json& p : line.at("programs")) {
        h.programs.push_back(p.at("name").get<std::string>());
        h.fingerprints.push_back(std::stoull(p.at("fingerprint").get<std::string>(), nullptr, 16));
    }
    for (const Json& d : line.at("damaged"))
        h.damaged.push_back({d.at("name").get<std::string>(), d.at("reason").get<std::string>()});
    return true;
}

BoutRecord ReadBout(const Json& line, const std::map<std::string, int32_t>& index)
{
    BoutRecord bout;
    bout.index = line.at("bout").get<int64_t>();
    bout.pairing = {index.at(line.at("p1").get<std::string>()),
                    index.at(line.at("p2").get<std::string>())};
    bout.result.ticks = line.at("ticks").get<int64_t>();
    const auto hits = line.at("hits").get<std::vector<int32_t>>();
    bout.result.hits = {hits.at(0), hits.at(1)};
    bout.result.winner = line.at("winner").get<int32_t>();
    const std::string reason = line.at("reason").get<std::string>();
    // Refused here because the choice below would take an unknown reason for ProgramEnd.
    if (reason != BoutEndName(BoutEnd::ProgramEnd) && reason != BoutEndName(BoutEnd::TickLimit))
        throw std::out_of_range("unknown reason");
    bout.result.reason =
        reason == BoutEndName(BoutEnd::TickLimit) ? BoutEnd::TickLimit : BoutEnd::ProgramEnd;
    return bout;
}

}  // namespace

void WriteShardHeader(std::ostream& out, const ShardHeader& header)
{
    Json line;
    line["format"] = kFormat;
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
        damaged.push_back({{"name", d.name}, {"reason", d.reason}});
    line["damaged"] = std::move(damaged);
    out << Dump(line) << '\n';
}

void WriteShardBout(std::ostream& out, const BoutRecord& bout,
                    const std::vector<std::string>& names)
{
    Json line;
    line["bout"] = bout.index;
    line.update(BoutJson(bout, names));
    out << Dump(line) << '\n';
}

// Collects into `found` and appends to `parts` only after the whole file has been read, so a
// failure leaves `parts` as it was.
bool ReadShardFile(const std::string& path, std::vector<ShardPart>& parts, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot open (" + std::generic_category().message(errno) + ")";
        return false;
    }
    std::vector<ShardPart> found;
    std::map<std::string, int32_t> index;
    int64_t number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        // Exceptions are switched off for this call, so bad text gives a discarded value; an empty
        // line counts as bad too.
        const Json line = Json::parse(text, nullptr, false);
        if (line.is_discarded()) {
            error = "line " + std::to_string(number) + " is not JSON (cut short?)";
            return false;
        }
        const bool header = line.is_object() && line.contains("format");
        try {
            // The first line is treated as a header whatever it holds, so a file of bare bouts
            // fails with the missing-header message.
            if (header || found.empty()) {
                found.emplace_back();
                ShardPart& part = found.back();
                if (!ReadHeader(line, part.header, error)) {
                    error = "line " + std::to_string(number) + ": " + error;
                    return false;
                }
                index.clear();
                for (size_t i = 0; i < part.header.programs.size(); ++i)
                    index[part.header.programs[i]] = static_cast<int32_t>(i);
            } else {
                found.back().bouts.push_back(ReadBout(line, index));
            }
        } catch (const std::exception&) {
            error = "line " + std::to_string(number) + " is not a " +
                    (header ? "shard header" : "bout of its shard's programs");
            return false;
        }
    }
    // getline ends the loop in the same way at the end of the file and on a read error; bad()
    // tells them apart.
    if (in.bad()) {
        error = "read failed (" + std::generic_category().message(errno) + ")";
        return false;
    }
    if (found.empty()) {
        error = "empty: not a shard of brawlino-tournament";
        return false;
    }
    for (ShardPart& part : found) {
        // With several slices in one file the path alone is ambiguous, so slice 2 of 4 in
        // all.jsonl becomes `all.jsonl (slice 2/4)`.
        part.source = found.size() == 1
                          ? path
                          : path + " (slice " + std::to_string(part.header.shard.index) + "/" +
                                std::to_string(part.header.shard.count) + ")";
        parts.push_back(std::move(part));
    }
    return true;
}
