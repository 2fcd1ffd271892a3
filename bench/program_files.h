#pragma once

// What the file benchmarks share: a set as large as a program file holds, the codec's
// loops, and a folder for their files.

#include "programs/program_codec.h"
#include "programs/program_file.h"
#include "programs/program_set.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bench {

/// A full set: 65,535 programs in a tree, each with 0 to 3 descendants and 0 to 12 cells
/// of moves and IF-conditions.
inline CProgramSet LargeSet()
{
    std::vector<CProgram> programs(kProgramFileMaxCount);
    for (size_t i = 0; i < programs.size(); ++i) {
        CProgram& p = programs[i];
        p.m_nParent = i == 0 ? 0 : static_cast<int32_t>((i - 1) / 3);
        p.m_nShownPos = static_cast<int32_t>(i % 7);
        for (size_t c = 3 * i + 1; c <= 3 * i + 3 && c < programs.size(); ++c)
            p.m_descendants.push_back(static_cast<int32_t>(c));
        for (size_t k = 0; k < i % 7; ++k) {
            if (k % 3 == 2) {
                p.m_cells.push_back({-1, MK_IF, 0});
                p.m_cells.push_back({static_cast<int32_t>(k % 15), -1, 0});
                p.m_cells.push_back({-1, static_cast<int32_t>(k % 6), 0});
            } else {
                p.m_cells.push_back({static_cast<int32_t>(i % 15), -1, 0});
                p.m_cells.push_back({-1, static_cast<int32_t>(k % 6), 0});
            }
        }
    }
    CProgramSet set;
    set.Assign(std::move(programs));
    return set;
}

/// Decodes `image` into one set, again and again.
inline void DecodeEach(benchmark::State& state, const std::vector<uint8_t>& image)
{
    CProgramSet set;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeProgramSet(image, set).ok());
}

/// Encodes `set`, again and again.
inline void EncodeEach(benchmark::State& state, const CProgramSet& set)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeProgramSet(set)->size());
}

using FileBenchmark = std::pair<const char*, void (*)(benchmark::State&)>;

/// A folder for the benchmark's files, removed at exit.
class Scratch {
public:
    Scratch()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brawlino-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_dir = pattern;
    }
    ~Scratch()
    {
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string Path(const char* name) const
    {
        return (std::filesystem::path(m_dir) / name).string();
    }
    bool Ok() const { return !m_dir.empty(); }

private:
    std::string m_dir;
};

/// Registers each benchmark in milliseconds of real time. False, with a message, when
/// `scratch` could not make its folder.
template <size_t N>
bool RegisterFileBenchmarks(const Scratch& scratch, const FileBenchmark (&benchmarks)[N])
{
    if (!scratch.Ok()) {
        std::fprintf(stderr, "cannot make a folder for the benchmark's files\n");
        return false;
    }
    for (const auto& [name, fn] : benchmarks)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}

}  // namespace bench
