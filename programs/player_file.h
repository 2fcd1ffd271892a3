#pragma once

// A player's program file by its name, as the game, the runner, the tournaments and the
// tools take it: ".brawl" is program text, any other name a binary program file.

#include "programs/program_file.h"
#include "programs/program_text.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

class CProgramSet;

enum class PlayerFileFormat { Binary, Text };

/// Text for a name ending in ".brawl" (any letter case), binary for every other name.
PlayerFileFormat PlayerFileFormatOf(const std::string& path);

/// What loading a player's file did.
struct PlayerFileReport {
    PlayerFileFormat format = PlayerFileFormat::Binary;
    LoadReport binary;       ///< for a binary file
    ProgramTextReport text;  ///< for a text file that was read
    /// One line that names the file and says what failed: "PATH: cut short after 3 of 9
    /// programs" or "PATH:LINE:COLUMN: message"; empty when the load succeeded.
    std::string message;
    /// The same without the file's name, for a sentence that names it already: "cut short
    /// after 3 of 9 programs", "line 2, column 3: unknown body part 'hed'; ...".
    std::string reason;

    bool ok() const { return message.empty(); }
};

/// Loads the file into the set. A binary file leaves the set as a binary load does (on a
/// failure, whatever was read); a text that fails to read leaves the set unchanged.
PlayerFileReport LoadPlayerFile(const std::string& path, CProgramSet& set);

/// The same for bytes already in memory (standard input); `name` goes into the message.
PlayerFileReport ReadPlayerBytes(std::span<const uint8_t> bytes, PlayerFileFormat format,
                                 const std::string& name, CProgramSet& set);

/// The set as program text that reads back to the same programs; nothing, with the reason in
/// `why`, when program text cannot hold it (past its size limit or its reader's limits).
std::optional<std::string> ProgramTextOf(const CProgramSet& set, std::string& why);

/// Saves the set by the file's name, as program text or as a binary program file; either way
/// the file is replaced only when the whole content was written (see atomic_file.h).
SaveReport SavePlayerFile(const CProgramSet& set, const std::string& path);
