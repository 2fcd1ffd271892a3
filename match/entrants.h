#pragma once

#include "programs/player_file.h"
#include "programs/program_set.h"

#include <cstdint>
#include <string>
#include <vector>

/// The word that stands for the default program set in place of a file.
inline constexpr const char* kDefaultSetName = ":default";

/// One program of a tournament: its name as the user gave or found it, and its set.
struct Entrant {
    std::string name;
    CProgramSet set;
    uint64_t fingerprint = 0;  ///< of the set as played, so that shards can tell sets apart
};

/// What kind of failure a damaged file is, for a display that words it in its own language.
enum class DamageKind {
    Described,         ///< only the text is known (as a shard file carries it)
    Load,              ///< the file did not load: `load` says why
    UnreadableFolder,  ///< a folder could not be read: `systemText` says why
    NoProgramFiles,    ///< a folder that holds no program file
};

/// A file or folder that did not load whole, and why.
struct DamagedFile {
    std::string name;
    std::string reason;   ///< as the tools print it
    bool played = false;  ///< played with what it held (damaged files accepted)
    DamageKind kind = DamageKind::Described;
    PlayerFileReport load;   ///< for DamageKind::Load
    std::string systemText;  ///< the system's error text, for DamageKind::UnreadableFolder
};

/// The most programs a tournament takes: its bout list and head-to-head table stay in memory.
inline constexpr int32_t kMaxEntrants = 4096;

/// Whether a failed load left something of the file in the set: a binary file damaged after
/// its program count. One that could not be opened, a folder, an empty file, another kind of
/// file or program text that does not read left nothing worth playing.
bool LoadKeptSomething(const PlayerFileReport& report);

struct EntrantList {
    std::vector<Entrant> entrants;
    /// Left out, or played as loaded when damaged files are accepted.
    std::vector<DamagedFile> damaged;
};

/// The entrants named by `args`, in their order: files (whatever their extension), every
/// `.prg` file under a folder (in name order, subfolders included), and `:default`. A name
/// met twice plays once. A file that does not load whole is listed in `damaged` and left
/// out, unless `acceptDamaged` and it kept something: then it plays with what the load left
/// in the set, as the headless runner does. A folder that cannot be read, or holds no
/// `.prg` file, is listed too.
EntrantList GatherEntrants(const std::vector<std::string>& args, bool acceptDamaged);

/// A 64-bit hash of the set's file image.
uint64_t FingerprintOf(const CProgramSet& set);
