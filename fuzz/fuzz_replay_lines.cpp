// Any bytes as a replay file's lines, read from memory only (no bout is played, so that a
// minute sees many inputs): a refusal is one line naming the line and leaves nothing; an
// accepted replay's result adds up with its ticks.
#include "fuzz_support.h"
#include "match/replay_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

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
    return 0;
}
