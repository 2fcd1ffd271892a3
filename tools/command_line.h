#pragma once

// How every tool ends on its command line: --help and --version print and exit 0; a wrong
// command line is named on standard error and exits 2.

#include "brawlino_version.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <iostream>
#include <optional>

/// Parses the command line, then runs `check`, which throws a CLI::ParseError for a
/// combination the options alone do not refuse. Returns the status to exit with when the
/// tool stops here, nothing when it goes on.
inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv, const char* tool,
                                           const std::function<void()>& check = {})
{
    try {
        app.parse(argc, argv);
        if (check)
            check();
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << tool << ": " << e.what() << " (see --help)\n";
        return 2;
    }
    return std::nullopt;
}
