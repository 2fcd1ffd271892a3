#pragma once

// The .brawlreplay file: JSON lines. A header (format, version, date, speed, the drags flag
// and the first drag's tick, both start sets as base64 of their .prg bytes with the flow's
// choices), one line per tick exactly as the runner's trace prints it, a set-change line
// before the tick whose step first ran the changed set, a drag line before the tick in which
// a fighter was dragged, and the result line of the runner's --json.

#include "match/bout_recording.h"
#include "programs/atomic_file.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

inline constexpr const char* kReplayFormat = "brawlino-replay";
inline constexpr int kReplayVersion = 1;
inline constexpr const char* kReplayExtension = ".brawlreplay";
/// What a replay may be: longer lines (the header holds both start sets) are not written and
/// not read, nor larger files, nor lines nested deeper.
inline constexpr size_t kReplayMaxLineBytes = size_t{64} << 20;
inline constexpr uint64_t kReplayMaxBytes = uint64_t{1} << 30;
inline constexpr int kReplayMaxDepth = 8;
/// The header's two flows hold at most 4 x 65,535 numbers; a line holds at most this many.
inline constexpr int64_t kReplayMaxValues = int64_t{1} << 19;
inline constexpr int64_t kReplayMaxMembers = 64;

/// One tick as a trace line (no line end).
std::string TraceLine(const TickState& tick);
/// The result line (no line end).
std::string ResultLine(const BoutOutcome& outcome);
/// A drag's line (no line end): {"drag":{"tick":T,"player":P,"release":N,"p1":{...},"p2":{...}}}.
std::string DragLine(const FighterDrag& drag);
/// The time now as the header's date, e.g. "2026-12-16T05:50:00Z".
std::string ReplayDateNow();

/// The whole file's text. Empty when a set does not fit the program file's counts or a line
/// would be longer than a replay's lines may be.
std::string ReplayText(const CBoutRecording& recording, const std::string& date);
/// Writes the file through the atomic replace a line at a time, the same bytes as
/// ReplayText; TooLarge when a set does not fit. `write` replaces write(2) when given.
SaveReport SaveReplay(const CBoutRecording& recording, const std::string& path,
                      const std::string& date, const FileWrite& write = {});

/// What a read found wrong: empty when all is well, else "line N: reason".
struct ReplayReadReport {
    std::string error;
    int openError = 0;  ///< errno when the file could not be opened
    bool ok() const { return error.empty(); }
};

/// Reads a replay's text into `recording` (replaced only when the text is a whole replay).
ReplayReadReport ReadReplay(std::string_view text, CBoutRecording& recording);
/// The same from a file; "cannot open (reason)" when it cannot be read.
ReplayReadReport ReadReplayFile(const std::string& path, CBoutRecording& recording);

/// Reads a replay a line at a time as its lines arrive (a bout followed over the network),
/// with the checks of a whole file's reading; the bout so far can be read between lines.
class CReplayReader {
public:
    /// The next line of text (no line end). After a fault every later line gets its report.
    ReplayReadReport Add(std::string_view line);
    /// The next line, parsed already, with its number in its file.
    ReplayReadReport Add(const nlohmann::ordered_json& line, int64_t lineNumber);
    /// The lines come as the bout runs: its header went out before any drag, so drag lines
    /// may follow a header that says there are none (a file written of them names them).
    void FollowLive() { m_live = true; }

    /// The result line has come: the bout is whole.
    bool Ended() const { return m_sawResult; }
    const CBoutRecording& Recording() const { return m_read; }
    /// The bout so far, with a result of the ticks so far until its own arrives.
    CBoutRecording SoFar() const;
    CBoutRecording TakeRecording() { return std::move(m_read); }

private:
    void Take(const nlohmann::ordered_json& json, int64_t lineNumber);
    void TakeDrag(const FighterDrag& drag, int64_t nextTick);

    CBoutRecording m_read;
    std::array<int32_t, 2> m_hits{};
    bool m_sawResult = false;
    bool m_live = false;
    int64_t m_headerDrag = 0;  ///< the header's first-drag, 0 for none
    size_t m_dragsInTick = 0;
    int64_t m_lines = 0;
    std::string m_error;
};

/// Whether the recorded bout comes out the same when played again from its start sets with
/// its set changes and drags.
struct ReplayCheck {
    int64_t firstDifference = 0;  ///< the first tick that differs, 0 when all agree
    int64_t checkedTicks = 0;     ///< ticks that agree
    /// When the ticks agree (as far as they go) but a drag or the result does not: why.
    std::string mismatch;
    /// Why the file cannot be checked at all: it says a fighter was dragged but holds no
    /// drag (a file of an earlier version, or altered).
    std::string unverifiable;
    bool ok() const { return firstDifference == 0 && mismatch.empty() && unverifiable.empty(); }
};

/// Plays the recorded bout again (at speed 0, whatever speed it was recorded at), making its
/// set changes and drags where they were made, and compares every tick, every drag and the
/// result.
ReplayCheck VerifyReplay(const CBoutRecording& recording);

/// The poses in which a bout starts both fighters (player 2 faces left).
std::array<FighterPose, 2> BoutStartPoses();
