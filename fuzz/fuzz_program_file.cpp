// Any bytes as a program file, then everything the game does with the set it leaves:
// the file reader and the reader over bytes agree, a bounded bout, edits with arbitrary
// indices, the view's walks, and a save/load round trip.
#include "fuzz_support.h"
#include "match/bout.h"
#include "match/game_world.h"
#include "programs/program_file.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

/// Deterministic choices drawn from the input itself.
class Choices {
public:
    explicit Choices(std::span<const uint8_t> bytes) : m_state(0x9E3779B97F4A7C15ull)
    {
        for (uint8_t b : bytes)
            m_state = (m_state ^ b) * 0x100000001B3ull;
    }
    int32_t Next(int32_t lo, int32_t hi)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        const auto span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
        return static_cast<int32_t>(lo + static_cast<int64_t>((m_state >> 33) % span));
    }

private:
    uint64_t m_state;
};

void Edit(CProgramSet& set, Choices& c)
{
    const auto n = static_cast<int32_t>(set.Programs().size());
    const int32_t program = c.Next(-2, n + 1);
    const int32_t cell = c.Next(-2, 10);
    switch (c.Next(0, 7)) {
    case 0:
        set.InsertMove(program, cell, c.Next(0, 6), c.Next(0, 14));
        break;
    case 1:
        set.AddDescendant(program, c.Next(0, 6), c.Next(0, 14));
        break;
    case 2:
        set.DeleteMove(program, cell);
        break;
    case 3:
        set.DeleteProgram(program);
        break;
    case 4:
        set.SetKindAt(program, cell, c.Next(0, 6));
        break;
    case 5:
        set.SetPartAt(program, cell, c.Next(0, 14));
        break;
    case 6:
        set.MarkCurrent(set.ParentOf(program), program);
        break;
    default:
        set.DeleteSubtree(program);
        break;
    }
}

/// A set with more programs, cells and display state than most inputs hold: a load over it
/// must leave nothing of it behind.
const CProgramSet& BusySet()
{
    static const CProgramSet busy = [] {
        CProgramSet set;
        for (int32_t i = 0; i < 24; ++i)
            set.AddDescendant(i % 5, i % 7, i % 15);
        std::vector<CProgram> programs = set.Programs();
        for (CProgram& p : programs) {
            for (int32_t j = 0; j < 6; ++j)
                p.m_cells.push_back({j, -1, 7});
        }
        set.Assign(std::move(programs));
        set.m_nRunProgram = 4;
        set.m_nRunCell = 2;
        return set;
    }();
    return busy;
}

bool SameReport(const LoadReport& a, const LoadReport& b)
{
    return a.status == b.status && a.firstByte == b.firstByte && a.countRead == b.countRead &&
           a.announced == b.announced && a.programsRead == b.programsRead;
}

/// The bytes as a file that Load opens by name (in memory, so the disk is not worn).
class MemoryFile {
public:
    MemoryFile() : m_fd(::memfd_create("brawlino-fuzz", MFD_CLOEXEC))
    {
        if (m_fd >= 0)
            m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    ~MemoryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    /// The path of a file holding exactly `bytes`, or empty when that could not be made.
    const std::string& Holding(std::span<const uint8_t> bytes)
    {
        static const std::string none;
        if (m_fd < 0 || ::ftruncate(m_fd, 0) != 0)
            return none;
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n =
                ::pwrite(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
            if (n <= 0)
                return none;
            done += static_cast<size_t>(n);
        }
        return m_path;
    }

private:
    int m_fd;
    std::string m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    GameWorld world;
    world.PlaceFighters();
    const LoadReport report = DecodeProgramSet(bytes, world.m_set1);
    const bool replaced =
        report.status != LoadStatus::Empty && report.status != LoadStatus::BadMagic;

    // Loading over a set with other content, from memory or from a file, gives the same.
    CProgramSet over = BusySet();
    if (!SameReport(DecodeProgramSet(bytes, over), report))
        fuzz::Fail("the report depends on what the set held before");
    if (replaced ? over.Programs() != world.m_set1.Programs() : over != BusySet())
        fuzz::Fail("a load left something of the set it replaced");
    if (over.m_nRunProgram != BusySet().m_nRunProgram || over.m_nRunCell != BusySet().m_nRunCell)
        fuzz::Fail("a load moved the run cursor");
    static MemoryFile file;
    if (const std::string& path = file.Holding(bytes); !path.empty()) {
        CProgramSet loaded = BusySet();
        if (!SameReport(LoadProgramFile(path, loaded), report))
            fuzz::Fail("the file reader and the byte reader report differently");
        if (replaced ? loaded.Programs() != world.m_set1.Programs() : loaded != BusySet())
            fuzz::Fail("the file reader and the byte reader load differently");
    }
    if (!replaced) {
        if (world.m_set1 != CProgramSet())
            fuzz::Fail("a file without the mark changed the set");
        return 0;  // the default set: nothing new below
    }
    // Player 2 keeps the default set.

    // The saved image of what was loaded reads back the same.
    if (const auto image = EncodeProgramSet(world.m_set1)) {
        CProgramSet again;
        if (!DecodeProgramSet(*image, again).ok() || !fuzz::SameStoredFields(world.m_set1, again))
            fuzz::Fail("save then load changed the set");
    }

    CSilentBoutDisplay display;
    {
        CBout bout(world, display);
        bout.SetTickLimit(50);
        bout.RunHere();
    }

    Choices choices(bytes);
    for (int i = 0; i < 32; ++i) {
        Edit(world.m_set1, choices);
        const auto n = static_cast<int32_t>(world.m_set1.Programs().size());
        fuzz::ViewProbe probe;
        probe.selProgram = choices.Next(-1, n);
        probe.selCell = choices.Next(-1, 8);
        probe.rowProgram = choices.Next(0, n);
        probe.free = {choices.Next(-10, 400), choices.Next(-10, 400)};
        fuzz::ViewWalks(world.m_set1, probe);
    }
    return 0;
}
