/*
 * Prepares the options for the window's searches; a seed of 0 stands for "not chosen yet" until
 * Seeded fills it in.
 */
#include "shell/window_search.h"

#include <algorithm>
#include <chrono>
#include <thread>

SearchOptions WindowSearchOptions(double seconds)
{
    SearchOptions options;
    options.generations = 0;
    options.seconds = seconds;
    options.seed = 0;
    // One job when hardware_concurrency() returns 0 for unknown.
    options.jobs = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    return options;
}

SearchOptions Seeded(SearchOptions options)
{
    if (options.seed == 0)
        options.seed =
            static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return options;
}
