// The editor's undo history on a set of 10,000 programs: 1,000 edits, then 1,000 undos and
// 1,000 redos, each timed per step in the thread's CPU time, and the heap the history holds. A
// summary prints each figure beside its target: under 1 ms per step, and for single-cell edits a
// history under 10 % of the set's own size per 100 steps.
#include "programs/program_codec.h"
#include "programs/program_editor.h"
#include "ratio_report.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Heap bytes in use (gui/heap_counter.cpp).
namespace heap_counter {
int64_t LiveBytes();
}

namespace {

constexpr int kPrograms = 10000;
constexpr int kSteps = 1000;

/// 10,000 programs in a tree, three descendants each, with one to six elements (moves and
/// IF-conditions) apiece.
CProgramSet LargeSet()
{
    std::vector<CProgram> programs(kPrograms);
    for (size_t i = 0; i < programs.size(); ++i) {
        CProgram& p = programs[i];
        p.m_nParent = i == 0 ? 0 : static_cast<int32_t>((i - 1) / 3);
        for (size_t c = 3 * i + 1; c <= 3 * i + 3 && c < programs.size(); ++c)
            p.m_descendants.push_back(static_cast<int32_t>(c));
        if (i == 0)
            continue;
        for (size_t k = 0; k <= i % 6; ++k) {
            if (k % 3 == 2)
                p.m_cells.push_back({-1, MK_IF, 0});
            p.m_cells.push_back({static_cast<int32_t>((i + k) % 15), -1, 0});
            p.m_cells.push_back({-1, static_cast<int32_t>(k % 6), 0});
        }
    }
    CProgramSet set;
    set.Assign(std::move(programs));
    return set;
}

/// A program spread over the set, the same for the same step.
int32_t ProgramOf(int step)
{
    return 1 + static_cast<int32_t>((static_cast<int64_t>(step) * 7919) % (kPrograms - 1));
}

/// One step of single-cell edits: a body part or a move's kind, each different from before.
void SingleCellEdit(CProgramEditor& editor, int step)
{
    editor.Select(ProgramOf(step), 0);
    const ProgramCell& cell =
        editor.Set().Programs()[static_cast<size_t>(ProgramOf(step))].m_cells[0];
    if (step % 2 == 0) {
        editor.SetCellBodyPart((std::max(cell.part, 0) + 1) % 15);
    } else {
        // The first element's kind cell, or an IF's part cell, whose element's state changes.
        editor.Select(ProgramOf(step), 1);
        const ProgramCell& next =
            editor.Set().Programs()[static_cast<size_t>(ProgramOf(step))].m_cells[1];
        editor.SetCellKind(next.kind == MK_NONE ? MK_UP : (next.kind + 1) % 6);
    }
}

/// One step of a mix of the other commands: elements added, turned into IFs and deleted,
/// programs added, pasted and deleted (each deletion renumbers the whole set).
void MixedEdit(CProgramEditor& editor, int step, const std::vector<uint8_t>& clip)
{
    const int32_t program = ProgramOf(step);
    editor.Select(program, 0);
    switch (step % 7) {
    case 0:
        editor.AddMove(MK_BLOCK, step % 15);
        break;
    case 1:
        editor.SetCellKind(MK_IF);
        break;
    case 2:
        editor.AddDescendantProgram(MK_DOWN, step % 15);
        break;
    case 3:
        editor.PasteProgram(clip);
        break;
    case 4:
        // The newest program, a leaf somewhere in the middle of the numbers' range after a
        // paste; or the program just added.
        editor.Select(static_cast<int32_t>(editor.Set().Programs().size()) - 1, 0);
        editor.DeleteSelectedProgram();
        break;
    case 5:
        editor.AddProgram(MK_BACK, step % 15);
        break;
    default:
        editor.Select(program, 2);
        editor.DeleteSelectedMove();
        break;
    }
}

struct Fixture {
    CProgramSet original = LargeSet();
    std::vector<uint8_t> image = EncodeProgramSet(original).value();
    int64_t heap = 0;  ///< what the set takes on the heap
    std::vector<uint8_t> clip;

