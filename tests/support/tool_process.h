#pragma once

// What the tests of the command-line tools share: a finished process's exit status and
// output, shell quoting for its arguments, and reading the files it wrote.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tool_test {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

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

}  // namespace tool_test
