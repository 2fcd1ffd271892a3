#pragma once

// A running bout's recording as the replay file's lines, so that the network carries a bout
// in exactly the form a replay file keeps it.

#include "match/bout_recording.h"

#include <cstdint>
#include <string>
#include <vector>

namespace net {

/// The set's .prg bytes (empty when it does not fit a file).
std::vector<uint8_t> PrgOf(const CProgramSet& set);
/// The hash both sides compare: FNV-1a over the programs' cells, descendants and parents,
/// leaving out what a bout's flow writes (the shown branches), as SameProgramContent does.
uint64_t HashSet(const CProgramSet& set);

/// The header line: start sets, speed, the date given (no line end).
std::string HeaderLine(const CBoutRecording& recording, const std::string& date);
/// The set-change line of `change` (no line end).
std::string SetChangeLine(const SetChange& change);
/// The result line of the ticks recorded so far, as a replay file of them ends.
std::string ResultLineOf(const CBoutRecording& recording);

/// The lines for ticks from..to (set changes, then drags, before their tick), appended to
/// `lines`. `nextChange` and `nextDrag` are the indices of the first set change and drag not
/// yet given; they move on.
void AppendLines(const CBoutRecording& recording, int64_t from, int64_t to, size_t& nextChange,
                 size_t& nextDrag, std::vector<std::string>& lines);

}  // namespace net