    Fixture()
    {
        const int64_t before = heap_counter::LiveBytes();
        {
            CProgramSet copy = original;
            heap = heap_counter::LiveBytes() - before;
            CProgramEditor editor(copy);
            editor.Select(1000, 0);  // three descendants with three each: 13 programs
            clip = editor.CopyProgram().value();
        }
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

/// CPU time of this thread: the machine is shared, and other work must not count.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// 1,000 edits, 1,000 undos, 1,000 redos per iteration, on a fresh copy of the set.
void RunHistory(benchmark::State& state, const std::function<void(CProgramEditor&, int)>& edit)
{
    Fixture& f = TheFixture();
    double editTime = 0;
    double undoTime = 0;
    double redoTime = 0;
    double slowest = 0;
    int64_t historyHeap = 0;
    size_t historyBytes = 0;
    size_t changed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CProgramSet set = f.original;
        state.ResumeTiming();
        CProgramEditor editor(set);
        const int64_t before = heap_counter::LiveBytes();
        const double t0 = CpuSeconds();
        double last = t0;
        for (int i = 0; i < kSteps; ++i) {
            edit(editor, i);
            const double now = CpuSeconds();
            slowest = std::max(slowest, now - last);
            last = now;
        }
        const double t1 = CpuSeconds();
        historyHeap = heap_counter::LiveBytes() - before;
        historyBytes = editor.History().Bytes();
        changed = editor.History().UndoCount();
        const std::vector<uint8_t> edited = EncodeProgramSet(set).value();
        const double t2 = CpuSeconds();
        while (editor.Undo().changed) {
        }
        const double t3 = CpuSeconds();
        if (EncodeProgramSet(set).value() != f.image)
            state.SkipWithError("undoing everything did not give back the set");
        const double t4 = CpuSeconds();
        while (editor.Redo().changed) {
        }
        const double t5 = CpuSeconds();
        if (EncodeProgramSet(set).value() != edited)
            state.SkipWithError("redoing everything did not give back the edited set");
        editTime += t1 - t0;
        undoTime += t3 - t2;
        redoTime += t5 - t4;
    }
    const auto n = static_cast<double>(state.iterations()) * kSteps;
    state.counters["edit_us"] = editTime / n * 1e6;
    state.counters["undo_us"] = undoTime / n * 1e6;
    state.counters["redo_us"] = redoTime / n * 1e6;
    state.counters["slowest_edit_us"] = slowest * 1e6;
    state.counters["steps"] = static_cast<double>(changed);
    state.counters["history_heap"] = static_cast<double>(historyHeap);
    state.counters["history_counted"] = static_cast<double>(historyBytes);
}

void SingleCell(benchmark::State& state)
{
    RunHistory(state, &SingleCellEdit);
}

void Mixed(benchmark::State& state)
{
    RunHistory(state, [](CProgramEditor& editor, int step) {
        MixedEdit(editor, step, TheFixture().clip);
    });
}

bool Summary(const bench::CollectingReporter& reporter)
{
    const Fixture& f = TheFixture();
    std::printf("\nset: %d programs, %zu bytes as a file, %lld bytes on the heap\n", kPrograms,
                f.image.size(), static_cast<long long>(f.heap));
    std::printf("%-16s %9s %9s %9s %10s %12s %12s %14s  %s\n", "edits", "edit", "undo", "redo",
                "slowest", "history", "counted", "per 100 steps", "met");
    bool allMet = true;
    bool allRun = true;
    for (const char* name : {"Edit/SingleCell", "Edit/Mixed"}) {
        const auto* fig = reporter.FindPrefix(name);
        if (fig == nullptr) {
            allRun = false;
            continue;
        }
        const auto c = [fig](const char* counter) {
            const auto it = fig->counters.find(counter);
            return it == fig->counters.end() ? 0.0 : it->second;
        };
        const double steps = std::max(1.0, c("steps"));
        // Mixed edits grow the set too, so only the history's own count tells its size there.
        const bool single = std::string(name) == "Edit/SingleCell";
        const double history = single ? c("history_heap") : c("history_counted");
        const double per100 = history / steps * 100;
        const double share = per100 / static_cast<double>(f.image.size());
        bool met = c("edit_us") < 1000 && c("undo_us") < 1000 && c("redo_us") < 1000;
        if (single)
            met = met && share < 0.10;
        allMet = allMet && met;
        std::printf(
            "%-16s %6.2f us %6.2f us %6.2f us %7.0f us %10.0f B %10.0f B %7.0f B %4.1f%%  %s\n",
            name, c("edit_us"), c("undo_us"), c("redo_us"), c("slowest_edit_us"),
            single ? c("history_heap") : 0.0, c("history_counted"), per100, share * 100,
            met ? "yes" : "NO");
    }
    std::printf(
        "(CPU time per step, mean and slowest edit; history on the heap (single-cell only) and as\n"
        " the history counts it; per 100 steps as a share of the set's file size. Targets: under\n"
        " 1 ms per step; single-cell edits under 10 %%.)\n");
    std::printf("%s\n", !allMet  ? "Some targets were missed."
                        : allRun ? "All targets met."
                                 : "The targets of the figures run were met; some were not run.");
    return allMet;
}

}  // namespace

int main(int argc, char** argv)
{
    (void)TheFixture();
    benchmark::RegisterBenchmark("Edit/SingleCell", &SingleCell)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Edit/Mixed", &Mixed)->Unit(benchmark::kMillisecond);
    return bench::RunWithSummary(argc, argv, &Summary);
}
