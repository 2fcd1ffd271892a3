#pragma once

// How every tool reads its command line: numbers strictly (finite, whole where they must be,
// in range, or the option and its range are named); --help and --version print and exit 0;
// a wrong command line is named on standard error and exits 2. Every tool calls it first.

#include "brawlino_version.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>

/// Checks a whole number in decimal digits (a '-' only where `lo` is negative) from `lo` to
/// `hi`: no exponent, fraction, sign '+', space or overflow that a lenient conversion would
/// round or saturate.
template <typename T>
CLI::Validator WholeNumberIn(T lo, T hi)
{
    static_assert(std::is_integral_v<T>);
    const std::string range =
        "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    return CLI::Validator(
        [lo, hi, range](std::string& text) -> std::string {
            T value{};
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || ptr != end || value < lo || value > hi)
                return text + " is not " + range;
            return {};
        },
        "INT in " + std::to_string(lo) + ".." + std::to_string(hi));
}

/// Checks a finite decimal number from `lo` to `hi` (no nan, no inf).
inline CLI::Validator NumberIn(double lo, double hi)
{
    std::ostringstream words;
    words << "a number from " << lo << " to " << hi;
    std::ostringstream name;
    name << "NUMBER in " << lo << ".." << hi;
    return CLI::Validator(
        [lo, hi, range = words.str()](std::string& text) -> std::string {
            double value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) ||
                value < lo || value > hi)
                return text + " is not " + range;
            return {};
        },
        name.str());
}

/// An empty value names no file and no number: refused for every option that takes one.
inline void RefuseEmptyValues(const CLI::App& app)
{
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_type_size_min() == 0 || option->count() == 0)
            continue;  // a flag, or not given
        for (const std::string& value : option->results()) {
            if (value.empty())
                throw CLI::ValidationError(option->get_name(), "an empty value names nothing");
        }
    }
    for (const CLI::App* sub : app.get_subcommands())
        RefuseEmptyValues(*sub);
}

/// Parses the command line, then runs `check`, which throws a CLI::ParseError for a
/// combination the options alone do not refuse. Returns the status to exit with when the
/// tool stops here, nothing when it goes on.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                           const char* tool,
                                           const std::function<void()>& check = {})
{
    // A pipe whose reader has gone is an output that cannot be written: the write fails and
    // the tool says so and exits 1, rather than dying of SIGPIPE without a word.
    std::signal(SIGPIPE, SIG_IGN);
    // Help and the version go to standard output: one that cannot take them is an error.
    const auto printed = [&](const CLI::ParseError& e) {
        const int status = app.exit(e);
        std::cout.flush();
        if (std::cout)
            return status;
        std::cerr << tool << ": cannot write to standard output\n";
        return 1;
    };
    try {
        app.parse(argc, argv);
        RefuseEmptyValues(app);
        if (check)
            check();
    } catch (const CLI::CallForHelp& e) {
        return printed(e);
    } catch (const CLI::CallForAllHelp& e) {
        return printed(e);
    } catch (const CLI::CallForVersion& e) {
        return printed(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << tool << ": " << e.what() << " (see --help)\n";
        return 2;
    }
    return std::nullopt;
}
