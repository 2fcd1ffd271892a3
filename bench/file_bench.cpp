// Load and Save of a program file with 65,535 programs against merely reading or writing
// the same number of bytes, in one run; a summary prints each ratio and its target.
//
// The baselines are the least any loader or saver must do with those bytes: read them
// into memory that is already there; write them to a new file and flush it to disk (a save
// that does not reach the disk is not a save, and Save flushes).
#include "program_files.h"
#include "programs/program_file.h"
#include "programs/program_set.h"
#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct Fixture {
    bench::Scratch scratch;
    CProgramSet set = bench::LargeSet();
    std::vector<uint8_t> image = EncodeProgramSet(set).value();
    std::string loadPath = scratch.Path("large.prg");
    /// Where ReadBytes reads to: taken before any load runs, so that where it lies (and so
    /// how fast the copy into it goes) does not depend on what the loads left in the heap.
    std::vector<uint8_t> readBuffer = std::vector<uint8_t>(image.size());

    Fixture() { (void)SaveProgramFile(set, loadPath); }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(TheFixture().image.size()));
    state.counters["bytes"] = static_cast<double>(TheFixture().image.size());
}

/// Load over a set that holds the previous load, as a runner or a tournament loads file
/// after file into the same two sets.
void Load(benchmark::State& state)
{
    Fixture& f = TheFixture();
    CProgramSet set;
    for (auto _ : state) {
        const LoadReport report = LoadProgramFile(f.loadPath, set);
        if (!report.ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set.Programs().data());
    }
    if (set.Programs() != f.set.Programs())
        state.SkipWithError("the loaded set differs");
    SetBytes(state);
}

/// Load into a set that has only the default programs, as at start-up; the set (and the
/// 65,535 programs it then holds) is destroyed within each iteration.
void LoadIntoNewSet(benchmark::State& state)
{
    Fixture& f = TheFixture();
    for (auto _ : state) {
        CProgramSet set;
        if (!LoadProgramFile(f.loadPath, set).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(set.Programs().data());
    }
    SetBytes(state);
}

void ReadBytes(benchmark::State& state)
{
    Fixture& f = TheFixture();
    std::vector<uint8_t>& buffer = f.readBuffer;
    for (auto _ : state) {
        const int fd = ::open(f.loadPath.c_str(), O_RDONLY | O_CLOEXEC);
        size_t done = 0;
        while (fd >= 0 && done < buffer.size()) {
            const ssize_t got = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (got <= 0)
                break;
            done += static_cast<size_t>(got);
        }
        if (fd < 0 || done != buffer.size())
            state.SkipWithError("read failed");
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    SetBytes(state);
}

void Save(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::string path = f.scratch.Path("saved.prg");
    for (auto _ : state) {
        if (!SaveProgramFile(f.set, path).ok())
            state.SkipWithError("save failed");
    }
    SetBytes(state);
}

void WriteBytes(benchmark::State& state)
{
    Fixture& f = TheFixture();
    const std::string path = f.scratch.Path("written.prg");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        size_t done = 0;
        while (fd >= 0 && done < f.image.size()) {
            const ssize_t put = ::write(fd, f.image.data() + done, f.image.size() - done);
            if (put <= 0)
                break;
            done += static_cast<size_t>(put);
        }
        if (fd < 0 || done != f.image.size() || ::fsync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
    }
    SetBytes(state);
}

/// The parts of Load and Save that involve no file, for what each costs.
void Decode(benchmark::State& state)
{
    bench::DecodeEach(state, TheFixture().image);
    SetBytes(state);
}

void Encode(benchmark::State& state)
{
    bench::EncodeEach(state, TheFixture().set);
    SetBytes(state);
}

}  // namespace

int main(int argc, char** argv)
{
    // Files take real time (a flush waits for the disk), so real time is what is compared.
    const bench::FileBenchmark benchmarks[] = {{"File/Load", &Load},
                                               {"File/LoadIntoNewSet", &LoadIntoNewSet},
                                               {"File/ReadBytes", &ReadBytes},
                                               {"File/Save", &Save},
                                               {"File/WriteBytes", &WriteBytes},
                                               {"File/Decode", &Decode},
                                               {"File/Encode", &Encode}};
    if (!bench::RegisterFileBenchmarks(TheFixture().scratch, benchmarks))
        return 1;
    using bench::Clock;
    using bench::Compare;
    const std::string load = "File/Load/real_time";
    const std::string read = "File/ReadBytes/real_time";
    const std::string save = "File/Save/real_time";
    const std::string write = "File/WriteBytes/real_time";
    return bench::RunWithRatios(argc, argv,
                                {{"Load, 65,535 programs vs reading the bytes",
                                  load,
                                  read,
                                  Compare::WithinFactor,
                                  3,
                                  Clock::Real,
                                  {}},
                                 {"Save, 65,535 programs vs writing the bytes",
                                  save,
                                  write,
                                  Compare::WithinFactor,
                                  3,
                                  Clock::Real,
                                  {}},
                                 {"Load into a new set vs reading the bytes",
                                  "File/LoadIntoNewSet/real_time",
                                  read,
                                  Compare::WithinFactor,
                                  4,
                                  Clock::Real,
                                  {}},
                                 {"decoding alone vs reading the bytes",
                                  "File/Decode/real_time",
                                  read,
                                  Compare::WithinFactor,
                                  0,
                                  Clock::Real,
                                  {}},
                                 {"encoding alone vs writing the bytes",
                                  "File/Encode/real_time",
                                  write,
                                  Compare::WithinFactor,
                                  0,
                                  Clock::Real,
                                  {}}});
}
