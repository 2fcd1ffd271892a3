// A set of 65,535 programs to program text and back, beside the binary program file's
// Load and Save and its codec alone, in one run; a summary prints each ratio and its target.
// The set is the file benchmark's large set made well formed, so that it is written as the
// editor's sets are (the indented tree, numbered); the large set as it is breaks the
// editor's rules and is written in the flat form, measured beside it for information.
#include "program_files.h"
#include "programs/player_file.h"
#include "programs/program_file.h"
#include "programs/program_set.h"
#include "programs/program_text.h"
#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

/// Shown positions within their lists and a move in every program, as the editor keeps them.
CProgramSet WellFormed(CProgramSet set)
{
    std::vector<CProgram> programs = set.Programs();
    for (size_t i = 1; i < programs.size(); ++i) {
        CProgram& p = programs[i];
        if (p.m_cells.empty()) {
            p.m_cells.push_back({static_cast<int32_t>(i % 15), -1, 0});
            p.m_cells.push_back({-1, static_cast<int32_t>(i % 6), 0});
        }
        const auto count = static_cast<int32_t>(p.m_descendants.size());
        p.m_nShownPos = count == 0 ? 0 : p.m_nShownPos % count;
    }
    set.Assign(std::move(programs));
    return set;
}

struct Fixture {
    bench::Scratch scratch;
    CProgramSet set = WellFormed(bench::LargeSet());
    CProgramSet flatSet = bench::LargeSet();
    std::vector<uint8_t> flatImage = EncodeProgramSet(flatSet).value();
    std::string flatText = WriteProgramText(flatSet).value();
    std::vector<uint8_t> image = EncodeProgramSet(set).value();
    std::string text = WriteProgramText(set).value();
    std::string prgPath = scratch.Path("large.prg");
    std::string textPath = scratch.Path("large.brawl");

    Fixture()
    {
        (void)SaveProgramFile(set, prgPath);
        (void)SavePlayerFile(set, textPath);  // text, by the name
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void Counters(benchmark::State& state)
{
    state.counters["programs"] = static_cast<double>(TheFixture().set.Programs().size());
    state.counters["prg_bytes"] = static_cast<double>(TheFixture().image.size());
    state.counters["text_bytes"] = static_cast<double>(TheFixture().text.size());
}

// Loads go over a set that holds the previous load, as a runner or a tournament loads file
// after file into the same two sets.

void TextLoad(benchmark::State& state)
{
    Fixture& f = TheFixture();
    CProgramSet set;
    for (auto _ : state) {
        if (!LoadPlayerFile(f.textPath, set).ok())
            state.SkipWithError("text load failed");
        benchmark::DoNotOptimize(set.Programs().data());
    }
    if (set.Programs() != f.set.Programs())
        state.SkipWithError("the text loaded another set");
    Counters(state);
}

void TextSave(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::string path = f.scratch.Path("saved.brawl");
    for (auto _ : state) {
        if (!SavePlayerFile(f.set, path).ok())  // text, by the name
            state.SkipWithError("text save failed");
    }
    Counters(state);
}

/// Reads `text` into one set, again and again; it must give `expected`.
void ReadEach(benchmark::State& state, const std::string& text, const CProgramSet& expected)
{
    CProgramSet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadProgramText(text, set).ok);
    if (set.Programs() != expected.Programs())
        state.SkipWithError("the text read another set");
}

void WriteEach(benchmark::State& state, const CProgramSet& set)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteProgramText(set)->size());
}

void TextRead(benchmark::State& state)
{
    ReadEach(state, TheFixture().text, TheFixture().set);
    Counters(state);
}

void TextWrite(benchmark::State& state)
{
    WriteEach(state, TheFixture().set);
    Counters(state);
}

void FlatRead(benchmark::State& state)
{
    ReadEach(state, TheFixture().flatText, TheFixture().flatSet);
    state.counters["text_bytes"] = static_cast<double>(TheFixture().flatText.size());
}

void FlatWrite(benchmark::State& state)
{
    WriteEach(state, TheFixture().flatSet);
    state.counters["text_bytes"] = static_cast<double>(TheFixture().flatText.size());
}

void FlatDecode(benchmark::State& state)
{
    bench::DecodeEach(state, TheFixture().flatImage);
}

void FlatEncode(benchmark::State& state)
{
    bench::EncodeEach(state, TheFixture().flatSet);
}

void BinaryLoad(benchmark::State& state)
{
    Fixture& f = TheFixture();
    CProgramSet set;
    for (auto _ : state) {
        if (!LoadProgramFile(f.prgPath, set).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set.Programs().data());
    }
    Counters(state);
}

void BinarySave(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::string path = f.scratch.Path("saved.prg");
    for (auto _ : state) {
        if (!SaveProgramFile(f.set, path).ok())
            state.SkipWithError("save failed");
    }
    Counters(state);
}

void BinaryDecode(benchmark::State& state)
{
    bench::DecodeEach(state, TheFixture().image);
    Counters(state);
}

void BinaryEncode(benchmark::State& state)
{
    bench::EncodeEach(state, TheFixture().set);
    Counters(state);
}

}  // namespace

int main(int argc, char** argv)
{
    // Files take real time (a save flushes to disk), so real time is what is compared for
    // them; the codecs alone compare CPU time, which a busy machine disturbs less.
    const bench::FileBenchmark benchmarks[] = {
        {"Text/Load", &TextLoad},         {"Text/Save", &TextSave},
        {"Text/Read", &TextRead},         {"Text/Write", &TextWrite},
        {"Binary/Load", &BinaryLoad},     {"Binary/Save", &BinarySave},
        {"Binary/Decode", &BinaryDecode}, {"Binary/Encode", &BinaryEncode},
        {"Flat/Read", &FlatRead},         {"Flat/Write", &FlatWrite},
        {"Flat/Decode", &FlatDecode},     {"Flat/Encode", &FlatEncode}};
    if (!bench::RegisterFileBenchmarks(TheFixture().scratch, benchmarks))
        return 1;
    using bench::Clock;
    using bench::Compare;
    return bench::RunWithRatios(argc, argv,
                                {{"text Load vs binary Load, 65,535 programs",
                                  "Text/Load/real_time",
                                  "Binary/Load/real_time",
                                  Compare::WithinFactor,
                                  10,
                                  Clock::Real,
                                  {}},
                                 {"text Save vs binary Save",
                                  "Text/Save/real_time",
                                  "Binary/Save/real_time",
                                  Compare::WithinFactor,
                                  10,
                                  Clock::Real,
                                  {}},
                                 {"reading text vs decoding (no files)",
                                  "Text/Read/real_time",
                                  "Binary/Decode/real_time",
                                  Compare::WithinFactor,
                                  10,
                                  Clock::Cpu,
                                  {}},
                                 {"writing text vs encoding (no files)",
                                  "Text/Write/real_time",
                                  "Binary/Encode/real_time",
                                  Compare::WithinFactor,
                                  10,
                                  Clock::Cpu,
                                  {}},
                                 {"flat form: reading vs decoding",
                                  "Flat/Read/real_time",
                                  "Flat/Decode/real_time",
                                  Compare::WithinFactor,
                                  0,
                                  Clock::Cpu,
                                  {}},
                                 {"flat form: writing vs encoding",
                                  "Flat/Write/real_time",
                                  "Flat/Encode/real_time",
                                  Compare::WithinFactor,
                                  0,
                                  Clock::Cpu,
                                  {}}});
}
