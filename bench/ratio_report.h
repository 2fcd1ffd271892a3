#pragma once

// A benchmark main that prints the usual table and then every figure beside its baseline:
// the ratio, the target and whether it was met. The figures are per-iteration times (or a
// rate counter), taken from the median when --benchmark_repetitions is given.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

/// How a pair is compared.
enum class Compare {
    FasterBy,      ///< baseline time / candidate time, at least the target
    WithinFactor,  ///< candidate time / baseline time, at most the target
    RateGain,      ///< candidate counter / baseline counter, at least the target
};

enum class Clock { Cpu, Real };

struct Ratio {
    std::string title;
    std::string candidate;  ///< benchmark name, e.g. "BodyStep/apart/pruned"
    std::string baseline;
    Compare compare = Compare::FasterBy;
    double target = 0.0;  ///< 0: shown for information, no target
    Clock clock = Clock::Cpu;
    std::string counter;  ///< for RateGain
};

/// Keeps what the console shows, by run name, medians over single repetitions.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    /// Colours only on a terminal, so a saved run reads cleanly.
    CollectingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    struct Figure {
        double cpuSeconds = 0;
        double realSeconds = 0;
        std::map<std::string, double> counters;
        bool fromMedian = false;
    };

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& run : reports) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Figure& f = m_figures[run.run_name.str()];
            if (f.fromMedian && !median)
                continue;
            const double iterations =
                run.iterations > 0 ? static_cast<double>(run.iterations) : 1.0;
            f.cpuSeconds = run.cpu_accumulated_time / iterations;
            f.realSeconds = run.real_accumulated_time / iterations;
            f.fromMedian = median;
            for (const auto& [name, counter] : run.counters)
                f.counters[name] = counter.value;
        }
        ConsoleReporter::ReportRuns(reports);
    }

    const Figure* Find(const std::string& name) const
    {
        const auto it = m_figures.find(name);
        return it == m_figures.end() ? nullptr : &it->second;
    }

    /// The first run whose name starts with `prefix`.
    const Figure* FindPrefix(const std::string& prefix) const
    {
        const auto it = m_figures.lower_bound(prefix);
        return it != m_figures.end() && it->first.rfind(prefix, 0) == 0 ? &it->second : nullptr;
    }

private:
    std::map<std::string, Figure> m_figures;
};

inline std::string Seconds(double s)
{
    char text[32];
    if (s >= 1.0)
        std::snprintf(text, sizeof text, "%.3f s", s);
    else if (s >= 1e-3)
        std::snprintf(text, sizeof text, "%.3f ms", s * 1e3);
    else if (s >= 1e-6)
        std::snprintf(text, sizeof text, "%.3f us", s * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", s * 1e9);
    return text;
}

inline std::string Rate(double r)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f/s", r);
    return text;
}

/// Prints the summary; false when a ratio misses its target or a figure is missing.
inline bool PrintRatios(const CollectingReporter& reporter, const std::vector<Ratio>& ratios)
{
    bool allMet = true;
    bool allRun = true;
    std::printf("\n%-46s %14s %14s %9s %9s  %s\n", "figure (candidate vs baseline)", "candidate",
                "baseline", "ratio", "target", "met");
    for (const Ratio& r : ratios) {
        const auto* c = reporter.Find(r.candidate);
        const auto* b = reporter.Find(r.baseline);
        if (c == nullptr || b == nullptr) {
            std::printf("%-46s %14s %14s %9s %9s  %s\n", r.title.c_str(), "-", "-", "-", "-",
                        "not run");
            allRun = false;
            continue;
        }
        std::string cText;
        std::string bText;
        double ratio = 0;
        bool met = false;
        char target[32];
        if (r.compare == Compare::RateGain) {
            const double cv = c->counters.count(r.counter) ? c->counters.at(r.counter) : 0.0;
            const double bv = b->counters.count(r.counter) ? b->counters.at(r.counter) : 0.0;
            cText = Rate(cv);
            bText = Rate(bv);
            ratio = bv > 0 ? cv / bv : 0.0;
            met = ratio >= r.target;
            std::snprintf(target, sizeof target, ">= %gx", r.target);
        } else {
            const double ct = r.clock == Clock::Cpu ? c->cpuSeconds : c->realSeconds;
            const double bt = r.clock == Clock::Cpu ? b->cpuSeconds : b->realSeconds;
            cText = Seconds(ct);
            bText = Seconds(bt);
            if (r.compare == Compare::FasterBy) {
                ratio = ct > 0 ? bt / ct : 0.0;
                met = ratio >= r.target;
                std::snprintf(target, sizeof target, ">= %gx", r.target);
            } else {
                ratio = bt > 0 ? ct / bt : 0.0;
                met = ratio <= r.target;
                std::snprintf(target, sizeof target, "<= %gx", r.target);
            }
        }
        if (r.target <= 0) {
            met = true;
            std::snprintf(target, sizeof target, "-");
        }
        allMet = allMet && met;
        std::printf("%-46s %14s %14s %8.2fx %9s  %s\n", r.title.c_str(), cText.c_str(),
                    bText.c_str(), ratio, target,
                    r.target <= 0 ? ""
                    : met         ? "yes"
                                  : "NO");
    }
    std::printf("%s\n", !allMet  ? "Some targets were missed."
                        : allRun ? "All targets met."
                                 : "The targets of the figures run were met; some were not run.");
    return allMet;
}

/// The whole main: run the benchmarks chosen on the command line, then `summary`, which
/// prints the figures and says whether every target was met (exit status 2 when not).
template <typename Summary>
int RunWithSummary(int argc, char** argv, Summary&& summary)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::fflush(stdout);
    return summary(static_cast<const CollectingReporter&>(reporter)) ? 0 : 2;
}

/// RunWithSummary with the ratio table.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    return RunWithSummary(argc, argv, [&ratios](const CollectingReporter& reporter) {
        return PrintRatios(reporter, ratios);
    });
}

}  // namespace bench
