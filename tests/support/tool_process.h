#pragma once

// What the tests of the command-line tools share: running a tool through /bin/sh, its exit
// status and output, shell quoting for its arguments, and reading the files it wrote.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace tool_test {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

/// A sample program file (the tool tests are built with BRAWLINO_SAMPLES_DIR).
inline std::string Sample(const std::string& name)
{
    return std::string(BRAWLINO_SAMPLES_DIR) + "/" + name;
}

/// One argument for /bin/sh, quoted so that nothing in it is interpreted.
inline std::string Quote(const std::string& arg)
{
    std::string quoted = "'";
    for (char c : arg)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `program` and `args`, each quoted, as one command line.
inline std::string Command(const std::string& program, const std::vector<std::string>& args)
{
    std::string command = Quote(program);
    for (const std::string& a : args)
        command += " " + Quote(a);
    return command;
}

/// Runs a command line through /bin/sh: standard output is read from a pipe, standard error
/// goes through `errFile`.
inline Result RunShell(const std::string& command, const std::filesystem::path& errFile)
{
    Result r;
    FILE* pipe = ::popen((command + " 2>" + Quote(errFile.string())).c_str(), "r");
    if (pipe == nullptr)
        return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        r.out.append(buffer, n);
    const int raw = ::pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadFile(errFile);
    return r;
}

}  // namespace tool_test
