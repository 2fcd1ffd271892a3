#pragma once

// The .brawl text form of a program set: one line per program in tree order, indented by
// depth, its cells as words ("trunk attack, if head block"). It keeps everything a program
// file keeps, so binary -> text -> binary gives back the bytes that saving the set writes.
// The grammar is in docs/program-text.md.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CProgramSet;

/// Texts longer than this are refused before they are read.
inline constexpr size_t kProgramTextMaxBytes = size_t{256} << 20;

/// Trees deeper than this are written in the flat form: indenting a chain of thousands of
/// programs would make a text of gigabytes.
inline constexpr size_t kProgramTextMaxIndentDepth = 64;

/// The name of a body part 0..14 ("trunk", "front-upper-arm", ...); empty for other numbers.
std::string_view BodyPartName(int32_t part);
/// The name of a kind code 0..6 ("attack", "back", "block", "up", "down", "reset", "if");
/// empty for other codes.
std::string_view MoveKindName(int32_t kind);

/// What reading a text did.
struct ProgramTextReport {
    bool ok = true;
    /// The text used a raw form (the flat form or a cell(...)): the set it made may break
    /// the rules that the editor keeps.
    bool raw = false;
    uint32_t line = 0;    ///< where it went wrong, from 1
    uint32_t column = 0;  ///< in characters from 1; a tab counts as one
    std::string message;  ///< what was expected there; empty when ok
};

/// The set as text, or nothing when it does not fit a program file (more than 65,535
/// programs, or descendants or cells in one program).
std::optional<std::string> WriteProgramText(const CProgramSet& set);
/// The same text handed to `put` in pieces of about a megabyte, ending at line ends, so that
/// a text of any length costs one piece; false, with nothing handed, when it does not fit.
bool WriteProgramText(const CProgramSet& set, const std::function<void(std::string_view)>& put);

/// Replaces the set's programs with those of the text, or on an error leaves the set as it
/// was. The run cursor is kept, as a binary load keeps it. Any bytes are safe.
ProgramTextReport ReadProgramText(std::string_view text, CProgramSet& set);

/// "FILE:LINE:COLUMN: message" for a failed read; empty when the report is ok.
std::string DescribeProgramTextReport(const std::string& fileName, const ProgramTextReport& report);
