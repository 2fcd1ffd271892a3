/*
 * Turns the JSON lines of one text or file into `ShardPart`s, or into a one-line error. Both
 * public readers open a `CJsonLinesReader` with the same limits and pass it to one loop, which
 * sends header lines to `ReadHeader` and the rest to `ReadBout`. Small helpers check a value's
 * type and range before it is used, and the code after a `Fail` counts on it not returning. A
 * failed check ends in the loop's single `BadLine` handler. The caller's list grows only once the
 * whole input has passed.
 */
#include "match/shard_reader.h"

#include "match/entrants.h"
#include "match/json_lines.h"

#include <map>
#include <set>
#include <utility>

namespace {

using Json = nlohmann::ordered_json;

constexpr JsonLinesLimits kShardLimits{kShardMaxLineBytes, kShardMaxBytes, kShardMaxDepth,
                                       kShardMaxValues, kShardMaxMembers};

using json_lines::BadLine;
using json_lines::Fail;
using json_lines::Field;

// Both bounds are inclusive. `is_number_integer` also holds for unsigned values, hence the
// separate test against INT64_MAX: 9223372036854775808 would come out of `get<int64_t>` negative.
int64_t Whole(const Json& value, const char* what, int64_t lo, int64_t hi)
{
    // A fraction, an exponent's float or a number past the 64 bits is never rounded into range.
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t{INT64_MAX}))
        Fail(std::string(what) + " is not a whole number: " + QuoteForMessage(value));
    const auto v = value.get<int64_t>();
    if (v < lo || v > hi)
        Fail(std::string(what) + " " + std::to_string(v) + " is not from " + std::to_string(lo) +
             " to " + std::to_string(hi));
    return v;
}

// The reference points into `value`, so copy the string if it must outlive that JSON node.
const std::string& Text(const Json& value, const char* what)
{
    if (!value.is_string())
        Fail(std::string(what) + " is not a string: " + QuoteForMessage(value));
    return value.get_ref<const std::string&>();
}

bool Flag(const Json& value, const char* what)
{
    if (!value.is_boolean())
        Fail(std::string(what) + " is not true or false");
    return value.get<bool>();
}

const Json& List(const Json& value, const char* what)
{
    if (!value.is_array())
        Fail(std::string(what) + " is not a list");
    return value;
}

uint64_t Fingerprint(const Json& value)
{
    const std::string& text = Text(value, "a fingerprint");
    if (text.size() != 16)
        Fail("a fingerprint is not 16 hex digits");
    uint64_t n = 0;
    for (const char c : text) {
        // Capitals get -1 too, so a number has only one accepted spelling.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            Fail("a fingerprint is not 16 hex digits");
        // Each digit adds four low bits: "1f" at the end of zeros gives 1, then 1 * 16 + 15 = 31.
        // Sixteen digits fill the 64 bits exactly, so none is shifted out.
        n = n << 4 | static_cast<uint64_t>(digit);
    }
    return n;
}

// The order of reading matters: the programs bound the slice count, the count bounds the slice,
// and `acceptDamaged` must be set before the damaged files are read.
ShardHeader ReadHeader(const Json& line)
{
    // `contains` has to come first, because `[]` on a const JSON object must not be given a
    // missing key.
    if (!line.is_object() || !line.contains("format") || line["format"] != kShardFormat)
        Fail("not a shard of brawlino-tournament (no header)");
    ShardHeader h;
    const Json& programs = List(Field(line, "programs"), "programs");
    if (programs.size() < 2 || programs.size() > static_cast<size_t>(kMaxEntrants))
        Fail("a tournament has from 2 to " + std::to_string(kMaxEntrants) + " programs, not " +
             std::to_string(programs.size()));
    for (const Json& p : programs) {
        if (!p.is_object())
            Fail("a program is not an object");
        h.programs.push_back(Text(Field(p, "name"), "a program's name"));
        h.fingerprints.push_back(Fingerprint(Field(p, "fingerprint")));
    }
    // Three programs make 3 * 2 = 6 bouts, so N may be 1 to 6. With N no larger than the bout
    // count, no slice is empty.
    const int64_t bouts = BoutCount(static_cast<int64_t>(h.programs.size()));
    const Json& slice = List(Field(line, "shard"), "shard");
    if (slice.size() != 2)
        Fail("the slice is not [K, N]");
    h.shard.count = Whole(slice[1], "the slice count", 1, bouts);
    h.shard.index = Whole(slice[0], "the slice", 1, h.shard.count);
    h.maxTicks = Whole(Field(line, "max_ticks"), "max_ticks", 1, INT64_MAX);
    h.acceptDamaged = Flag(Field(line, "accept_damaged"), "accept_damaged");
    for (const Json& d : List(Field(line, "damaged"), "damaged")) {
        if (!d.is_object())
            Fail("a damaged file is not an object");
        DamagedFile file;
        file.name = Text(Field(d, "name"), "a damaged file's name");
        file.reason = Text(Field(d, "reason"), "a damaged file's reason");
        // An entry without `played` takes the header's `accept_damaged` value.
        file.played = d.contains("played") ? Flag(d["played"], "played") : h.acceptDamaged;
        h.damaged.push_back(std::move(file));
    }
    return h;
}

