// Any bytes as a replay file's lines, read from memory only (no bout is played, so that a
// minute sees many inputs): a refusal is one line naming the line and leaves nothing; an
// accepted replay's result adds up with its ticks, and its drags lie in the bout's order
// within its ticks and their limits.
#include "fuzz_support.h"
#include "match/replay_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CBoutRecording recording;
    const ReplayReadReport report = ReadReplay(text, recording);
    if (!report.ok()) {
        if (report.error.rfind("line ", 0) != 0 || report.error.find('\n') != std::string::npos ||
            report.error.size() > 400)
            fuzz::Fail("a refusal is not one short line naming the line");
        if (!recording.Empty())
            fuzz::Fail("a refused file left a recording behind");
        return 0;
    }
    const BoutOutcome& outcome = recording.Outcome();
    if (outcome.m_ticks != recording.TickCount())
        fuzz::Fail("the result's ticks differ from the ticks read");
    for (int32_t p = 0; p < 2; ++p) {
        if (outcome.m_hits[static_cast<size_t>(p)] !=
            static_cast<int32_t>(recording.HitTicks(p).size()))
            fuzz::Fail("the result's hits differ from the hits read");
    }
    if (recording.FirstDragTick() > recording.TickCount() + 1)
        fuzz::Fail("a drag after the last tick was accepted");
    const std::vector<FighterDrag>& drags = recording.Drags();
    if (drags.size() > CBoutRecording::kMaxDrags)
        fuzz::Fail("more drags than a replay holds were accepted");
    size_t inTick = 0;
    for (size_t d = 0; d < drags.size(); ++d) {
        if (drags[d].m_tick < 1 || drags[d].m_tick > recording.TickCount())
            fuzz::Fail("a drag outside the ticks was accepted");
        if (d > 0 && !drags[d - 1].Before(drags[d]))
            fuzz::Fail("drags out of the bout's order were accepted");
        inTick = d > 0 && drags[d - 1].m_tick == drags[d].m_tick ? inTick + 1 : 1;
        if (inTick > CBoutRecording::kMaxDragsPerTick)
            fuzz::Fail("more drags in a tick than a replay holds were accepted");
    }
    return 0;
}
