// Any bytes as a program file, loaded from memory only (fast, so that a minute sees many
// inputs): a whole load encodes back to a file that loads to the same stored fields; a load
// that finds no program file leaves the set as it was.
#include "fuzz_support.h"
#include "programs/program_file.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CProgramSet set;
    const auto before = EncodeProgramSet(set);
    const LoadReport report = DecodeProgramSet(std::span(data, size), set);
    if (report.status == LoadStatus::Empty || report.status == LoadStatus::BadMagic) {
        if (EncodeProgramSet(set) != before)
            fuzz::Fail("a load that found no program file changed the set");
        return 0;
    }
    if (!report.ok())
        return 0;
    const auto image = EncodeProgramSet(set);
    if (!image)
        fuzz::Fail("a set that loaded whole does not encode");
    CProgramSet again;
    if (!DecodeProgramSet(*image, again).ok() || !fuzz::SameStoredFields(set, again) ||
        EncodeProgramSet(again) != image)
        fuzz::Fail("a loaded set does not come back from its own file");
    return 0;
}