// `index` maps the names of `h.programs` to their positions and must belong to the same header.
// The bout number is only checked to be non-negative here, not compared with the slice or the
// pairing.
BoutRecord ReadBout(const Json& line, const ShardHeader& h,
                    const std::map<std::string, int32_t>& index)
{
    if (!line.is_object())
        Fail("not a bout");
    BoutRecord bout;
    bout.index = Whole(Field(line, "bout"), "bout", 0, INT64_MAX);
    const auto player = [&](const char* key) {
        const std::string& name = Text(Field(line, key), key);
        const auto it = index.find(name);
        if (it == index.end())
            Fail(std::string(key) + " " + QuoteForMessage(name) + " is not among the programs");
        return it->second;
    };
    bout.pairing = {player("p1"), player("p2")};
    BoutResult& r = bout.result;
    // Read before the hits because it caps them: after 120 ticks, 121 hits are refused.
    r.ticks = Whole(Field(line, "ticks"), "ticks", 0, h.maxTicks);
    const Json& hits = List(Field(line, "hits"), "hits");
    if (hits.size() != 2)
        Fail("hits is not [H1, H2]");
    // A player scores at most once a tick.
    for (size_t p = 0; p < 2; ++p)
        r.hits[p] =
            static_cast<int32_t>(Whole(hits[p], "hits", 0, std::min<int64_t>(r.ticks, INT32_MAX)));
    r.winner = static_cast<int32_t>(Whole(Field(line, "winner"), "winner", 0, 2));
    // The winner is worked out again from the hits: 3 : 5 gives 2, and 4 : 4 gives 0, a draw.
    const int32_t due = r.hits[0] > r.hits[1] ? 1 : r.hits[1] > r.hits[0] ? 2 : 0;
    if (r.winner != due)
        Fail("winner " + std::to_string(r.winner) + " does not follow from hits " +
             std::to_string(r.hits[0]) + " : " + std::to_string(r.hits[1]));
    const std::string& reason = Text(Field(line, "reason"), "reason");
    // A bout ended by the tick limit must have run exactly `maxTicks`; one ended by a program may
    // have any tick count within the limit.
    if (reason == BoutEndName(BoutEnd::TickLimit)) {
        r.reason = BoutEnd::TickLimit;
        if (r.ticks != h.maxTicks)
            Fail("a bout ended by the tick limit after " + std::to_string(r.ticks) +
                 " ticks, not " + std::to_string(h.maxTicks));
    } else if (reason == BoutEndName(BoutEnd::ProgramEnd)) {
        r.reason = BoutEnd::ProgramEnd;
    } else {
        Fail("unknown reason " + QuoteForMessage(reason));
    }
    return bout;
}

bool ReadShardLines(CJsonLinesReader& lines, const std::string& source,
                    std::vector<ShardPart>& parts, std::string& error)
{
    // Collected here first, so a bad line in a later slice leaves `parts` untouched.
    std::vector<ShardPart> found;
    std::map<std::string, int32_t> index;
    std::set<std::pair<int64_t, int64_t>> slices;
    Json line;
    try {
        while (lines.Next(line)) {
            // The first line is read as a header whatever it holds, so foreign input gets the "no
            // header" message. After that, a `format` key starts the next slice.
            if (found.empty() || (line.is_object() && line.contains("format"))) {
                found.emplace_back();
                found.back().header = ReadHeader(line);
                // Refused here, not at the merge: endless copies of a header would each be kept.
                const Shard& slice = found.back().header.shard;
                // The key is K and N together, so 1/2 and 1/4 do not clash here.
                if (!slices.emplace(slice.index, slice.count).second)
                    Fail("slice " + std::to_string(slice.index) + "/" +
                         std::to_string(slice.count) + " again: a file holds each slice once");
                // Bouts belong to the latest header, so names from the slice before must not
                // resolve any more.
                index.clear();
                const std::vector<std::string>& names = found.back().header.programs;
                for (size_t i = 0; i < names.size(); ++i) {
                    if (!index.emplace(names[i], static_cast<int32_t>(i)).second)
                        Fail("program " + QuoteForMessage(names[i]) + " is listed twice");
                }
            } else {
                ShardPart& part = found.back();
                // Only as many bouts as the slice holds are kept: a file of endless copies of
                // one line costs no more than the slice.
                const int64_t size = part.header.shard.SizeOf(
                    BoutCount(static_cast<int64_t>(part.header.programs.size())));
                // With three programs, slice 2/4 holds (6 - 2) / 4 + 1 = 2 bouts, and a third is
                // refused before it is parsed as a bout. Too few bouts pass here.
                if (static_cast<int64_t>(part.bouts.size()) >= size)
                    Fail("more bouts than the " + std::to_string(size) + " of slice " +
                         std::to_string(part.header.shard.index) + "/" +
                         std::to_string(part.header.shard.count));
                part.bouts.push_back(ReadBout(line, part.header, index));
            }
        }
    } catch (const BadLine& bad) {
        error = "line " + std::to_string(lines.LineNumber()) + ": " + bad.reason;
        return false;
    }
    // `Next` also returns false when reading fails. This is tested before the empty case, so that
    // a failure ahead of the first line is not reported as an empty file.
    if (!lines.Error().empty()) {
        error = lines.Error();
        return false;
    }
    if (found.empty()) {
        error = "empty: not a shard of brawlino-tournament";
        return false;
    }
    // With several slices, each source name carries its own, as in "results (slice 2/4)", so
    // messages can tell them apart.
    for (ShardPart& part : found) {
        part.source = found.size() == 1
                          ? source
                          : source + " (slice " + std::to_string(part.header.shard.index) + "/" +
                                std::to_string(part.header.shard.count) + ")";
        parts.push_back(std::move(part));
    }
    return true;
}

}  // namespace

bool ReadShardText(std::string_view text, const std::string& source, std::vector<ShardPart>& parts,
                   std::string& error)
{
    CJsonLinesReader lines(text, kShardLimits);
    return ReadShardLines(lines, source, parts, error);
}

// The path doubles as the source name of the parts.
bool ReadShardFile(const std::string& path, std::vector<ShardPart>& parts, std::string& error)
{
    CJsonLinesReader lines = CJsonLinesReader::OpenFile(path, kShardLimits);
    return ReadShardLines(lines, path, parts, error);
}
