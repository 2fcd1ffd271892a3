/*
 * Turns the names given to a tournament into loaded program sets and a list of what did not load
 * whole. GatherEntrants takes the names in order, expands a folder through FilesUnder and sends
 * each file name to one local function that drops repeats, loads, lets LoadKeptSomething decide
 * whether damaged content may still play, and hashes the set. Folder trouble and load trouble
 * share one damaged list.
 */
#include "match/entrants.h"

#include "programs/player_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

namespace {

namespace fs = std::filesystem;

bool IsProgramFileName(const fs::path& path)
{
    std::string ext = path.extension().string();
    // Lower-casing lets .PRG count too. The lambda takes unsigned char because tolower is
    // undefined for the negative values a plain char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".prg";
}

DamagedFile Damage(std::string name, std::string reason, DamageKind kind)
{
    DamagedFile file;
    file.name = std::move(name);
    file.reason = std::move(reason);
    file.kind = kind;
    return file;
}

/// The program files under `folder`, named as found from it, in name order; each folder
/// that cannot be read goes to `unreadable`.
std::vector<std::string> FilesUnder(const std::string& folder, std::vector<DamagedFile>& unreadable)
{
    std::vector<std::string> names;
    std::vector<fs::path> folders = {fs::path(folder)};
    while (!folders.empty()) {
        // Taken out before the scan, since push_back below may move the vector's storage.
        const fs::path dir = std::move(folders.back());
        folders.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            // Kept apart from ec, so that trouble with one entry's type does not end the walk of
            // its folder.
            std::error_code typeError;
            // A link is followed to a file, never into a folder (no loops).
            if (!it->is_symlink(typeError) && it->is_directory(typeError))
                folders.push_back(it->path());
            else if (it->is_regular_file(typeError) && IsProgramFileName(it->path()))
                names.push_back(it->path().generic_string());
        }
        if (ec) {
            DamagedFile& file = unreadable.emplace_back(
                Damage(dir.generic_string(), "cannot read folder (" + ec.message() + ")",
                       DamageKind::UnreadableFolder));
            file.systemText = ec.message();
        }
    }
    // Directory order is unspecified, so sorting makes the order repeatable. It compares whole
    // paths byte by byte: d/B.prg comes before d/a.prg.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool LoadKeptSomething(const PlayerFileReport& report)
{
    if (report.format != PlayerFileFormat::Binary)
        return false;
    switch (report.binary.status) {
    case LoadStatus::CutShort:
    case LoadStatus::ReadFailed:
        return report.binary.countRead;
    case LoadStatus::CloseFailed:
        return true;
    default:
        return false;
    }
}

uint64_t FingerprintOf(const CProgramSet& set)
{
    // FNV-1a: short, stable across machines and builds.
    uint64_t hash = 14695981039346656037ull;
    const auto image = EncodeProgramSet(set);
    if (!image)
        return 0;
    for (uint8_t byte : *image) {
        // XOR before multiply is what makes this FNV-1a; the other order would change the
        // fingerprints that tell sets apart.
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

EntrantList GatherEntrants(const std::vector<std::string>& args, bool acceptDamaged)
{
    EntrantList list;
    std::set<std::string> seen;
    const auto add = [&](const std::string& name) {
        // The name is noted before the load, so a damaged file named twice is also listed once.
        // Names are compared as spelt.
        if (!seen.insert(name).second)
            return;
        Entrant entrant;
        entrant.name = name;
        if (name != kDefaultSetName) {
            const PlayerFileReport report = LoadPlayerFile(name, entrant.set);
            if (!report.ok()) {
                const bool play = acceptDamaged && LoadKeptSomething(report);
                // Listed even when it plays, so a name can stand in both lists; `played` tells the
                // cases apart.
                DamagedFile& file =
                    list.damaged.emplace_back(Damage(name, report.reason, DamageKind::Load));
                file.played = play;
                file.load = report;
                if (!play)
                    return;
            }
        }
        entrant.fingerprint = FingerprintOf(entrant.set);
        list.entrants.push_back(std::move(entrant));
    };

    for (const std::string& arg : args) {
        std::error_code ec;
        if (arg != kDefaultSetName && fs::is_directory(arg, ec)) {
            // Remembered so that a folder with an unreadable part is not also listed as holding no
            // program file.
            const size_t unreadable = list.damaged.size();
            const std::vector<std::string> names = FilesUnder(arg, list.damaged);
            // A folder of program text or of nothing would otherwise go without a word.
            if (names.empty() && list.damaged.size() == unreadable)
                list.damaged.push_back(
                    Damage(arg, "holds no .prg file", DamageKind::NoProgramFiles));
            for (const std::string& name : names)
                add(name);
        } else {
            add(arg);
        }
    }
    return list;
}
