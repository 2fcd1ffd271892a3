// Any bytes as program text, and the same bytes as a program file turned into text: a text
// gives a set or an error with a position, never a crash; a set that reads writes back to
// a text that reads to the same set and is written the same again; without raw forms the
// set keeps the editor's rules; and a set survives binary -> text -> binary to the byte.
#include "fuzz_support.h"
#include "programs/program_file.h"
#include "programs/program_text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

/// Text -> set -> text -> set: both sets equal, the second text the first.
void SameAfterRewriting(const CProgramSet& set, const char* origin)
{
    const std::optional<std::string> text = WriteProgramText(set);
    if (!text)
        fuzz::Fail(origin);
    CProgramSet again;
    const ProgramTextReport report = ReadProgramText(*text, again);
    if (!report.ok)
        fuzz::Fail("a written text does not read");
    if (again.Programs() != set.Programs())
        fuzz::Fail("a written text reads to another set");
    if (WriteProgramText(again) != text)
        fuzz::Fail("a set read from a written text is written differently");
}

void AsText(std::span<const uint8_t> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CProgramSet set;
    set.m_nRunProgram = 3;
    const ProgramTextReport report = ReadProgramText(text, set);
    if (!report.ok) {
        if (report.line == 0 || report.column == 0 || report.message.empty())
            fuzz::Fail("an error without a position or a message");
        if (set != [] {
                CProgramSet s;
                s.m_nRunProgram = 3;
                return s;
            }())
            fuzz::Fail("a text that did not read changed the set");
        return;
    }
    if (set.m_nRunProgram != 3)
        fuzz::Fail("reading a text moved the run cursor");
    if (!report.raw) {
        if (const char* breach = BreachOfInvariants(set))
            fuzz::Fail(breach);
    }
    SameAfterRewriting(set, "a set read from text does not fit a program file");

    // Its program file reads back to the same text.
    const std::optional<std::vector<uint8_t>> image = EncodeProgramSet(set);
    CProgramSet decoded;
    if (!image || !DecodeProgramSet(*image, decoded).ok() ||
        WriteProgramText(decoded) != WriteProgramText(set))
        fuzz::Fail("text -> binary -> text changed the text");
}

void AsProgramFile(std::span<const uint8_t> bytes)
{
    CProgramSet set;
    const LoadReport load = DecodeProgramSet(bytes, set);
    if (load.status == LoadStatus::Empty || load.status == LoadStatus::BadMagic)
        return;
    // Whatever a load kept, whole or cut short, converts.
    SameAfterRewriting(set, "a loaded set does not fit text");
    CProgramSet read;
    (void)ReadProgramText(*WriteProgramText(set), read);
    if (EncodeProgramSet(read) != EncodeProgramSet(set))
        fuzz::Fail("binary -> text -> binary changed the bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    AsText(bytes);
    AsProgramFile(bytes);
    return 0;
}
