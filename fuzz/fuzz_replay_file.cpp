// Any bytes as a replay file: the reader refuses or accepts without harm; an accepted replay
// writes back to the same text, every tick and set can be looked at, and a short one plays
// again without fault.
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
        if (report.error.rfind("line ", 0) != 0 || report.error.find('\n') != std::string::npos)
            fuzz::Fail("a refusal is not one line naming the line");
        if (recording.TickCount() != 0)
            fuzz::Fail("a refused file left ticks behind");
        return 0;
    }

    // Written again and read again, it is the same replay.
    const std::string again = ReplayText(recording, "d");
    CBoutRecording reread;
    if (again.empty() || !ReadReplay(again, reread).ok() || ReplayText(reread, "d") != again)
        fuzz::Fail("an accepted replay does not write back the same");

    for (int64_t t = 0; t <= recording.TickCount(); ++t) {
        (void)recording.Tick(t);
        (void)recording.SetAt(static_cast<int32_t>(t % 2), t);
    }
    if (recording.TickCount() <= 64) {
        (void)VerifyReplay(recording);
    }
    return 0;
}
